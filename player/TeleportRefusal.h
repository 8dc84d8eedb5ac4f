#pragma once
// Why an aimed teleport cannot land where its arc ends, in words a person reads beside the spot.

namespace Orvo {

enum class TeleportRefusal {
    None,            // it can land there
    NothingInReach,  // the arc meets nothing
    TooSteep,        // the surface leans more than the steepest allowed
    NotAFloor,       // something to pick up, or a surface of a kind not to stand on
    NotAllowedHere,  // a spot marked as forbidden
    TooCramped,      // no room for the player's body there
};

// "Too steep", "Not a floor", ...; empty for None and NothingInReach, which have no spot to show it at.
constexpr const char* TeleportRefusalText(TeleportRefusal refusal) {
    switch (refusal) {
    case TeleportRefusal::TooSteep: return "Too steep";
    case TeleportRefusal::NotAFloor: return "Not a floor";
    case TeleportRefusal::NotAllowedHere: return "Not allowed here";
    case TeleportRefusal::TooCramped: return "Too cramped";
    case TeleportRefusal::None:
    case TeleportRefusal::NothingInReach: break;
    }
    return "";
}

} // namespace Orvo
