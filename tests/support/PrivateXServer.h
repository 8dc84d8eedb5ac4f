#pragma once
// An X server of the test's own (Xvfb) on a display number it picks free, stopped when the
// object goes. Windowed code under test points DISPLAY at GetDisplay().

#include <string>
#include <sys/types.h>

namespace testing_support {

class PrivateXServer {
public:
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool IsRunning() const { return pid_ > 0; }
    const std::string& GetDisplay() const { return display_; }

private:
    void Stop();

    pid_t pid_ = -1;
    std::string display_;
};

} // namespace testing_support
