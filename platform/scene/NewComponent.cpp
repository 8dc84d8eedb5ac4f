/*
 * Reports a component whose run-time class differs from the pointer type it came in, naming both;
 * it never returns.
 */
#include "platform/scene/NewComponent.h"

#include "platform/core/Strings.h"

#include <stdexcept>
#include <string>

namespace eng {

void NewComponent::RefuseBaseClass(const std::type_info& made, const std::type_info& given) {
    throw std::logic_error("a " + Strings::TypeName(made) + " was handed over as a " + Strings::TypeName(given) +
                           ": hand it over as its own class");
}

} // namespace eng
