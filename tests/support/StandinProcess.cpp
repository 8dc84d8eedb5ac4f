/*
 * Forks a child whose standard output is a pipe, then blocks in the constructor until two lines of
 * connection details arrive or the pipe closes. If startup fails, the strings those lines would
 * fill stay empty.
 */
#include "tests/support/StandinProcess.h"

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

StandinProcess::StandinProcess(const std::string& stateDir) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        const char* build = std::getenv("VR_BUILD_DIR");
        std::string binary = std::string(build ? build : ".") + "/vantrel-standin";
        std::string data = std::string(std::getenv("VR_ASSETS")) + "/standin/sample-account.json";
        execl(binary.c_str(), binary.c_str(), "--port", "0", "--state", stateDir.c_str(), "--data", data.c_str(),
              static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit ends the forked copy without running the test
        // process's exit handlers.
        _exit(127);
    }
    // While the parent kept its own write end open, fgets would never see end of file from a child
    // that died early.
    close(fds[1]);
    out_ = fdopen(fds[0], "r");
    char line[1024] = {};
    if (out_ && std::fgets(line, sizeof line, out_)) {
        std::string first(line);
        auto space = first.find(' ');
        // Skips a five-character prefix and stops before the first space: with the space at index
        // 20, 15 characters are kept.
        base_ = first.substr(5, space - 5);
        ca_ = first.substr(first.find("ca=") + 3);
        ca_.erase(ca_.find_last_not_of("\r\n") + 1);
    }
    // The second line: "session=SECRET", the page's session that the scripted user holds.
    if (out_ && std::fgets(line, sizeof line, out_)) {
        session_ = line;
        session_ = session_.substr(session_.find('=') + 1);
        session_.erase(session_.find_last_not_of("\r\n") + 1);
    }
}

StandinProcess::~StandinProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (out_) fclose(out_);
}

} // namespace testing_support
