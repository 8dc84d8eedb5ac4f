/*
 * Start records the pose, and each fixed step checks the height against both limits and restores
 * that pose when it lies outside. Start has to run first, since the recorded pose is the only
 * place to return to.
 */
#include "scene/ReturnWhenOutOfBounds.h"

#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/GameObject.h"

namespace Orvo {

void ReturnWhenOutOfBounds::Start() {
    body_ = GetComponent<eng::Rigidbody>();
    startPosition_ = GetTransform().GetPosition();
    startRotation_ = GetTransform().GetRotation();
}

void ReturnWhenOutOfBounds::FixedUpdate() {
    eng::Rigidbody* body = body_.Get();
    const float height = body ? body->GetPosition().y : GetTransform().GetPosition().y;
    // The limits themselves are inside: at the default MinElevation a height of exactly -10 stays.
    if (height >= MinElevation && height <= MaxElevation) return;
    eng::Log::Info(GetGameObject().GetName() + " out of bounds; returned to where it started.");
    if (body) {
        body->SetPosition(startPosition_);
        body->SetRotation(startRotation_);
        // Without this the body would go on falling from the start position at the speed it had
        // gained.
        body->SetVelocity(eng::Vec3::Zero());
        body->SetAngularVelocity(eng::Vec3::Zero());
    } else {
        GetTransform().SetPositionAndRotation(startPosition_, startRotation_);
    }
}

void ReturnWhenOutOfBounds::Reflect(eng::TypeBuilder<ReturnWhenOutOfBounds>& t) {
    t.Field("MinElevation", &ReturnWhenOutOfBounds::MinElevation).Field("MaxElevation", &ReturnWhenOutOfBounds::MaxElevation);
}

} // namespace Orvo
