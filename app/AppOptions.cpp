/*
 * Turns the command line into an AppOptions in one pass from left to right. An argument is matched
 * whole against the known options, and one that needs a value takes the next argument through a
 * shared lambda, which moves the loop index on. The first problem ends the parse with a message in
 * `error` and no options, so the caller does not get a half-filled set. A repeated option replaces
 * its earlier value, except --set, which adds to a list.
 */
#include "app/AppOptions.h"

#include <charconv>
#include <string_view>

namespace {

// Succeeds only when the whole text is one non-negative number: from_chars must stop at the very
// end, so "12x", " 5" and an empty text fail, as does a number too large for long. `out` may have
// been written even when this returns false, as with "-3".
bool ParseCount(std::string_view text, long& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size() && out >= 0;
}

} // namespace

const char* AppOptions::Usage() {
    return "usage: vantrel-vr [--scene NAME] [--headless] [--frames N] [--realtime] [--editor]\n"
           "                  [--set OBJECT_PATH/COMPONENT.FIELD=VALUE]... [--settings FILE] [--ca-file FILE]\n"
           "                  [--dump FILE] [--assets DIR] [--script FILE] [--xr simulated|openxr] [--demo-user]\n"
           "                  [--audio openal|null] [--screenshot FILE] [--screenshot-at N] [--size WxH]\n"
           "                  [--pair-hint TEXT]\n";
}

std::optional<AppOptions> AppOptions::Parse(int argc, char** argv, std::string& error) {
    AppOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Takes the next argument whatever it looks like, so "--scene --headless" names a scene
        // "--headless". Stepping `i` here keeps the loop from reading the value as an option.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--realtime") {
            o.realtime = true;
        } else if (arg == "--editor") {
            o.editor = true;
        } else if (arg == "--demo-user") {
            o.demoUser = true;
        } else if (arg == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (arg == "--set") {
            if (!value(text)) return std::nullopt;
            o.overrides.push_back(text);
        } else if (arg == "--pair-hint") {
            if (!value(o.pairHint)) return std::nullopt;
        } else if (arg == "--settings") {
            if (!value(o.settingsFile)) return std::nullopt;
        } else if (arg == "--ca-file") {
            if (!value(o.caFile)) return std::nullopt;
        } else if (arg == "--dump") {
            if (!value(o.dumpFile)) return std::nullopt;
        } else if (arg == "--assets") {
            if (!value(o.assetsDir)) return std::nullopt;
        } else if (arg == "--script") {
            if (!value(o.scriptFile)) return std::nullopt;
        } else if (arg == "--xr") {
            if (!value(o.xr)) return std::nullopt;
            if (o.xr != "simulated" && o.xr != "openxr") {
                error = "--xr takes simulated or openxr";
                return std::nullopt;
            }
        } else if (arg == "--audio") {
            if (!value(o.audio)) return std::nullopt;
            if (o.audio != "openal" && o.audio != "null") {
                error = "--audio takes openal or null";
                return std::nullopt;
            }
        } else if (arg == "--frames" || arg == "--screenshot-at") {
            // Both counts share this branch, and `arg` picks the field at its end. Zero is
            // accepted.
            if (!value(text)) return std::nullopt;
            long n = 0;
            if (!ParseCount(text, n)) {
                error = std::string(arg) + " takes a whole number";
                return std::nullopt;
            }
            (arg == "--frames" ? o.frames : o.screenshotAt) = n;
        } else if (arg == "--screenshot") {
            if (!value(o.screenshotFile)) return std::nullopt;
        } else if (arg == "--size") {
            if (!value(text)) return std::nullopt;
            long w = 0, h = 0;
            std::size_t x = text.find('x');
            // An x at the very end is fine for substr, which then gives an empty text that
            // ParseCount refuses. "1280x720" splits into 1280 and 720, while "1280x720x2" fails on
            // its second half, "720x2". The range check also keeps the casts to int below
            // lossless.
            if (x == std::string::npos || !ParseCount(text.substr(0, x), w) || !ParseCount(text.substr(x + 1), h) || w < 16 ||
                h < 16 || w > 8192 || h > 8192) {
                error = "--size takes WIDTHxHEIGHT, 16 to 8192 pixels each";
                return std::nullopt;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else {
            error = "unknown option " + std::string(arg);
            return std::nullopt;
        }
    }
    return o;
}
