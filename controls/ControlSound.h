#pragma once
// The controls' sounds: one-shot sounds played where the control stands through the scene's VRUtils
// (full volume, fully positional), or a clip played on the control's own audio source. Without a
// VRUtils, a source or a clip the control stays silent.

#include "platform/audio/AudioClip.h"

#include <memory>

namespace eng {
class AudioSource;
class Component;
} // namespace eng

namespace Orvo {

void PlayControlSound(const eng::Component& at, const std::shared_ptr<const eng::AudioClip>& clip, float randomizePitch = 0.0f);
// Makes `clip` the source's clip and plays it from the start.
void PlayOnSource(eng::AudioSource* source, const std::shared_ptr<const eng::AudioClip>& clip);

} // namespace Orvo
