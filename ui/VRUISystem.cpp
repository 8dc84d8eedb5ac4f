/*
 * Drives UI events from a ray through the middle of a camera that rides on a hand's pointer. Awake
 * makes that caster and the event data and names the caster on the canvases. Process then
 * raycasts, updates hover and drag, and turns the input state into press, hold, release or cancel.
 * The event data carries the hit and the press targets between these steps, while lastInputDown_
 * and awaitingRelease_ carry the input state from one frame to the next.
 */
#include "ui/VRUISystem.h"

#include "input/InputBridge.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ExecuteEvents.h"

namespace Orvo {

eng::Ref<VRUISystem> VRUISystem::instance_;

namespace {

// The pixel the caster looks through: the middle of its image, in whole pixels.
eng::Vec2 CentrePixel(const eng::Camera& camera) {
    // The division is in integers, so a width of 1281 gives 640.
    return {static_cast<float>(camera.PixelWidth / 2), static_cast<float>(camera.PixelHeight / 2)};
}

} // namespace

// Answers null only when no scene is active. Otherwise it looks for a module in the scene before
// adding one, and puts a new one on the current event system, made too if there is none, so asking
// can change the scene.
VRUISystem* VRUISystem::Instance() {
    eng::Scene* scene = eng::Scene::Active();
    if (!scene) return nullptr;
    // A module recorded in a scene that is no longer the active one does not count.
    if (VRUISystem* recorded = instance_.Get(); recorded && &recorded->GetScene() == scene) return recorded;
    VRUISystem* found = scene->FindObjectOfType<VRUISystem>();
    if (!found) {
        eng::EventSystem* events = eng::EventSystem::GetCurrent(*scene);
        if (!events) events = &scene->CreateObject("EventSystem").AddComponent<eng::EventSystem>();
        found = &events->GetGameObject().AddComponent<VRUISystem>();
    }
    instance_ = found;
    return found;
}

void VRUISystem::MakeCameraCaster() {
    eng::GameObject& go = GetScene().CreateObject("CameraCaster");
    auto& camera = go.AddComponent<eng::Camera>();
    camera.FieldOfView = 5.0f;
    camera.NearClipPlane = 0.01f;
    camera.ClearFlags = eng::CameraClearFlags::Nothing;
    camera.SetEnabled(false);  // it only casts rays; it never renders
    cameraCaster_ = &camera;
}

void VRUISystem::UpdateControllerHand(ControllerHand hand) {
    if (!cameraCaster_) {
        MakeCameraCaster();
        // Made again (the old one went with the pointer it rode on): the panels still name the old one.
        if (eventData_) AssignCameraToAllCanvases(cameraCaster_.Get());
    }
    eng::Transform* pointer = hand == ControllerHand::Right  ? RightPointerTransform.Get()
                              : hand == ControllerHand::Left ? LeftPointerTransform.Get()
                                                             : nullptr;
    // Without a transform for the hand the caster stays where it is, under its earlier parent if
    // it had one.
    if (!pointer) return;
    eng::Transform& caster = cameraCaster_->GetTransform();
    // The local pose is cleared after parenting, so the caster looks exactly along the pointer's
    // forward axis.
    caster.SetParent(pointer, false);
    caster.SetLocalPosition(eng::Vec3::Zero());
    caster.SetLocalRotation(eng::Quat::Identity());
}

void VRUISystem::Awake() {
    // This comes first because it makes the caster that CentrePixel dereferences below. As
    // eventData_ is still null here, the canvases are not assigned inside the call but once at the
    // end.
    UpdateControllerHand(SelectedHand);
    eventData_ = std::make_unique<eng::PointerEventData>();
    eventData_->Position = CentrePixel(*cameraCaster_);
    AssignCameraToAllCanvases(cameraCaster_.Get());
}

void VRUISystem::Process() {
    if (!eventData_) return;
    eng::PointerEventData& data = *eventData_;
    if (eng::Camera* caster = cameraCaster_.Get()) data.Position = CentrePixel(*caster);
    if (eng::EventSystem* events = GetEventSystem()) events->RaycastAll(data, RaycastResultCache);
    data.PointerCurrentRaycast = FindFirstRaycast(RaycastResultCache);
    RaycastResultCache.clear();
    HandlePointerExitAndEnter(data, data.PointerCurrentRaycast.GameObject.Get());
    // PointerDrag was set by an earlier frame's press, so dragging goes on with that object before
    // this frame's input is looked at.
    eng::ExecuteEvents::Execute<eng::IDragHandler>(data.PointerDrag.Get(), data);

    // A lost control is checked before InputReady, which could still read its last value as held
    // or as let go; the latter would end in Release and might click.
    if (lastInputDown_) {
        if (const InputBridge* bridge = InputBridge::Instance(); bridge && controllerPress_.IsLost(*bridge)) CancelPress();
    }
    bool ready = InputReady();
    if (awaitingRelease_) {
        // A cancelled press does not resume: the input has to be let go first.
        awaitingRelease_ = ready;
        if (ready) return;
    }
    if (!ready) {
        Release();
    } else if (lastInputDown_) {
        Press();
    } else {
        // Begin has to see the bindings on the frame the press starts, as it applies the starting
        // threshold. When the mouse began the press it finds no binding that holds and watches
        // nothing.
        if (const InputBridge* bridge = InputBridge::Instance()) controllerPress_.Begin(*bridge, ControllerInput);
        PressDown();
    }
    lastInputDown_ = ready;
}

void VRUISystem::OnDisable() {
    if (lastInputDown_) CancelPress();
}

// lastInputDown_ selects the pull threshold. After a cancel it is false, so a trigger resting at
// 0.15 already counts as let go. The mouse button is asked only when no controller binding holds.
bool VRUISystem::InputReady() {
    if (!ControllerInput.empty()) {
        InputBridge* bridge = InputBridge::Instance();
        if (bridge && ControllerPress::Holds(*bridge, ControllerInput, lastInputDown_)) return true;
    }
    if (!AllowMouseInput) return false;
    auto* desktop = GetScene().GetSystem<eng::DesktopInput>();
    return desktop && desktop->GetMouseButton(0);
}

void VRUISystem::PressUnderPointer() {
    if (!eventData_) return;
    eng::PointerEventData& data = *eventData_;
    data.PointerPressRaycast = data.PointerCurrentRaycast;
    eng::GameObject* pressed = data.PointerPressRaycast.GameObject.Get();
    // The press target is the click handler found for the hit object, not the hit object itself.
    // Pointer down goes to that handler, and Release compares against it.
    SetPressingObject(eng::ExecuteEvents::GetEventHandler<eng::IPointerClickHandler>(pressed));
    eng::ExecuteEvents::Execute<eng::IPointerDownHandler>(data.PointerPress.Get(), data);
    SetDraggingObject(eng::ExecuteEvents::GetEventHandler<eng::IDragHandler>(pressed));
    eng::ExecuteEvents::Execute<eng::IBeginDragHandler>(data.PointerDrag.Get(), data);
}

void VRUISystem::PressDown() { PressUnderPointer(); }

void VRUISystem::Press() { PressUnderPointer(); }

// Runs on frames with the input up, also when nothing was pressed. The click is sent only if the
// object now under the pointer leads to the same handler that the last press frame stored.
void VRUISystem::Release() {
    if (!eventData_) return;
    eng::PointerEventData& data = *eventData_;
    SetReleasingObject(eng::ExecuteEvents::GetEventHandler<eng::IPointerClickHandler>(data.PointerCurrentRaycast.GameObject.Get()));
    if (data.PointerPress == ReleasingObject) eng::ExecuteEvents::Execute<eng::IPointerClickHandler>(data.PointerPress.Get(), data);
    EndPress();
}

// Ends a press without a click, for Release and CancelPress alike. The up and end-drag events have
// to go out before ClearAll, which empties the targets they are sent to.
void VRUISystem::EndPress() {
    if (eventData_) {
        eng::PointerEventData& data = *eventData_;
        eng::ExecuteEvents::Execute<eng::IPointerUpHandler>(data.PointerPress.Get(), data);
        eng::ExecuteEvents::Execute<eng::IEndDragHandler>(data.PointerDrag.Get(), data);
    }
    ClearAll();
    controllerPress_.End();
}

// With lastInputDown_ false and awaitingRelease_ true, Process sends no new press until it has
// seen the input up once.
void VRUISystem::CancelPress() {
    EndPress();
    lastInputDown_ = false;
    awaitingRelease_ = true;
}

// ReleasingObject is left alone and keeps the handler found by the last Release.
void VRUISystem::ClearAll() {
    SetPressingObject(nullptr);
    SetDraggingObject(nullptr);
}

// The event data and the reflected PressingObject hold the same target, so both are changed here
// together; SetDraggingObject does the same for the drag.
void VRUISystem::SetPressingObject(eng::GameObject* obj) {
    if (eventData_) eventData_->PointerPress = obj;
    PressingObject = obj;
}

void VRUISystem::SetDraggingObject(eng::GameObject* obj) {
    if (eventData_) eventData_->PointerDrag = obj;
    DraggingObject = obj;
}

void VRUISystem::SetReleasingObject(eng::GameObject* obj) { ReleasingObject = obj; }

void VRUISystem::AssignCameraToAllCanvases(eng::Camera* camera) {
    for (eng::Canvas* canvas : GetScene().FindObjectsOfType<eng::Canvas>(true)) AddCanvasToCamera(canvas, camera);
}

void VRUISystem::AddCanvas(eng::Canvas* canvas) { AddCanvasToCamera(canvas, cameraCaster_.Get()); }

void VRUISystem::AddCanvasToCamera(eng::Canvas* canvas, eng::Camera* camera) {
    if (canvas) canvas->WorldCamera = camera;
}

void VRUISystem::Reflect(eng::TypeBuilder<VRUISystem>& t) {
    t.Base<eng::BaseInputModule>()
        .Field("SelectedHand", &VRUISystem::SelectedHand)
        .Field("LeftPointerTransform", &VRUISystem::LeftPointerTransform)
        .Field("RightPointerTransform", &VRUISystem::RightPointerTransform)
        .Field("ControllerInput", &VRUISystem::ControllerInput)
        .Field("AllowMouseInput", &VRUISystem::AllowMouseInput)
        .State("PressingObject", &VRUISystem::PressingObject)
        .State("DraggingObject", &VRUISystem::DraggingObject)
        .State("ReleasingObject", &VRUISystem::ReleasingObject)
        .State("cameraCaster", &VRUISystem::cameraCaster_)
        .State("_lastInputDown", &VRUISystem::lastInputDown_)
        .Property("HoveredObject", [](const VRUISystem& m) {
            // Before Awake has made the event data there is no hit to read, so the property
            // answers an empty reference.
            return m.eventData_ ? m.eventData_->PointerCurrentRaycast.GameObject : eng::Ref<eng::GameObject>();
        })
        .Method("PressDown", &VRUISystem::PressDown)
        .Method("Press", &VRUISystem::Press)
        .Method("Release", &VRUISystem::Release)
        .Method("ClearAll", &VRUISystem::ClearAll);
}

} // namespace Orvo
