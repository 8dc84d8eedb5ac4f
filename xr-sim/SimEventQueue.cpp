/*
 * Keeps events in a queue under one mutex and drops stale ones only when Pop reaches them, so
 * destroying a session needs no purge here.
 */
#include "xr-sim/SimEventQueue.h"

#include "xr-sim/SimHandleTable.h"

namespace xrsim {

void SimEventQueue::Push(const XrEventDataBuffer& event, std::uint64_t session) {
    std::lock_guard lock(mutex_);
    events_.push_back({event, session});
}

bool SimEventQueue::Pop(XrEventDataBuffer& out, const SimHandleTable& handles) {
    std::lock_guard lock(mutex_);
    ++polls_;
    while (!events_.empty()) {
        const Queued next = events_.front();
        events_.pop_front();
        // Zero means no session; the handle table counts from 1.
        if (next.Session != 0 && !handles.IsLive(next.Session)) continue;
        out = next.Event;
        return true;
    }
    return false;
}

std::int64_t SimEventQueue::TakePollCount() {
    std::lock_guard lock(mutex_);
    const std::int64_t polls = polls_;
    polls_ = 0;
    return polls;
}

} // namespace xrsim
