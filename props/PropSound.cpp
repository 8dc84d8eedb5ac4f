/*
 * Passes a prop's clip on to the shared VRUtils instance, dropping the request when either is
 * missing.
 */
#include "props/PropSound.h"

#include "scene/VRUtils.h"

namespace Orvo {

void PlaySoundAt(const std::shared_ptr<const eng::AudioClip>& clip, eng::Vec3 position, float volume, float spatialBlend) {
    VRUtils* utils = VRUtils::Instance();
    if (!utils || !clip) return;
    utils->PlaySpatialClipAt(clip, position, volume, spatialBlend, 0.0f);
}

} // namespace Orvo
