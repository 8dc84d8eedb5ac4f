#pragma once
// Plays a sound when the object's collider meets something, as loud as the meeting was fast (speed
// / 10, within MinimumVolume..MaximumVolume); a slow touch sounds only while the object is held, as a
// quiet tick. Two objects with the same sound that hit each other play it once. Contacts in the
// first 0.2 s after start (things settling where the scene put them) are not heard.

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"

#include <memory>

namespace eng {
class AudioSource;
class Collider;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Grabbable;

class CollisionSound : public eng::Component {
public:
    std::shared_ptr<const eng::AudioClip> CollisionAudio;
    float MinimumVolume = 0.25f;
    float MaximumVolume = 1.0f;
    bool RecentlyPlayedSound = false;  // for 0.1 s after it played
    float LastRelativeVelocity = 0.0f;  // metres per second, of the last contact that played

    void Start() override;
    void OnCollisionEnter(const eng::Collision& collision) override;

    static void Reflect(eng::TypeBuilder<CollisionSound>& t);

private:
    void play(float speed, float volume);
    eng::Routine clearRecentlyPlayed();

    eng::Ref<eng::AudioSource> audioSource;
    double startTime = 0.0;
    eng::Ref<eng::Collider> col;
    eng::Ref<Grabbable> grab;
    eng::RoutineHandle resetRoutine;
};

} // namespace Orvo
