#include "player/PlayerClimbing.h"

namespace Orvo {

void PlayerClimbing::AddClimber(Climbable*, Grabber*) {}
void PlayerClimbing::RemoveClimber(Grabber*) {}
bool PlayerClimbing::IsGripping() const { return false; }
eng::Vec3 PlayerClimbing::PullOfThisFrame() const { return eng::Vec3::Zero(); }
void PlayerClimbing::RememberGripPoints() {}

} // namespace Orvo
