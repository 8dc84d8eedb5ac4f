#pragma once
// Turns the object to face another transform, upright, in the frame update and/or after all updates.
// With UseLerp it eases towards the facing rotation by frame time x Speed; without, it faces the
// target at once (looking straight up or down it keeps the roll it had).

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Transform;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class LookAtTransform : public eng::Component {
public:
    eng::Ref<eng::Transform> LookAt;
    bool UseLerp = true;
    float Speed = 20.0f;
    bool UseUpdate = false;
    bool UseAfterUpdate = true;

    void Update() override;
    void LateUpdate() override;

    static void Reflect(eng::TypeBuilder<LookAtTransform>& t);

private:
    void lookAt();
};

} // namespace Orvo
