#pragma once
// The input module that lets a hand controller drive world-space UI panels the way a mouse drives a
// desktop screen. Each frame it aims an invisible camera (the camera caster) along the active
// hand's pointer, ray casts the UI at that camera's centre pixel, sends enter and exit as the hit
// changes, and presses while any of the ControllerInput bindings (or the primary mouse button) is
// held: pointer-down and begin-drag go to what lies under the pointer on every held frame, and on
// release a click goes to the press target when the pointer is still over it. Panels need the
// caster as their event camera; the module gives it to every canvas at creation, and VRCanvas to
// panels that appear later.
//
// A trigger or grip binding keeps a press until its pull falls to 0.1 or below (see ControllerPress).
// A press whose controller disconnects or cannot be read, or that is going when the module is
// disabled, is cancelled: pointer-up and end-drag, no click, and no new press until the input has
// been let go.

#include "input/ControllerBinding.h"
#include "input/ControllerHand.h"
#include "platform/ui/BaseInputModule.h"
#include "ui/ControllerPress.h"

#include <memory>
#include <vector>

namespace eng {
class Camera;
class Canvas;
} // namespace eng

namespace Orvo {

class VRUISystem : public eng::BaseInputModule {
public:
    ControllerHand SelectedHand = ControllerHand::Right;  // the hand whose pointer carries the caster at creation
    eng::Ref<eng::Transform> LeftPointerTransform;         // origin and direction of the left pointer
    eng::Ref<eng::Transform> RightPointerTransform;
    std::vector<ControllerBinding> ControllerInput{ControllerBinding::RightTrigger};  // pressed while any holds
    bool AllowMouseInput = true;                           // the primary mouse button presses too

    eng::Ref<eng::GameObject> PressingObject;   // mirrors the pointer event's press object
    eng::Ref<eng::GameObject> DraggingObject;   // mirrors its drag object
    eng::Ref<eng::GameObject> ReleasingObject;  // the click target the last release found

    // The module of the active scene: the recorded one; else an active VRUISystem found in the
    // scene; else a new one on the current event system's object, which is made on a new object
    // "EventSystem" when the scene has none. Null only when there is no scene.
    static VRUISystem* Instance();

    // The module's one pointer event, made at creation and kept for the module's life.
    eng::PointerEventData* GetEventData() const { return eventData_.get(); }
    eng::Camera* GetCameraCaster() const { return cameraCaster_.Get(); }

    // Makes the caster if it is missing and puts it under the hand's pointer transform at zero local
    // position and rotation. With None, or when that transform is not set, the caster stays put.
    void UpdateControllerHand(ControllerHand hand);

    // Whether a binding of ControllerInput holds (in list order), else the mouse when allowed. While
    // pressed, a trigger or grip binding holds down to a pull above 0.1.
    virtual bool InputReady();
    // The press steps: PressDown on the first held frame, Press on each later one, Release on every
    // frame that is not held.
    virtual void PressDown();
    void Press();
    void Release();
    virtual void ClearAll();
    virtual void SetPressingObject(eng::GameObject* obj);
    virtual void SetDraggingObject(eng::GameObject* obj);
    virtual void SetReleasingObject(eng::GameObject* obj);
    virtual void AssignCameraToAllCanvases(eng::Camera* camera);
    virtual void AddCanvas(eng::Canvas* canvas);
    virtual void AddCanvasToCamera(eng::Canvas* canvas, eng::Camera* camera);

    // Creation: the caster on the selected hand, the pointer event at the caster's centre pixel, and
    // the caster as every canvas's event camera.
    void Awake() override;
    void OnDisable() override;
    void Process() override;

    static void Reflect(eng::TypeBuilder<VRUISystem>& t);

private:
    void PressUnderPointer();
    // Pointer-up to the press object and end-drag to the drag object, then neither is kept.
    void EndPress();
    // Ends the press without a click; the next press waits until the input has been let go.
    void CancelPress();
    void MakeCameraCaster();

    std::unique_ptr<eng::PointerEventData> eventData_;
    eng::Ref<eng::Camera> cameraCaster_;
    bool lastInputDown_ = false;  // the UI was pressed on the previous frame
    bool awaitingRelease_ = false;
    ControllerPress controllerPress_;
    static eng::Ref<VRUISystem> instance_;
};

} // namespace Orvo
