#pragma once
// An instance's events, delivered in the order they happened. Each names the session it is about
// (or none); an event whose session was destroyed before it was polled is dropped, never delivered
// with a dead handle. Thread-safe.

#include <openxr/openxr.h>

#include <cstdint>
#include <deque>
#include <mutex>

namespace xrsim {

class SimHandleTable;

class SimEventQueue {
public:
    void Push(const XrEventDataBuffer& event, std::uint64_t session = 0);
    // The oldest event still deliverable, or false when there is none.
    bool Pop(XrEventDataBuffer& out, const SimHandleTable& handles);
    // How many times Pop was asked since the last call (the application's polling rate).
    std::int64_t TakePollCount();

private:
    struct Queued {
        XrEventDataBuffer Event;
        std::uint64_t Session;
    };

    std::mutex mutex_;
    std::deque<Queued> events_;
    std::int64_t polls_ = 0;
};

} // namespace xrsim
