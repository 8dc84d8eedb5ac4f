/*
 * Works after the frame's updates, in two parts: the position is set outright from the camera,
 * while the rotation is eased from where the last frame left it.
 */
#include "scene/RotateWithHMD.h"

#include "platform/core/Quat.h"
#include "platform/physics/CharacterController.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"

namespace Orvo {

void RotateWithHMD::LateUpdate() {
    // While the reference is empty the search is repeated each frame.
    if (!camera) camera = eng::Camera::Main(GetScene());
    const eng::Camera* head = camera.Get();
    if (!head) return;
    eng::Transform& own = GetTransform();
    const eng::Transform& view = head->GetTransform();
    // Starting from the camera each frame keeps the offset below from adding up.
    own.SetPosition(view.GetPosition());
    if (const eng::CharacterController* character = Character.Get()) {
        own.SetLocalPosition(own.GetLocalPosition() - character->GetTransform().TransformVector(Offset));
    }
    // Only the yaw is taken, so nodding or tilting the head does not tip the body.
    const eng::Quat heading = eng::Quat::Euler(0.0f, view.GetEulerAngles().y, 0.0f);
    own.SetRotation(eng::Quat::Lerp(own.GetRotation(), heading, GetClock().DeltaTime * RotateSpeed));
}

void RotateWithHMD::Reflect(eng::TypeBuilder<RotateWithHMD>& t) {
    using T = RotateWithHMD;
    t.Field("Character", &T::Character).Field("Offset", &T::Offset).Field("RotateSpeed", &T::RotateSpeed);
}

} // namespace Orvo
