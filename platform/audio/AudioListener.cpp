/*
 * Keeps the listener in the audio system's list while it is enabled; in a scene without that
 * system both callbacks do nothing.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"

namespace eng {

void AudioListener::OnEnable() {
    if (auto* audio = GetScene().GetSystem<AudioSystem>()) audio->AddListener(*this);
}

void AudioListener::OnDisable() {
    if (auto* audio = GetScene().GetSystem<AudioSystem>()) audio->RemoveListener(*this);
}

void AudioListener::Reflect(TypeBuilder<AudioListener>&) {}

} // namespace eng
