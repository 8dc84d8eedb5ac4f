// vantrel-vr on a headset, end to end: the real application on the project's simulated OpenXR
// runtime. Runs that need validated graphics open a window on a private X server, so the session
// draws with the window's GLX context through the Xlib binding, and Debian's core validation layer
// checks every call (any message it writes fails the test). That layer refuses the EGL binding of
// headless runs outright (an unknown structure in xrCreateSession's chain), so headless runs go
// without it.

#include "platform/render/Bitmap.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/StandinProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

std::string BuildDir() {
    const char* dir = std::getenv("VR_BUILD_DIR");
    return dir ? dir : ".";
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

struct HeadsetRun {
    int ExitCode = -1;
    std::string Output;
    std::string Validation;
    std::string Record;  // the runtime's (XR_SIM_RECORD_FILE)
};

// The record's lines that start with `prefix`.
std::vector<std::string> Lines(const std::string& record, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(record);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(prefix)) lines.push_back(line);
    }
    return lines;
}

// The session states the record names, in order.
std::vector<std::string> States(const std::string& record) {
    std::vector<std::string> states;
    for (const std::string& line : Lines(record, "state ")) states.push_back(line.substr(6, line.find(' ', 6) - 6));
    return states;
}

// How a run meets the headset: in a window with the validation layer, or headless without it.
enum class Binding { Xlib, Egl };

class HeadsetAppTest : public ::testing::Test {
protected:
    // Runs vantrel-vr --xr openxr on the simulated runtime with small eye images, `environment`
    // (NAME=value ...) added to the test's.
    HeadsetRun Run(Binding binding, const std::string& environment, const std::string& arguments) {
        const std::string output = dir_.File("output.txt");
        const std::string validation = dir_.File("validation.txt");
        const std::string record = dir_.File("record.txt");
        std::remove(validation.c_str());
        std::remove(record.c_str());
        // Sanitizer builds: Debian's loader (1.0.20) keeps its record of an instance with actions past
        // xrDestroyInstance; SDL's D-Bus library keeps a buffer until the process ends; and Mesa's GLX
        // keeps its records of the window's X display, which stays open for the process's life,
        // until the display closes. None of them is the application's.
        const std::string suppressions = dir_.File("lsan-suppressions.txt");
        std::ofstream(suppressions) << "leak:libopenxr_loader.so\nleak:libdbus-1.so\nleak:XextAddDisplay\n"
                                       "leak:swrast_dri.so\n";
        std::string command = "env XR_RUNTIME_JSON=" + BuildDir() + "/xr-sim/vantrel_xrsim.json XR_SIM_VIEW_SIZE=160x168" +
                              " XR_SIM_RECORD_FILE=" + record + " LSAN_OPTIONS=suppressions=" + suppressions + " VR_AUDIO=null";
        if (binding == Binding::Xlib) {
            if (!x_) x_.emplace();
            if (!x_->IsRunning()) return {};
            command += " DISPLAY=" + x_->GetDisplay() + " SDL_VIDEODRIVER=x11" +
                       " XR_ENABLE_API_LAYERS=XR_APILAYER_LUNARG_core_validation XR_CORE_VALIDATION_EXPORT_TYPE=text" +
                       " XR_CORE_VALIDATION_FILE_NAME=" + validation;
        }
        command += " " + environment + " timeout 120 " + BuildDir() + "/vantrel-vr --xr openxr --verbose --size 160x120 --settings " +
                   dir_.File("settings.db") + (binding == Binding::Egl ? " --headless " : " ") + arguments + " >" +
                   output + " 2>&1";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(output), ReadFile(validation), ReadFile(record)};
    }

    bool HasDisplay() {
        if (!x_) x_.emplace();
        return x_->IsRunning();
    }

    testing_support::TempDir dir_;
    std::optional<testing_support::PrivateXServer> x_;
};

#define REQUIRE_DISPLAY() \
    if (!HasDisplay()) GTEST_SKIP() << "Xvfb could not be started (install xvfb)"

// The runtime leads the session through its states at the times a case chooses; the application
// follows without a call the runtime refuses (the record names every refused call) and without a
// word from the validation layer. A run that ends by itself asks the runtime to end the session and
// ends it once the runtime has stopped it; while the session does not run (READY late, the headset
// taken off) the application polls at a low rate instead of spinning.
TEST_F(HeadsetAppTest, TheSessionsStatesDriveTheRun) {
    REQUIRE_DISPLAY();
    using Names = std::vector<std::string>;
    const Names ran{"IDLE", "READY", "SYNCHRONIZED", "VISIBLE", "FOCUSED"};
    const Names ended{"VISIBLE", "SYNCHRONIZED", "STOPPING", "IDLE", "EXITING"};
    auto join = [](std::initializer_list<Names> parts) {
        Names all;
        for (const Names& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    struct Case {
        const char* Name;
        std::string Environment;
        const char* Arguments;
        int ExitCode;
        const char* Line;
        Names States;
    };
    const std::string quitScript = dir_.File("quit.json");
    std::ofstream(quitScript) << R"({"events": [{"frame": 4, "do": "quit"}]})";
    const Case cases[] = {
        // The headset's tracking space is the stage: the room's rig asks for the floor and gets it.
        {"runs the frames asked for", "", "--frames 20", 0, "Successfully set TrackingOriginMode to Floor",
         join({ran, ended})},
        {"the runtime stops the session", "XR_SIM_STOP_FRAME=5", "--frames 100000", 0,
         "The OpenXR runtime ended the session; quitting.", join({ran, ended})},
        {"the user quits from the headset", "XR_SIM_SCRIPT=" + quitScript, "--frames 100000", 0,
         "The OpenXR runtime ended the session; quitting.", join({ran, ended})},
        {"READY comes a second late", "XR_SIM_READY_DELAY=1", "--frames 30", 0,
         "Successfully set TrackingOriginMode to Floor", join({ran, ended})},
        {"the headset is taken off and put back on", "XR_SIM_RESTART_FRAME=10 XR_SIM_READY_DELAY=0.5", "--frames 40", 0,
         "Successfully set TrackingOriginMode to Floor",
         join({ran, {"VISIBLE", "SYNCHRONIZED", "STOPPING", "IDLE", "READY", "SYNCHRONIZED", "VISIBLE", "FOCUSED"}, ended})},
        {"the session is lost", "XR_SIM_LOSE_FRAME=5", "--frames 100000", 1,
         "vantrel-vr: the headset's OpenXR session was lost; quitting.", join({ran, {"LOSS_PENDING"}})},
        {"there is no runtime", "XR_RUNTIME_JSON=" + dir_.File("missing.json"), "--frames 2", 1,
         "vantrel-vr: --xr openxr: no OpenXR runtime is available", {}},
        {"the runtime refuses the session", "XR_SIM_SESSION_TAKEN=1", "--frames 2", 1,
         "vantrel-vr: --xr openxr: the OpenXR runtime refused a session (XR_ERROR_LIMIT_REACHED)", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const HeadsetRun run = Run(Binding::Xlib, c.Environment, c.Arguments);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Output;
        EXPECT_NE(run.Output.find(c.Line), std::string::npos) << run.Output;
        EXPECT_EQ(run.Validation, "") << "the validation layer spoke";
        EXPECT_EQ(States(run.Record), c.States) << run.Record;
        const std::vector<std::string> refused = Lines(run.Record, "error ");
        EXPECT_TRUE(refused.empty() || std::string(c.Name) == "the runtime refuses the session") << run.Record;
        // A second's wait at a low rate is a few polls; spinning would be thousands.
        for (const std::string& ready : Lines(run.Record, "state READY")) {
            EXPECT_LE(std::stoi(ready.substr(ready.rfind(' ') + 1)), 30) << ready;
        }
        // Each run that went on drew the headset's eyes once focused, after a restart too.
        if (c.ExitCode == 0) {
            const std::string focused = run.Record.substr(run.Record.rfind("state FOCUSED"));
            EXPECT_NE(focused.find("layers projection"), std::string::npos) << run.Record;
        }
    }
}

// How far right the left eye's image must move to lie over the right eye's (in whole pixels, over
// the middle rows and columns), and how much the two then still differ per pixel.
struct Alignment {
    int Shift = 0;
    double Residual = std::numeric_limits<double>::max();
};

Alignment Align(const eng::Bitmap& left, const eng::Bitmap& right) {
    Alignment best;
    const int width = left.GetWidth();
    const int height = left.GetHeight();
    for (int shift = 0; shift < width / 3; ++shift) {
        double sum = 0;
        int count = 0;
        for (int y = height / 4; y < height * 3 / 4; ++y) {
            for (int x = width / 3; x < width * 2 / 3; ++x) {
                const eng::Color32 a = left.GetPixel(x + shift, y);
                const eng::Color32 b = right.GetPixel(x, y);
                sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
                ++count;
            }
        }
        if (sum / count < best.Residual) best = {shift, sum / count};
    }
    return best;
}

int DistinctColours(const eng::Bitmap& image) {
    std::set<std::uint32_t> colours;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            const eng::Color32 c = image.GetPixel(x, y);
            colours.insert(static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b);
        }
    }
    return static_cast<int>(colours.size());
}

// Both eyes are drawn into the runtime's images and shown: with no distance between the eyes they
// differ only by their mirrored fields of view (one shift lays one exactly over the other); at the
// headset's 64 mm the nearer room stands further apart than that (parallax).
TEST_F(HeadsetAppTest, BothEyesAreDrawnAndDifferByTheEyeOffset) {
    for (Binding binding : {Binding::Xlib, Binding::Egl}) {
        SCOPED_TRACE(binding == Binding::Xlib ? "Xlib binding, validated" : "EGL binding, headless");
        if (binding == Binding::Xlib && !HasDisplay()) continue;
        std::optional<Alignment> together;
        for (const char* distance : {"0", "0.064"}) {
            SCOPED_TRACE(std::string("eye distance ") + distance);
            const std::string eyes = dir_.File(std::string("eyes-") + distance);
            std::filesystem::create_directories(eyes);
            const HeadsetRun run = Run(binding,
                                       "XR_SIM_VIEW_SIZE=320x336 XR_SIM_EYES_DIR=" + eyes +
                                           " XR_SIM_EYES_FRAME=30 XR_SIM_EYE_DISTANCE=" + distance,
                                       "--frames 32");
            ASSERT_EQ(run.ExitCode, 0) << run.Output;
            EXPECT_EQ(run.Validation, "") << "the validation layer spoke";
            eng::Bitmap left, right;
            std::string error;
            ASSERT_TRUE(eng::Bitmap::LoadPng(eyes + "/left.png", left, error)) << error;
            ASSERT_TRUE(eng::Bitmap::LoadPng(eyes + "/right.png", right, error)) << error;
            EXPECT_EQ(left.GetWidth(), 320);  // small images are written at their size
            EXPECT_EQ(left.GetHeight(), 336);
            EXPECT_GT(DistinctColours(left), 50) << "a blank eye";
            EXPECT_GT(DistinctColours(right), 50) << "a blank eye";
            const Alignment alignment = Align(left, right);
            if (!together) {
                together = alignment;
                EXPECT_GT(alignment.Shift, 0);          // the fields of view are mirrored
                EXPECT_LT(alignment.Residual, 1.0);     // and that is all that differs
            } else {
                EXPECT_GT(alignment.Shift, together->Shift);
                EXPECT_LT(alignment.Shift, together->Shift + 10);
            }
        }
    }
}

// The output shows the left eye as the headset does (its sRGB image copied as it is, not decoded).
TEST_F(HeadsetAppTest, TheOutputMirrorsTheLeftEyeAsTheHeadsetShowsIt) {
    const std::string eyes = dir_.File("eyes");
    std::filesystem::create_directories(eyes);
    const HeadsetRun run = Run(Binding::Egl, "XR_SIM_EYES_DIR=" + eyes + " XR_SIM_EYES_FRAME=12",
                               "--frames 12 --screenshot " + dir_.File("mirror.png"));
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    eng::Bitmap left, mirror;
    std::string error;
    ASSERT_TRUE(eng::Bitmap::LoadPng(eyes + "/left.png", left, error)) << error;
    ASSERT_TRUE(eng::Bitmap::LoadPng(dir_.File("mirror.png"), mirror, error)) << error;
    // The 160 x 168 eye fits the 160 x 120 output 120 high, 114 wide, in the middle.
    ASSERT_EQ(mirror.GetWidth(), 160);
    const eng::Color32 black{0, 0, 0, 255};
    EXPECT_EQ(mirror.GetPixel(5, 60), black);
    EXPECT_EQ(mirror.GetPixel(154, 60), black);
    // Below the status line, away from the image's edges: scaled, single pixels differ at edges, but
    // decoded sRGB would darken every one by tens of levels.
    int difference = 0;
    int compared = 0;
    for (int y = 84; y < 116; y += 2) {
        for (int x = 30; x < 130; x += 2) {
            const eng::Color32 shown = mirror.GetPixel(x, y);
            const eng::Color32 eye = left.GetPixel((x - 23) * 160 / 114, y * 168 / 120);
            difference += std::abs(shown.r - eye.r) + std::abs(shown.g - eye.g) + std::abs(shown.b - eye.b);
            compared += 3;
        }
    }
    EXPECT_LT(difference / compared, 4);
}

// The command room's pair-and-click flow with the controllers driven through OpenXR actions: the
// script turns the right controller to the first command's button and pulls the trigger, and
// holding Y slows time, whose pulse reaches the left controller's haptic output. The script counts
// the runtime's frames, which the runtime paces at 72 Hz: the board has over two seconds to load.
TEST_F(HeadsetAppTest, TheRightControllersActionsClickACommandAndAPulseReachesTheLeftHand) {
    REQUIRE_DISPLAY();
    testing_support::StandinProcess standin(dir_.File("standin"));
    ASSERT_FALSE(standin.Base().empty());
    const std::string service = " --ca-file " + standin.Ca() + " --set PairingCanvas/PairingLabel/PairCode.vantrelUrl=" +
                                standin.Base() + " --set BoardCanvas/Board/PopulateGrid.vantrelUrl=" + standin.Base();
    // Paired first, by the scripted user on the simulated devices.
    const std::string pair = "env VANTREL_STANDIN_SESSION=" + standin.Session() + " " + BuildDir() +
                             "/vantrel-vr --headless --demo-user --settings " + dir_.File("settings.db") + service +
                             " >" + dir_.File("pair.txt") + " 2>&1";
    ASSERT_EQ(std::system(pair.c_str()), 0) << ReadFile(dir_.File("pair.txt"));

    const HeadsetRun run = Run(Binding::Xlib, "XR_SIM_SCRIPT=tests/app/fixtures/scripts/headset-click-first-command.json",
                               service);
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(run.Validation, "") << "the validation layer spoke";
    EXPECT_EQ(Count(run.Output, "\"status\":\"ok\""), 1) << run.Output;
    EXPECT_NE(run.Output.find("\"trigger\":\"Back up now\""), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("The OpenXR runtime ended the session; quitting."), std::string::npos) << run.Output;
    const std::vector<std::string> pulses = Lines(run.Record, "haptic ");
    ASSERT_FALSE(pulses.empty()) << run.Record;
    for (const std::string& pulse : pulses) EXPECT_TRUE(pulse.starts_with("haptic /user/hand/left amplitude 0.2 duration")) << pulse;
}

// Headless, a frame lasts the runtime's display period: a second of frames walks a second's way,
// whatever the headset's refresh rate. The left stick is held forward for one second of frames, at
// the walking speed of 1.25 m/s.
TEST_F(HeadsetAppTest, AHeadsetWalksAsFarInASecondAtAnyRefreshRate) {
    for (const int hertz : {72, 90, 120}) {
        SCOPED_TRACE(std::to_string(hertz) + " Hz");
        const std::string script = dir_.File("walk.json");
        std::ofstream(script) << R"({"devices": [{"id": "left", "role": "left"}], "events": [)"
                              << R"({"frame": )" << hertz / 2
                              << R"(, "do": "setFeature", "device": "left", "feature": "primary2DAxis", "value": [0, 1]},)"
                              << R"({"frame": )" << hertz * 3 / 2
                              << R"(, "do": "setFeature", "device": "left", "feature": "primary2DAxis", "value": [0, 0]}]})";
        const std::string dump = dir_.File("dump.json");
        // Sanitizer builds: the leak checker's own thread crashes at the end of these runs, walking
        // what Mesa's offscreen context leaves of its threads; the other headless runs here check
        // this path for leaks.
        const HeadsetRun run = Run(Binding::Egl,
                                   "ASAN_OPTIONS=detect_leaks=0 XR_SIM_REFRESH_RATE=" + std::to_string(hertz) +
                                       " XR_SIM_SCRIPT=" + script,
                                   "--scene locomotion-room --frames " + std::to_string(hertz * 2) + " --dump " + dump);
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
        const nlohmann::json scene = nlohmann::json::parse(ReadFile(dump));
        const nlohmann::json* capsule = nullptr;
        for (const auto& root : scene["objects"]) {
            if (root["name"] == "Player") capsule = &root["children"][0];
        }
        ASSERT_NE(capsule, nullptr);
        EXPECT_NEAR((*capsule)["position"][2].get<float>(), 1.25f, 0.05f);
    }
}

// The controllers the runtime reports decide the input bridge's controller type.
TEST_F(HeadsetAppTest, TheReportedInteractionProfileSelectsTheControllerType) {
    const std::pair<const char*, const char*> cases[] = {
        {"/interaction_profiles/oculus/touch_controller", "OculusTouch"},
        {"/interaction_profiles/valve/index_controller", "Knuckles"},
    };
    for (const auto& [profile, type] : cases) {
        SCOPED_TRACE(profile);
        const std::string dump = dir_.File("dump.json");
        const HeadsetRun run = Run(Binding::Egl, std::string("XR_SIM_PROFILE=") + profile, "--frames 10 --dump " + dump);
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
        std::optional<std::string> found;
        std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& object) {
            for (const auto& component : object.value("components", nlohmann::json::array())) {
                if (component["type"] == "InputBridge") found = component["ConnectedControllerType"].get<std::string>();
            }
            for (const auto& child : object.value("children", nlohmann::json::array())) walk(child);
        };
        const nlohmann::json scene = nlohmann::json::parse(ReadFile(dump));
        for (const auto& root : scene["objects"]) walk(root);
        EXPECT_EQ(found, std::optional<std::string>(type));
    }
}

} // namespace
