/*
 * Registers every key code under its name, along with the DevelopmentOnly component.
 */
#include "platform/desktop/DesktopTypes.h"

#include "platform/desktop/DevelopmentOnly.h"
#include "platform/desktop/KeyCode.h"
#include "platform/reflect/TypeRegistry.h"

namespace eng {

void RegisterDesktopTypes(TypeRegistry& registry) {
    std::vector<std::pair<std::string, KeyCode>> keys;
    // Relies on the key values running from 0 without gaps, so each index is a valid key.
    for (std::size_t i = 0; i < KeyCodeCount; ++i) {
        const auto key = static_cast<KeyCode>(i);
        keys.emplace_back(std::string(KeyCodeName(key)), key);
    }
    registry.RegisterEnum<KeyCode>("KeyCode", std::move(keys));
    registry.Register<DevelopmentOnly>("DevelopmentOnly");
}

} // namespace eng
