/*
 * Builds the simulated headset's settings from environment variables, starting from the defaults
 * in the structure and replacing those whose variable holds a usable value. Bad input is never
 * reported; the default simply stays.
 */
#include "xr-sim/SimSettings.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace xrsim {
namespace {

std::string_view Env(const char* name) {
    // An unset variable and an empty one look the same to the callers.
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A whole environment value as a number; `fallback` when it is missing, malformed or out of range.
template <class T> T Number(const char* name, T fallback, T low, T high) {
    const std::string_view text = Env(name);
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "72Hz" is refused. The range test is written negated so
    // that a NaN, which fails both comparisons, falls back too.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || !(value >= low && value <= high)) {
        return fallback;
    }
    return value;
}

std::string Text(const char* name, std::string fallback = {}) {
    const std::string_view text = Env(name);
    return text.empty() ? fallback : std::string(text);
}

} // namespace

SimSettings SimSettings::FromEnvironment() {
    SimSettings s;
    s.RefreshRate = Number("XR_SIM_REFRESH_RATE", s.RefreshRate, 1.0f, 100000.0f);
    s.Profile = Text("XR_SIM_PROFILE", s.Profile);
    s.ScriptFile = Text("XR_SIM_SCRIPT");
    s.RecordFile = Text("XR_SIM_RECORD_FILE");
    s.EyeDistance = Number("XR_SIM_EYE_DISTANCE", s.EyeDistance, 0.0f, 0.999f);
    unsigned width = 0, height = 0;
    char end = 0;
    // The extra %c catches trailing text: "800x600" converts two items and passes, "800x600p"
    // converts three and is refused. Width and height change together or not at all.
    if (std::sscanf(Text("XR_SIM_VIEW_SIZE").c_str(), "%ux%u%c", &width, &height, &end) == 2 && width > 0 &&
        height > 0 && width <= 4096 && height <= 4096) {
        s.EyeWidth = width;
        s.EyeHeight = height;
    }
    s.EyesDir = Text("XR_SIM_EYES_DIR");
    constexpr std::int64_t never = 0, last = INT64_MAX;
    // Zero is both the fallback and the lower bound, so a negative frame number also ends as 0.
    s.EyesFrame = Number("XR_SIM_EYES_FRAME", never, never, last);
    s.ReadyDelay = Number("XR_SIM_READY_DELAY", 0.0, 0.0, 3600.0);
    s.StopFrame = Number("XR_SIM_STOP_FRAME", never, never, last);
    s.RestartFrame = Number("XR_SIM_RESTART_FRAME", never, never, last);
    s.LoseFrame = Number("XR_SIM_LOSE_FRAME", never, never, last);
    s.SessionTaken = Text("XR_SIM_SESSION_TAKEN") == "1";
    return s;
}

} // namespace xrsim
