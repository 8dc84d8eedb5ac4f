#pragma once
// The command line of vantrel-vr.

#include <optional>
#include <string>
#include <vector>

struct AppOptions {
    std::string scene = "command-room";
    bool headless = false;
    bool realtime = false;
    bool editor = false;
    bool demoUser = false;
    bool verbose = false;                 // the log's diagnostic lines on the terminal too
    bool help = false;                    // print the usage and do nothing else
    std::optional<long> frames;
    std::vector<std::string> overrides;   // OBJECT_PATH/COMPONENT.FIELD=VALUE
    std::string settingsFile;             // empty: the user's data folder
    std::string caFile;
    std::string dumpFile;
    std::string assetsDir;                // empty: the default assets folder
    std::string scriptFile;
    std::string recordFile;               // the session's input, written as an input script
    std::string pairHint;                 // printed each time the room starts waiting for its pair code
    std::string xr = "simulated";
    std::string audio;                    // "openal", "null", or empty: OpenAL in a window, null headless
    std::string screenshotFile;           // PNG of the frame screenshotAt (or of the last frame)
    std::optional<long> screenshotAt;
    int width = 0;                        // output size; 0: the default for the mode
    int height = 0;

    // Parses argv; on a bad command line returns nothing and sets `error`.
    static std::optional<AppOptions> Parse(int argc, char** argv, std::string& error);
    // The command line's forms, for a bad command line.
    static const char* Usage();
    // The forms and what each option does, for --help.
    static const char* Help();
};
