#include "player/PlayerTeleport.h"

namespace Orvo {

// Nothing to switch until teleporting draws and moves.
void PlayerTeleport::EnableTeleportation() {}
void PlayerTeleport::DisableTeleportation() {}

} // namespace Orvo
