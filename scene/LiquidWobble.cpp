/*
 * Each frame Update turns the change of pose since the last frame into a push on two decaying
 * amplitudes, and multiplies both by one shared sine to get the amounts the material receives.
 * Start has to take the first pose, or the first frame would measure a jump from a default one.
 */
#include "scene/LiquidWobble.h"

#include "platform/core/Mathf.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Transform.h"

#include <cmath>

namespace Orvo {
namespace {

// Degrees of turning that count as much as a metre per second of movement.
constexpr float kTurnShare = 0.2f;

} // namespace

void LiquidWobble::Start() {
    rend = GetComponent<eng::Renderer>();
    lastPos = GetTransform().GetPosition();
    lastRot = GetTransform().GetEulerAngles();
}

void LiquidWobble::Update() {
    const float dt = GetClock().DeltaTime;
    const eng::Transform& own = GetTransform();
    const eng::Vec3 position = own.GetPosition();
    const eng::Vec3 rotation = own.GetEulerAngles();
    if (dt > 0.0f) {
        time += dt;
        // Decay comes before the new push: at Recovery 1 a frame of 0.02 s takes 2 % off what
        // earlier frames built up.
        wobbleAmountToAddX = eng::Mathf::Lerp(wobbleAmountToAddX, 0.0f, dt * Recovery);
        wobbleAmountToAddZ = eng::Mathf::Lerp(wobbleAmountToAddZ, 0.0f, dt * Recovery);
        pulse = 2.0f * eng::Mathf::Pi * WobbleSpeed;
        const float swing = std::sin(pulse * time);
        wobbleAmountX = wobbleAmountToAddX * swing;
        wobbleAmountZ = wobbleAmountToAddZ * swing;

        // Old minus new, so the vector points against the movement.
        velocity = (lastPos - position) / dt;
        // Per axis the shorter way round, so that an angle passing 360 is a small turn, not a jolt.
        angularVelocity = {eng::Mathf::DeltaAngle(lastRot.x, rotation.x), eng::Mathf::DeltaAngle(lastRot.y, rotation.y),
                           eng::Mathf::DeltaAngle(lastRot.z, rotation.z)};
        // The clamp limits what one frame adds. With MaxWobble 0.03, 0.5 m/s and no turn add
        // 0.015; from 1 m/s, or a turn of 5 degrees in the frame (5 x 0.2), the full 0.03 is
        // added.
        wobbleAmountToAddX += eng::Mathf::Clamp((velocity.x + angularVelocity.z * kTurnShare) * MaxWobble, -MaxWobble, MaxWobble);
        wobbleAmountToAddZ += eng::Mathf::Clamp((velocity.z + angularVelocity.x * kTurnShare) * MaxWobble, -MaxWobble, MaxWobble);
    }
    if (eng::Renderer* renderer = rend.Get()) {
        eng::Material& material = renderer->GetMaterial();
        material.SetFloat("_WobbleX", wobbleAmountX);
        material.SetFloat("_WobbleZ", wobbleAmountZ);
    }
    // Kept on frames of no time too, so that a move made during a pause is not measured as one
    // jolt afterwards.
    lastPos = position;
    lastRot = rotation;
}

void LiquidWobble::Reflect(eng::TypeBuilder<LiquidWobble>& t) {
    using T = LiquidWobble;
    t.Field("MaxWobble", &T::MaxWobble)
        .Field("WobbleSpeed", &T::WobbleSpeed)
        .Field("Recovery", &T::Recovery)
        .State("velocity", &T::velocity)
        .State("angularVelocity", &T::angularVelocity)
        .State("wobbleAmountX", &T::wobbleAmountX)
        .State("wobbleAmountZ", &T::wobbleAmountZ)
        .State("wobbleAmountToAddX", &T::wobbleAmountToAddX)
        .State("wobbleAmountToAddZ", &T::wobbleAmountToAddZ);
}

} // namespace Orvo
