/*
 * Turns the start of a collision into a sound. OnCollisionEnter filters the touch and picks a
 * volume, and play starts the clip, raises RecentlyPlayedSound and has a routine lower it shortly
 * after. The partner's CollisionSound reads that flag, so two objects with the same clip sound
 * once when they meet.
 */
#include "scene/grab/CollisionSound.h"

#include "grab/Grabbable.h"
#include "platform/audio/AudioFields.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/GameObject.h"

namespace Orvo {
namespace {

// Keeps objects quiet while they settle onto what they were placed on.
constexpr double kQuietAfterStart = 0.2;    // seconds
constexpr float kRecentSeconds = 0.1f;      // how long RecentlyPlayedSound holds
constexpr float kAudibleSpeed = 0.1f;       // metres per second; slower touches sound only when held
constexpr float kHeldTouchVolume = 0.1f;
constexpr float kSpeedForFullVolume = 10.0f;

} // namespace

void CollisionSound::Start() {
    audioSource = GetComponent<eng::AudioSource>();
    if (!audioSource) {
        auto& source = GetGameObject().AddComponent<eng::AudioSource>();
        // Only a source added here is made fully spatial; one already on the object keeps its own
        // blend.
        source.SpatialBlend = 1.0f;
        audioSource = &source;
    }
    startTime = GetClock().Time;
    col = GetComponent<eng::Collider>();
    grab = GetComponent<Grabbable>();
}

void CollisionSound::OnCollisionEnter(const eng::Collision& collision) {
    if (GetClock().Time < startTime + kQuietAfterStart) return;
    const eng::Collider* own = col.Get();
    if (!own || !own->GetEnabled()) return;
    const float speed = collision.GetRelativeVelocity().Magnitude();
    // The other side plays the same sound for this meeting already.
    if (const auto* other = collision.GetGameObject().GetComponent<CollisionSound>();
        other && other->RecentlyPlayedSound && other->CollisionAudio == CollisionAudio) {
        return;
    }
    if (speed > kAudibleSpeed) {
        // 5 m/s gives 5 / 10 = 0.5, then held between the two limits; 10 m/s and more ask for full
        // volume.
        play(speed, eng::Mathf::Clamp(speed / kSpeedForFullVolume, MinimumVolume, MaximumVolume));
    } else if (const Grabbable* held = grab.Get(); held && held->BeingHeld()) {
        // This fixed volume does not pass through MinimumVolume and MaximumVolume.
        play(speed, kHeldTouchVolume);
    }
}

void CollisionSound::play(float speed, float volume) {
    eng::AudioSource* source = audioSource.Get();
    if (!source || !CollisionAudio) return;
    LastRelativeVelocity = speed;
    if (source->IsPlaying()) source->Stop();
    source->Clip = CollisionAudio;
    // The pitch follows the time scale, so at half speed the clip plays at half pitch.
    source->Pitch = GetClock().TimeScale;
    source->Volume = volume;
    source->Play();
    RecentlyPlayedSound = true;
    // The earlier reset has to go first: after sounds at 0 s and 0.06 s it would lower the flag at
    // 0.1 s instead of 0.16 s.
    StopRoutine(resetRoutine);
    resetRoutine = StartRoutine(clearRecentlyPlayed());
}

eng::Routine CollisionSound::clearRecentlyPlayed() {
    co_await eng::WaitForSeconds(kRecentSeconds);
    RecentlyPlayedSound = false;
}

void CollisionSound::Reflect(eng::TypeBuilder<CollisionSound>& t) {
    using T = CollisionSound;
    t.Field("CollisionAudio", &T::CollisionAudio)
        .Field("MinimumVolume", &T::MinimumVolume)
        .Field("MaximumVolume", &T::MaximumVolume)
        .State("RecentlyPlayedSound", &T::RecentlyPlayedSound)
        .State("LastRelativeVelocity", &T::LastRelativeVelocity);
}

} // namespace Orvo
