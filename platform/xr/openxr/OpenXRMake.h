#pragma once
// A zeroed OpenXR structure with its type tag set: OpenXRMake<XrFrameState>(XR_TYPE_FRAME_STATE).

#include <openxr/openxr.h>

namespace eng {

template <class T> T OpenXRMake(XrStructureType type) {
    T value{};
    value.type = type;
    return value;
}

} // namespace eng
