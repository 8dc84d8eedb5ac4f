#pragma once
// Shows a controller in the hand: the model of the detected controller, from the WebXR input
// profiles' assets in assets/models/controllers (Oculus Touch, Valve Index, HTC Vive, and the
// generic trigger-squeeze-thumbstick model for any other), at a controller anchor. The model sits on
// an object "<Hand>ControllerModel" under the anchor that carries a ControllerOffsetHelper, so the
// connected controller's offsets place it as they place the hand; while the hand's controller is not
// connected, or the component is switched off, the model is hidden. Every frame the profile's visual responses move the model's nodes
// with the input bridge's values: a value node goes between its min and max nodes' poses with a
// trigger's or grip's pull, a button's press or a stick's tilt, and a touch dot shows while its
// component is touched.

#include "input/ControllerHand.h"
#include "input/ControllerType.h"
#include "platform/core/Quat.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

#include <string>
#include <vector>

namespace eng {
class JsonNode;
template <class T> class TypeBuilder;
}

namespace Orvo {

class InputBridge;

class ControllerModel : public eng::Component {
public:
    Orvo::ControllerHand ControllerHand = Orvo::ControllerHand::Right;  // which hand's model and inputs
    eng::Ref<eng::Transform> Anchor;  // the controller anchor the model shows at; none: this object
    // A profile folder of assets/models/controllers ("valve-index"); empty: the detected controller's.
    std::string Profile;

    // Run-time state: the profile shown, and the model's root.
    std::string ShownProfile;
    eng::Ref<eng::GameObject> Model;

    // Reads the bridge after every Update of the frame, so it shows what this frame's input holds.
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The profile that shows a detected controller: its own model where there is one, else the
    // generic one.
    static std::string ProfileFor(ControllerType type);

    static void Reflect(eng::TypeBuilder<ControllerModel>& t);

private:
    // A component's state as a profile names it.
    enum class ComponentState { Default = 1, Touched = 2, Pressed = 4 };
    enum class Property { Button, XAxis, YAxis, State };
    // What one physical component reads now.
    struct ComponentInput {
        float Button = 0.0f;
        eng::Vec2 Axes;  // x right, y down, each -1..1
        bool Touched = false;
        bool Pressed = false;
    };
    struct NodePose {
        eng::Vec3 Position;
        eng::Quat Rotation;
        eng::Vec3 Scale;
    };
    // The bridge's values a profile's component reads.
    enum class Source { None, Trigger, Squeeze, Thumbstick, Touchpad, AButton, BButton, XButton, YButton, Menu };
    // One visual response of the shown model.
    struct Response {
        Source Input = Source::None;
        Property Drives = Property::Button;
        int States = 0;         // ComponentState bits in which it applies
        bool Visibility = false;
        eng::Ref<eng::Transform> Value;
        NodePose Min, Max;
    };

    void Show(const std::string& profile);
    void ReadResponses(const eng::JsonNode& layout, eng::Transform& root);
    ComponentInput Read(const InputBridge& bridge, Source source) const;
    // The bridge's values behind a profile's component, by its type and id.
    static Source SourceOf(const std::string& type, const std::string& id);
    void Apply(const InputBridge& bridge);
    void DestroyModel();

    eng::Ref<eng::GameObject> holder_;  // the object under the anchor the model hangs below
    std::vector<Response> responses_;
};

} // namespace Orvo
