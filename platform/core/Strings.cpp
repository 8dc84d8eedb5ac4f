/*
 * Converts text byte by byte, and numbers and type information to strings, without keeping any
 * state between calls.
 */
#include "platform/core/Strings.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace eng::Strings {

std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Bytes of multi-byte UTF-8 characters lie outside A-Z, so they pass through unchanged.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string FloatToString(float value) {
    std::array<char, 64> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    // to_chars writes no terminating zero, so the string must end at `end`.
    return ec == std::errc{} ? std::string(buffer.data(), end) : std::string("0");
}

std::string EncodeQueryComponent(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Unsigned, so that c >> 4 stays in 0..15 as an index; a negative char would not. The
        // bytes C3 A9 become %C3%A9.
        auto c = static_cast<unsigned char>(ch);
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

std::string TypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so it is released with free. On failure the
    // raw name is returned.
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

} // namespace eng::Strings
