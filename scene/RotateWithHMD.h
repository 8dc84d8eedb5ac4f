#pragma once
// Keeps a body model with the head: after all updates it takes the main camera's position less Offset
// (turned and scaled into the character's space), and turns gently about the vertical towards the
// camera's heading (by frame time x RotateSpeed).

#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Camera;
class CharacterController;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class RotateWithHMD : public eng::Component {
public:
    eng::Ref<eng::CharacterController> Character;
    eng::Vec3 Offset{0.0f, -0.25f, 0.0f};
    float RotateSpeed = 5.0f;

    void LateUpdate() override;

    static void Reflect(eng::TypeBuilder<RotateWithHMD>& t);

private:
    eng::Ref<eng::Camera> camera;  // the main camera, found once
};

} // namespace Orvo
