/*
 * Finds parameters and layers by exact, case-sensitive name with a linear scan; the first of
 * several equal names wins, and -1 means none.
 */
#include "platform/anim/AnimatorController.h"

namespace eng {

int AnimatorController::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < Parameters.size(); ++i) {
        if (Parameters[i].Name == name) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::FindLayer(std::string_view name) const {
    for (std::size_t i = 0; i < Layers.size(); ++i) {
        if (Layers[i].Name == name) return static_cast<int>(i);
    }
    return -1;
}

} // namespace eng
