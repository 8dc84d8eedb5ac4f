/*
 * Turns the bindings an application suggested into per-hand action states read from the simulated
 * devices. Attach stores the sets, actions, bindings and profiles; Sync then reads each attached
 * action for both hands and keeps the result in states_, which Get answers from without touching
 * the devices again. The profile in use decides which bindings count, and there is one only while
 * the input is attached and focused. Queries about bindings follow the focus at once, whereas
 * states change at the next Sync.
 */
#include "xr-sim/SimSessionInput.h"

#include "xr-sim/SimHandleTable.h"
#include "xr-sim/SimPathStore.h"

#include <algorithm>
#include <cmath>

namespace xrsim {
namespace {

using eng::XRFeature;

constexpr std::string_view ValveIndex = "/interaction_profiles/valve/index_controller";

// What a controller's input path reads, by the part after "/input/" (with or without its component). On the Index controller the
// trackpad is the primary 2D axis and the stick the secondary one.
std::optional<XRFeature> FeatureOfComponent(std::string_view component, bool indexController) {
    struct Row {
        std::string_view Component;
        XRFeature Feature;
    };
    // Names are compared whole, not by prefix, so a path with its component and the same path
    // without it each need a row. No name occurs twice, so the order of the rows does not matter.
    static constexpr Row rows[] = {
        {"trigger/value", XRFeature::Trigger},         {"trigger", XRFeature::Trigger},
        {"squeeze/value", XRFeature::Grip},            {"squeeze/click", XRFeature::Grip},
        {"squeeze", XRFeature::Grip},                  {"trigger/touch", XRFeature::IndexTouch},
        {"thumbstick/touch", XRFeature::ThumbTouch},   {"thumbrest/touch", XRFeature::ThumbTouch},
        {"trackpad/touch", XRFeature::ThumbTouch},     {"a/touch", XRFeature::ThumbTouch},
        {"b/touch", XRFeature::ThumbTouch},            {"x/touch", XRFeature::ThumbTouch},
        {"y/touch", XRFeature::ThumbTouch},            {"trackpad", XRFeature::Primary2DAxis},
        {"trackpad/click", XRFeature::Primary2DAxisClick}, {"trackpad/force", XRFeature::Primary2DAxisClick},
        {"a/click", XRFeature::PrimaryButton},         {"x/click", XRFeature::PrimaryButton},
        {"b/click", XRFeature::SecondaryButton},       {"y/click", XRFeature::SecondaryButton},
        {"menu/click", XRFeature::MenuButton},         {"system/click", XRFeature::MenuButton},
        {"select/click", XRFeature::Trigger},          {"select", XRFeature::Trigger},
        {"a", XRFeature::PrimaryButton},               {"x", XRFeature::PrimaryButton},
        {"b", XRFeature::SecondaryButton},             {"y", XRFeature::SecondaryButton},
        {"menu", XRFeature::MenuButton},               {"system", XRFeature::MenuButton},
    };
    // The stick is settled before the table because its feature depends on the controller. With
    // the Index controller it gives way to the trackpad, which has the primary axis in the table.
    if (component == "thumbstick") return indexController ? XRFeature::Secondary2DAxis : XRFeature::Primary2DAxis;
    if (component == "thumbstick/click") {
        return indexController ? XRFeature::Secondary2DAxisClick : XRFeature::Primary2DAxisClick;
    }
    for (const Row& row : rows) {
        if (component == row.Component) return row.Feature;
    }
    // A component without a row, such as "thumbstick/x", yields nothing, and Read passes over its
    // binding.
    return std::nullopt;
}

// Serves only to rank two axes and is not a true length: (0.6, 0.6) gives 1.2 and so outranks (1,
// 0), which gives 1.
float Magnitude(const eng::Vec2& v) { return std::abs(v.x) + std::abs(v.y); }

// Several bindings (or both hands) of one action combine: the largest value, any pressed button.
void Combine(eng::XRFeatureValue& into, const eng::XRFeatureValue& value) {
    // An analogue value counts as pressed above one half: 0.7 presses, exactly 0.5 does not.
    into.Bool = into.Bool || value.Bool || value.Float > 0.5f;
    into.Float = std::max({into.Float, value.Float, value.Bool ? 1.0f : 0.0f});
    // The axis is taken over as a pair, so x and y always come from the same source. On a tie the
    // earlier one stays.
    if (Magnitude(value.Axis2D) > Magnitude(into.Axis2D)) into.Axis2D = value.Axis2D;
}

// Compares just the member that the action's type uses. Floats are compared exactly, so the
// smallest movement is a change, while poses and vibrations never differ.
bool SameValue(XrActionType type, const eng::XRFeatureValue& a, const eng::XRFeatureValue& b) {
    switch (type) {
    case XR_ACTION_TYPE_BOOLEAN_INPUT: return a.Bool == b.Bool;
    case XR_ACTION_TYPE_FLOAT_INPUT: return a.Float == b.Float;
    case XR_ACTION_TYPE_VECTOR2F_INPUT: return a.Axis2D.x == b.Axis2D.x && a.Axis2D.y == b.Axis2D.y;
    default: return true;
    }
}

} // namespace

// The order of the hands is fixed here: index 0 is left and index 1 is right, and HandOf, Get and
// the state arrays depend on it.
SimSessionInput::SimSessionInput(const SimPathStore& paths, std::string profile, XrPath left, XrPath right)
    : paths_(paths), profile_(std::move(profile)), hands_{left, right} {}

bool SimSessionInput::IsAttached(std::uint64_t set) const {
    return std::find(sets_.begin(), sets_.end(), set) != sets_.end();
}

// Replaces whatever was attached before. The order of suggestedProfiles matters, since
// CurrentProfile falls back to its first entry.
void SimSessionInput::Attach(std::vector<std::uint64_t> sets, std::vector<std::shared_ptr<const SimAction>> actions,
                             std::vector<SimBinding> bindings, std::vector<XrPath> suggestedProfiles) {
    attached_ = true;
    sets_ = std::move(sets);
    actions_ = std::move(actions);
    bindings_ = std::move(bindings);
    suggestedProfiles_ = std::move(suggestedProfiles);
}

std::optional<SimRole> SimSessionInput::HandOf(XrPath path) const {
    if (path == hands_[0]) return SimRole::Left;
    if (path == hands_[1]) return SimRole::Right;
    return std::nullopt;
}

XrPath SimSessionInput::CurrentProfile(XrPath hand) const {
    // ForEachBinding starts from this answer, so without focus no binding is visited: IsBound is
    // false, BoundSources is empty and Read finds nothing.
    if (!attached_ || !focused_ || !HandOf(hand)) return XR_NULL_PATH;
    // The controllers are of the configured kind when the application suggested it, else of the
    // first kind it suggested.
    for (XrPath profile : suggestedProfiles_) {
        if (*paths_.Text(profile) == profile_) return profile;
    }
    return suggestedProfiles_.empty() ? XR_NULL_PATH : suggestedProfiles_.front();
}

// Visits the bindings of one action under one hand's path, in the order they were attached, for
// the profile in use.
template <class Visit> void SimSessionInput::ForEachBinding(const SimAction& action, std::size_t hand, Visit visit) const {
    const XrPath profile = CurrentProfile(hands_[hand]);
    if (profile == XR_NULL_PATH) return;
    // The closing slash keeps a longer name from matching: with a hand at "/user/hand/left", a
    // path under "/user/hand/left2" is not taken.
    const std::string prefix = *paths_.Text(hands_[hand]) + "/";
    for (const SimBinding& binding : bindings_) {
        // Actions are matched by address, so the caller must pass the very object the binding
        // holds; a copy with the same handle would match nothing.
        if (binding.Action.get() == &action && binding.Profile == profile && binding.Path.starts_with(prefix)) {
            visit(binding, profile);
        }
    }
}

bool SimSessionInput::IsBound(const SimAction& action, XrPath hand) const {
    bool bound = false;
    for (std::size_t h = 0; h < hands_.size(); ++h) {
        // A null path lets both hands through; a path that is neither hand skips both and leaves
        // the answer false.
        if (hand != XR_NULL_PATH && hand != hands_[h]) continue;
        ForEachBinding(action, h, [&](const SimBinding&, XrPath) { bound = true; });
    }
    return bound;
}

// Lists the left hand's paths before the right's. A path that is bound twice is listed twice.
std::vector<std::string> SimSessionInput::BoundSources(const SimAction& action) const {
    std::vector<std::string> sources;
    for (std::size_t h = 0; h < hands_.size(); ++h) {
        ForEachBinding(action, h, [&](const SimBinding& binding, XrPath) { sources.push_back(binding.Path); });
    }
    return sources;
}

// An empty result means that no usable binding exists, which Sync records as inactive. A zero
// value means that the action is bound but its input is at rest or gave no reading.
std::optional<eng::XRFeatureValue> SimSessionInput::Read(const SimAction& action, std::size_t hand,
                                                         const SimInputTimeline& timeline) const {
    std::optional<eng::XRFeatureValue> result;
    const std::string input = *paths_.Text(hands_[hand]) + "/input/";
    const SimRole role = *HandOf(hands_[hand]);
    ForEachBinding(action, hand, [&](const SimBinding& binding, XrPath profile) {
        // Poses and vibrations have no value to read here; being bound is enough to make them
        // active.
        if (action.Type == XR_ACTION_TYPE_POSE_INPUT || action.Type == XR_ACTION_TYPE_VIBRATION_OUTPUT) {
            result = result.value_or(eng::XRFeatureValue{});
            return;
        }
        if (!binding.Path.starts_with(input)) return;
        // With the prefix "/user/hand/left/input/", the path "/user/hand/left/input/trigger/value"
        // leaves "trigger/value" to look up.
        const auto feature = FeatureOfComponent(std::string_view(binding.Path).substr(input.size()),
                                                *paths_.Text(profile) == ValveIndex);
        if (!feature) return;
        // Set before the device is asked, so that a bound input without a reading still counts as
        // active, at zero.
        if (!result) result = eng::XRFeatureValue{};
        if (const auto value = timeline.Feature(role, *feature)) Combine(*result, *value);
    });
    return result;
}

void SimSessionInput::Sync(std::span<const XrActiveActionSet> active, const SimInputTimeline& timeline, XrTime now) {
    for (const auto& action : actions_) {
        // The first sync creates the entry, with both hands inactive.
        std::array<State, 2>& states = states_[action->Handle];
        for (std::size_t hand = 0; hand < hands_.size(); ++hand) {
            // A listed set without a subaction path covers both hands; one with a path covers that
            // hand alone.
            const bool synced = std::any_of(active.begin(), active.end(), [&](const XrActiveActionSet& set) {
                return HandleValue(set.actionSet) == action->Set &&
                       (set.subactionPath == XR_NULL_PATH || set.subactionPath == hands_[hand]);
            });
            const std::optional<eng::XRFeatureValue> value =
                synced ? Read(*action, hand, timeline) : std::optional<eng::XRFeatureValue>();
            State& state = states[hand];
            const eng::XRFeatureValue next = value.value_or(eng::XRFeatureValue{});
            // Must be worked out before Active and Value are overwritten below, as it compares
            // against the previous sync. A float going from 0.2 to 0.6 while active is a change.
            state.Changed = state.Active && value && !SameValue(action->Type, state.Value, next);
            // Becoming active stamps the time too, though Changed stays false. Going inactive
            // leaves the old time in place.
            if (state.Changed || (value && !state.Active)) state.LastChange = now;
            state.Active = value.has_value();
            state.Value = next;
        }
    }
}

SimSessionInput::State SimSessionInput::Get(const SimAction& action, XrPath hand) const {
    const auto it = states_.find(action.Handle);
    // An action that has not been synced yet reads as inactive.
    if (it == states_.end()) return {};
    if (hand != XR_NULL_PATH) {
        const auto role = HandOf(hand);
        return role ? it->second[*role == SimRole::Left ? 0 : 1] : State{};  // the controllers have only hands
    }
    // Inactive hands are left out, so one active hand is enough to make the whole active, and the
    // time is the later of the active hands' changes.
    State combined;
    for (const State& state : it->second) {
        if (!state.Active) continue;
        combined.Active = true;
        Combine(combined.Value, state.Value);
        combined.Changed = combined.Changed || state.Changed;
        combined.LastChange = std::max(combined.LastChange, state.LastChange);
    }
    return combined;
}

} // namespace xrsim
