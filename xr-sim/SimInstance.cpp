/*
 * Keeps an instance's action sets, actions and suggested bindings under one lock, and hands copies
 * of them to a session's input. Create, suggest and attach calls check their arguments before they
 * change these lists, so a refused call leaves the lists as they were. The working order is sets,
 * actions, suggestions, then Attach, after which suggestions are refused and the attached sets
 * take no new actions. Sets and actions are reachable both through the handle table and through
 * these lists, so destroying one has to clear both.
 */
#include "xr-sim/SimInstance.h"

#include "xr-sim/SimHandleTable.h"
#include "xr-sim/SimInteractionProfile.h"
#include "xr-sim/SimSession.h"
#include "xr-sim/SimSessionInput.h"

#include <algorithm>
#include <cstring>

namespace xrsim {
namespace {

// A fixed-size name field holds a name only when it ends within the field.
std::optional<std::string_view> FieldText(const char* field, std::size_t size) {
    const std::size_t length = strnlen(field, size);
    // strnlen stops at the field's size, so a 64-byte field without a terminator gives 64 and is
    // refused, while 63 characters and a terminator pass.
    if (length == size) return std::nullopt;
    return std::string_view(field, length);
}

} // namespace

SimInstance::SimInstance(std::uint64_t handle, SimHandleTable& handles, SimRecord& record, SimSettings settings,
                         std::vector<std::string> extensions)
    : handle_(handle), handles_(handles), record_(record), settings_(std::move(settings)),
      extensions_(std::move(extensions)) {
    // Equal text gets the same id, so the path an application makes from "/user/hand/left"
    // compares equal to left_.
    left_ = paths_.Intern("/user/hand/left");
    right_ = paths_.Intern("/user/hand/right");
    topLevelUserPaths_ = {left_, right_, paths_.Intern("/user/head"), paths_.Intern("/user/gamepad"),
                          paths_.Intern("/user/treadmill")};
}

bool SimInstance::IsEnabled(std::string_view extension) const {
    return std::find(extensions_.begin(), extensions_.end(), extension) != extensions_.end();
}

bool SimInstance::IsTopLevelUserPath(XrPath path) const {
    return std::find(topLevelUserPaths_.begin(), topLevelUserPaths_.end(), path) != topLevelUserPaths_.end();
}

// The checks an action set's or action's names pass among its siblings (the instance's sets, or the
// set's actions).
XrResult SimInstance::CheckNames(const char* name, std::size_t nameSize, const char* localized,
                                 std::size_t localizedSize, const auto& siblings) const {
    // The siblings are read without locking here, so the caller must hold mutex_.
    const auto text = FieldText(name, nameSize);
    const auto localizedText = FieldText(localized, localizedSize);
    if (!text || !localizedText) return XR_ERROR_VALIDATION_FAILURE;
    // IsWellFormedName refuses an empty name too, so this test has to come first for the empty
    // case to get its own error.
    if (text->empty()) return XR_ERROR_NAME_INVALID;
    if (!IsWellFormedName(*text)) return XR_ERROR_PATH_FORMAT_INVALID;
    if (localizedText->empty()) return XR_ERROR_LOCALIZED_NAME_INVALID;
    // The first sibling that clashes in either name decides the error: a localized clash with an
    // early sibling wins over a name clash with a later one.
    for (const auto& sibling : siblings) {
        if (sibling->Name == *text) return XR_ERROR_NAME_DUPLICATED;
        if (sibling->LocalizedName == *localizedText) return XR_ERROR_LOCALIZED_NAME_DUPLICATED;
    }
    return XR_SUCCESS;
}

XrResult SimInstance::CreateActionSet(const XrActionSetCreateInfo& info, std::shared_ptr<SimActionSet>& made) {
    std::lock_guard lock(mutex_);
    if (XrResult r = CheckNames(info.actionSetName, sizeof info.actionSetName, info.localizedActionSetName,
                                sizeof info.localizedActionSetName, actionSets_);
        XR_FAILED(r)) {
        return r;
    }
    made = handles_.Make<SimActionSet>(handle_, info.actionSetName, info.localizedActionSetName);
    actionSets_.push_back(made);
    return XR_SUCCESS;
}

// Matches bindings by the action's address. The caller must hold mutex_, which is not recursive
// and so cannot be taken again here.
void SimInstance::EraseBindingsOf(const SimAction& action) {
    std::erase_if(bindings_, [&](const SimBinding& b) { return b.Action.get() == &action; });
}

// The caller must pass a pointer of its own, not a reference to the element in actionSets_,
// because `set` is still read after it has been erased from that list.
void SimInstance::DestroyActionSet(const std::shared_ptr<SimActionSet>& set) {
    std::lock_guard lock(mutex_);
    for (const auto& action : set->Actions) {
        EraseBindingsOf(*action);
        handles_.Remove(action->Handle);
    }
    set->Actions.clear();
    std::erase(actionSets_, set);
    handles_.Remove(set->Handle);
}

XrResult SimInstance::CreateAction(SimActionSet& set, const XrActionCreateInfo& info, std::shared_ptr<SimAction>& made) {
    std::lock_guard lock(mutex_);
    // Attach copies the set's actions into the session's input, so an action added later would not
    // reach it.
    if (set.Attached) return XR_ERROR_ACTIONSETS_ALREADY_ATTACHED;
    if (XrResult r = CheckNames(info.actionName, sizeof info.actionName, info.localizedActionName,
                                sizeof info.localizedActionName, set.Actions);
        XR_FAILED(r)) {
        return r;
    }
    switch (info.actionType) {
    case XR_ACTION_TYPE_BOOLEAN_INPUT:
    case XR_ACTION_TYPE_FLOAT_INPUT:
    case XR_ACTION_TYPE_VECTOR2F_INPUT:
    case XR_ACTION_TYPE_POSE_INPUT:
    case XR_ACTION_TYPE_VIBRATION_OUTPUT: break;
    default: return XR_ERROR_VALIDATION_FAILURE;
    }
    // A count of zero is fine with a null array and leaves the action without subaction paths.
    if (info.countSubactionPaths > 0 && !info.subactionPaths) return XR_ERROR_VALIDATION_FAILURE;
    std::vector<XrPath> subactions;
    for (std::uint32_t i = 0; i < info.countSubactionPaths; ++i) {
        const XrPath path = info.subactionPaths[i];
        if (!paths_.Text(path)) return XR_ERROR_PATH_INVALID;
        // Naming the left hand twice fails on the second entry with the same error as a path that
        // is not top-level; an id the store does not know has already failed above.
        const bool repeated = std::find(subactions.begin(), subactions.end(), path) != subactions.end();
        if (!IsTopLevelUserPath(path) || repeated) return XR_ERROR_PATH_UNSUPPORTED;
        subactions.push_back(path);
    }
    made = handles_.Make<SimAction>(set.Handle, info.actionName, info.localizedActionName, info.actionType,
                                    std::move(subactions));
    set.Actions.push_back(made);
    return XR_SUCCESS;
}

// The caller must keep the action alive through the call: the set's pointer to it is dropped
// before its handle is read at the end.
void SimInstance::DestroyAction(const SimAction& action) {
    std::lock_guard lock(mutex_);
    EraseBindingsOf(action);
    for (const auto& set : actionSets_) {
        std::erase_if(set->Actions, [&](const auto& a) { return a.get() == &action; });
    }
    handles_.Remove(action.Handle);
}

XrResult SimInstance::SuggestBindings(const XrInteractionProfileSuggestedBinding& suggested) {
    std::lock_guard lock(mutex_);
    // Set by the first successful Attach and not cleared when the session is destroyed, so it
    // holds for the rest of the instance's life.
    if (attached_) return XR_ERROR_ACTIONSETS_ALREADY_ATTACHED;
    const std::string* profilePath = paths_.Text(suggested.interactionProfile);
    if (!profilePath) return XR_ERROR_PATH_INVALID;
    const SimInteractionProfile* profile = SimInteractionProfile::Find(*profilePath);
    if (!profile) return XR_ERROR_PATH_UNSUPPORTED;
    if (suggested.countSuggestedBindings == 0 || !suggested.suggestedBindings) return XR_ERROR_VALIDATION_FAILURE;
    // Entries are gathered here first, so one bad entry fails the call and leaves the profile's
    // earlier suggestion in force.
    std::vector<SimBinding> bindings;
    for (std::uint32_t i = 0; i < suggested.countSuggestedBindings; ++i) {
        const XrActionSuggestedBinding& b = suggested.suggestedBindings[i];
        auto action = handles_.Find<SimAction>(HandleValue(b.action));
        if (!action) return XR_ERROR_HANDLE_INVALID;
        const std::string* path = paths_.Text(b.binding);
        if (!path) return XR_ERROR_PATH_INVALID;
        if (!profile->Offers(*path)) return XR_ERROR_PATH_UNSUPPORTED;
        // An action made for some top-level paths is bound only below them.
        const bool underSubaction = action->Subactions.empty() ||
                                    std::any_of(action->Subactions.begin(), action->Subactions.end(), [&](XrPath p) {
                                        // The added slash makes the match end at a whole path
                                        // segment, so "/user/hand/left" does not cover a path
                                        // starting "/user/hand/left_". Text cannot return null
                                        // here, because CreateAction accepted only ids the store
                                        // knows.
                                        return path->starts_with(*paths_.Text(p) + "/");
                                    });
        if (!underSubaction) return XR_ERROR_PATH_UNSUPPORTED;
        bindings.push_back({std::move(action), suggested.interactionProfile, *path});
    }
    // A later suggestion for the same profile replaces the earlier one.
    std::erase_if(bindings_, [&](const SimBinding& b) { return b.Profile == suggested.interactionProfile; });
    bindings_.insert(bindings_.end(), bindings.begin(), bindings.end());
    // Suggesting for profiles A, B and A again leaves A, B: a replaced suggestion keeps its place.
    if (std::find(suggestedProfiles_.begin(), suggestedProfiles_.end(), suggested.interactionProfile) ==
        suggestedProfiles_.end()) {
        suggestedProfiles_.push_back(suggested.interactionProfile);
    }
    return XR_SUCCESS;
}

XrResult SimInstance::Attach(std::span<const XrActionSet> sets, SimSessionInput& input) {
    std::lock_guard lock(mutex_);
    if (input.IsAttached()) return XR_ERROR_ACTIONSETS_ALREADY_ATTACHED;
    if (sets.empty()) return XR_ERROR_VALIDATION_FAILURE;
    // All handles are resolved before a set is marked, so an invalid one leaves no set half
    // attached.
    std::vector<std::shared_ptr<SimActionSet>> found;
    for (XrActionSet handle : sets) {
        auto set = handles_.Find<SimActionSet>(HandleValue(handle));
        if (!set) return XR_ERROR_HANDLE_INVALID;
        found.push_back(std::move(set));
    }
    std::vector<std::uint64_t> attached;
    std::vector<std::shared_ptr<const SimAction>> actions;
    for (const auto& set : found) {
        // From here on CreateAction refuses this set.
        set->Attached = true;
        attached.push_back(set->Handle);
        actions.insert(actions.end(), set->Actions.begin(), set->Actions.end());
    }
    std::vector<SimBinding> bindings;
    // Bindings whose action belongs to a set outside this call are left out, but the list of
    // suggested profiles is passed on whole below.
    for (const SimBinding& binding : bindings_) {
        if (std::find(attached.begin(), attached.end(), binding.Action->Set) != attached.end()) bindings.push_back(binding);
    }
    attached_ = true;
    input.Attach(std::move(attached), std::move(actions), std::move(bindings), suggestedProfiles_);
    return XR_SUCCESS;
}

XrResult SimInstance::AddSession(const std::shared_ptr<SimSession>& session) {
    std::lock_guard lock(mutex_);
    if (session_) return XR_ERROR_LIMIT_REACHED;
    session_ = session;
    return XR_SUCCESS;
}

std::shared_ptr<SimSession> SimInstance::GetSession() const {
    std::lock_guard lock(mutex_);
    return session_;
}

void SimInstance::DestroySession(const std::shared_ptr<SimSession>& session) {
    // Done before taking mutex_, since sessions take the instance's lock themselves and holding it
    // here would reverse that order.
    session->Destroy();
    handles_.Remove(session->GetHandle());
    std::lock_guard lock(mutex_);
    // The comparison keeps a different session, if one is held by now, in place.
    if (session_ == session) session_.reset();
}

void SimInstance::Destroy() {
    if (auto session = GetSession()) DestroySession(session);
    std::vector<std::shared_ptr<SimActionSet>> sets;
    {
        // DestroyActionSet takes this same lock and erases from actionSets_, so the loop below
        // runs over a copy with the lock released.
        std::lock_guard lock(mutex_);
        sets = actionSets_;
    }
    for (const auto& set : sets) DestroyActionSet(set);
}

} // namespace xrsim
