#pragma once
// Makes a liquid slosh: the object's movement and turning build up a wobble about x and z that swings
// at WobbleSpeed and dies away at Recovery, handed each frame to the renderer's material as the floats
// "_WobbleX" and "_WobbleZ" (the liquid shader tilts its surface by them). A frame of no time (a
// paused game) leaves the wobble as it was.

#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Renderer;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class LiquidWobble : public eng::Component {
public:
    float MaxWobble = 0.03f;
    float WobbleSpeed = 1.0f;  // swings per second
    float Recovery = 1.0f;     // share of the wobble that dies away per second

    void Start() override;
    void Update() override;

    static void Reflect(eng::TypeBuilder<LiquidWobble>& t);

private:
    eng::Ref<eng::Renderer> rend;
    eng::Vec3 lastPos;
    eng::Vec3 velocity;         // metres per second
    eng::Vec3 lastRot;          // Euler angles, degrees
    eng::Vec3 angularVelocity;  // degrees turned in the last frame, per axis
    float wobbleAmountX = 0.0f;
    float wobbleAmountZ = 0.0f;
    float wobbleAmountToAddX = 0.0f;
    float wobbleAmountToAddZ = 0.0f;
    float pulse = 0.0f;
    float time = 0.5f;
};

} // namespace Orvo
