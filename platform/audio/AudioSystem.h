#pragma once
// The audio facility as behaviour code sees it: one backend, the audio clock, the listener and the
// sources that play. In the poll phase it moves the clock on by the frame's unscaled time and ends
// voices that are due; after LateUpdate it hands the listener's pose and every playing source's pose
// and settings to the backend.
//
//   scene.AddSystem<eng::AudioSystem>(std::make_unique<eng::NullAudioBackend>());
//
// A scene without an AudioSystem is silent: sources play nothing and never report playing.

#include "platform/audio/AudioBackend.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneSystem.h"

#include <memory>
#include <vector>

namespace eng {

class AudioListener;
class AudioSource;

class AudioSystem final : public SceneSystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    AudioBackend& GetBackend() const { return *backend_; }
    // The audio clock, seconds (scheduled ends are given on it).
    double GetDspTime() const { return backend_->GetDspTime(); }

    void Poll(Scene& scene) override;
    void Render(Scene& scene) override;

    // Listeners register while enabled; the last one enabled is the ears.
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    AudioListener* GetListener() const;
    // Sources register each voice they start, so its pose follows them while it plays; a voice whose
    // source is gone without stopping it is stopped.
    void AddPlaying(AudioSource& source, AudioVoiceId voice);

private:
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Ref<AudioListener>> listeners_;
    struct Playing {
        Ref<AudioSource> source;
        AudioVoiceId voice;
    };
    std::vector<Playing> playing_;
};

} // namespace eng
