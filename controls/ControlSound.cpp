/*
 * Both helpers return quietly when something they need is null, so a control can call them without
 * testing its clip or source first.
 */
#include "controls/ControlSound.h"

#include "platform/audio/AudioSource.h"
#include "platform/scene/Transform.h"
#include "scene/VRUtils.h"

namespace Orvo {

void PlayControlSound(const eng::Component& at, const std::shared_ptr<const eng::AudioClip>& clip, float randomizePitch) {
    VRUtils* utils = VRUtils::Instance();
    if (!utils || !clip) return;
    utils->PlaySpatialClipAt(clip, at.GetTransform().GetPosition(), 1.0f, 1.0f, randomizePitch);
}

void PlayOnSource(eng::AudioSource* source, const std::shared_ptr<const eng::AudioClip>& clip) {
    if (!source || !clip) return;
    // The clip stays on the source, replacing the one set before.
    source->Clip = clip;
    source->Play();
}

} // namespace Orvo
