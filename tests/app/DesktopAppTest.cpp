// A person at a desktop, end to end: the real vantrel-vr in a window on a private X server, with
// the desktop emulator, driven by keys and mouse that the test sends as a person would (XTEST). They
// climb the reach room's wall hand over hand and pull the controls room's lever to "on"; the climb,
// recorded, plays back headless to the same scene.

#include "tests/support/PrivateXServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/XTestInput.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;
using testing_support::XTestInput;

namespace {

std::string BuildDir() {
    const char* dir = std::getenv("VR_BUILD_DIR");
    return dir ? dir : ".";
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// vantrel-vr in a window of its own on the private X server, run in the background until it quits.
class WindowRun {
public:
    WindowRun(const std::string& display, const std::string& arguments, const std::string& output) : output_(output) {
        // Sanitizer builds: SDL's D-Bus library keeps a buffer until the process ends.
        const std::string command = "exec env DISPLAY=" + display + " SDL_VIDEODRIVER=x11 VR_AUDIO=null" +
                                    " LSAN_OPTIONS=suppressions=tests/app/lsan-suppressions.txt " + BuildDir() +
                                    "/vantrel-vr --editor --size 1280x720 " + arguments + " >" + output + " 2>&1";
        pid_ = fork();
        if (pid_ == 0) {
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~WindowRun() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // The exit code once it has quit; -1 when it has not within the time (it is killed then).
    int Wait(std::chrono::seconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            XTestInput::Wait(50ms);
        }
        return -1;
    }
    std::string Output() const { return ReadFile(output_); }

private:
    std::string output_;
    pid_t pid_ = -1;
};

// Holds a hand's key while the mouse moves it and the wheel turns, a person's pace apart.
void PlaceHand(XTestInput& x, const char* key, int dx, int dy, int notches = 0) {
    x.Press(key);
    XTestInput::Wait(100ms);
    if (dx != 0 || dy != 0) x.Move(dx, dy);
    if (notches != 0) x.Scroll(notches);
    XTestInput::Wait(100ms);
    x.Release(key);
    XTestInput::Wait(100ms);
}

// A held hand pulled down in small steps, as a mouse drawn slowly towards the person.
void PullDown(XTestInput& x, const char* key, int pixels) {
    x.Press(key);
    XTestInput::Wait(100ms);
    for (int moved = 0; moved < pixels; moved += 10) {
        x.Move(0, 10);
        XTestInput::Wait(15ms);
    }
    XTestInput::Wait(100ms);
    x.Release(key);
    XTestInput::Wait(100ms);
}

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

const nlohmann::json* Find(const nlohmann::json& dump, std::initializer_list<std::string> path) {
    const nlohmann::json* level = &dump["objects"];
    const nlohmann::json* found = nullptr;
    for (const std::string& name : path) {
        found = nullptr;
        for (const auto& o : *level) {
            if (o["name"] == name) found = &o;
        }
        if (!found) return nullptr;
        level = &(*found)["children"];
    }
    return found;
}

const nlohmann::json* Component(const nlohmann::json* object, const std::string& type) {
    if (!object) return nullptr;
    for (const auto& c : (*object)["components"]) {
        if (c["type"] == type) return &c;
    }
    return nullptr;
}

} // namespace

TEST(AtADesktop, ClimbingTwoHoldsHandOverHandAndTheRecordingPlaysBackToTheSameScene) {
    testing_support::PrivateXServer server;
    if (!server.IsRunning()) GTEST_SKIP() << "Xvfb could not be started (install xvfb)";
    XTestInput x(server.GetDisplay());
    ASSERT_TRUE(x.IsConnected());
    testing_support::TempDir dir;
    WindowRun app(server.GetDisplay(),
                  "--scene reach-room --settings " + dir.File("window.db") + " --record " + dir.File("climb.json") +
                      " --dump " + dir.File("window.json"),
                  dir.File("window.txt"));
    ASSERT_TRUE(x.WaitForWindow("Vantrel VR", 30s)) << app.Output();
    XTestInput::Wait(500ms);

    // Sidestep to the wall (A, until it stops the body) and face it (Q twice: 90 degrees left).
    x.Press("a");
    XTestInput::Wait(2500ms);
    x.Release("a");
    XTestInput::Wait(200ms);
    x.Tap("q");
    XTestInput::Wait(200ms);
    x.Tap("q");
    XTestInput::Wait(300ms);
    // The right hand up to the second hold (1.3 m; the hands start 0.2 m to the side, 0.2 m below the
    // eyes at 1.705 m and 0.5 m ahead; a millimetre a pixel, 4 cm a notch), grip (X), pull it down
    // 0.3 m: the body rises 0.3 m.
    PlaceHand(x, "g", -103, 205, -5);
    x.Press("x");
    XTestInput::Wait(200ms);
    PullDown(x, "g", 300);
    // The left hand onto the third hold (1.6 m, 0.405 m below the risen eyes), grip (B), let the
    // right go, pull the left down 0.3 m.
    PlaceHand(x, "f", -3, 205, -5);
    x.Press("b");
    XTestInput::Wait(200ms);
    x.Release("x");
    XTestInput::Wait(200ms);
    PullDown(x, "f", 300);
    x.Tap("Escape");
    ASSERT_EQ(app.Wait(60s), 0) << app.Output();

    const nlohmann::json window = ReadJson(dir.File("window.json"));
    const nlohmann::json* capsule = Find(window, {"Player", "PlayerCapsule"});
    ASSERT_NE(capsule, nullptr);
    // Standing, the capsule's object is at 0.83 m; two pulls of 0.3 m, the left hand still on its hold.
    EXPECT_NEAR((*capsule)["position"][1].get<float>(), 0.83f + 0.6f, 0.02f);
    EXPECT_EQ((*Component(Find(window, {"Player"}), "OrvoPlayerController"))["GrippingClimbable"], true);

    // The recording, played headless, ends in the same scene.
    const std::string replay = BuildDir() + "/vantrel-vr --headless --audio null --size 1280x720 --scene reach-room --settings " +
                               dir.File("replay.db") + " --script " + dir.File("climb.json") + " --dump " +
                               dir.File("replay.json") + " >" + dir.File("replay.txt") + " 2>&1";
    ASSERT_EQ(std::system(replay.c_str()), 0) << ReadFile(dir.File("replay.txt"));
    EXPECT_EQ(ReadJson(dir.File("replay.json")), window);
}

TEST(AtADesktop, PullingTheLeverToOnInTheControlsRoom) {
    testing_support::PrivateXServer server;
    if (!server.IsRunning()) GTEST_SKIP() << "Xvfb could not be started (install xvfb)";
    XTestInput x(server.GetDisplay());
    ASSERT_TRUE(x.IsConnected());
    testing_support::TempDir dir;
    // The room walks with smooth locomotion; a store without a choice must not turn it to teleporting.
    WindowRun app(server.GetDisplay(),
                  "--scene controls-room --set Player/LocomotionManager.LoadLocomotionFromPrefs=false --settings " +
                      dir.File("s.db") + " --dump " + dir.File("dump.json"),
                  dir.File("out.txt"));
    ASSERT_TRUE(x.WaitForWindow("Vantrel VR", 30s)) << app.Output();
    XTestInput::Wait(500ms);

    // Walk up to the table (W, until it stops the body), sidestep left a third of a metre (A, at
    // 1 m/s) to stand before the lever, and lower the view as far (Left Control, at 1 m/s): the eyes
    // come to 1.36 m, a little above the lever's knob (1.28 m) and 0.53 m before it.
    x.Press("w");
    XTestInput::Wait(1500ms);
    x.Release("w");
    XTestInput::Wait(200ms);
    x.Press("a");
    XTestInput::Wait(350ms);
    x.Release("a");
    XTestInput::Wait(200ms);
    x.Press("Control_L");
    XTestInput::Wait(350ms);
    x.Release("Control_L");
    XTestInput::Wait(300ms);
    // The right hand onto the knob, grip (X), and push it away and down along the lever's arc, on
    // past its end (50 degrees from upright, 0.18 m away and 0.09 m down, is as far as it goes).
    PlaceHand(x, "g", -233, -122, 1);
    x.Press("x");
    XTestInput::Wait(200ms);
    for (int step = 0; step < 8; ++step) PlaceHand(x, "g", 0, 18, 1);
    XTestInput::Wait(300ms);
    x.Tap("Escape");
    ASSERT_EQ(app.Wait(60s), 0) << app.Output();

    const nlohmann::json dump = ReadJson(dir.File("dump.json"));
    const nlohmann::json* lever = Component(Find(dump, {"Lever", "Pivot", "Handle"}), "Lever");
    ASSERT_NE(lever, nullptr);
    EXPECT_GT((*lever)["LeverPercentage"].get<float>(), 99.0f);
    const nlohmann::json* state = Component(Find(dump, {"LeverSwitchLabel", "Text"}), "Text");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ((*state)["Text"], "on");
}
