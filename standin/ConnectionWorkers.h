#pragma once
// The threads that serve the stand-in's connections: one worker per connection, started on demand up to
// a limit and kept for the next connections. A fixed pool queues a new connection behind those that
// hold every worker (idle peers that never start TLS hold one until their handshake times out); here a
// new connection finds a free worker unless the limit is reached.

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace standin {

class ConnectionWorkers : public httplib::TaskQueue {
public:
    explicit ConnectionWorkers(std::size_t maxWorkers);
    ~ConnectionWorkers() override;

    void enqueue(std::function<void()> job) override;
    // Finishes the queued jobs, then joins every worker.
    void shutdown() override;

private:
    void Work();

    const std::size_t maxWorkers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> workers_;
    std::size_t idle_ = 0;  // workers waiting for a job
    bool stopping_ = false;
};

} // namespace standin
