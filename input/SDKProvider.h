#pragma once
// The XR runtime family in use, as told by the runtime's name.

namespace Orvo {

enum class SDKProvider { Unknown = 0, OculusSDK = 1, OpenVR = 2 };

} // namespace Orvo
