/*
 * Turns controller input into hand animation in two steps each frame. Update first checks the
 * grabber, whose side decides which controller is read; readInputs then sets the raw targets, and
 * updateAnimimationStates eases the smoothed values towards them and sends those to the animator.
 * A held object overrides the finger layers afterwards, so the order of writes matters. The public
 * amounts can also change in that last step, which means their value depends on when in the frame
 * they are read.
 */
#include "hands/HandController.h"

#include "grab/GrabPoint.h"
#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "input/InputBridge.h"
#include "platform/anim/Animator.h"
#include "platform/core/Mathf.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include <algorithm>

namespace Orvo {

namespace {

// Index extension with the trigger released: half, or a quarter on SteamVR's controllers.
constexpr float kPointRange = 0.5f;
constexpr float kSteamVRPointRange = 0.25f;

bool Usable(const eng::Component* c) { return c && c->IsActiveAndEnabled(); }

} // namespace

// The smoothed values are registered with a leading underscore that the members lack, so the two
// names must be matched by hand.
void HandController::Reflect(eng::TypeBuilder<HandController>& t) {
    t.Field("HandAnchor", &HandController::HandAnchor)
        .Field("ResetHandAnchorPosition", &HandController::ResetHandAnchorPosition)
        .Field("HandAnimator", &HandController::HandAnimator)
        .Field("grabber", &HandController::grabber)
        .Field("GripAmount", &HandController::GripAmount)
        .State("_prevGrip", &HandController::prevGrip)
        .Field("PointAmount", &HandController::PointAmount)
        .State("_prevPoint", &HandController::prevPoint)
        .Field("ThumbAmount", &HandController::ThumbAmount)
        .State("_prevThumb", &HandController::prevThumb)
        .Field("PoseId", &HandController::PoseId)
        .Field("HandAnimationSpeed", &HandController::HandAnimationSpeed)
        .State("input", &HandController::input);
}

void HandController::Awake() {
    if (eng::Transform* anchor = HandAnchor.Get()) {
        // The hand is parented first because the reset below is in the anchor's local space.
        GetTransform().SetParent(anchor, true);
        if (ResetHandAnchorPosition) {
            GetTransform().SetLocalPosition(eng::Vec3::Zero());
            GetTransform().SetLocalRotation(eng::Quat::Identity());
        }
    }
    if (!grabber) grabber = GetComponentInChildren<Grabber>();
    input = InputBridge::Instance();
}

void HandController::Update() {
    const Grabber* hand = grabber.Get();
    // Without a usable grabber the side is unknown: the targets drop to zero, the animator is left
    // alone for this frame, and a grabber found here is first used in the next one.
    if (!Usable(hand)) {
        grabber = GetComponentInChildren<Grabber>();
        GripAmount = PointAmount = ThumbAmount = 0.0f;
        return;
    }
    readInputs(*hand);
    if (!Usable(HandAnimator.Get())) HandAnimator = GetComponentInChildren<eng::Animator>();
    if (HandAnimator) updateAnimimationStates();
}

void HandController::readInputs(const Grabber& hand) {
    const InputBridge* bridge = input.Get();
    // Without a bridge or a side, the amounts keep their previous values.
    if (!bridge || hand.HandSide == ControllerHand::None) return;
    const bool left = hand.HandSide == ControllerHand::Left;
    const float trigger = left ? bridge->LeftTrigger : bridge->RightTrigger;
    const bool fingerOnTrigger = left ? bridge->LeftTriggerNear : bridge->RightTriggerNear;
    const bool thumbDown = left ? bridge->LeftThumbNear : bridge->RightThumbNear;

    GripAmount = left ? bridge->LeftGrip : bridge->RightGrip;
    // A trigger pulled to 0.4 gives 0.6 x 0.5 = 0.3, or 0.15 on SteamVR. A full pull gives 0,
    // which the touch check below leaves at 0.
    PointAmount = (1.0f - trigger) * (bridge->InputSource == XRInputSource::SteamVR ? kSteamVRPointRange : kPointRange);
    // The finger lifted off a touch-sensing trigger points straight out.
    if (bridge->SupportsIndexTouch && !fingerOnTrigger && PointAmount != 0.0f) PointAmount = 1.0f;
    ThumbAmount = thumbDown ? 0.0f : 1.0f;
}

void HandController::updateAnimimationStates() {
    eng::Animator* animator = HandAnimator.Get();
    if (!Usable(animator) || !animator->HasController()) return;

    // At 20 per second a 1/90 s frame moves about 0.22 of the remaining way; the clamp stops
    // frames over 0.05 s from overshooting.
    const float t = std::clamp(GetClock().DeltaTime * HandAnimationSpeed, 0.0f, 1.0f);
    prevGrip = eng::Mathf::Lerp(prevGrip, GripAmount, t);
    prevThumb = eng::Mathf::Lerp(prevThumb, ThumbAmount, t);
    prevPoint = eng::Mathf::Lerp(prevPoint, PointAmount, t);
    animator->SetFloat("Flex", prevGrip);
    animator->SetLayerWeight(ThumbLayer, prevThumb);
    animator->SetLayerWeight(IndexLayer, prevPoint);

    const Grabbable* held = grabber ? grabber->HeldGrabbable.Get() : nullptr;
    if (!held) {
        animator->SetInteger("Pose", 0);
        return;
    }
    // Clears layers 0 to 2 after the smoothed weights were written, so the object's pose shows
    // alone unless a grab point raises the finger layers again below.
    for (int layer = 0; layer <= IndexLayer; ++layer) animator->SetLayerWeight(layer, 0.0f);
    PoseId = static_cast<int>(held->CustomHandPose);
    if (const GrabPoint* point = held->ActiveGrabPoint()) {
        // The raw targets, so that fingers on a grab point follow the sensors without lag.
        animator->SetLayerWeight(IndexLayer, point->IndexBlendMin + (point->IndexBlendMax - point->IndexBlendMin) * PointAmount);
        // ThumbAmount is read as 0 or 1, so this picks an end of the range: with limits 0.2 and
        // 0.8, a resting thumb gives 0.2 and a lifted one 0.8.
        animator->SetLayerWeight(ThumbLayer, point->ThumbBlendMin + (point->ThumbBlendMax - point->ThumbBlendMin) * ThumbAmount);
    } else {
        // Held without a grab point: a closed fist, for whoever reads the amounts later this frame.
        GripAmount = 1.0f;
        PointAmount = 0.0f;
        ThumbAmount = 0.0f;
    }
    animator->SetInteger("Pose", PoseId);
}

} // namespace Orvo
