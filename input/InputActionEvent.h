#pragma once
// The framework's event of handlers without arguments (OnInputsUpdated and its kind): the engine's
// listener list, whose additions and removals swap the handler list atomically.

#include "platform/core/ListenerList.h"

#include <functional>

namespace Orvo {

using InputAction = std::function<void()>;
using InputActionEvent = eng::ListenerList<>;

} // namespace Orvo
