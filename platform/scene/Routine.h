#pragma once
// Routines: work that spans frames, written as C++20 coroutines. A routine awaits one thing at a time
// (seconds of scaled game time, the next frame, the end of the frame, the next fixed step, or a
// condition such as a web request's completion). Starting a routine runs it at once up to its first
// await. Routines belong to a component and stop when it is destroyed or its object is deactivated.
// A routine that throws is stopped and logged with its owner; the frame goes on.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace eng {

class RoutineScheduler;
class Component;

enum class RoutineWait { None, Seconds, NextFrame, EndOfFrame, FixedStep, Until };

class Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        std::uint64_t id = 0;
        std::exception_ptr error;  // what the routine threw; it has finished then

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine frame over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// Identifies a started routine; stays valid (and harmless) after the routine ends.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(RoutineScheduler* scheduler, std::uint64_t id) : scheduler_(scheduler), id_(id) {}
    // Whether the routine has been started and has not yet finished or been stopped.
    bool IsRunning() const;
    explicit operator bool() const { return id_ != 0; }
    std::uint64_t GetId() const { return id_; }
    RoutineScheduler* GetScheduler() const { return scheduler_; }

private:
    RoutineScheduler* scheduler_ = nullptr;
    std::uint64_t id_ = 0;
};

namespace detail {
// Records in the scheduler what the suspending routine waits for.
void Suspend(Routine::Handle routine, RoutineWait kind, double seconds, std::function<bool()> until);
} // namespace detail

template <RoutineWait Kind>
struct RoutineAwait {
    double seconds = 0.0;
    std::function<bool()> until;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::Suspend(h, Kind, seconds, std::move(until)); }
    void await_resume() const noexcept {}
};

// co_await WaitForSeconds(2.0f): resumes once that much scaled game time has passed.
inline RoutineAwait<RoutineWait::Seconds> WaitForSeconds(double seconds) { return {seconds, {}}; }
// co_await NextFrame(): resumes in the next frame, after all per-frame updates.
inline RoutineAwait<RoutineWait::NextFrame> NextFrame() { return {}; }
// co_await EndOfFrame(): resumes after this frame has been rendered.
inline RoutineAwait<RoutineWait::EndOfFrame> EndOfFrame() { return {}; }
// co_await NextFixedStep(): resumes after the next fixed physics step.
inline RoutineAwait<RoutineWait::FixedStep> NextFixedStep() { return {}; }
// co_await WaitUntil(predicate): resumes in the first frame, after the per-frame updates, where it holds.
inline RoutineAwait<RoutineWait::Until> WaitUntil(std::function<bool()> predicate) { return {0.0, std::move(predicate)}; }

} // namespace eng
