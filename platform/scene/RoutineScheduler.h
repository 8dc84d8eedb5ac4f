#pragma once
// Keeps the suspended routines of one scene and resumes each in the frame phase it waits for.

#include "platform/scene/Clock.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace eng {

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first await; the handle can stop it later.
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAllOf(const Component* owner);
    bool IsRunning(std::uint64_t id) const;
    std::size_t RunningCount() const { return byId_.size(); }

    // Frame phases: after the updates (next frame, seconds, conditions), after rendering, after a fixed step.
    void ResumeAfterUpdate();
    void ResumeEndOfFrame();
    void ResumeAfterFixedStep();

    void RecordSuspend(std::uint64_t id, RoutineWait kind, double seconds, std::function<bool()> until);

private:
    struct Slot {
        std::uint64_t id = 0;
        Routine::Handle handle;
        Ref<const Component> owner;  // reads null once the owner is destroyed
        bool owned = false;
        RoutineWait wait = RoutineWait::None;
        double wakeTime = 0.0;
        std::function<bool()> until;
        std::int64_t suspendedFrame = 0;
        bool running = false;
        bool stopped = false;
    };

    void ResumeSlot(Slot& slot);
    static void ReportError(const Slot& slot, const std::exception_ptr& error);
    void Finish(Slot& slot);
    void Resume(bool (*due)(const Slot&, const Clock&), RoutineWait a, RoutineWait b, RoutineWait c);
    void Compact();

    const Clock& clock_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::unordered_map<std::uint64_t, Slot*> byId_;
    std::uint64_t nextId_ = 1;
    int resumeDepth_ = 0;
};

} // namespace eng
