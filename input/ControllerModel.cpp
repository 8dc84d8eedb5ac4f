/*
 * Each frame the wanted profile name is compared with the one on show, and a difference rebuilds
 * the model from that profile's JSON. Building turns the JSON's visual responses into flat
 * records, with node names resolved and end poses copied, so the per-frame work touches neither
 * JSON nor names. LateUpdate then reads the input bridge once per record and poses or shows that
 * record's node. The holder object, the model and the records are made together in Show and
 * dropped together in DestroyModel.
 */
#include "input/ControllerModel.h"

#include "input/ControllerOffsetHelper.h"
#include "input/InputBridge.h"
#include "platform/core/Log.h"
#include "platform/reflect/Instantiate.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace Orvo {
namespace {

// A profile is a folder name of letters, digits and '-'.
bool IsProfileName(const std::string& name) {
    // The empty name is refused too. With no dot or slash allowed, the name stays a single folder
    // in the paths that Show builds from it.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    });
}

// Searches depth first with the root included, so when several nodes share a name the first one
// met on the way down wins. Null means no node has the name.
eng::Transform* FindNode(eng::Transform& root, const std::string& name) {
    if (root.GetGameObject().GetName() == name) return &root;
    for (int i = 0; i < root.GetChildCount(); ++i) {
        if (eng::Transform* found = FindNode(*root.GetChild(i), name)) return found;
    }
    return nullptr;
}

} // namespace

// Never returns an empty string: None, before any detection, and Unknown both fall through to the
// generic profile.
std::string ControllerModel::ProfileFor(ControllerType type) {
    switch (type) {
    case ControllerType::OculusTouch: return "oculus-touch";
    case ControllerType::Knuckles: return "valve-index";
    case ControllerType::Wand: return "htc-vive";
    case ControllerType::None:
    case ControllerType::Unknown: break;
    }
    return "generic-trigger-squeeze-thumbstick";
}

void ControllerModel::LateUpdate() {
    // Instance makes a bridge when the active scene has none, so null here means there is no
    // active scene. The generic profile is then wanted and the model stays hidden.
    InputBridge* bridge = InputBridge::Instance();
    const std::string wanted = !Profile.empty() ? Profile : ProfileFor(bridge ? bridge->ConnectedControllerType : ControllerType::None);
    // Show records the name even when it fails, so a profile that cannot be loaded warns once and
    // is not tried again every frame.
    if (wanted != ShownProfile) Show(wanted);
    // A controller that is not there is not shown: the hand rests without it.
    const bool connected = bridge && (ControllerHand == Orvo::ControllerHand::Left ? bridge->GetLeftController() : bridge->GetRightController()).IsValid();
    // Switches only on a change. This is also what brings the model back after OnDisable has
    // hidden it.
    if (eng::GameObject* holder = holder_.Get(); holder && holder->GetActiveSelf() != connected) holder->SetActive(connected);
    if (connected && Model) Apply(*bridge);
}

void ControllerModel::OnDisable() {
    if (eng::GameObject* holder = holder_.Get()) holder->SetActive(false);
}

void ControllerModel::OnDestroy() { DestroyModel(); }

// Does nothing harmful when no model is shown. The responses go too because they refer to nodes of
// the model. ShownProfile is left alone, since Show sets it right afterwards.
void ControllerModel::DestroyModel() {
    if (eng::GameObject* holder = holder_.Get()) GetScene().Destroy(holder);
    holder_ = nullptr;
    Model = nullptr;
    responses_.clear();
}

void ControllerModel::Show(const std::string& profile) {
    // The old model goes first, so each early return below leaves no model and no responses rather
    // than those of the previous profile.
    DestroyModel();
    ShownProfile = profile;
    if (ControllerHand == Orvo::ControllerHand::None) return;
    eng::ResourceStore* store = GetScene().GetSystem<eng::ResourceStore>();
    if (!store || !IsProfileName(profile)) {
        eng::Log::Warning("No controller model \"" + profile + "\" to show" + (store ? "" : ": the scene has no resource store"));
        return;
    }
    eng::JsonNode layout;
    // Only a FieldError is turned into a warning here; any other exception passes on to the
    // caller.
    try {
        const eng::JsonNode json = eng::ResourceStore::ReadAssetJson(store->GetRoot() / "models" / "controllers" / profile / "profile.json");
        const eng::JsonNode layouts = json["layouts"];
        layout = layouts[ControllerHand == Orvo::ControllerHand::Left ? "left" : "right"];
        // A profile whose controller is the same for both hands keeps its layout under "none". If
        // that is missing as well, the asset name below stays empty and the last warning is given.
        if (layout.IsMissing()) layout = layouts["none"];
    } catch (const eng::FieldError& e) {
        eng::Log::Warning(std::string("No controller model to show: ") + e.what());
        return;
    }
    std::string asset = layout["assetPath"].IsString() ? layout["assetPath"].AsString() : std::string();
    // Models are looked up without their extension: "left.glb" has 8 characters, loses the last 4,
    // and is asked for as "controllers/oculus-touch/left". A name that is nothing but ".glb" is
    // kept as it is.
    if (asset.size() > 4 && asset.compare(asset.size() - 4, 4, ".glb") == 0) asset.resize(asset.size() - 4);
    eng::GameObject* original = asset.empty() ? nullptr : store->GetModel("controllers/" + profile + "/" + asset);
    if (!original) {
        eng::Log::Warning("Controller profile \"" + profile + "\" has no model for this hand");
        return;
    }
    eng::Transform* anchor = Anchor.Get() ? Anchor.Get() : &GetTransform();
    const char* hand = ControllerHand == Orvo::ControllerHand::Left ? "Left" : "Right";
    eng::GameObject& holder = GetScene().CreateObject(std::string(hand) + "ControllerModel", anchor);
    // The helper's own default is the right hand, so a left model would get the right hand's
    // offsets without this.
    holder.AddComponent<ControllerOffsetHelper>().ControllerHand = ControllerHand;
    holder_ = &holder;
    Model = eng::Instantiate(*original, GetScene(), &holder.GetTransform());
    // Nodes are looked up in the new copy, not in the stored original, because the copy is what
    // Apply moves.
    if (Model) ReadResponses(layout, Model->GetTransform());
}

// Makes one record per usable visual response. A response whose nodes are not found in the model
// is skipped without a warning, and the others still work.
void ControllerModel::ReadResponses(const eng::JsonNode& layout, eng::Transform& root) {
    for (const auto& [id, component] : layout["components"].Members()) {
        const std::string type = component["type"].IsString() ? component["type"].AsString() : std::string();
        for (const auto& response : component["visualResponses"].Members()) {
            const eng::JsonNode& visual = response.second;
            // Null covers three cases alike: the key is absent, its value is not a string, or the
            // model has no node of that name.
            auto node = [&](const char* key) -> eng::Transform* {
                const eng::JsonNode n = visual[key];
                return n.IsString() ? FindNode(root, n.AsString()) : nullptr;
            };
            Response r;
            r.Input = SourceOf(type, id);
            const std::string property = visual["componentProperty"].IsString() ? visual["componentProperty"].AsString() : std::string();
            // A missing or unfamiliar property counts as the button's value.
            r.Drives = property == "xAxis" ? Property::XAxis : property == "yAxis" ? Property::YAxis : property == "state" ? Property::State
                                                                                                                             : Property::Button;
            for (const eng::JsonNode& state : visual["states"].AsArray()) {
                const std::string s = state.IsString() ? state.AsString() : std::string();
                // States are gathered as bits: "touched" and "pressed" give 2 | 4 = 6. A name that
                // is neither of these counts as the default state, 1.
                r.States |= static_cast<int>(s == "pressed" ? ComponentState::Pressed : s == "touched" ? ComponentState::Touched : ComponentState::Default);
            }
            r.Visibility = visual["valueNodeProperty"].IsString() && visual["valueNodeProperty"].AsString() == "visibility";
            r.Value = node("valueNodeName");
            if (!r.Value) continue;
            // A visibility response only switches its node on and off, so it needs no end poses. A
            // moving one is dropped unless both ends exist.
            if (!r.Visibility) {
                const eng::Transform* min = node("minNodeName");
                const eng::Transform* max = node("maxNodeName");
                if (!min || !max) continue;
                // The end poses are copied once as local poses, and Apply writes the blend as the
                // value node's local pose, which fits as long as the three nodes share a parent.
                r.Min = {min->GetLocalPosition(), min->GetLocalRotation(), min->GetLocalScale()};
                r.Max = {max->GetLocalPosition(), max->GetLocalRotation(), max->GetLocalScale()};
            }
            responses_.push_back(std::move(r));
        }
    }
}

// The type decides first; the id matters only for types other than the four tested here, such as
// single buttons.
ControllerModel::Source ControllerModel::SourceOf(const std::string& type, const std::string& id) {
    if (type == "trigger") return Source::Trigger;
    if (type == "squeeze") return Source::Squeeze;
    if (type == "thumbstick") return Source::Thumbstick;
    if (type == "touchpad") return Source::Touchpad;
    if (id == "a-button") return Source::AButton;
    if (id == "b-button") return Source::BButton;
    if (id == "x-button") return Source::XButton;
    if (id == "y-button") return Source::YButton;
    if (id == "menu") return Source::Menu;
    return Source::None;  // a thumb rest, say: the bridge reads nothing of it
}

// Starts from everything at rest, so whatever a source does not set reads 0 or false.
ControllerModel::ComponentInput ControllerModel::Read(const InputBridge& b, Source source) const {
    const bool left = ControllerHand == Orvo::ControllerHand::Left;
    ComponentInput in;
    auto press = [&in](bool pressed) {
        in.Button = pressed ? 1.0f : 0.0f;
        in.Pressed = pressed;
    };
    auto stick = [&](eng::Vec2 axes) {
        // Pushing the stick up to 0.8 gives y = -0.8 here, which Apply turns into (-0.8 + 1) * 0.5
        // = 0.1, close to the min pose.
        in.Axes = {axes.x, -axes.y};  // the bridge's y is up, a profile's down
        press(left ? b.LeftThumbstick : b.RightThumbstick);
        in.Touched = (left ? b.LeftThumbNear : b.RightThumbNear) || axes.x != 0.0f || axes.y != 0.0f;
    };
    switch (source) {
    case Source::Trigger:
        in.Button = left ? b.LeftTrigger : b.RightTrigger;
        in.Touched = left ? b.LeftTriggerNear : b.RightTriggerNear;
        // Pressed here means pulled nearly all the way, whatever threshold the bridge uses: a pull
        // of 0.5 is touched but not pressed.
        in.Pressed = in.Button >= 0.99f;
        break;
    case Source::Squeeze:
        in.Button = left ? b.LeftGrip : b.RightGrip;
        in.Pressed = in.Button >= 0.99f;
        break;
    case Source::Thumbstick: stick(left ? b.LeftThumbstickAxis : b.RightThumbstickAxis); break;
    case Source::Touchpad: stick(left ? b.LeftTouchPadAxis : b.RightTouchPadAxis); break;
    case Source::AButton: press(b.AButton); break;
    case Source::BButton: press(b.BButton); break;
    case Source::XButton: press(b.XButton); break;
    case Source::YButton: press(b.YButton); break;
    case Source::Menu: press(left ? b.StartButton : b.BackButton); break;
    case Source::None: break;
    }
    // Must follow the switch, as it builds on what the source set. It lets a grip, for which no
    // touch is read above, count as touched from the slightest pull.
    in.Touched = in.Touched || in.Pressed || in.Button > 0.0f;
    return in;
}

void ControllerModel::Apply(const InputBridge& bridge) {
    for (const Response& r : responses_) {
        eng::Transform* value = r.Value.Get();
        // The node may have been destroyed since the responses were read.
        if (!value) continue;
        const ComponentInput in = Read(bridge, r.Input);
        // A component is in exactly one state, with pressed before touched, so a response meant
        // for both must list both.
        const ComponentState state = in.Pressed ? ComponentState::Pressed : in.Touched ? ComponentState::Touched : ComponentState::Default;
        // With States 6, a touched component gives 6 & 2 = 2 and the response applies; one at rest
        // gives 6 & 1 = 0 and it does not.
        const bool applies = (r.States & static_cast<int>(state)) != 0;
        if (r.Visibility) {
            value->GetGameObject().SetActive(applies);
            continue;
        }
        // Axes within the unit circle, then 0..1 from left (up) to right (down); at rest in the middle.
        eng::Vec2 axes = in.Axes;
        // A corner reading of (1, 1) has length 1.414 and becomes about (0.707, 0.707), so t is
        // about 0.85 on both axes. Shorter readings stay as they are, which also avoids dividing
        // by zero.
        if (const float length = std::sqrt(axes.x * axes.x + axes.y * axes.y); length > 1.0f) axes = {axes.x / length, axes.y / length};
        float t = 0.0f;
        // When the response does not apply, an axis rests halfway between its end poses, while a
        // button or state rests at the min pose. A state has no in-between and jumps to max.
        switch (r.Drives) {
        case Property::Button: t = applies ? in.Button : 0.0f; break;
        case Property::XAxis: t = applies ? (axes.x + 1.0f) * 0.5f : 0.5f; break;
        case Property::YAxis: t = applies ? (axes.y + 1.0f) * 0.5f : 0.5f; break;
        case Property::State: t = applies ? 1.0f : 0.0f; break;
        }
        t = std::clamp(t, 0.0f, 1.0f);
        // The pose is set outright from the stored ends rather than added to the current one, so
        // nothing builds up over the frames.
        value->SetLocalPosition(eng::Vec3::Lerp(r.Min.Position, r.Max.Position, t));
        value->SetLocalRotation(eng::Quat::Slerp(r.Min.Rotation, r.Max.Rotation, t));
        value->SetLocalScale(eng::Vec3::Lerp(r.Min.Scale, r.Max.Scale, t));
    }
}

void ControllerModel::Reflect(eng::TypeBuilder<ControllerModel>& t) {
    t.Field("ControllerHand", &ControllerModel::ControllerHand)
        .Field("Anchor", &ControllerModel::Anchor)
        .Field("Profile", &ControllerModel::Profile)
        .State("ShownProfile", &ControllerModel::ShownProfile)
        .State("Model", &ControllerModel::Model);
}

} // namespace Orvo
