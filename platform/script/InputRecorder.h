#pragma once
// Records a session's input as an input script (the --script format) that plays it back: the keys,
// the mouse's buttons, movement and wheel, and every device of the XR system's backend (the runtime's
// headset and controllers: their connection, poses, buttons, triggers, sticks and touches), frame by
// frame, each change in the frame it was read. Devices that a program drives from that input (the
// desktop emulator's controllers, added beside the backend) are left out: played back, the program
// drives them again from the same keys and mouse. The runtime's facts are those of the first frame.
//
// It is a scene system: add it after the desktop input and the XR system, so that each poll records
// what they hold for the frame. Played back with frames of the same length, the script gives every
// frame the input it had (the application records with frames of exactly 1/72 s).

#include "platform/json/JsonNode.h"
#include "platform/scene/SceneSystem.h"
#include "platform/xr/XRFeature.h"
#include "platform/xr/XRFeatureValue.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class DesktopInput;
class XRDeviceSource;
class XRSystem;

class InputRecorder : public SceneSystem {
public:
    // Either may be null. `developmentMode` is written into the script, so that its playback runs
    // what ran here (the desktop emulator).
    InputRecorder(const XRSystem* xr, const DesktopInput* desktop, bool developmentMode);
    ~InputRecorder() override;

    void Poll(Scene& scene) override;

    // The script so far: what was recorded, and a quit in the last frame recorded.
    JsonNode GetScript() const;
    // Writes it; false with the reason in `error`.
    bool Write(const std::string& path, std::string& error) const;

private:
    struct Device {
        std::shared_ptr<XRDeviceSource> source;
        std::string id;
        bool declaredConnected = false;
        bool connected = false;
        std::uint32_t featuresSeen = 0;  // a bit per feature ever read
        std::array<std::optional<XRFeatureValue>, XRFeatureCount> last;
    };

    void RecordDesktop(std::int64_t frame);
    void RecordDevices(std::int64_t frame);
    void RecordDevice(Device& device, std::int64_t frame);
    void RecordRuntime();
    JsonNode& Event(std::int64_t frame, const char* action);

    const XRSystem* xr_;
    const DesktopInput* desktop_;
    bool developmentMode_;
    std::optional<JsonNode> runtime_;
    std::vector<Device> devices_;
    std::vector<JsonNode> events_;
    std::int64_t lastFrame_ = 0;
};

} // namespace eng
