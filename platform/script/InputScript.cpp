/*
 * Turns the text of an input script into an InputScript, checking it on the way and stopping at
 * the first mistake with an error that names the place. Load reads a file and hands its text to
 * Parse, which reads the runtime, the devices and then the events, since an event may name only a
 * device already declared. The helpers report a mistake by throwing through Fail, and Parse turns
 * that into its error text and an empty result. Members that the format does not know are refused,
 * not ignored.
 */
#include "platform/script/InputScript.h"

#include "platform/json/JsonNode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <utility>

namespace eng {
namespace {

// Thrown inside the parser only; Parse turns it into the error text.
struct ScriptError {
    std::string message;
};

[[noreturn]] void Fail(std::string message) { throw ScriptError{std::move(message)}; }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Refuses a member outside the list, so a misspelt one is reported instead of being silently left
// at its default: "conected" in the first device gives the message device 1: unknown member
// "conected". Callers check first that the node is an object.
void CheckMembers(const JsonNode& node, std::initializer_list<std::string_view> allowed, const std::string& where) {
    for (const std::string& key : node.Keys()) {
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            Fail(where + ": unknown member " + Quoted(key));
        }
    }
}

std::string RequireString(const JsonNode& node, std::string_view key, const std::string& where) {
    JsonNode value = node[key];
    if (!value.IsString() || value.AsString().empty()) Fail(where + ": " + Quoted(key) + " must be a non-empty string");
    return value.AsString();
}

// A number a float holds; past its range it is refused rather than read as infinity.
float ToFloat(double value, const std::string& what) {
    // Written as a negated comparison so that NaN, for which the comparison is false, is refused
    // too. The largest float is about 3.4e38, so 1e39 fails while 1e38 passes.
    if (!(std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max()))) Fail(what + " is out of range");
    return static_cast<float>(value);
}

double RequireNumber(const JsonNode& node, std::string_view key, const std::string& where) {
    JsonNode value = node[key];
    if (!value.IsNumber()) Fail(where + ": " + Quoted(key) + " must be a number");
    return value.AsNumber();
}

// An array of exactly `count` numbers.
std::array<float, 3> RequireNumbers(const JsonNode& value, std::size_t count, const std::string& what) {
    if (!value.IsArray() || value.Size() != count) Fail(what + " must be an array of " + std::to_string(count) + " numbers");
    // count may be at most 3, the size of the result. Places past count stay 0, so [0.5, 1] comes
    // back as {0.5, 1, 0}.
    std::array<float, 3> out{};
    for (std::size_t i = 0; i < count; ++i) {
        if (!value[i].IsNumber()) Fail(what + " must be an array of " + std::to_string(count) + " numbers");
        out[i] = ToFloat(value[i].AsNumber(), what);
    }
    return out;
}

Vec3 ToVec3(const std::array<float, 3>& v) { return {v[0], v[1], v[2]}; }

// Euler angles [x, y, z] in degrees, or a quaternion [x, y, z, w] as given (recordings keep a
// device's rotation exactly so).
Quat ReadRotation(const JsonNode& value, const std::string& what) {
    // Any length but 4 goes to RequireNumbers, which accepts 3 alone; the words added to the
    // description let its error mention both forms.
    if (!value.IsArray() || value.Size() != 4) return Quat::Euler(ToVec3(RequireNumbers(value, 3, what + " (or 4 for a quaternion)")));
    std::array<float, 4> q{};
    for (std::size_t i = 0; i < 4; ++i) {
        if (!value[i].IsNumber()) Fail(what + " must be an array of 4 numbers");
        q[i] = ToFloat(value[i].AsNumber(), what);
    }
    return {q[0], q[1], q[2], q[3]};
}

XRFeature RequireFeature(const JsonNode& value, const std::string& where) {
    std::optional<XRFeature> feature = FeatureFromName(value.AsString());
    if (!value.IsString() || !feature) Fail(where + ": unknown feature " + Quoted(value.AsString()));
    return *feature;
}

// The feature decides which JSON type is accepted and which member of the result is filled; the
// other members keep their defaults. A missing value fails the same check as one of the wrong
// type.
XRFeatureValue ReadFeatureValue(const JsonNode& value, XRFeature feature, const std::string& where) {
    const std::string what = where + ": the value of " + Quoted(GetFeatureName(feature));
    XRFeatureValue out;
    switch (GetFeatureType(feature)) {
    case XRFeatureType::Bool:
        if (!value.IsBool()) Fail(what + " must be true or false");
        out.Bool = value.AsBool();
        break;
    case XRFeatureType::Float:
        if (!value.IsNumber()) Fail(what + " must be a number");
        out.Float = ToFloat(value.AsNumber(), what);
        break;
    case XRFeatureType::Axis2D: {
        auto v = RequireNumbers(value, 2, what);
        out.Axis2D = {v[0], v[1]};
        break;
    }
    case XRFeatureType::Position: out.Position = ToVec3(RequireNumbers(value, 3, what)); break;
    case XRFeatureType::Rotation: out.Rotation = Quat::Euler(ToVec3(RequireNumbers(value, 3, what))); break;
    }
    return out;
}

std::vector<XRFeature> ReadFeatureList(const JsonNode& list, const std::string& where) {
    std::vector<XRFeature> out;
    if (list.IsMissing()) return out;
    if (!list.IsArray()) Fail(where + " must be an array of feature names");
    for (const JsonNode& item : list.AsArray()) out.push_back(RequireFeature(item, where));
    return out;
}

// index counts from 0 and the messages from 1. Whether the id is already in use is checked by
// Parse, which holds the devices read so far.
InputScriptDevice ReadDevice(const JsonNode& node, std::size_t index) {
    const std::string where = "device " + std::to_string(index + 1);
    if (!node.IsObject()) Fail(where + " must be an object");
    CheckMembers(node, {"id", "role", "name", "manufacturer", "characteristics", "features", "failingReads", "connected"},
                 where);
    InputScriptDevice device;
    device.Id = RequireString(node, "id", where);
    // A missing role matches none of the names and leaves the default, as the last branch fails
    // only when the member is present. An empty string is therefore an error, and a missing role
    // is not.
    const std::string role = node["role"].AsString();
    if (role == "head") {
        device.Role = InputScriptDeviceRole::Head;
    } else if (role == "left") {
        device.Role = InputScriptDeviceRole::LeftHand;
    } else if (role == "right") {
        device.Role = InputScriptDeviceRole::RightHand;
    } else if (!node["role"].IsMissing()) {
        Fail(where + ": unknown role " + Quoted(role) + " (head, left or right)");
    }
    device.Name = node["name"].IsMissing() ? device.Id : node["name"].AsString();
    device.Manufacturer = node["manufacturer"].AsString();
    const JsonNode characteristics = node["characteristics"];
    if (!characteristics.IsMissing() && !characteristics.IsArray()) {
        Fail(where + ": \"characteristics\" must be an array of names");
    }
    // Each name adds its flag, so neither the order nor a repeated name matters. Recordings
    // describe a device this way and write no role.
    for (const JsonNode& item : characteristics.AsArray()) {
        std::optional<InputDeviceCharacteristics> flag = CharacteristicFromName(item.AsString());
        if (!item.IsString() || !flag) Fail(where + ": unknown characteristic " + Quoted(item.AsString()));
        device.Characteristics = device.Characteristics | *flag;
    }
    device.Features = ReadFeatureList(node["features"], where + ": \"features\"");
    device.FailingReads = ReadFeatureList(node["failingReads"], where + ": \"failingReads\"");
    const JsonNode connected = node["connected"];
    if (!connected.IsMissing() && !connected.IsBool()) Fail(where + ": \"connected\" must be true or false");
    device.Connected = connected.AsBool(true);
    return device;
}

struct ActionInfo {
    std::string_view name;
    InputScriptAction action;
};
// The names that an event's "do" may hold. InputRecorder writes all but aim, so a rename has to be
// made there too. The array's size must match the entries: a larger one leaves entries with empty
// names. A new action also needs a case in EventReader::Read, or its members go unchecked.
constexpr std::array<ActionInfo, 12> Actions{{
    {"connect", InputScriptAction::Connect},
    {"disconnect", InputScriptAction::Disconnect},
    {"setFeature", InputScriptAction::SetFeature},
    {"setPose", InputScriptAction::SetPose},
    {"aim", InputScriptAction::Aim},
    {"pressKey", InputScriptAction::PressKey},
    {"releaseKey", InputScriptAction::ReleaseKey},
    {"pressMouse", InputScriptAction::PressMouse},
    {"releaseMouse", InputScriptAction::ReleaseMouse},
    {"moveMouse", InputScriptAction::MoveMouse},
    {"scrollMouse", InputScriptAction::ScrollMouse},
    {"quit", InputScriptAction::Quit},
}};

// Reads one event and is used once: the methods fill event_ step by step, and fields that the
// action does not use keep their defaults. It holds references to the script and the node, so both
// must outlive it, and the script's devices must already be complete.
class EventReader {
public:
    EventReader(const InputScript& script, const JsonNode& node, std::size_t index)
        : script_(script), node_(node), where_("event " + std::to_string(index + 1)) {}

    InputScriptEvent Read() {
        if (!node_.IsObject()) Fail(where_ + " must be an object");
        ReadWhen();
        const std::string verb = node_["do"].AsString();
        auto it = std::find_if(Actions.begin(), Actions.end(), [&](const ActionInfo& a) { return a.name == verb; });
        if (it == Actions.end()) Fail(where_ + ": unknown action " + Quoted(verb));
        event_.Action = it->action;
        switch (event_.Action) {
        case InputScriptAction::Connect:
        case InputScriptAction::Disconnect:
            Members({"device"});
            ReadDevice();
            break;
        case InputScriptAction::SetFeature:
            Members({"device", "feature", "value"});
            ReadDevice();
            // The feature has to be read first, since its type decides how the value is read: a
            // Bool feature takes true or false, an Axis2D one an array of two numbers.
            event_.Feature = RequireFeature(node_["feature"], where_);
            event_.Value = ReadFeatureValue(node_["value"], event_.Feature, where_);
            break;
        case InputScriptAction::SetPose:
            Members({"device", "position", "rotation"});
            ReadDevice();
            // Either part may be absent and then stays unset, so a pose event can change just one
            // of them; the check below refuses an event with neither.
            if (!node_["position"].IsMissing()) {
                event_.Position = ToVec3(RequireNumbers(node_["position"], 3, where_ + ": \"position\""));
            }
            if (!node_["rotation"].IsMissing()) event_.Rotation = ReadRotation(node_["rotation"], where_ + ": \"rotation\"");
            if (!event_.Position && !event_.Rotation) Fail(where_ + ": setPose needs \"position\" or \"rotation\"");
            break;
        case InputScriptAction::Aim:
            Members({"device", "target"});
            ReadDevice();
            event_.Target = RequireString(node_, "target", where_);
            break;
        case InputScriptAction::PressKey:
        case InputScriptAction::ReleaseKey: {
            Members({"key"});
            std::optional<KeyCode> key = KeyCodeFromName(node_["key"].AsString());
            // A name that stands for KeyCode::None is refused like an unknown one, as there is no
            // key to press.
            if (!node_["key"].IsString() || !key || *key == KeyCode::None) {
                Fail(where_ + ": unknown key " + Quoted(node_["key"].AsString()));
            }
            event_.Key = *key;
            break;
        }
        case InputScriptAction::PressMouse:
        case InputScriptAction::ReleaseMouse: {
            Members({"button"});
            double button = RequireNumber(node_, "button", where_);
            // The test is on the double, so 1.5 is refused before the cast could turn it into 1.
            if (button != 0 && button != 1 && button != 2) Fail(where_ + ": \"button\" must be 0, 1 or 2");
            event_.Button = static_cast<int>(button);
            break;
        }
        case InputScriptAction::MoveMouse:
        case InputScriptAction::ScrollMouse: {
            Members({"delta"});
            auto d = RequireNumbers(node_["delta"], 2, where_ + ": \"delta\"");
            event_.Delta = {d[0], d[1]};
            break;
        }
        case InputScriptAction::Quit: Members({}); break;
        }
        return event_;
    }

private:
    void ReadWhen() {
        const JsonNode frame = node_["frame"];
        const JsonNode time = node_["time"];
        // The two are equal when both are missing or both are present, so this one test refuses an
        // event with no time and one with two.
        if (frame.IsMissing() == time.IsMissing()) Fail(where_ + " needs exactly one of \"frame\" and \"time\"");
        if (!frame.IsMissing()) {
            const double f = frame.AsNumber(-1.0);
            // Comparing with floor refuses 2.5 and the like. Up to 1e15 a double holds each whole
            // number exactly, and the cast to 64 bits cannot overflow.
            if (!frame.IsNumber() || f < 1.0 || f != std::floor(f) || f > 1e15) {
                Fail(where_ + ": \"frame\" must be a whole number from 1");
            }
            event_.Frame = static_cast<std::int64_t>(f);
        } else {
            const double t = time.AsNumber(-1.0);
            if (!time.IsNumber() || t < 0.0) Fail(where_ + ": \"time\" must be a number of seconds from 0");
            event_.Time = t;
        }
    }

    // The members common to all events are skipped here, as Read and ReadWhen deal with them. This
    // runs once the action is known, so a "button" on a pressKey event is an error.
    void Members(std::initializer_list<std::string_view> own) {
        for (const std::string& key : node_.Keys()) {
            if (key == "frame" || key == "time" || key == "do") continue;
            if (std::find(own.begin(), own.end(), key) == own.end()) Fail(where_ + ": unknown member " + Quoted(key));
        }
    }

    // The id must match a declared device exactly, so this depends on Parse having read the
    // devices before the events.
    void ReadDevice() {
        event_.Device = RequireString(node_, "device", where_);
        if (!script_.FindDevice(event_.Device)) Fail(where_ + ": no device " + Quoted(event_.Device) + " is declared");
    }

    const InputScript& script_;
    const JsonNode& node_;
    std::string where_;
    InputScriptEvent event_;
};

// An absent member leaves the script's default as it is, and so does a missing runtime object.
void ReadRuntime(const JsonNode& node, InputScript& script) {
    if (node.IsMissing()) return;
    if (!node.IsObject()) Fail("\"runtime\" must be an object");
    CheckMembers(node, {"name", "refreshRate", "displayActive"}, "runtime");
    if (!node["name"].IsMissing()) {
        if (!node["name"].IsString()) Fail("runtime: \"name\" must be a string");
        script.RuntimeName = node["name"].AsString();
    }
    if (!node["refreshRate"].IsMissing()) {
        script.DisplayRefreshRate = ToFloat(RequireNumber(node, "refreshRate", "runtime"), "runtime: \"refreshRate\"");
    }
    if (!node["displayActive"].IsMissing()) {
        if (!node["displayActive"].IsBool()) Fail("runtime: \"displayActive\" must be true or false");
        script.DisplayActive = node["displayActive"].AsBool();
    }
}

} // namespace

// The pointer leads into Devices, so adding a device may invalidate it. It is nullptr when no id
// matches.
const InputScriptDevice* InputScript::FindDevice(std::string_view id) const {
    auto it = std::find_if(Devices.begin(), Devices.end(), [&](const InputScriptDevice& d) { return d.Id == id; });
    return it == Devices.end() ? nullptr : &*it;
}

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string& error) {
    JsonParseResult parsed = JsonNode::ParseAuthored(text);
    if (!parsed.Ok()) {
        error = "input script: " + parsed.Error;
        return std::nullopt;
    }
    const JsonNode& root = parsed.Root;
    try {
        if (!root.IsObject()) Fail("the script must be a JSON object");
        CheckMembers(root, {"developmentMode", "runtime", "devices", "events"}, "script");
        InputScript script;
        const JsonNode development = root["developmentMode"];
        if (!development.IsMissing() && !development.IsBool()) Fail("\"developmentMode\" must be true or false");
        script.DevelopmentMode = development.AsBool(false);
        ReadRuntime(root["runtime"], script);
        const JsonNode devices = root["devices"];
        if (!devices.IsMissing() && !devices.IsArray()) Fail("\"devices\" must be an array");
        const auto deviceList = devices.AsArray();
        for (std::size_t i = 0; i < deviceList.size(); ++i) {
            InputScriptDevice device = ReadDevice(deviceList[i], i);
            // Checked before the device is added, so ids stay unique and FindDevice has one
            // answer.
            if (script.FindDevice(device.Id)) Fail("device " + std::to_string(i + 1) + ": the id " + Quoted(device.Id) + " is taken");
            script.Devices.push_back(std::move(device));
        }
        const JsonNode events = root["events"];
        if (!events.IsMissing() && !events.IsArray()) Fail("\"events\" must be an array");
        const auto eventList = events.AsArray();
        // Events keep the order of the file; they are not sorted by frame or time.
        for (std::size_t i = 0; i < eventList.size(); ++i) script.Events.push_back(EventReader(script, eventList[i], i).Read());
        return script;
    } catch (const ScriptError& e) {
        error = "input script: " + e.message;
        return std::nullopt;
    }
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "input script: cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    std::optional<InputScript> script = Parse(text.str(), error);
    // Must be the same text that Parse puts in front of its errors. It is cut off and put back
    // with the path, so "input script: device 1 must be an object" for a.json becomes "input
    // script a.json: device 1 must be an object".
    const std::string_view prefix = "input script: ";
    if (!script && error.starts_with(prefix)) error = "input script " + path + ": " + error.substr(prefix.size());
    return script;
}

} // namespace eng
