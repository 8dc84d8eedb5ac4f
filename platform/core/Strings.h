#pragma once
// Small string helpers: ASCII case folding, prefix and suffix tests, the decimal text of numbers,
// and readable type names for diagnostics.

#include <string>
#include <string_view>
#include <typeinfo>

namespace eng::Strings {

std::string ToLowerAscii(std::string_view text);
inline bool StartsWith(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }
inline bool EndsWith(std::string_view text, std::string_view suffix) { return text.ends_with(suffix); }
inline bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }
// Whether any of `parts` (a range of strings) occurs in text.
template <class Parts> bool ContainsAny(std::string_view text, const Parts& parts) {
    for (std::string_view part : parts) {
        if (Contains(text, part)) return true;
    }
    return false;
}

// The shortest decimal text that reads back as the same 32-bit float ("2.5", "0.1", "72.01389").
std::string FloatToString(float value);

// Percent-encodes text for use as one URL query component: RFC 3986 unreserved characters
// (A-Z a-z 0-9 - . _ ~) stay, every other byte of the UTF-8 text becomes %XX.
std::string EncodeQueryComponent(std::string_view text);

// The type's name as the source writes it ("Orvo::InputBridge"), for error and log lines.
std::string TypeName(const std::type_info& type);

} // namespace eng::Strings
