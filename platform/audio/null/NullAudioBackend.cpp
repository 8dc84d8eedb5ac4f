/*
 * Simulates playback by arithmetic on a clock that only Update moves. A voice's id is its index
 * plus one in two parallel vectors that only grow, so ids are not reused and a record outlasts its
 * voice's playback. Calls that take an id look it up with Find, which hides ended voices, so late
 * calls change nothing.
 */
#include "platform/audio/null/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace eng {

NullAudioBackend::Voice* NullAudioBackend::Find(AudioVoiceId voice) {
    // Id 3 is voices_[2]; 0 and ids beyond the last voice give null.
    if (voice <= 0 || static_cast<std::size_t>(voice) > voices_.size()) return nullptr;
    Voice& v = voices_[static_cast<std::size_t>(voice - 1)];
    return v.playing ? &v : nullptr;
}

const NullAudioBackend::Voice* NullAudioBackend::Find(AudioVoiceId voice) const {
    return const_cast<NullAudioBackend*>(this)->Find(voice);
}

void NullAudioBackend::End(AudioVoiceId voice, double dspTime) {
    // Does not check the id, so callers pass only a voice that is still playing.
    Voice& v = voices_[static_cast<std::size_t>(voice - 1)];
    v.playing = false;
    v.clip.reset();
    records_[static_cast<std::size_t>(voice - 1)].EndTime = dspTime;
}

void NullAudioBackend::Update(float unscaledSeconds) {
    const double before = clock_;
    clock_ += unscaledSeconds;
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        if (!v.playing) continue;
        const auto id = static_cast<AudioVoiceId>(i + 1);
        const float length = v.clip->GetLength();
        // A negative pitch counts as 0: the voice holds its place.
        const float pitch = std::max(v.settings.Pitch, 0.0f);
        // When the clip runs out on the audio clock, at this pitch (never while frozen at pitch 0).
        double clipEnd = clock_ + 1.0;
        // With 2 s left at pitch 0.5 and the frame starting at 10, the clip ends at 14. The
        // default above lies past this frame, so it cannot end the voice.
        if (!v.settings.Loop && pitch > 0.0f) clipEnd = before + static_cast<double>(length - v.time) / pitch;
        const std::optional<double> scheduled = records_[i].ScheduledEndTime;
        const double end = scheduled ? std::min(*scheduled, clipEnd) : clipEnd;
        if (end <= clock_) {
            // Records the moment of the end within the frame, not the frame's end; a scheduled
            // time already past becomes the frame's start.
            End(id, std::max(end, before));
            continue;
        }
        v.time += static_cast<float>(unscaledSeconds * pitch);
        // In a 2 s clip, 2.2 wraps to 0.2; the length check avoids fmod by zero, which gives NaN.
        if (v.settings.Loop && length > 0.0f) v.time = std::fmod(v.time, length);
    }
}

AudioVoiceId NullAudioBackend::Play(const std::shared_ptr<const AudioClip>& clip, float clipTime, const AudioVoiceSettings& settings) {
    if (!clip) return 0;
    voices_.push_back({clip, settings, clipTime, true});
    AudioPlayRecord record;
    record.Clip = clip->GetName();
    record.ClipTime = clipTime;
    record.Settings = settings;
    record.StartTime = clock_;
    records_.push_back(std::move(record));
    return static_cast<AudioVoiceId>(voices_.size());
}

void NullAudioBackend::Stop(AudioVoiceId voice) {
    // The check keeps a second Stop from overwriting the recorded EndTime.
    if (Find(voice)) End(voice, clock_);
}

void NullAudioBackend::SetScheduledEndTime(AudioVoiceId voice, double dspTime) {
    // The record is also working state: Update reads the scheduled end from it.
    if (Find(voice)) records_[static_cast<std::size_t>(voice - 1)].ScheduledEndTime = dspTime;
}

void NullAudioBackend::Apply(AudioVoiceId voice, const AudioVoiceSettings& settings) {
    if (Voice* v = Find(voice)) v->settings = settings;
}

bool NullAudioBackend::IsPlaying(AudioVoiceId voice) const { return Find(voice) != nullptr; }

float NullAudioBackend::GetTime(AudioVoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->time : 0.0f;
}

void NullAudioBackend::SetTime(AudioVoiceId voice, float clipTime) {
    if (Voice* v = Find(voice)) v->time = clipTime;
}

void NullAudioBackend::SetListener(Vec3 position, Quat rotation) {
    listenerPosition_ = position;
    listenerRotation_ = rotation;
}

} // namespace eng
