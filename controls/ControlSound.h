#pragma once
// One-shot sounds of the controls, played where the control stands through the scene's VRUtils
// (full volume, fully positional). Without a VRUtils or a clip the control stays silent.

#include "platform/audio/AudioClip.h"

#include <memory>

namespace eng {
class Component;
}

namespace Orvo {

void PlayControlSound(const eng::Component& at, const std::shared_ptr<const eng::AudioClip>& clip, float randomizePitch = 0.0f);

} // namespace Orvo
