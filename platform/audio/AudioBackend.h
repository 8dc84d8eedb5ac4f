#pragma once
// What an audio device provides to the audio system: voices that play a clip from a point in it,
// with settings that may change while they play, and an audio clock. Backends are reached only through
// AudioSystem, so the null device (tests, headless runs) and OpenAL are interchangeable.

#include "platform/audio/AudioClip.h"
#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

#include <memory>

namespace eng {

// How one voice sounds. Position is in world space; SpatialBlend 0 plays it flat (the same in both
// ears wherever it is), 1 fully positional.
struct AudioVoiceSettings {
    Vec3 Position;
    float Volume = 1.0f;
    float Pitch = 1.0f;
    float SpatialBlend = 0.0f;
    bool Loop = false;
};

// 0 is never a voice: Play returns it when nothing could be started.
using AudioVoiceId = int;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* GetName() const = 0;

    // The audio clock in seconds: real time since the device opened, unaffected by the time scale.
    virtual double GetDspTime() const = 0;
    // Called once per frame with the frame's unscaled length: moves the null device's clock on, ends
    // voices whose clip ran out or whose scheduled end has come.
    virtual void Update(float unscaledSeconds) = 0;

    // Starts `clip` at `clipTime` seconds into it.
    virtual AudioVoiceId Play(const std::shared_ptr<const AudioClip>& clip, float clipTime, const AudioVoiceSettings& settings) = 0;
    // Ends a voice at once; unknown or finished voices are ignored.
    virtual void Stop(AudioVoiceId voice) = 0;
    // Ends a voice when the audio clock reaches `dspTime`.
    virtual void SetScheduledEndTime(AudioVoiceId voice, double dspTime) = 0;
    virtual void Apply(AudioVoiceId voice, const AudioVoiceSettings& settings) = 0;
    virtual bool IsPlaying(AudioVoiceId voice) const = 0;
    // Seconds into the clip (0 for a voice that has ended).
    virtual float GetTime(AudioVoiceId voice) const = 0;
    virtual void SetTime(AudioVoiceId voice, float clipTime) = 0;

    // Where the ears are (the enabled audio listener's pose).
    virtual void SetListener(Vec3 position, Quat rotation) = 0;
};

} // namespace eng
