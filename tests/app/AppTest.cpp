// The application as a user starts it: the real vantrel-vr and vantrel-standin executables.

#include "tests/support/PrivateXServer.h"
#include "tests/support/StandinProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::string BuildDir() {
    const char* dir = std::getenv("VR_BUILD_DIR");
    return dir ? dir : ".";
}

// An exitCode of -1 means there was no exit code to report: the pipe could not be opened, or the
// shell did not exit normally. No test expects -1, so such a run cannot pass for a success.
struct Outcome {
    int exitCode = -1;
    std::string output;  // standard output and error together
};

// Blocks until the command closes its output, then collects its status. The redirection is
// appended to the text, so it covers only the last command of a compound line; pass a single
// command.
Outcome RunCommand(const std::string& command) {
    Outcome outcome;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return outcome;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) outcome.output += buffer.data();
    int status = pclose(pipe);
    // pclose returns a wait status, not the exit code: on Linux an exit with 2 arrives as 512,
    // which WEXITSTATUS turns back into 2.
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

using testing_support::StandinProcess;

// The session is passed through env rather than as a shell assignment, so that the line begins
// with a program name and still works behind the "exec" that KillWhenOutputShows puts in front.
// Nothing is quoted: extra may hold several options, and the paths must be free of spaces. The
// settings path is the same for each call with the same dir.
std::string AppCommand(const StandinProcess& standin, const testing_support::TempDir& dir, const std::string& extra) {
    return "env VANTREL_STANDIN_SESSION=" + standin.Session() + " " + BuildDir() + "/vantrel-vr --headless --settings " +
           dir.File("settings.db") + " --ca-file " + standin.Ca() +
           " --set PairingCanvas/PairingLabel/PairCode.vantrelUrl=" + standin.Base() +
           " --set BoardCanvas/Board/PopulateGrid.vantrelUrl=" + standin.Base() + " " + extra;
}

// Reads in binary, so the bytes can be compared exactly. A file that cannot be opened reads as an
// empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The search resumes one character after the last match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Runs command (through the shell, which it replaces) until its output shows a line holding cue, then
// kills it with SIGKILL. Returns the wait status, or -1 when the cue never came.
int KillWhenOutputShows(const std::string& command, const std::string& cue, std::string& output) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        // Both streams share the pipe, so the cue is found whichever one carries it; the
        // duplicated descriptors stay open across execl.
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        // With "exec" the shell becomes the command, and env in turn becomes the application, so
        // pid names the application itself. Otherwise the SIGKILL could hit a waiting shell and
        // leave the application running.
        execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process; 127 is the shell's own code for a command it cannot find.
        _exit(127);
    }
    // The parent has to give up its write end: while it is open, fgets would never see the end of
    // the output if the child ended without printing the cue.
    close(fds[1]);
    FILE* out = fdopen(fds[0], "r");
    bool seen = false;
    char line[4096] = {};
    // seen is tested first, so once the cue has come no further read can block and delay the kill.
    while (!seen && out && std::fgets(line, sizeof line, out)) {
        output += line;
        seen = std::string(line).find(cue) != std::string::npos;
    }
    // Sent even when the cue never came, so that waitpid cannot wait on a child that is still
    // running. A child that has already ended keeps its pid until waitpid collects it.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (out) fclose(out);
    // The caller still has to look at the status: the application may have printed the cue and
    // ended before the signal reached it.
    return seen ? status : -1;
}

} // namespace

TEST(Application, DemoUserPairsBuildsTheBoardAndRunsTheFirstCommandThenRestartsPaired) {
    testing_support::TempDir dir;
    StandinProcess standin(dir.File("standin"));
    ASSERT_FALSE(standin.Base().empty());

    Outcome first = RunCommand(AppCommand(standin, dir, "--demo-user --verbose --dump " + dir.File("dump.json")));
    EXPECT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("Loaded scene command-room"), std::string::npos);
    EXPECT_NE(first.output.find("[user] The room shows pair code "), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("[user] The board shows 10 buttons:"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("[user] The stand-in received a run of \"Back up now\" on \"attic-server\"."),
              std::string::npos)
        << first.output;

    std::ifstream dumpFile(dir.File("dump.json"));
    nlohmann::json dump = nlohmann::json::parse(dumpFile);
    const nlohmann::json* board = nullptr;
    for (const auto& root : dump["objects"]) {
        if (root["name"] == "BoardCanvas") board = &root["children"][0];
    }
    ASSERT_NE(board, nullptr);
    EXPECT_EQ((*board)["children"].size(), 10u);
    // Labels and colours are in the dump; the token is not.
    EXPECT_NE(dump.dump().find("Back up now on attic-server"), std::string::npos);
    EXPECT_NE(dump.dump().find("NormalColor"), std::string::npos);

    Outcome second = RunCommand(AppCommand(standin, dir, "--demo-user"));
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("this headset was paired before"), std::string::npos) << second.output;
}

TEST(Application, AScriptedRightControllerClicksACommandButton) {
    testing_support::TempDir dir;
    StandinProcess standin(dir.File("standin"));
    ASSERT_FALSE(standin.Base().empty());
    // Paired first (the scripted user also clicks once), then the controller takes over.
    ASSERT_EQ(RunCommand(AppCommand(standin, dir, "--demo-user")).exitCode, 0);

    Outcome o = RunCommand(AppCommand(standin, dir, "--realtime --verbose --script tests/ui/fixtures/click-first-command.json --dump " +
                                                        dir.File("dump.json")));
    ASSERT_EQ(o.exitCode, 0) << o.output;
    // RunCommand logs the service's reply once per run it sent.
    std::size_t runs = 0;
    for (std::size_t at = o.output.find("\"status\":\"ok\""); at != std::string::npos; at = o.output.find("\"status\":\"ok\"", at + 1)) ++runs;
    EXPECT_EQ(runs, 1u) << o.output;
    EXPECT_NE(o.output.find("\"trigger\":\"Back up now\""), std::string::npos) << o.output;

    std::ifstream dumpFile(dir.File("dump.json"));
    nlohmann::json dump = nlohmann::json::parse(dumpFile);
    const nlohmann::json* button = nullptr;
    for (const auto& root : dump["objects"]) {
        if (root["name"] != "BoardCanvas") continue;
        for (const auto& b : root["children"][0]["children"]) {
            if (b["name"] == "Back up now") button = &b;
        }
    }
    ASSERT_NE(button, nullptr);
    for (const auto& c : (*button)["components"]) {
        if (c["type"] != "Button") continue;
        EXPECT_EQ(c["State"], "Highlighted");  // the pointer still rests on it
        EXPECT_EQ(c["CurrentColor"], c["Colors"]["HighlightedColor"]);
    }
}

// A dump shows only the state at the end of a run, so the application is started afresh for each
// frame count from 1 to 8, and the last frame of each run is compared with its row.
TEST(Application, InputScriptDrivesTheBridgeFrameByFrame) {
    // The same script and the same expectations as the in-process input test, through the application.
    struct Frame {
        float trigger;
        bool down, up, a, aDown, aUp;
    };
    // One row per frame. Down holds for one frame only: it is true at 0.6 after 0.1, and false at
    // 1.0. Up is no such edge: it is true in both closing rows at 0.0, and in the first row before
    // any pull. For A, held in rows 3 to 5, both are edges: aDown in row 3 only, aUp in row 6
    // only.
    const Frame frames[] = {
        {0.0f, false, true, false, false, false}, {0.1f, false, false, false, false, false},
        {0.6f, true, false, true, true, false},   {1.0f, false, false, true, false, false},
        {1.0f, false, false, true, false, false}, {1.0f, false, false, false, false, true},
        {0.0f, false, true, false, false, false}, {0.0f, false, true, false, false, false},
    };
    testing_support::TempDir dir;
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i + 1);
        // i + 1 frames, because row 0 describes the state after the first frame.
        Outcome o = RunCommand(BuildDir() + "/vantrel-vr --headless --assets tests/app/fixtures --scene input-bridge" +
                               " --settings " + dir.File("s.db") + " --script tests/input/fixtures/right_trigger_and_a.json" +
                               " --frames " + std::to_string(i + 1) + " --dump " + dir.File("dump.json"));
        ASSERT_EQ(o.exitCode, 0) << o.output;
        std::ifstream dumpFile(dir.File("dump.json"));
        nlohmann::json bridge = nlohmann::json::parse(dumpFile)["objects"][0]["components"][0];
        // The bridge is taken by position, first component of the first object, so its type is
        // checked before its fields are read.
        ASSERT_EQ(bridge["type"], "InputBridge");
        const Frame& f = frames[i];
        EXPECT_FLOAT_EQ(bridge["RightTrigger"].get<float>(), f.trigger);
        EXPECT_EQ(bridge["RightTriggerDown"], f.down);
        EXPECT_EQ(bridge["RightTriggerUp"], f.up);
        EXPECT_EQ(bridge["AButton"], f.a);
        EXPECT_EQ(bridge["AButtonDown"], f.aDown);
        EXPECT_EQ(bridge["AButtonUp"], f.aUp);
    }
    // The script's last event quits the application on its own.
    Outcome all = RunCommand(BuildDir() + "/vantrel-vr --headless --assets tests/app/fixtures --scene input-bridge --settings " +
                             dir.File("s.db") + " --script tests/input/fixtures/right_trigger_and_a.json");
    // This run has no --frames limit, so it ends only if the script's quit event works.
    EXPECT_EQ(all.exitCode, 0) << all.output;
}

TEST(Application, OpensAWindowOnADesktopAndDrawsTheRoom) {
    testing_support::PrivateXServer x;
    if (!x.IsRunning()) GTEST_SKIP() << "Xvfb could not be started (install xvfb)";
    testing_support::TempDir dir;
    // Sanitizer builds: SDL's D-Bus library keeps a buffer until the process ends.
    Outcome o = RunCommand("env DISPLAY=" + x.GetDisplay() + " SDL_VIDEODRIVER=x11" +
                           " LSAN_OPTIONS=suppressions=tests/app/lsan-suppressions.txt " + BuildDir() +
                           "/vantrel-vr --editor --frames 10 --size 640x360 --settings " + dir.File("s.db") +
                           " --screenshot " + dir.File("window.png"));
    EXPECT_EQ(o.exitCode, 0) << o.output;
    // An exit code of 0 alone would not show that a window was opened; this line must be absent
    // too.
    EXPECT_EQ(o.output.find("running headless"), std::string::npos) << o.output;
    // A lower bound on the file size, not a comparison of pictures: it shows that an image with
    // some content was written.
    EXPECT_GT(std::filesystem::file_size(dir.File("window.png")), 1000u);
}

// By default the terminal shows what a person needs: the room's status line as it changes and
// errors, one line each; the log's diagnostics (the tracking origin at a desktop, the pair code's
// log line, raw replies) only with --verbose. --help prints the usage and succeeds.
TEST(Application, AQuietTerminalByDefaultAndTheDiagnosticsWithVerbose) {
    testing_support::TempDir dir;
    StandinProcess standin(dir.File("standin"));
    ASSERT_FALSE(standin.Base().empty());
    const Outcome quiet = RunCommand(AppCommand(standin, dir, "--demo-user"));
    ASSERT_EQ(quiet.exitCode, 0) << quiet.output;
    for (const char* line : {"Pairing: enter the code shown in the room on the Vantrel site\n",
                             "Point at a command and pull the trigger to run it\n", "Ran 'Back up now' on attic-server\n"}) {
        EXPECT_NE(quiet.output.find(line), std::string::npos) << line << quiet.output;
    }
    for (const char* diagnostic : {"Loaded scene", "Tracking Origin", "\"status\":\"ok\"", "WaitAndPrint"}) {
        EXPECT_EQ(quiet.output.find(diagnostic), std::string::npos) << diagnostic << "\n" << quiet.output;
    }

    const Outcome verbose = RunCommand(AppCommand(standin, dir, "--demo-user --verbose"));
    ASSERT_EQ(verbose.exitCode, 0) << verbose.output;
    for (const char* diagnostic : {"Loaded scene command-room", "No subsystems detected. Unable to set Tracking Origin to Floor",
                                   "\"status\":\"ok\""}) {
        EXPECT_NE(verbose.output.find(diagnostic), std::string::npos) << diagnostic << "\n" << verbose.output;
    }

    const Outcome help = RunCommand(BuildDir() + "/vantrel-vr --help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.output.rfind("usage: vantrel-vr [--scene NAME]", 0), 0u) << help.output;
    EXPECT_NE(help.output.find("--record FILE"), std::string::npos) << help.output;
}

// The quick start opens every room: the command room against its stand-in, the test rooms as they are.
TEST(Application, ScriptsRunOpensEveryRoomHeadless) {
    testing_support::TempDir dir;
    int rooms = 0;
    for (const auto& entry : std::filesystem::directory_iterator("assets/scenes")) {
        const std::string scene = entry.path().stem().string();
        SCOPED_TRACE(scene);
        Outcome o = RunCommand("env VR_RUN_STATE=" + dir.File("run-state") + " scripts/run --headless --scene " + scene +
                               " --frames 60");
        EXPECT_EQ(o.exitCode, 0) << o.output;
        ++rooms;
    }
    EXPECT_GE(rooms, 7);
}

TEST(Application, RejectsBadCommandLinesAndUnknownSettings) {
    struct Case {
        const char* arguments;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"--frames many", 2, "--frames takes a whole number"},
        {"--bogus", 2, "unknown option --bogus"},
        {"--frames 1 --set Nowhere/PairCode.vantrelUrl=x", 1, "no object at \"Nowhere\""},
        {"--frames 1 --set BoardCanvas/Board/PopulateGrid.nope=x", 1, "PopulateGrid has no setting \"nope\""},
        {"--frames 1 --scene missing", 1, "missing.json: cannot be read"},
        {"--frames 1 --script missing-script.json", 1, "missing-script.json"},
        {"--frames 1 --xr openxr", 1, "vantrel-vr: --xr openxr: no OpenXR runtime is available"},
    };
    testing_support::TempDir dir;
    for (const Case& c : cases) {
        Outcome o = RunCommand(BuildDir() + "/vantrel-vr --headless --settings " + dir.File("s.db") + " " + c.arguments);
        EXPECT_EQ(o.exitCode, c.exitCode) << c.arguments << "\n" << o.output;
        EXPECT_NE(o.output.find(c.message), std::string::npos) << o.output;
    }
}

// A headset's system may kill the application at any time: the token is on disk as soon as it arrives.
TEST(Application, KilledRightAfterPairingStartsPairedAgain) {
    testing_support::TempDir dir;
    StandinProcess standin(dir.File("standin"));
    ASSERT_FALSE(standin.Base().empty());

    std::string output;
    // The cue is text printed after the pairing, so the kill lands while the application is still
    // running and has had no orderly shutdown in which to save.
    const int status = KillWhenOutputShows(AppCommand(standin, dir, "--demo-user"), "The room now says", output);
    ASSERT_NE(status, -1) << "the application did not pair:\n" << output;
    // A normal exit here would mean the application finished by itself, and the restart below
    // would then prove nothing about a sudden kill.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "it ended before the kill:\n" << output;

    Outcome again = RunCommand(AppCommand(standin, dir, "--demo-user"));
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(again.output.find("this headset was paired before"), std::string::npos) << again.output;
    EXPECT_NE(again.output.find("[user] The board shows 10 buttons:"), std::string::npos) << again.output;
}

// A settings file that can be read but not written still gives the application its token.
TEST(Application, ReadOnlySettingsKeepThePairing) {
    testing_support::TempDir dir;
    StandinProcess standin(dir.File("standin"));
    ASSERT_FALSE(standin.Base().empty());
    ASSERT_EQ(RunCommand(AppCommand(standin, dir, "--demo-user")).exitCode, 0);
    const std::string settings = dir.File("settings.db");
    // Read permission for the owner only, set after the first run has stored the token.
    ASSERT_EQ(chmod(settings.c_str(), 0400), 0);
    const std::string bytes = ReadFile(settings);

    Outcome o = RunCommand(AppCommand(standin, dir, "--demo-user"));
    EXPECT_EQ(o.exitCode, 0) << o.output;
    EXPECT_NE(o.output.find("this headset was paired before"), std::string::npos) << o.output;
    // Exactly once: the notice must not be repeated for each change that fails to save.
    EXPECT_EQ(Count(o.output, "Settings store " + settings + " is read-only"), 1) << o.output;
    EXPECT_NE(o.output.find("changes cannot be saved"), std::string::npos) << o.output;
    EXPECT_EQ(ReadFile(settings), bytes);
}

// --settings naming a file that is not a store: refused with one line, the file left exactly as it was.
TEST(Application, RefusesASettingsFileThatIsNotAStore) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // One file for each way to fail: text without SQLite's header, and a file with the header but
    // no database behind it. The explicit length 16 keeps the NUL that ends the header, which a
    // plain C string would drop; with 4080 zeros the file is 4096 bytes long.
    const Case cases[] = {
        {"notes.txt", "my notes, not settings\n", "it is not an SQLite database"},
        {"other.db", std::string("SQLite format 3\0", 16) + std::string(4080, '\0'), "file is not a database"},
    };
    testing_support::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        // The stream is a temporary, destroyed at the end of the statement, so the bytes are
        // flushed and the file closed before the application opens it.
        std::ofstream(path, std::ios::binary) << c.bytes;
        // Sets the mode outright, so that the check for 0644 below does not depend on the umask of
        // whoever runs the tests.
        ASSERT_EQ(chmod(path.c_str(), 0644), 0);

        Outcome o = RunCommand(BuildDir() + "/vantrel-vr --headless --frames 1 --settings " + path);
        EXPECT_EQ(o.exitCode, 1);
        // Compares the whole output rather than searching it, so an extra line of any kind fails
        // as well.
        EXPECT_EQ(o.output, "vantrel-vr: --settings: Settings file " + path + " is not a settings store (" + c.reason +
                                "); it was left as it is\n");
        EXPECT_EQ(ReadFile(path), c.bytes);
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        // The mask drops the file type bits that st_mode also carries and keeps the permission
        // bits.
        EXPECT_EQ(info.st_mode & 07777, 0644u);
    }
    // Both cases write into the same directory, so exactly their two files may be there; a journal
    // or a backup copy would make it three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 2)
        << "nothing was moved aside or made beside them";
}

TEST(Application, AnyErrorThatEscapesEndsItWithOneLineAndAFailingExit) {
    // A layer table whose key is not a number: an error raised deep inside the loader.
    testing_support::TempDir dir;
    // Opening an output stream does not create missing directories, so they have to exist first.
    std::filesystem::create_directories(dir.File("assets/scenes"));
    std::ofstream(dir.File("assets/scenes/bad-layers.json")) << R"({"layers": {"eight": "Hands"}, "objects": []})";
    Outcome o = RunCommand(BuildDir() + "/vantrel-vr --headless --frames 1 --settings " + dir.File("s.db") + " --assets " +
                           dir.File("assets") + " --scene bad-layers");
    EXPECT_EQ(o.exitCode, 1) << o.output;
    std::istringstream lines(o.output);
    int reported = 0;
    // rfind with position 0 can match only at the start of the line, so this counts the lines that
    // begin with the program's prefix.
    for (std::string line; std::getline(lines, line);) reported += line.rfind("vantrel-vr: ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(reported, 1) << o.output;
    // The C++ runtime prints this word when an exception is caught by nobody.
    EXPECT_EQ(o.output.find("terminate"), std::string::npos) << o.output;
}

TEST(Application, ALeftStickPushedForwardForOneSecondWalksThePlayerInTheLocomotionRoom) {
    testing_support::TempDir dir;
    Outcome o = RunCommand(BuildDir() + "/vantrel-vr --headless --verbose --scene locomotion-room --settings " + dir.File("s.db") +
                           " --script tests/player/fixtures/walk-forward.json --dump " + dir.File("dump.json"));
    ASSERT_EQ(o.exitCode, 0) << o.output;
    EXPECT_NE(o.output.find("Loaded scene locomotion-room"), std::string::npos) << o.output;
    std::ifstream dumpFile(dir.File("dump.json"));
    nlohmann::json dump = nlohmann::json::parse(dumpFile);
    const nlohmann::json* capsule = nullptr;
    for (const auto& root : dump["objects"]) {
        if (root["name"] == "Player") capsule = &root["children"][0];
    }
    ASSERT_NE(capsule, nullptr);
    ASSERT_EQ((*capsule)["name"], "PlayerCapsule");
    // One second at the walking speed of 1.25 m/s, straight ahead, standing on the floor.
    const nlohmann::json& position = (*capsule)["position"];
    EXPECT_NEAR(position[0].get<float>(), 0.0f, 1e-3f);
    EXPECT_NEAR(position[2].get<float>(), 1.25f, 0.05f);
    EXPECT_NEAR(position[1].get<float>(), 0.83f, 1e-3f);
}

namespace {

// The object at `path` (names from a root) in a scene dump, or nullptr.
const nlohmann::json* FindObject(const nlohmann::json& dump, std::initializer_list<std::string> path) {
    // Walks down one level per name, starting at the roots. The result points into dump, which the
    // caller must keep alive. The const lookups do not add missing keys, so each object on the
    // path must have "children".
    const nlohmann::json* level = &dump["objects"];
    const nlohmann::json* object = nullptr;
    for (const std::string& name : path) {
        // Cleared for each name, so that a name missing on this level gives nullptr and not the
        // parent found before it.
        object = nullptr;
        for (const auto& o : *level) {
            // The loop does not stop at a match: among siblings with the same name the last one
            // wins.
            if (o["name"] == name) object = &o;
        }
        if (!object) return nullptr;
        level = &(*object)["children"];
    }
    return object;
}

// The first component of `type` on that object, or nullptr.
const nlohmann::json* FindComponent(const nlohmann::json& dump, std::initializer_list<std::string> path, const std::string& type) {
    const nlohmann::json* object = FindObject(dump, path);
    if (!object) return nullptr;
    // Unlike the search for objects, this one returns at the first match.
    for (const auto& c : (*object)["components"]) {
        if (c["type"] == type) return &c;
    }
    return nullptr;
}

// Returns the dump by value; keep it in a variable, since the pointers from FindObject and
// FindComponent lead into it. extra is inserted as it is and may hold several options.
nlohmann::json RunLocomotionRoom(const testing_support::TempDir& dir, const std::string& extra) {
    Outcome o = RunCommand(BuildDir() + "/vantrel-vr --headless --scene locomotion-room --settings " + dir.File("s.db") +
                           " " + extra + " --dump " + dir.File("dump.json"));
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns one.
    EXPECT_EQ(o.exitCode, 0) << o.output;
    std::ifstream dumpFile(dir.File("dump.json"));
    // The last argument turns parse exceptions off: a missing or broken dump comes back as a
    // discarded value, after the failed exit code has been reported.
    return nlohmann::json::parse(dumpFile, nullptr, false);
}

} // namespace

TEST(Application, ATeleportScriptLandsOnTheLocomotionRoomsDestination) {
    testing_support::TempDir dir;
    // The left hand points at the destination pad 5 m away; the stick aims, and its release jumps.
    const nlohmann::json dump = RunLocomotionRoom(
        dir, "--set Player/LocomotionManager.DefaultLocomotion=Teleport --script tests/app/fixtures/scripts/teleport-to-destination.json");
    const nlohmann::json* capsule = FindObject(dump, {"Player", "PlayerCapsule"});
    ASSERT_NE(capsule, nullptr);
    const nlohmann::json& position = (*capsule)["position"];
    // The destination's own point, not where the arc touched the pad; the capsule (1 m tall, centre
    // 0.25 m below its object) stands on the pad's top at 0.02 m.
    EXPECT_NEAR(position[0].get<float>(), -4.0f, 1e-3f);
    EXPECT_NEAR(position[2].get<float>(), -3.0f, 1e-3f);
    // The capsule's foot is 0.25 + 0.5 = 0.75 m below the object, and 0.02 + 0.75 = 0.77.
    EXPECT_NEAR(position[1].get<float>(), 0.77f, 1e-3f);
}

TEST(Application, AStandingJumpInTheLocomotionRoomRisesAsHighAsAfterWalking) {
    testing_support::TempDir dir;
    // The player stands where the room put them (the capsule's foot on the floor, inside its skin),
    // presses Space after a second and is looked at 0.42 s later, near the top of the jump.
    const nlohmann::json dump = RunLocomotionRoom(dir, "--script tests/app/fixtures/scripts/standing-jump.json");
    const nlohmann::json* capsule = FindObject(dump, {"Player", "PlayerCapsule"});
    const nlohmann::json* player = FindComponent(dump, {"Player"}, "OrvoPlayerController");
    ASSERT_NE(capsule, nullptr);
    ASSERT_NE(player, nullptr);
    // Standing, the capsule (1 m tall, centre 0.25 m below its object) sits at its 0.08 m skin above
    // the floor: its object at 0.83 m.
    constexpr float kStandingY = 0.83f;
    EXPECT_GE((*capsule)["position"][1].get<float>() - kStandingY, 0.55f);
    EXPECT_GE((*player)["DistanceFromGround"].get<float>(), 0.55f);
}

TEST(Application, HoldingYSlowsTheLocomotionRoomWithItsSound) {
    testing_support::TempDir dir;
    const nlohmann::json dump = RunLocomotionRoom(dir, "--script tests/app/fixtures/scripts/hold-y.json");
    const nlohmann::json* time = FindComponent(dump, {"Player", "TimeController"}, "TimeController");
    const nlohmann::json* sound = FindComponent(dump, {"Player", "TimeController"}, "AudioSource");
    ASSERT_NE(time, nullptr);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ((*time)["TimeScale"], 0.5);
    EXPECT_EQ((*time)["TimeSlowing"], true);
    EXPECT_EQ((*sound)["Clip"], "SlowTime");
    EXPECT_EQ((*sound)["IsPlaying"], true);

    // The silent device's record: the slow-down sound once, from its start, as the source set it,
    // begun in the frame the Y press reached (0.3 s) and still sounding when the run quit at 0.6 s of
    // game time. The audio clock runs on real time, twice as fast as the slowed game.
    const nlohmann::json& audio = dump["audio"];
    EXPECT_EQ(audio["device"], "null");
    ASSERT_EQ(audio["played"].size(), 1u) << audio.dump();
    const nlohmann::json& play = audio["played"][0];
    EXPECT_EQ(play["clip"], "SlowTime");
    EXPECT_EQ(play["clipTime"], 0.0);
    EXPECT_EQ(play["pitch"], 1.0);
    EXPECT_EQ(play["volume"], 1.0);
    EXPECT_EQ(play["spatialBlend"], 0.0);
    EXPECT_EQ(play["loop"], false);
    EXPECT_TRUE(play["end"].is_null());
    const double start = play["start"].get<double>();
    EXPECT_GE(start, 0.3);
    // Allows two frames at 72 per second, about 0.028 s, for the press to reach the source.
    EXPECT_LE(start, 0.3 + 2.0 / 72.0);
    // The game time left after the start is divided by the time scale of 0.5: a start at 0.3
    // leaves 0.3 s of game time, which is 0.6 s of real time, so the clock should read about 0.9.
    EXPECT_NEAR(audio["clock"].get<double>(), start + (0.6 - start) / 0.5, 2.0 / 72.0);

    // The world is heard from the player's head.
    const nlohmann::json* head = FindObject(dump, {"Player", "PlayerCapsule", "CameraRig", "TrackingSpace", "CenterEyeAnchor"});
    ASSERT_NE(head, nullptr);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(audio["listener"]["position"][i].get<double>(), (*head)["position"][i].get<double>(), 1e-5) << i;
    }
    // The loop above would also pass with head and listener both left at the origin; this height
    // rules that out.
    EXPECT_GT(audio["listener"]["position"][1].get<double>(), 1.0);
}

TEST(Application, AScriptedRightHandPushesTheButtonAndPullsTheLeverInTheControlsRoom) {
    testing_support::TempDir dir;
    Outcome o = RunCommand(BuildDir() + "/vantrel-vr --headless --scene controls-room --settings " + dir.File("s.db") +
                           " --script tests/controls/fixtures/press-button-pull-lever.json --dump " + dir.File("dump.json"));
    ASSERT_EQ(o.exitCode, 0) << o.output;
    std::ifstream dumpFile(dir.File("dump.json"));
    const nlohmann::json dump = nlohmann::json::parse(dumpFile, nullptr, false);
    // Each label is a named root with a child called Text. A label that is not found gives a
    // readable substitute, so the comparison fails with a message instead of following a null
    // pointer.
    auto label = [&](const std::string& name) {
        const nlohmann::json* text = FindComponent(dump, {name, "Text"}, "Text");
        return text ? (*text)["Text"].get<std::string>() : std::string("(no label)");
    };
    // The hand went down onto the cap and away again; then it took the lever to its far end.
    EXPECT_EQ(label("ButtonLabel"), "Button: up") << "it read \"Button: -\" until the first press";
    EXPECT_EQ(label("LeverSwitchLabel"), "on");
    const nlohmann::json* lever = FindComponent(dump, {"Lever", "Pivot", "Handle"}, "Lever");
    ASSERT_NE(lever, nullptr);
    EXPECT_GT((*lever)["LeverPercentage"].get<float>(), 99.0f);
    // Builds the expected text from the lever's own value, rounded to a whole number: 99.6 would
    // have to read "Lever: 100 %".
    EXPECT_EQ(label("LeverLabel"), "Lever: " + std::to_string(static_cast<int>(std::lround((*lever)["LeverPercentage"].get<float>()))) + " %");
    // Each stop and the switch made its sound once, in that order.
    std::vector<std::string> clicks;
    for (const auto& play : dump["audio"]["played"]) {
        const std::string clip = play["clip"];
        if (clip != "DrawerClose") clicks.push_back(clip);  // the drawer's percentage reads "closed" on its first frame
    }
    // Compares the whole list, so a missing, repeated or reordered sound fails.
    EXPECT_EQ(clicks, (std::vector<std::string>{"ButtonDown", "ButtonUp", "LeverClick"}));
}
