/*
 * Carries state from the scene to the backend in two steps: Poll advances the backend's voices,
 * and Render sends the listener's pose and then each playing source's settings. Sources and
 * listeners are held by Ref, so entries whose object is gone are recognised and dropped.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Scene.h"


namespace eng {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}

AudioSystem::~AudioSystem() = default;

void AudioSystem::Poll(Scene& scene) { backend_->Update(scene.GetClock().UnscaledDeltaTime); }

void AudioSystem::Render(Scene&) {
    // The pose goes first because the OpenAL backend works out a voice's offset from the listener
    // during Apply.
    if (AudioListener* listener = GetListener()) {
        const Transform& t = listener->GetTransform();
        backend_->SetListener(t.GetPosition(), t.GetRotation());
    }
    std::erase_if(playing_, [this](const Playing& p) {
        AudioSource* s = p.source.Get();
        if (!s || s->voice_ != p.voice) {
            backend_->Stop(p.voice);  // its source was destroyed or has started another voice
            return true;
        }
        if (!backend_->IsPlaying(p.voice)) return true;
        backend_->Apply(p.voice, s->GetVoiceSettings());
        return false;
    });
}

void AudioSystem::AddListener(AudioListener& listener) {
    // Removing first avoids a duplicate and moves a listener added again to the end, where
    // GetListener looks first.
    RemoveListener(listener);
    listeners_.emplace_back(&listener);
}

void AudioSystem::RemoveListener(AudioListener& listener) {
    std::erase_if(listeners_, [&](const Ref<AudioListener>& l) { return !l || l.Get() == &listener; });
}

AudioListener* AudioSystem::GetListener() const {
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
        if (AudioListener* l = it->Get()) return l;
    }
    return nullptr;
}

void AudioSystem::AddPlaying(AudioSource& source, AudioVoiceId voice) { playing_.push_back({&source, voice}); }

} // namespace eng
