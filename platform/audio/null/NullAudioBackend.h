#pragma once
// A silent audio device for tests and headless runs. Its audio clock moves on by the frames' unscaled
// time; voices advance through their clips at their pitch and end at the clip's end (unless looping),
// at a scheduled end or on Stop. Every start is recorded with what it played and how.

#include "platform/audio/AudioBackend.h"

#include <optional>
#include <string>
#include <vector>

namespace eng {

struct AudioPlayRecord {
    std::string Clip;            // the clip's name
    float ClipTime = 0.0f;       // where in the clip it started, seconds
    AudioVoiceSettings Settings; // as given to Play (position, volume, pitch, spatial blend, loop)
    double StartTime = 0.0;      // audio clock at the start
    std::optional<double> ScheduledEndTime;
    std::optional<double> EndTime;  // audio clock when it ended: Stop, the scheduled end or the clip's end
};

class NullAudioBackend final : public AudioBackend {
public:
    const char* GetName() const override { return "null"; }
    double GetDspTime() const override { return clock_; }
    void Update(float unscaledSeconds) override;

    AudioVoiceId Play(const std::shared_ptr<const AudioClip>& clip, float clipTime, const AudioVoiceSettings& settings) override;
    void Stop(AudioVoiceId voice) override;
    void SetScheduledEndTime(AudioVoiceId voice, double dspTime) override;
    void Apply(AudioVoiceId voice, const AudioVoiceSettings& settings) override;
    bool IsPlaying(AudioVoiceId voice) const override;
    float GetTime(AudioVoiceId voice) const override;
    void SetTime(AudioVoiceId voice, float clipTime) override;
    void SetListener(Vec3 position, Quat rotation) override;

    // Every voice started, in order; a voice's id is its index + 1.
    const std::vector<AudioPlayRecord>& GetRecords() const { return records_; }
    Vec3 GetListenerPosition() const { return listenerPosition_; }
    Quat GetListenerRotation() const { return listenerRotation_; }

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        AudioVoiceSettings settings;
        float time = 0.0f;
        bool playing = false;
    };
    Voice* Find(AudioVoiceId voice);
    const Voice* Find(AudioVoiceId voice) const;
    void End(AudioVoiceId voice, double dspTime);

    double clock_ = 0.0;
    std::vector<Voice> voices_;  // parallel to records_
    std::vector<AudioPlayRecord> records_;
    Vec3 listenerPosition_;
    Quat listenerRotation_ = Quat::Identity();
};

} // namespace eng
