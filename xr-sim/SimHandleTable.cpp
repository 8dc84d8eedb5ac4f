#include "xr-sim/SimHandleTable.h"

namespace xrsim {

bool SimHandleTable::IsLive(std::uint64_t handle) const {
    std::shared_lock lock(mutex_);
    return entries_.contains(handle);
}

void SimHandleTable::Remove(std::uint64_t handle) {
    std::shared_ptr<void> object;  // released after the lock, in case its destructor looks up handles
    std::unique_lock lock(mutex_);
    const auto it = entries_.find(handle);
    if (it == entries_.end()) return;
    object = std::move(it->second.Object);
    entries_.erase(it);
}

} // namespace xrsim
