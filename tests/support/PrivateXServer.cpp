#include "tests/support/PrivateXServer.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testing_support {

PrivateXServer::PrivateXServer() {
    for (int n = 91; n < 140 && pid_ <= 0; ++n) {
        if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
            std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) {
            continue;
        }
        display_ = ":" + std::to_string(n);
        pid_ = fork();
        if (pid_ == 0) {
            execlp("Xvfb", "Xvfb", display_.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Ready once its socket is there (or gone for good if it failed to start).
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::filesystem::exists(socket) && std::chrono::steady_clock::now() < deadline) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (pid_ > 0 && !std::filesystem::exists(socket)) Stop();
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
