#pragma once
// The interaction profiles the backend suggests bindings for, and what a controller is called while
// the runtime uses each. The Valve Index binds its touch pad as the primary 2D axis and its stick as
// the secondary one, the arrangement the input bridge expects of controllers whose name contains
// "Knuckles".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct OpenXRBinding {
    std::string_view Action;  // an action of OpenXRActions.h
    std::string_view Path;    // full input or output path, "/user/hand/left/input/trigger/value"
};

struct OpenXRProfile {
    std::string_view Path;            // "/interaction_profiles/oculus/touch_controller"
    std::string_view ControllerName;  // the name both controllers report under this profile
    std::string_view Manufacturer;
    std::vector<OpenXRBinding> Bindings;
};

const std::vector<OpenXRProfile>& OpenXRProfiles();
const OpenXRProfile* FindOpenXRProfile(std::string_view path);
// The headset maker for an OpenXR system's vendor id (a USB vendor id); empty when unknown.
std::string_view HeadsetManufacturerForVendor(std::uint32_t vendorId);

} // namespace eng
