/*
 * Turns the command line into an AppOptions value in one pass from left to right, and holds the
 * two texts that explain it. Parse fills a local value that starts from the header's defaults and
 * hands it out only when the whole line was understood; the first bad argument ends the pass with
 * a message and no options. An option that takes a value consumes the argument after it. Scene
 * names, file names and overrides are stored as given, so mistakes in them show only when the
 * application uses them.
 */
#include "app/AppOptions.h"

#include <charconv>
#include <string_view>

namespace {

// Reads a whole decimal number of zero or more. On failure out may still have been written ("-5"
// stores -5 and returns false), so callers must look at the result first.
bool ParseCount(std::string_view text, long& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars stops at the first character that does not fit, so the end check is what rejects
    // "12x"; empty text and numbers too large for a long come back as an error in ec.
    return ec == std::errc{} && end == text.data() + text.size() && out >= 0;
}

} // namespace

// Fixed text, not derived from Parse: an option added there has to be added here and in Help by
// hand.
const char* AppOptions::Usage() {
    return "usage: vantrel-vr [--scene NAME] [--headless] [--frames N] [--realtime] [--editor]\n"
           "                  [--set OBJECT_PATH/COMPONENT.FIELD=VALUE]... [--settings FILE] [--ca-file FILE]\n"
           "                  [--dump FILE] [--assets DIR] [--script FILE] [--record FILE] [--xr simulated|openxr]\n"
           "                  [--demo-user] [--audio openal|null] [--screenshot FILE] [--screenshot-at N]\n"
           "                  [--size WxH] [--pair-hint TEXT] [--verbose] [--help]\n";
}

// Begins with an empty line and leaves out the forms, so that it can be printed right after Usage.
const char* AppOptions::Help() {
    return "\n"
           "Runs a Vantrel VR room: in a window on a desktop, on a headset with --xr openxr, or headless.\n"
           "\n"
           "  --scene NAME         the room (assets/scenes/NAME.json); command-room by default\n"
           "  --headless           no window: frames of 1/72 s as fast as the machine allows\n"
           "  --frames N           stop after N frames\n"
           "  --realtime           pace headless frames to the wall clock\n"
           "  --editor             development mode: the desktop emulator (F1 in the window lists its keys)\n"
           "  --set PATH/COMPONENT.FIELD=VALUE   change a scene setting before the room starts\n"
           "  --settings FILE      the settings store (default: in the user's data folder)\n"
           "  --ca-file FILE       trust one more certificate authority\n"
           "  --dump FILE          write the scene as JSON after the last frame\n"
           "  --assets DIR         read scenes and assets from DIR\n"
           "  --script FILE        play an input script (controllers, keys, mouse)\n"
           "  --record FILE        write this session's input as an input script, to play with --script\n"
           "  --xr simulated|openxr   simulated devices (default) or a headset through OpenXR\n"
           "  --demo-user          a scripted user pairs, waits for the board and clicks its first button\n"
           "  --audio openal|null  sound through OpenAL, or the silent device\n"
           "  --screenshot FILE    write the last frame (or frame N of --screenshot-at N) as PNG\n"
           "  --size WxH           the window's or the image's size\n"
           "  --pair-hint TEXT     printed each time the room starts waiting for its pair code\n"
           "  --verbose            the log's diagnostic lines on the terminal too\n"
           "  --help               this text\n";
}

// Leaves error untouched on success. Options are checked one at a time, never against each other,
// so a combination such as --realtime without --headless is accepted.
std::optional<AppOptions> AppOptions::Parse(int argc, char** argv, std::string& error) {
    AppOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Fetches the current option's value. It moves the loop's own index, so the loop does not
        // read the value as an option afterwards.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            // The next argument is taken whatever it looks like: "--scene --headless" names a
            // scene "--headless".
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
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            // Parsing goes on after --help, so a bad argument later in the line still makes the
            // whole parse fail.
            o.help = true;
        } else if (arg == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (arg == "--set") {
            if (!value(text)) return std::nullopt;
            // Repeats add up here, in command line order; for the other options with a value the
            // last one wins.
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
        } else if (arg == "--record") {
            if (!value(o.recordFile)) return std::nullopt;
        } else if (arg == "--xr") {
            if (!value(o.xr)) return std::nullopt;
            if (o.xr != "simulated" && o.xr != "openxr") {
                error = "--xr takes simulated or openxr";
                return std::nullopt;
            }
        } else if (arg == "--audio") {
            if (!value(o.audio)) return std::nullopt;
            // An explicit value must be one of the two names, which keeps the empty default free
            // to mean that the mode decides.
            if (o.audio != "openal" && o.audio != "null") {
                error = "--audio takes openal or null";
                return std::nullopt;
            }
        } else if (arg == "--frames" || arg == "--screenshot-at") {
            if (!value(text)) return std::nullopt;
            long n = 0;
            // Zero passes: "--frames 0" sets the optional to 0, which ends the run before its
            // first frame, while an absent option leaves it empty and sets no limit.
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
            // The test for a missing x must come first, since the substr calls rely on a real
            // position. "1280x720" splits at 4 into 1280 and 720; "1280x720x2" fails because
            // "720x2" is not a whole number. The lower limit also keeps out 0, which stands for
            // the mode's default size.
            if (x == std::string::npos || !ParseCount(text.substr(0, x), w) || !ParseCount(text.substr(x + 1), h) || w < 16 ||
                h < 16 || w > 8192 || h > 8192) {
                error = "--size takes WIDTHxHEIGHT, 16 to 8192 pixels each";
                return std::nullopt;
            }
            // The range check above makes the narrowing from long to int lossless.
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else {
            // Plain words land here too, as does "--scene=NAME", because a value has to be an
            // argument of its own.
            error = "unknown option " + std::string(arg);
            return std::nullopt;
        }
    }
    return o;
}
