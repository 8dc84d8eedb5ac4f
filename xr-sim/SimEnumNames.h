#pragma once
// The names OpenXR gives its results, structure types and session states.

#include <openxr/openxr.h>

#include <string>

namespace xrsim {

// "XR_ERROR_CALL_ORDER_INVALID"; an unknown value is "XR_UNKNOWN_SUCCESS_<n>" or "XR_UNKNOWN_FAILURE_<n>".
std::string ResultName(XrResult result);
// "XR_TYPE_FRAME_STATE"; an unknown value is "XR_UNKNOWN_STRUCTURE_TYPE_<n>".
std::string StructureTypeName(XrStructureType type);
// "FOCUSED" for XR_SESSION_STATE_FOCUSED.
std::string SessionStateName(XrSessionState state);

} // namespace xrsim
