#pragma once
// The real vantrel-standin started as its own process for the life of a test, on a free loopback port,
// serving the sample account; stopped when the object goes. The application under test is pointed
// at Base() and trusts Ca(); Session() is the pairing page's session that a scripted user holds.

#include <cstdio>
#include <string>
#include <sys/types.h>

namespace testing_support {

class StandinProcess {
public:
    explicit StandinProcess(const std::string& stateDir);
    ~StandinProcess();
    StandinProcess(const StandinProcess&) = delete;
    StandinProcess& operator=(const StandinProcess&) = delete;

    const std::string& Base() const { return base_; }
    const std::string& Ca() const { return ca_; }
    const std::string& Session() const { return session_; }

private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
    std::string base_;
    std::string ca_;
    std::string session_;
};

} // namespace testing_support
