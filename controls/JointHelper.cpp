/*
 * Stores the part's local pose in Start and writes the locked axes of it back in LockAxes, which
 * both LateUpdate and FixedUpdate call. Axes that are not locked keep whatever value they have at
 * that moment.
 */
#include "controls/JointHelper.h"

#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Transform.h"

namespace Orvo {
namespace {

// `current` with each locked axis replaced by its start value; false when no axis is locked.
bool Hold(eng::Vec3& current, eng::Vec3 start, bool x, bool y, bool z) {
    if (x) current.x = start.x;
    if (y) current.y = start.y;
    if (z) current.z = start.z;
    // Lets LockAxes skip the write to the transform when the whole group is free.
    return x || y || z;
}

} // namespace

void JointHelper::Start() {
    const eng::Transform& transform = GetTransform();
    // Local values, so the part still follows its parent while its axes are locked.
    initialPosition = transform.GetLocalPosition();
    initialRotation = transform.GetLocalEulerAngles();
    initialScale = transform.GetLocalScale();
}

void JointHelper::LateUpdate() { LockAxes(); }

void JointHelper::FixedUpdate() { LockAxes(); }

void JointHelper::LockAxes() {
    eng::Transform& transform = GetTransform();
    currentPosition = transform.GetLocalPosition();
    // With a start of (0, 0.1, 0), a current position of (0.02, 0.13, 0) and only y locked, (0.02,
    // 0.1, 0) is written back.
    if (Hold(currentPosition, initialPosition, LockXPosition, LockYPosition, LockZPosition)) {
        transform.SetLocalPosition(currentPosition);
    }
    currentScale = transform.GetLocalScale();
    if (Hold(currentScale, initialScale, LockXScale, LockYScale, LockZScale)) transform.SetLocalScale(currentScale);
    currentRotation = transform.GetLocalEulerAngles();
    // The lock works on single Euler angles, but all three are written back together, the free
    // ones as just read.
    if (Hold(currentRotation, initialRotation, LockXRotation, LockYRotation, LockZRotation)) {
        transform.SetLocalEulerAngles(currentRotation);
    }
}

void JointHelper::Reflect(eng::TypeBuilder<JointHelper>& t) {
    using T = JointHelper;
    t.Field("LockXPosition", &T::LockXPosition)
        .Field("LockYPosition", &T::LockYPosition)
        .Field("LockZPosition", &T::LockZPosition)
        .Field("LockXScale", &T::LockXScale)
        .Field("LockYScale", &T::LockYScale)
        .Field("LockZScale", &T::LockZScale)
        .Field("LockXRotation", &T::LockXRotation)
        .Field("LockYRotation", &T::LockYRotation)
        .Field("LockZRotation", &T::LockZRotation)
        .State("initialPosition", &T::initialPosition)
        .State("initialRotation", &T::initialRotation)
        .State("initialScale", &T::initialScale)
        .State("currentPosition", &T::currentPosition)
        .State("currentScale", &T::currentScale)
        .State("currentRotation", &T::currentRotation);
}

} // namespace Orvo
