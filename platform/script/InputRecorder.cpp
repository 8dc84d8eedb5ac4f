/*
 * Turns a session's live input into a list of JSON events, one per change, and wraps them with the
 * runtime's facts and the device declarations into one script. The first Poll notes the runtime's
 * facts; each Poll then reads desktop input and XR devices, in that order, and both append to the
 * same list through Event. Each device keeps the last value read of each feature, so an unchanged
 * value adds nothing. Write can be called at any point, since GetScript builds the script from the
 * state gathered so far.
 */
#include "platform/script/InputRecorder.h"

#include "platform/desktop/DesktopInput.h"
#include "platform/desktop/KeyCode.h"
#include "platform/scene/Scene.h"
#include "platform/xr/XRSystem.h"

#include <fstream>

namespace eng {
namespace {

JsonNode Numbers(std::initializer_list<float> values) {
    JsonNode array = JsonNode::Array();
    for (float v : values) array.Append(JsonNode::Number(v));
    return array;
}

// A rotation is written as its four quaternion components, not as angles. ReadRotation in
// InputScript.cpp takes an array of four as x, y, z, w, so the order here must stay the same.
JsonNode ValueOf(XRFeature feature, const XRFeatureValue& value) {
    switch (GetFeatureType(feature)) {
    case XRFeatureType::Bool: return JsonNode::Bool(value.Bool);
    case XRFeatureType::Float: return JsonNode::Number(value.Float);
    case XRFeatureType::Axis2D: return Numbers({value.Axis2D.x, value.Axis2D.y});
    case XRFeatureType::Position: return Numbers({value.Position.x, value.Position.y, value.Position.z});
    case XRFeatureType::Rotation: return Numbers({value.Rotation.x, value.Rotation.y, value.Rotation.z, value.Rotation.w});
    }
    return JsonNode::Null();
}

bool SameValue(XRFeature feature, const XRFeatureValue& a, const XRFeatureValue& b) {
    switch (GetFeatureType(feature)) {
    case XRFeatureType::Bool: return a.Bool == b.Bool;
    case XRFeatureType::Float: return a.Float == b.Float;
    case XRFeatureType::Axis2D: return a.Axis2D == b.Axis2D;
    case XRFeatureType::Position: return a.Position == b.Position;
    case XRFeatureType::Rotation: return a.Rotation == b.Rotation;
    }
    return false;
}

// "head", "left" and "right" for the first of each; the others by their place among the devices.
std::string IdFor(const XRDeviceSource& source, std::size_t index, const std::vector<std::string>& taken) {
    using C = InputDeviceCharacteristics;
    const C c = source.GetCharacteristics();
    std::string id = HasAll(c, C::HeadMounted)         ? "head"
                     : HasAll(c, C::Controller | C::Left)  ? "left"
                     : HasAll(c, C::Controller | C::Right) ? "right"
                                                           : "";
    // Ids must be unique, as events name their device by id and the parser refuses a second use.
    // If a second left controller stands at index 3, "left" is already taken, so the id is emptied
    // and becomes "device4".
    for (const std::string& other : taken) {
        if (other == id) id.clear();
    }
    return id.empty() ? "device" + std::to_string(index + 1) : id;
}

} // namespace

// Neither pointer is owned, and Poll reads through both, so what they point to must live until the
// last Poll.
InputRecorder::InputRecorder(const XRSystem* xr, const DesktopInput* desktop, bool developmentMode)
    : xr_(xr), desktop_(desktop), developmentMode_(developmentMode) {}

InputRecorder::~InputRecorder() = default;

void InputRecorder::Poll(Scene& scene) {
    lastFrame_ = scene.GetClock().FrameCount;
    // Taken once: RecordRuntime fills runtime_ even when there is no XR system, so later polls
    // skip it.
    if (!runtime_) RecordRuntime();
    RecordDesktop(lastFrame_);
    RecordDevices(lastFrame_);
}

// The returned reference points into events_ and holds only until the next call, which may move
// the events to new storage. Callers therefore add their members before they record anything else.
JsonNode& InputRecorder::Event(std::int64_t frame, const char* action) {
    JsonNode event = JsonNode::Object();
    event.Set("frame", JsonNode::Integer(frame));
    event.Set("do", JsonNode::String(action));
    return events_.emplace_back(std::move(event));
}

void InputRecorder::RecordRuntime() {
    runtime_ = JsonNode::Object();
    if (!xr_) return;
    // A name or rate that the runtime does not give is left out rather than written as empty or 0,
    // and the parser then keeps the script's own default.
    if (!xr_->GetRuntimeName().empty()) runtime_->Set("name", JsonNode::String(xr_->GetRuntimeName()));
    if (xr_->GetDisplayRefreshRate() > 0.0f) runtime_->Set("refreshRate", JsonNode::Number(xr_->GetDisplayRefreshRate()));
    runtime_->Set("displayActive", JsonNode::Bool(xr_->IsDisplayActive()));
}

// A release first, then a press: a key let go and pressed again within one poll plays back as such,
// and one tapped within a poll (held for this frame, released in the next) as a press here and a
// release in the next frame.
void InputRecorder::RecordDesktop(std::int64_t frame) {
    if (!desktop_) return;
    for (std::size_t k = 1; k < KeyCodeCount; ++k) {
        const auto key = static_cast<KeyCode>(k);
        const auto name = JsonNode::String(std::string(KeyCodeName(key)));
        if (desktop_->GetKeyUp(key)) Event(frame, "releaseKey").Set("key", name);
        if (desktop_->GetKeyDown(key)) Event(frame, "pressKey").Set("key", name);
    }
    for (int button = 0; button < DesktopInput::MouseButtonCount; ++button) {
        if (desktop_->GetMouseButtonUp(button)) Event(frame, "releaseMouse").Set("button", JsonNode::Integer(button));
        if (desktop_->GetMouseButtonDown(button)) Event(frame, "pressMouse").Set("button", JsonNode::Integer(button));
    }
    if (const Vec2 moved = desktop_->GetMouseDelta(); moved != Vec2()) {
        Event(frame, "moveMouse").Set("delta", Numbers({moved.x, moved.y}));
    }
    if (const Vec2 turned = desktop_->GetMouseScrollDelta(); turned != Vec2()) {
        Event(frame, "scrollMouse").Set("delta", Numbers({turned.x, turned.y}));
    }
}

void InputRecorder::RecordDevices(std::int64_t frame) {
    if (!xr_) return;
    const auto& sources = xr_->GetBackend().GetDevices();
    // Devices are matched by place: devices_[i] stands for sources[i]. With two known and three
    // present, only sources[2] is added. This relies on the backend keeping its order and adding
    // new devices at the end.
    for (std::size_t i = devices_.size(); i < sources.size(); ++i) {
        std::vector<std::string> taken;
        for (const Device& d : devices_) taken.push_back(d.id);
        Device& made = devices_.emplace_back();
        made.source = sources[i];
        made.id = IdFor(*sources[i], i, taken);
        // The state at first sight goes into the device's declaration. Starting connected from the
        // same value keeps RecordDevice from adding a connect event for it as well.
        made.declaredConnected = sources[i]->IsConnected();
        made.connected = made.declaredConnected;
    }
    for (Device& device : devices_) RecordDevice(device, frame);
}

void InputRecorder::RecordDevice(Device& device, std::int64_t frame) {
    const XRDeviceSource& source = *device.source;
    if (source.IsConnected() != device.connected) {
        device.connected = source.IsConnected();
        Event(frame, device.connected ? "connect" : "disconnect").Set("device", JsonNode::String(device.id));
    }
    // A disconnected device is not read and its last values stay, so after a reconnect only
    // features that differ from them are recorded.
    if (!device.connected) return;
    std::optional<XRFeatureValue> position;
    std::optional<XRFeatureValue> rotation;
    for (std::size_t f = 0; f < XRFeatureCount; ++f) {
        const auto feature = static_cast<XRFeature>(f);
        XRFeatureValue value;
        if (!source.ReadFeature(feature, value)) continue;
        // One bit for each feature index, so XRFeatureCount may not pass 32, the width of
        // featuresSeen.
        device.featuresSeen |= 1u << f;
        std::optional<XRFeatureValue>& last = device.last[f];
        // last is empty before the first successful read, so that first value is recorded even
        // when it is false or 0.
        if (last && SameValue(feature, *last, value)) continue;
        last = value;
        // Position and rotation are held back until the loop ends, so that a frame that changes
        // both gives one setPose; when just one changed, the event carries just that one.
        if (feature == XRFeature::DevicePosition) {
            position = value;
        } else if (feature == XRFeature::DeviceRotation) {
            rotation = value;
        } else {
            JsonNode& event = Event(frame, "setFeature");
            event.Set("device", JsonNode::String(device.id));
            event.Set("feature", JsonNode::String(std::string(GetFeatureName(feature))));
            event.Set("value", ValueOf(feature, value));
        }
    }
    if (!position && !rotation) return;
    JsonNode& pose = Event(frame, "setPose");
    pose.Set("device", JsonNode::String(device.id));
    if (position) pose.Set("position", ValueOf(XRFeature::DevicePosition, *position));
    if (rotation) pose.Set("rotation", ValueOf(XRFeature::DeviceRotation, *rotation));
}

JsonNode InputRecorder::GetScript() const {
    JsonNode script = JsonNode::Object();
    if (developmentMode_) script.Set("developmentMode", JsonNode::Bool(true));
    script.Set("runtime", runtime_ ? *runtime_ : JsonNode::Object());
    JsonNode devices = JsonNode::Array();
    for (const Device& d : devices_) {
        JsonNode device = JsonNode::Object();
        device.Set("id", JsonNode::String(d.id));
        device.Set("name", JsonNode::String(d.source->GetName()));
        device.Set("manufacturer", JsonNode::String(d.source->GetManufacturer()));
        JsonNode characteristics = JsonNode::Array();
        for (std::string_view name : CharacteristicNames(d.source->GetCharacteristics())) {
            characteristics.Append(JsonNode::String(std::string(name)));
        }
        device.Set("characteristics", std::move(characteristics));
        JsonNode features = JsonNode::Array();
        for (std::size_t f = 0; f < XRFeatureCount; ++f) {
            if (d.featuresSeen & (1u << f)) features.Append(JsonNode::String(std::string(GetFeatureName(static_cast<XRFeature>(f)))));
        }
        device.Set("features", std::move(features));
        // The state at first sight, not the present one; the connect and disconnect events lead on
        // from it.
        device.Set("connected", JsonNode::Bool(d.declaredConnected));
        devices.Append(std::move(device));
    }
    script.Set("devices", std::move(devices));
    JsonNode events = JsonNode::Array();
    for (const JsonNode& event : events_) events.Append(event);
    JsonNode quit = JsonNode::Object();
    // The parser refuses frames below 1, so a recording without a poll still ends with a quit in
    // frame 1.
    quit.Set("frame", JsonNode::Integer(lastFrame_ > 0 ? lastFrame_ : 1));
    quit.Set("do", JsonNode::String("quit"));
    events.Append(std::move(quit));
    script.Set("events", std::move(events));
    return script;
}

bool InputRecorder::Write(const std::string& path, std::string& error) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << GetScript().Dump(1) << "\n";
    // Closing first flushes the buffer, so the check below covers a failed open, a failed write
    // and a failed flush alike.
    out.close();
    if (out) return true;
    error = "cannot write the recording " + path;
    return false;
}

} // namespace eng
