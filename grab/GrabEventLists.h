#pragma once
// The grab system's scene-bound event lists, typed by what their listeners receive.

#include "platform/reflect/EventList.h"

namespace Orvo {

class Grabbable;
class Grabber;

using GrabbableEvent = eng::EventList<Grabbable*>;
using GrabberEvent = eng::EventList<Grabber*>;
using FloatEvent = eng::EventList<float>;
using FloatFloatEvent = eng::EventList<float, float>;

} // namespace Orvo
