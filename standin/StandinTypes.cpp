/*
 * Translates request kinds to and from their admin names through one table, and formats times as
 * UTC text.
 */
#include "standin/StandinTypes.h"

#include <array>
#include <ctime>

namespace standin {

namespace {
// Indexed by the enumerator's value, so the order must follow RequestKind: List is 2 and gives
// "list". A new kind needs its name at the same position.
constexpr std::array<std::string_view, RequestKindCount> KindNames = {"pair", "lookup", "list", "run"};
}

std::string_view RequestKindName(RequestKind kind) {
    return KindNames[static_cast<std::size_t>(kind)];
}

std::optional<RequestKind> ParseRequestKind(std::string_view name) {
    for (std::size_t i = 0; i < KindNames.size(); ++i) {
        if (KindNames[i] == name) return static_cast<RequestKind>(i);
    }
    return std::nullopt;
}

std::string FormatUtcTime(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return std::string(text, length);
}

} // namespace standin
