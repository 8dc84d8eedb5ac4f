#pragma once
// A sound emitter on a scene object: plays its clip at the object's position through the scene's
// AudioSystem. Volume, pitch, spatial blend and loop may change while it plays; they reach the device
// after LateUpdate. Disabling or destroying the source stops it.

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"

#include <memory>

namespace eng {

class AudioSystem;
template <class T> class TypeBuilder;

class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> Clip;
    float Volume = 1.0f;        // 0..1
    float Pitch = 1.0f;         // playback speed: 0.5 plays at half speed, an octave lower
    float SpatialBlend = 0.0f;  // 0: flat (2D), 1: fully positional (3D)
    bool Loop = false;

    // Starts the clip from the playback time (0 unless SetTime was called), restarting it if it plays.
    // Nothing happens without a clip, an enabled source on an active object, or an audio system.
    void Play();
    void Stop();
    bool IsPlaying() const;
    // Seconds into the clip: where it plays now, or where the next Play starts.
    float GetTime() const;
    void SetTime(float seconds);
    // Ends the playing sound when the audio clock (AudioSystem::GetDspTime) reaches `dspTime`.
    void SetScheduledEndTime(double dspTime);

    void OnDisable() override;

    static void Reflect(TypeBuilder<AudioSource>& t);

private:
    friend class AudioSystem;
    AudioSystem* GetAudioSystem() const;
    AudioVoiceSettings GetVoiceSettings() const;

    AudioVoiceId voice_ = 0;
    float startTime_ = 0.0f;
};

} // namespace eng
