#pragma once
// An impact effect: made where a shot hit, at a random size with its decal turned at random, playing
// its impact sound (the audio source beside it) pitched to the time scale. TryAttachTo sticks the decal to what was hit where that
// keeps it undistorted; elsewhere the decal stays where it is, for its whole life on what does not
// move and for a moment on what does (it would be left hanging in the air). The effect removes
// itself after DestroyTime seconds.
//
// The decal is the effect's child named "Decal"; a Damageable takes every decal stuck to it away
// when it dies.

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <random>
#include <string_view>

namespace eng {
class Collider;
class Transform;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class BulletHole : public eng::Component {
public:
    static constexpr std::string_view DecalName = "Decal";

    eng::Ref<eng::Transform> BulletHoleDecal;  // the decal child
    bool RandomYRotation = true;  // spin the decal about its own z at random
    float DestroyTime = 10.0f;    // seconds

    void Awake() override;

    void TryAttachTo(eng::Collider* col);

    static void Reflect(eng::TypeBuilder<BulletHole>& t);

private:
    eng::Routine removeAfter(float seconds);

    std::minstd_rand random_;
};

} // namespace Orvo
