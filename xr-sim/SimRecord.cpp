/*
 * Appends lines to an optional file under one mutex; with no file open, a write does nothing.
 */
#include "xr-sim/SimRecord.h"

namespace xrsim {

void SimRecord::Open(const std::string& path) {
    std::lock_guard lock(mutex_);
    out_.close();
    // Closing a stream with no file sets failbit.
    out_.clear();
    if (!path.empty()) out_.open(path, std::ios::app);
}

bool SimRecord::IsOn() {
    std::lock_guard lock(mutex_);
    return out_.is_open();
}

void SimRecord::Write(const std::string& line) {
    std::lock_guard lock(mutex_);
    if (out_.is_open()) out_ << line << std::endl;
}

} // namespace xrsim
