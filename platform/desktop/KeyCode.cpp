/*
 * Converts between key codes and their names through one table indexed by the enumeration value.
 */
#include "platform/desktop/KeyCode.h"

#include <array>

namespace eng {
namespace {

// In enumeration order.
constexpr std::array<std::string_view, KeyCodeCount> Names{
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Space", "Return", "Escape", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "Minus", "Equals", "LeftBracket", "RightBracket", "Semicolon", "Quote", "Comma", "Period", "Slash",
    "Backslash", "BackQuote",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
// Too many names fail to compile by themselves; too few would leave empty entries at the end,
// which this catches. Two swapped names in the middle would still pass.
static_assert(Names.back() == "F12", "one name per key, in enumeration order");

} // namespace

// There is no range check: the key must be one of the enumerators.
std::string_view KeyCodeName(KeyCode key) { return Names[static_cast<std::size_t>(key)]; }

// The match is exact and case-sensitive, so "a" finds nothing while "A" does; "None" yields
// KeyCode::None, not an empty result.
std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    for (std::size_t i = 0; i < Names.size(); ++i) {
        if (Names[i] == name) return static_cast<KeyCode>(i);
    }
    return std::nullopt;
}

} // namespace eng
