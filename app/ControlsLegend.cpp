/*
 * Builds the list of controls from the components that are active in the scene at the moment of
 * the call, then joins it into one text. For looks up each component that brings controls and adds
 * its lines only if it acts; Text does the formatting and knows nothing of the scene. Nothing is
 * kept between calls, so a legend already on screen does not follow later changes in the room
 * until it is built again.
 */
#include "app/ControlsLegend.h"

#include "emulator/VREmulator.h"
#include "platform/desktop/KeyCode.h"
#include "platform/scene/Scene.h"
#include "platform/ui/GridPager.h"
#include "player/PlayerRotation.h"
#include "player/PlayerScaler.h"
#include "player/PlayerTeleport.h"
#include "player/SmoothLocomotion.h"

#include <cmath>

namespace {

std::string Name(eng::KeyCode key) { return std::string(eng::KeyCodeName(key)); }

// Rounds to the nearest whole degree, halves away from zero: 45 gives "45", 22.5 gives "23".
std::string Degrees(float degrees) { return std::to_string(static_cast<int>(std::lround(degrees))); }

// Null both when the scene has no such component and when the one found is inactive or disabled,
// so callers need a single test. The scene keeps ownership.
template <class T> const T* Acting(const eng::Scene& scene) {
    const T* component = scene.FindObjectOfType<T>();
    return component && component->IsActiveAndEnabled() ? component : nullptr;
}

} // namespace

std::vector<ControlsLegend::Line> ControlsLegend::For(const eng::Scene& scene) {
    std::vector<Line> lines;
    const auto* emulator = Acting<Orvo::VREmulator>(scene);
    const auto* walking = Acting<Orvo::SmoothLocomotion>(scene);
    // True only with a non-null walking, which the keyboard lines below rely on when they read
    // JumpForce.
    const bool walkingKeys = walking && walking->AllowKeyboardInputs;
    const auto* teleport = Acting<Orvo::PlayerTeleport>(scene);
    if (emulator) {
        // Emulator keys are read from its fields, so a changed binding shows up here; the walking,
        // turning and scaling keys further down are fixed text and must be kept in step by hand.
        const std::string left = Name(emulator->MoveLeftHand);
        const std::string right = Name(emulator->MoveRightHand);
        lines.push_back({"Hold the right mouse button + move", "look around and turn"});
        lines.push_back({"Hold " + right + " (right hand), " + left + " (left) or both + move the mouse",
                         "move the hand across the view"});
        // The leading dots continue the "Hold" line above, so these lines have to stay directly
        // after it.
        lines.push_back({"  ... + the mouse wheel", "the hand nearer or farther (to arm's length)"});
        lines.push_back({"  ... + hold " + Name(emulator->TurnHand) + " and move the mouse", "turn the hand"});
        lines.push_back({Name(emulator->RightGrip) + " / " + Name(emulator->LeftGrip),
                         "right / left grip: take hold of what the hand touches"});
        lines.push_back({Name(emulator->RightTrigger) + " / " + Name(emulator->LeftTrigger),
                         "right / left trigger (point the right hand at a button, press and release to click)"});
        lines.push_back({Name(emulator->RightThumbNear) + " / " + Name(emulator->LeftThumbNear), "right / left thumb on the stick"});
        const std::string stick = Name(emulator->LeftThumbstickForward);
        // One key, three meanings: teleport is tested first and so wins when smooth locomotion is
        // active as well.
        if (teleport) {
            lines.push_back({stick + " (held)", "aim a teleport where you look; let go to jump"});
        } else if (walking) {
            lines.push_back({stick + " (held)", "walk forward"});
        } else {
            lines.push_back({stick + " (held)", "left stick forward"});
        }
        lines.push_back({Name(emulator->PlayerUp) + " / " + Name(emulator->PlayerDown) + " (held)",
                         "raise / lower the view and the hands"});
    }
    if (walkingKeys) {
        lines.push_back({"W A S D / arrows", "walk"});
        lines.push_back({"Left Shift (held)", "sprint"});
        if (walking->JumpForce > 0.0f) lines.push_back({"Space", "jump"});
    }
    if (const auto* turning = Acting<Orvo::PlayerRotation>(scene); turning && turning->AllowInput && turning->AllowKeyboardInputs) {
        const std::string degrees = Degrees(turning->SnapRotationAmount);
        lines.push_back({"Q / E", "turn " + degrees + " degrees left / right"});
    }
    if (Acting<Orvo::PlayerScaler>(scene)) lines.push_back({"H / J (held)", "shrink / grow the player"});
    if (Acting<eng::GridPager>(scene)) lines.push_back({"Previous / Next on the board", "page through the commands"});
    // Added whatever the room holds, so the list is never empty; the application itself handles
    // these two keys, not a component.
    lines.push_back({"F1", "hide this list"});
    lines.push_back({"Escape", "quit"});
    return lines;
}

// Each line brings its own leading break, so the text has no trailing one: a single Escape line
// gives "Controls here", then "Escape: quit".
std::string ControlsLegend::Text(const std::vector<Line>& lines) {
    std::string text = "Controls here";
    for (const Line& line : lines) text += "\n" + line.Keys + ": " + line.Action;
    return text;
}
