#pragma once
// Which back end the input bridge polls. XRInput and SteamVR both read the XR device layer; OVRInput
// reads nothing (its fields stay as they are unless an OnInputsUpdated handler fills them).

namespace Orvo {

enum class XRInputSource { XRInput = 0, OVRInput = 1, SteamVR = 2 };

} // namespace Orvo
