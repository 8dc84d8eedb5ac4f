#pragma once
// One OpenXR instance of the simulated runtime: the extensions the application enabled, the
// headset's settings, the paths, the action sets and actions with the bindings suggested for them,
// the event queue and the instance's one session. Action sets, actions and bindings are guarded by
// the instance's lock; sessions take it (never the other way round) when they attach action sets.

#include "xr-sim/SimActionSet.h"
#include "xr-sim/SimEventQueue.h"
#include "xr-sim/SimPathStore.h"
#include "xr-sim/SimSettings.h"

#include <openxr/openxr.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace xrsim {

class SimHandleTable;
class SimRecord;
class SimSession;
class SimSessionInput;

class SimInstance {
public:
    SimInstance(std::uint64_t handle, SimHandleTable& handles, SimRecord& record, SimSettings settings,
                std::vector<std::string> extensions);

    std::uint64_t GetHandle() const { return handle_; }
    const SimSettings& GetSettings() const { return settings_; }
    bool IsEnabled(std::string_view extension) const;
    SimHandleTable& GetHandles() const { return handles_; }
    SimRecord& GetRecord() const { return record_; }
    SimPathStore& GetPaths() { return paths_; }
    SimEventQueue& GetEvents() { return events_; }
    XrPath GetLeftHand() const { return left_; }
    XrPath GetRightHand() const { return right_; }
    // Whether `path` is a top-level user path an action may be made for ("/user/hand/left", ...).
    bool IsTopLevelUserPath(XrPath path) const;

    // The application asked for the OpenGL graphics requirements, which a session with OpenGL needs first.
    void NoteGraphicsRequirements() { graphicsRequirements_ = true; }
    bool KnowsGraphicsRequirements() const { return graphicsRequirements_; }

    XrResult CreateActionSet(const XrActionSetCreateInfo& info, std::shared_ptr<SimActionSet>& made);
    void DestroyActionSet(const std::shared_ptr<SimActionSet>& set);
    XrResult CreateAction(SimActionSet& set, const XrActionCreateInfo& info, std::shared_ptr<SimAction>& made);
    void DestroyAction(const SimAction& action);
    XrResult SuggestBindings(const XrInteractionProfileSuggestedBinding& suggested);
    // Attaches the sets to a session's input, with their actions and bindings as they are now.
    XrResult Attach(std::span<const XrActionSet> sets, SimSessionInput& input);

    // The instance's session; one at a time (XR_ERROR_LIMIT_REACHED for a second).
    XrResult AddSession(const std::shared_ptr<SimSession>& session);
    std::shared_ptr<SimSession> GetSession() const;
    // Its handle, its spaces' and its swapchains' go with it.
    void DestroySession(const std::shared_ptr<SimSession>& session);
    // The session and the action sets go with the instance.
    void Destroy();

private:
    XrResult CheckNames(const char* name, std::size_t nameSize, const char* localized, std::size_t localizedSize,
                        const auto& siblings) const;
    void EraseBindingsOf(const SimAction& action);

    const std::uint64_t handle_;
    SimHandleTable& handles_;
    SimRecord& record_;
    const SimSettings settings_;
    const std::vector<std::string> extensions_;
    SimPathStore paths_;
    SimEventQueue events_;
    XrPath left_ = XR_NULL_PATH;
    XrPath right_ = XR_NULL_PATH;
    std::vector<XrPath> topLevelUserPaths_;
    std::atomic<bool> graphicsRequirements_ = false;

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<SimActionSet>> actionSets_;
    std::vector<SimBinding> bindings_;
    std::vector<XrPath> suggestedProfiles_;  // in the order first suggested
    bool attached_ = false;                  // to any session: suggestions are over
    std::shared_ptr<SimSession> session_;
};

} // namespace xrsim
