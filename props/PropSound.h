#pragma once
// The props' one-shot sounds, played through the scene's VRUtils at a point (no pitch variation).
// Without a VRUtils or a clip the prop stays silent.

#include "platform/audio/AudioClip.h"
#include "platform/core/Vec3.h"

#include <memory>

namespace Orvo {

void PlaySoundAt(const std::shared_ptr<const eng::AudioClip>& clip, eng::Vec3 position, float volume, float spatialBlend);

} // namespace Orvo
