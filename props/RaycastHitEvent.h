#pragma once
// The scene-bound event list that carries a ray hit (a gun's shot).

#include "platform/physics/RaycastHit.h"
#include "platform/reflect/EventList.h"

namespace Orvo {

using RaycastHitEvent = eng::EventList<eng::RaycastHit>;

} // namespace Orvo
