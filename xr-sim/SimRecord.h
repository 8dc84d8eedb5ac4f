#pragma once
// What the runtime saw, for tests to read (XR_SIM_RECORD_FILE): one line for each session state
// change, ended frame, haptic impulse, display refresh rate change and failed call, written through
// at once so a crash keeps what came before. Without a file it records nothing. Thread-safe.

#include <fstream>
#include <mutex>
#include <string>

namespace xrsim {

class SimRecord {
public:
    // Appends to the file at `path` from now on; an empty path stops recording.
    void Open(const std::string& path);
    bool IsOn();
    void Write(const std::string& line);

private:
    std::mutex mutex_;
    std::ofstream out_;
};

} // namespace xrsim
