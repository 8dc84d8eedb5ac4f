/*
 * Drives one backend voice at a time, known by the id in voice_, where 0 means none. Play starts
 * the voice and registers it with the AudioSystem, which then passes the source's current settings
 * on to it. A voice that runs out leaves its old id behind, so the time methods ask IsPlaying
 * instead of relying on the id.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioFields.h"
#include "platform/audio/AudioSystem.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"

namespace eng {

AudioSystem* AudioSource::GetAudioSystem() const { return GetScene().GetSystem<AudioSystem>(); }

AudioVoiceSettings AudioSource::GetVoiceSettings() const {
    return {GetTransform().GetPosition(), Volume, Pitch, SpatialBlend, Loop};
}

void AudioSource::Play() {
    AudioSystem* audio = GetAudioSystem();
    // Enabled on an active object is enough: a neighbour may play it from its Awake, before this
    // source has had its OnEnable.
    if (!audio || !Clip || !GetEnabled() || !GetGameObject().GetActiveInHierarchy() || GetGameObject().IsBeingDestroyed()) return;
    // Backends ignore id 0 and finished voices, so this needs no check.
    audio->GetBackend().Stop(voice_);
    voice_ = audio->GetBackend().Play(Clip, startTime_, GetVoiceSettings());
    // A start time serves one Play: after SetTime(2) the first begins at 2 s, the next at 0.
    startTime_ = 0.0f;
    if (voice_ != 0) audio->AddPlaying(*this, voice_);
}

void AudioSource::Stop() {
    if (voice_ == 0) return;
    if (AudioSystem* audio = GetAudioSystem()) audio->GetBackend().Stop(voice_);
    // The id no longer matches the AudioSystem's entry for this voice, so its next Render drops
    // that entry.
    voice_ = 0;
}

bool AudioSource::IsPlaying() const {
    if (voice_ == 0) return false;
    AudioSystem* audio = GetAudioSystem();
    return audio && audio->GetBackend().IsPlaying(voice_);
}

float AudioSource::GetTime() const {
    if (IsPlaying()) return GetAudioSystem()->GetBackend().GetTime(voice_);
    return startTime_;
}

void AudioSource::SetTime(float seconds) {
    if (IsPlaying()) {
        GetAudioSystem()->GetBackend().SetTime(voice_, seconds);
    } else {
        startTime_ = seconds;
    }
}

void AudioSource::SetScheduledEndTime(double dspTime) {
    // Has an effect only after Play has started a voice; an end time given earlier is not
    // remembered.
    if (IsPlaying()) GetAudioSystem()->GetBackend().SetScheduledEndTime(voice_, dspTime);
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    t.Field("Clip", &AudioSource::Clip);
    t.Field("Volume", &AudioSource::Volume);
    t.Field("Pitch", &AudioSource::Pitch);
    t.Field("SpatialBlend", &AudioSource::SpatialBlend);
    t.Field("Loop", &AudioSource::Loop);
    t.Property("IsPlaying", [](const AudioSource& s) { return s.IsPlaying(); });
    t.Property("Time", [](const AudioSource& s) { return s.GetTime(); });
    t.Method("Play", &AudioSource::Play);
    t.Method("Stop", &AudioSource::Stop);
}

} // namespace eng
