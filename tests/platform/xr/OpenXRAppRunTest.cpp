// vantrel-vr's OpenXR path run end to end under the simulated runtime, with Debian's core validation
// layer in front of it: the session's states drive the run, and the layer must stay silent.

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct AppRun {
    int ExitCode = -1;
    std::string Output;
    std::string Validation;
};

// Runs the application headless with `environment` (NAME=value ...) added to the simulated runtime's.
AppRun RunApp(const testing_support::TempDir& dir, const std::string& environment, const std::string& arguments) {
    const std::string build = std::getenv("VR_BUILD_DIR") ? std::getenv("VR_BUILD_DIR") : ".";
    const std::string output = dir.File("output.txt");
    const std::string validation = dir.File("validation.txt");
    const std::string command = "env XR_RUNTIME_JSON=" + build + "/xr-sim/vantrel_xrsim.json" +
                                " XR_ENABLE_API_LAYERS=XR_APILAYER_LUNARG_core_validation" +
                                " XR_CORE_VALIDATION_EXPORT_TYPE=text XR_CORE_VALIDATION_FILE_NAME=" + validation +
                                " " + environment + " timeout 120 " + build + "/vantrel-vr --headless --xr openxr" +
                                " --settings " + dir.File("settings.db") + " " + arguments + " >" + output + " 2>&1";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(output), ReadFile(validation)};
}

TEST(OpenXRAppRun, TheSessionsStatesDriveTheRun) {
    struct Case {
        const char* Name;
        std::string Environment;
        const char* Arguments;
        int ExitCode;
        const char* Line;
    };
    testing_support::TempDir dir;
    const std::string quitScript = dir.File("quit.json");
    std::ofstream(quitScript) << R"({"events": [{"frame": 4, "do": "quit"}]})";
    const Case cases[] = {
        // The headset's tracking space is the stage: the room's rig asks for the floor and gets it.
        {"runs the frames asked for", "", "--frames 20", 0, "Successfully set TrackingOriginMode to Floor"},
        {"the runtime stops the session", "XR_SIM_STOP_FRAME=5", "--frames 100000", 0,
         "The OpenXR runtime ended the session; quitting."},
        {"the user quits from the headset", "XR_SIM_SCRIPT=" + quitScript, "--frames 100000", 0,
         "The OpenXR runtime ended the session; quitting."},
        {"the session is lost", "XR_SIM_LOSE_FRAME=5", "--frames 100000", 1,
         "vantrel-vr: the headset's OpenXR session was lost; quitting."},
        {"there is no runtime", "XR_RUNTIME_JSON=" + dir.File("missing.json"), "--frames 2", 0,
         "running with no XR devices."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const AppRun run = RunApp(dir, c.Environment, c.Arguments);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Output;
        EXPECT_NE(run.Output.find(c.Line), std::string::npos) << run.Output;
        EXPECT_EQ(run.Validation, "") << "the validation layer spoke";
    }
}

} // namespace
