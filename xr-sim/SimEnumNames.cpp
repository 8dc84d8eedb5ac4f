/*
 * Expands the OpenXR reflection header's value lists into switch cases that return each
 * enumerant's own spelling, so the known names are those of the header compiled against, and other
 * values fall back to their number.
 */
#include "xr-sim/SimEnumNames.h"

#include <openxr/openxr_reflection.h>

#include <string_view>

namespace xrsim {

#define XRSIM_ENUM_CASE(name, value) \
    case name: return #name;

std::string ResultName(XrResult result) {
    switch (result) {
        XR_LIST_ENUM_XrResult(XRSIM_ENUM_CASE)
    default: break;
    }
    return (XR_SUCCEEDED(result) ? "XR_UNKNOWN_SUCCESS_" : "XR_UNKNOWN_FAILURE_") +
           std::to_string(static_cast<int>(result));
}

std::string StructureTypeName(XrStructureType type) {
    switch (type) {
        XR_LIST_ENUM_XrStructureType(XRSIM_ENUM_CASE)
    default: break;
    }
    return "XR_UNKNOWN_STRUCTURE_TYPE_" + std::to_string(static_cast<int>(type));
}

std::string SessionStateName(XrSessionState state) {
    constexpr std::string_view prefix = "XR_SESSION_STATE_";
    const std::string name = [&]() -> std::string {
        switch (state) {
            XR_LIST_ENUM_XrSessionState(XRSIM_ENUM_CASE)
        default: return "XR_SESSION_STATE_" + std::to_string(static_cast<int>(state));
        }
    }();
    // Both branches start with the prefix, so the cut never runs past the end; an unlisted 42
    // comes out as plain "42".
    return name.substr(prefix.size());
}

#undef XRSIM_ENUM_CASE

} // namespace xrsim
