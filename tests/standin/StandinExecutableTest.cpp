// Runs the real vantrel-standin and talks to it as scripts do: read the first line, then HTTPS.

#include "tests/standin/StandinTestClient.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {

// Owns one child process and the read end of its output pipe. The output is a single stream, so
// the order of ReadLine and ReadRest calls decides which text each one gets.
class StandinProcess {
public:
    // Starts the executable with arguments, its standard output on a pipe and its standard error in errorFile.
    StandinProcess(const std::vector<std::string>& arguments, const std::string& errorFile) {
        const char* buildDir = std::getenv("VR_BUILD_DIR");
        const std::string program = std::string(buildDir != nullptr ? buildDir : ".") + "/vantrel-standin";
        int pipeEnds[2];
        // Close-on-exec keeps both original pipe ends out of the child; the copy that dup2 puts on
        // its standard output does not inherit the flag and stays open.
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        output_ = pipeEnds[0];

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // posix_spawn wants pointers to mutable characters but does not write to them. The
        // pointers stay valid because program and arguments outlive the call.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const int error = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        // The parent's own write end is closed right after this. While it stayed open, a read
        // would never see the end of the output, even after the child had exited.
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        if (error != 0) throw std::runtime_error("cannot start " + program);
    }

    ~StandinProcess() {
        // Stop resets pid_ to -1, so a process the test has already stopped is not signalled or
        // waited for a second time.
        if (pid_ > 0) Stop();
        ::close(output_);
    }

    // The next line of standard output, without its line break; empty at the end of the output.
    std::string ReadLine() {
        std::string line;
        // Reading one byte at a time takes nothing past the line break, so the following lines are
        // left in the pipe for the next ReadLine or ReadRest.
        char c;
        while (::read(output_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }

    // Everything the process still writes to standard output until it ends.
    std::string ReadRest() {
        std::string rest;
        char buffer[4096];
        for (ssize_t n; (n = ::read(output_, buffer, sizeof buffer)) > 0;) rest.append(buffer, static_cast<std::size_t>(n));
        return rest;
    }

    // Sends SIGTERM and returns the exit status (-1 when it did not exit normally).
    int Stop() {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

std::string ReadFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(StandinExecutableTest, AnnouncesItsAddressFirstAndServesUntilTerminated) {
    testing_support::TempDir dir;
    StandinProcess process({"--port", "0", "--state", dir.File("state")}, dir.File("stderr"));

    // Exactly "base=https://localhost:PORT ca=/ABSOLUTE/PATH".
    const std::string first = process.ReadLine();
    const std::string prefix = "base=https://localhost:";
    const std::size_t caField = first.find(" ca=");
    ASSERT_EQ(first.rfind(prefix, 0), 0u) << first;
    ASSERT_NE(caField, std::string::npos) << first;
    const std::string portText = first.substr(prefix.size(), caField - prefix.size());
    const std::string caPath = first.substr(caField + 4);
    // Checked before std::stoi, which would throw on text without digits and ignore anything after
    // them.
    ASSERT_TRUE(!portText.empty() && portText.find_first_not_of("0123456789") == std::string::npos) << first;
    ASSERT_TRUE(caPath.starts_with("/") && caPath.find(' ') == std::string::npos) << first;
    const int port = std::stoi(portText);
    EXPECT_EQ(caPath.rfind(dir.File("state"), 0), 0u) << caPath;

    // Then exactly "session=SECRET".
    const std::string second = process.ReadLine();
    ASSERT_EQ(second.rfind("session=", 0), 0u) << second;
    const std::string session = second.substr(8);
    ASSERT_TRUE(session.size() >= 64 && session.find_first_not_of("0123456789abcdef") == std::string::npos) << second;

    standin_test::StandinTestClient client(port, caPath, session);
    const nlohmann::json attempt = client.GetJson("/pair");
    client.GetJson("/pair/confirm?code=" + attempt.value("pairCode", ""));
    const std::string token = client.GetJson("/pair/lookup?token=" + attempt.value("pairToken", "")).value("token", "");
    // The sample account from VR_ASSETS, with its "&" and lower-case names.
    const nlohmann::json records = client.GetJson("/api/command/list?token=" + token).at("records");
    const auto hasComputer = [&](const std::string& name) {
        return std::any_of(records.begin(), records.end(),
                           [&](const nlohmann::json& record) { return record.at("computer").at("name") == name; });
    };
    EXPECT_TRUE(hasComputer("media & games PC"));
    EXPECT_TRUE(hasComputer("attic-server"));
    client.GetJson("/api/run/triggerSave?computer=attic-server&trigger=Restart&token=" + token);

    // Stopping comes before ReadRest, which reads until the process closes its output. What was
    // already written stays readable in the pipe.
    EXPECT_EQ(process.Stop(), 0);
    const std::string output = process.ReadRest() + ReadFile(dir.File("stderr"));
    EXPECT_NE(output.find("Restart on attic-server"), std::string::npos) << output;
    EXPECT_EQ(output.find(token), std::string::npos) << "the token is never printed";
    EXPECT_EQ(output.find(attempt.value("pairToken", "")), std::string::npos);
    // Once more, in the page's address, and nowhere else.
    EXPECT_NE(output.find("/?session=" + session), std::string::npos) << output;
    // The first and the last match being the same means one occurrence; the "session=" line is not
    // counted because ReadLine has already taken it.
    EXPECT_EQ(output.find(session), output.rfind(session)) << output;
}

TEST(StandinExecutableTest, SaysWhenTheLastPortIsTaken) {
    testing_support::TempDir dir;
    // No port is given, so the later runs on this state folder can show that the port is
    // remembered.
    StandinProcess first({"--state", dir.File("state")}, dir.File("stderr"));
    const std::string firstLine = first.ReadLine();
    const std::string port = firstLine.substr(std::string("base=https://localhost:").size(),
                                              firstLine.find(' ') - std::string("base=https://localhost:").size());
    // Takes the session line before the process is stopped.
    first.ReadLine();
    EXPECT_EQ(first.Stop(), 0);

    StandinProcess again({"--state", dir.File("state")}, dir.File("stderr-again"));
    EXPECT_EQ(again.ReadLine(), firstLine.substr(0, firstLine.find(' ')) + " ca=" + dir.File("state") + "/tls/ca.pem");
    again.ReadLine();
    // The process called again is still running and holds the remembered port, so this one has to
    // choose another and say so in its third line.
    StandinProcess third({"--state", dir.File("state")}, dir.File("stderr-third"));
    third.ReadLine();
    third.ReadLine();
    const std::string note = third.ReadLine();
    EXPECT_EQ(note.rfind("Port " + port + ", used last time, is taken; listening on port ", 0), 0u) << note;
    EXPECT_EQ(again.Stop(), 0);
    EXPECT_EQ(third.Stop(), 0);
}

TEST(StandinExecutableTest, RefusesABadCommandLine) {
    testing_support::TempDir dir;
    // A port above 65535, an option without its value, a certificate on its own and an unknown
    // option: each must end with status 2 and print the usage.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--port", "70000"}, {"--port"}, {"--cert", "a.pem"}, {"--frobnicate", "1"}}) {
        StandinProcess process(arguments, dir.File("stderr"));
        // The empty line is the end of the output. Waiting for it lets the process finish by
        // itself, so that the SIGTERM from Stop does not replace its exit status.
        EXPECT_EQ(process.ReadLine(), "");
        EXPECT_EQ(process.Stop(), 2) << arguments[0];
        EXPECT_NE(ReadFile(dir.File("stderr")).find("Usage: vantrel-standin"), std::string::npos);
    }
}

} // namespace
