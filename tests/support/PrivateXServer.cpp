#include "tests/support/PrivateXServer.h"

#include <csignal>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

PrivateXServer::PrivateXServer() {
    // Xvfb picks a free display number itself, under the X server's own lock files, and writes it to
    // the pipe once it accepts connections: test processes running side by side never share one.
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        close(ready[0]);
        const std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    char c = 0;
    // Up to ten seconds for the number and its newline; a server that fails closes the pipe.
    while (pid_ > 0 && poll(&wait, 1, 10000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (c == '\n' && !number.empty()) {
        display_ = ":" + number;
    } else {
        Stop();
    }
}

PrivateXServer::~PrivateXServer() { Stop(); }

void PrivateXServer::Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

} // namespace testing_support
