/*
 * Finds clips by exact name with a linear scan; the first match wins.
 */
#include "platform/anim/AnimModel.h"

namespace eng {

std::shared_ptr<const AnimationClip> AnimModel::FindClip(std::string_view name) const {
    for (const auto& clip : Clips) {
        if (clip->Name == name) return clip;
    }
    return nullptr;
}

} // namespace eng
