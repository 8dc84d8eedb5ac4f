/*
 * Runs queued jobs on threads that are started only when the queue outgrows the idle workers. One
 * mutex guards the queue, thread list, idle count and stop flag; it is released while a job runs.
 */
#include "standin/ConnectionWorkers.h"

namespace standin {

ConnectionWorkers::ConnectionWorkers(std::size_t maxWorkers) : maxWorkers_(maxWorkers == 0 ? 1 : maxWorkers) {}

ConnectionWorkers::~ConnectionWorkers() {
    shutdown();
}

void ConnectionWorkers::enqueue(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        // With one idle worker and one job still unclaimed, a second job starts another thread.
        if (jobs_.size() > idle_ && workers_.size() < maxWorkers_) workers_.emplace_back([this] { Work(); });
    }
    wake_.notify_one();
}

void ConnectionWorkers::shutdown() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Taken out under the lock but joined without it, since workers need the lock to finish. A
        // repeated call finds nothing to join.
        workers.swap(workers_);
    }
    wake_.notify_all();
    for (std::thread& worker : workers) worker.join();
}

void ConnectionWorkers::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        wake_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
        --idle_;
        // Woken with nothing queued means stopping; queued jobs are still run first.
        if (jobs_.empty()) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

} // namespace standin
