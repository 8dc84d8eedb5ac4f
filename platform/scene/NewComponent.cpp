/*
 * Writes a new component's frame phases into it as ownership leaves the wrapper, and throws on
 * mismatched types.
 */
#include "platform/scene/NewComponent.h"

#include "platform/core/Strings.h"

#include <stdexcept>
#include <string>

namespace eng {

std::unique_ptr<Component> NewComponent::Release() {
    // An empty wrapper, or a second Release, skips this and returns null.
    if (component_) component_->phases_ = phases_;
    return std::move(component_);
}

void NewComponent::RefuseBaseClass(const std::type_info& made, const std::type_info& given) {
    throw std::logic_error("a " + Strings::TypeName(made) + " was handed over as a " + Strings::TypeName(given) +
                           ": make it as its own class so that its frame phases are known");
}

} // namespace eng
