/*
 * Turns an object by mouse: Start stops physics from rotating its body, and Update polls the
 * desktop input system, if the scene has one, and writes new angles to the transform.
 */
#include "input/LookCamera.h"

#include "platform/core/Mathf.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"

void LookCamera::Start() {
    // Mouse look turns the object itself; a body on it must not be turned by physics as well.
    if (auto* body = GetComponent<eng::Rigidbody>()) body->Constraints = body->Constraints | eng::RigidbodyConstraints::FreezeRotation;
}

void LookCamera::Update() {
    const eng::DesktopInput* input = GetScene().GetSystem<eng::DesktopInput>();
    if (!input) return;
    eng::Transform& t = GetTransform();
    if (input->GetMouseButton(1)) {
        // At 89 degrees, a mouse step of 0.2 with sensitivity 5 adds 1, and the sum of 90 is held
        // at 89.5.
        rotY = eng::Mathf::Clamp(rotY + input->GetAxis("Mouse Y") * mouseSensitivityY, -89.5f, 89.5f);
        const float yaw = t.GetLocalEulerAngles().y + input->GetAxis("Mouse X") * mouseSensitivityX;
        // A positive rotY becomes a negative x angle, and roll is reset to zero with each turn.
        t.SetLocalEulerAngles({-rotY, yaw, 0.0f});
    }
    if (input->GetKey(eng::KeyCode::U)) t.SetLocalPosition({0.0f, 3500.0f, 0.0f});
}

void LookCamera::Reflect(eng::TypeBuilder<LookCamera>& t) {
    t.Field("mouseSensitivityX", &LookCamera::mouseSensitivityX)
        .Field("mouseSensitivityY", &LookCamera::mouseSensitivityY)
        .State("rotY", &LookCamera::rotY);
}
