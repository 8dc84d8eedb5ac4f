/*
 * Keeps one maker pointer for the whole program, which Make reads at each call; SetMaker replaces
 * it rather than adding to it, and passing null brings the inert base back.
 */
#include "player/PlayerClimbing.h"

namespace Orvo {
namespace {

PlayerClimbing::Maker installedMaker = nullptr;

} // namespace

void PlayerClimbing::AddClimber(Grabbable*, Grabber*) {}
void PlayerClimbing::RemoveClimber(Grabber*) {}
bool PlayerClimbing::UpdateGripping() { return false; }
eng::Vec3 PlayerClimbing::PullOfThisFrame() const { return eng::Vec3::Zero(); }
void PlayerClimbing::RememberGripPoints() {}

std::unique_ptr<PlayerClimbing> PlayerClimbing::Make() {
    return installedMaker ? installedMaker() : std::make_unique<PlayerClimbing>();
}

void PlayerClimbing::SetMaker(Maker maker) { installedMaker = maker; }

} // namespace Orvo
