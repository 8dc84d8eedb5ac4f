#pragma once
// A trolley on a cable between two points. While it is held, a trigger pulled past half or the
// second face button slides it towards the end, the first face button back towards the start; it
// keeps facing away from where it came from, hums while it moves and buzzes the holding hand. It
// moves only itself: a player who holds on through a Climbable on the same object is pulled along
// by climbing.

#include "grab/GrabbableEvents.h"
#include "platform/core/Vec3.h"

namespace eng {
class AudioSource;
class Transform;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Zipline : public GrabbableEvents {
public:
    eng::Ref<eng::Transform> ZiplineStart;
    eng::Ref<eng::Transform> ZiplineEnd;
    float ZiplineSpeed = 1.0f;
    // Steps of ZiplineSpeed x the fixed step each frame of use; otherwise each frame covers the
    // fraction ZiplineSpeed x frame time of the remaining way.
    bool UseLinearMovement = true;

    void Start() override;
    void Update() override;

    void OnTrigger(float triggerValue) override;
    void OnButton1() override;
    void OnButton2() override;

    static void Reflect(eng::TypeBuilder<Zipline>& t);

private:
    void moveTowards(eng::Vec3 point, bool forwards);

    float lastMoveTime = -1.0f;  // game time of the last move
    bool movingForward = true;
    eng::Ref<eng::AudioSource> audioSource;
};

} // namespace Orvo
