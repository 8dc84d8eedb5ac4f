/*
 * Drives coroutines from slots, one per started routine, each holding the coroutine frame, its
 * owner and what it waits for. Start and the frame passes both go through ResumeSlot, and while
 * the coroutine runs, its next co_await comes back through detail::Suspend to RecordSuspend, which
 * fills in the slot for a later pass. byId_ lists the routines not yet finished, while slots_ can
 * still hold stopped ones until Compact, which waits until no resume is in progress.
 */
#include "platform/scene/RoutineScheduler.h"

#include "platform/core/Log.h"
#include "platform/core/Strings.h"
#include "platform/scene/Component.h"

#include <algorithm>
#include <exception>
#include <string>

namespace eng {

// Ids start at 1 and are not reused, so a handle to a finished routine cannot match a newer one.
bool RoutineHandle::IsRunning() const { return scheduler_ && id_ != 0 && scheduler_->IsRunning(id_); }

namespace detail {
void Suspend(Routine::Handle routine, RoutineWait kind, double seconds, std::function<bool()> until) {
    auto& promise = routine.promise();
    promise.scheduler->RecordSuspend(promise.id, kind, seconds, std::move(until));
}
} // namespace detail

RoutineScheduler::~RoutineScheduler() {
    for (auto& slot : slots_) {
        if (slot->handle) slot->handle.destroy();
    }
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    // Each slot has its own allocation so that its address, kept in byId_ and used by a running
    // ResumeSlot, survives growth of slots_ when a routine starts another.
    auto slot = std::make_unique<Slot>();
    slot->id = nextId_++;
    slot->handle = handle;
    slot->owner = owner;
    slot->owned = owner != nullptr;
    handle.promise().scheduler = this;
    handle.promise().id = slot->id;
    Slot& ref = *slot;
    slots_.push_back(std::move(slot));
    byId_[ref.id] = &ref;
    // Built before the resume, because a routine that finishes without suspending may have its
    // slot freed inside ResumeSlot, after which ref dangles.
    RoutineHandle result(this, ref.id);
    ResumeSlot(ref);
    return result;
}

void RoutineScheduler::RecordSuspend(std::uint64_t id, RoutineWait kind, double seconds, std::function<bool()> until) {
    auto it = byId_.find(id);
    // A routine that stopped itself while running is no longer in byId_; its wait is dropped and
    // ResumeSlot destroys the frame once control returns.
    if (it == byId_.end()) return;
    Slot& slot = *it->second;
    slot.wait = kind;
    // Only a Seconds wait reads this: at Time 10.0 a wait of 2.0 is due from 12.0.
    slot.wakeTime = clock_.Time + seconds;
    slot.until = std::move(until);
    slot.suspendedFrame = clock_.FrameCount;
}

bool RoutineScheduler::IsRunning(std::uint64_t id) const { return byId_.count(id) != 0; }

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (handle.GetScheduler() != this) return;
    auto it = byId_.find(handle.GetId());
    if (it != byId_.end()) Finish(*it->second);
}

void RoutineScheduler::StopAllOf(const Component* owner) {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = *slots_[i];
        if (slot.owner.Get() == owner && !slot.stopped) Finish(slot);
    }
}

void RoutineScheduler::Finish(Slot& slot) {
    if (slot.stopped) return;
    slot.stopped = true;
    byId_.erase(slot.id);
    // A routine that stops itself (or whose owner goes away while it runs) is destroyed once it suspends.
    if (!slot.running && slot.handle) {
        slot.handle.destroy();
        slot.handle = {};
    }
}

void RoutineScheduler::ResumeSlot(Slot& slot) {
    slot.wait = RoutineWait::None;
    slot.until = nullptr;
    slot.running = true;
    // While the depth is above zero no slot is erased, so slot stays valid even if the coroutine
    // starts or stops others.
    ++resumeDepth_;
    slot.handle.resume();
    --resumeDepth_;
    slot.running = false;
    if (std::exception_ptr error = slot.handle.promise().error) ReportError(slot, error);
    // A routine that threw also rests at its final suspend, so done() holds for it. The frame
    // lives until here, which keeps the stored error readable above.
    if (slot.handle.done() || slot.stopped) {
        slot.stopped = true;
        byId_.erase(slot.id);
        slot.handle.destroy();
        slot.handle = {};
    }
    if (resumeDepth_ == 0) Compact();
}

void RoutineScheduler::ReportError(const Slot& slot, const std::exception_ptr& error) {
    std::string what = "an exception that is not a std::exception";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    std::string owner = "A routine";
    if (const Component* c = slot.owner.Get()) {
        owner = "A routine of " + c->GetGameObject().GetPath() + " (" + Strings::TypeName(typeid(*c)) + ")";
    } else if (slot.owned) {
        owner = "A routine of a destroyed component";
    }
    Log::Warning(owner + " threw and was stopped: " + what);
}

void RoutineScheduler::Resume(bool (*due)(const Slot&, const Clock&), RoutineWait a, RoutineWait b, RoutineWait c) {
    // Only routines suspended before this pass began are considered; those that suspend again during it
    // wait for the next pass.
    std::vector<std::uint64_t> candidates;
    for (auto& slot : slots_) {
        if (!slot->stopped && (slot->wait == a || slot->wait == b || slot->wait == c)) candidates.push_back(slot->id);
    }
    ++resumeDepth_;
    for (std::uint64_t id : candidates) {
        auto it = byId_.find(id);
        // An earlier routine in this pass may have stopped this one.
        if (it == byId_.end()) continue;
        Slot& slot = *it->second;
        if (slot.running || (slot.wait != a && slot.wait != b && slot.wait != c)) continue;
        if (due(slot, clock_)) ResumeSlot(slot);
    }
    --resumeDepth_;
    if (resumeDepth_ == 0) Compact();
}

void RoutineScheduler::ResumeAfterUpdate() {
    Resume(
        [](const Slot& s, const Clock& clock) {
            // Without this, a NextFrame wait recorded during a fixed step or Update of frame 10
            // would end in that same frame; it resumes in frame 11.
            if (s.suspendedFrame >= clock.FrameCount) return false;  // suspended this frame: next frame
            switch (s.wait) {
            case RoutineWait::Seconds: return clock.Time >= s.wakeTime;
            case RoutineWait::Until: return !s.until || s.until();
            default: return true;
            }
        },
        RoutineWait::NextFrame, RoutineWait::Seconds, RoutineWait::Until);
}

void RoutineScheduler::ResumeEndOfFrame() {
    Resume([](const Slot&, const Clock&) { return true; }, RoutineWait::EndOfFrame, RoutineWait::EndOfFrame,
           RoutineWait::EndOfFrame);
}

void RoutineScheduler::ResumeAfterFixedStep() {
    Resume([](const Slot&, const Clock&) { return true; }, RoutineWait::FixedStep, RoutineWait::FixedStep,
           RoutineWait::FixedStep);
}

void RoutineScheduler::Compact() {
    std::erase_if(slots_, [](const std::unique_ptr<Slot>& slot) { return slot->stopped && !slot->running; });
}

} // namespace eng
