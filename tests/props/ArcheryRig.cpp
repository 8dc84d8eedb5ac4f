/*
 * Builds a bow in code and drives the rig's two hands through holding, nocking and drawing it, so
 * a test can start from a bow in use. The calls run in the order constructor, TakeInLeftHand,
 * NockFromString, Draw, since each works on the state that the one before left in the shared rig
 * and bow. Hand targets come from the bow's present pose through StringRest. ClipRecords stands
 * apart and filters the audio device's records by clip name.
 */
#include "tests/props/ArcheryRig.h"

#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"
#include "props/ArrowGrabArea.h"
#include "props/Bow.h"
#include "props/BowArm.h"

#include <gtest/gtest.h>

namespace testing_support {

TestBow::TestBow(PropsRig& r, eng::Vec3 gripPosition) : rig(r) {
    eng::Scene& scene = *rig.scene;
    eng::GameObject& go = scene.CreateObject("Bow");
    // The bow stays inactive until its children, colliders and references are in place; the last
    // line switches it on complete.
    go.SetActive(false);
    // Moved back by Brace so that the Grip child lands on gripPosition: a grip at z 0 puts the
    // bow's origin at z -0.17.
    go.GetTransform().SetPosition(gripPosition - eng::Vec3{0, 0, Brace});
    auto child = [&](const char* name, eng::Vec3 local) -> eng::Transform& {
        eng::Transform& t = scene.CreateObject(name, &go.GetTransform()).GetTransform();
        t.SetLocalPosition(local);
        return t;
    };
    knock = &child("Nock", eng::Vec3::Zero());
    eng::Transform& rest = child("ArrowRest", {0, 0, Brace});
    eng::Transform& grip = child("Grip", {0, 0, Brace});
    upperLimb = &child("UpperLimb", {0, 0.16f, Brace});
    eng::GameObject& area = child("ArrowGrabArea", eng::Vec3::Zero()).GetGameObject();
    auto& reach = area.AddComponent<eng::SphereCollider>();
    reach.IsTrigger = true;
    reach.Radius = 0.08f;
    area.AddComponent<Orvo::ArrowGrabArea>();

    auto& riser = go.AddComponent<eng::BoxCollider>();
    riser.Center = {0, 0, Brace};
    riser.Size = {0.04f, 0.3f, 0.05f};
    go.AddComponent<eng::Rigidbody>().IsKinematic = true;
    grabbable = &go.AddComponent<Orvo::Grabbable>();
    grabbable->GrabPhysics = Orvo::GrabPhysics::Kinematic;
    grabbable->GrabPoints = {&grip};
    go.AddComponent<eng::AudioSource>().Clip = PropsRig::Clip("Bow", 2.25f);
    bow = &go.AddComponent<Orvo::Bow>();
    bow->ArrowKnock = knock;
    bow->ArrowRest = &rest;
    upperLimb->GetGameObject().AddComponent<Orvo::BowArm>().BowItem = bow;
    go.SetActive(true);
}

void TestBow::TakeInLeftHand() {
    rig.Step();
    rig.SetGrip(rig.left, 1.0f);
    rig.Step(3);
    // A failed ASSERT returns from this helper alone; the calling test carries on.
    ASSERT_TRUE(grabbable->BeingHeld());
}

// Taken from the bow's origin rather than from knock, which moves back with the draw.
eng::Vec3 TestBow::StringRest() const { return bow->GetTransform().TransformPoint(eng::Vec3::Zero()); }

void TestBow::NockFromString() {
    rig.MoveHand(rig.right, StringRest(), 10);
    ASSERT_TRUE(bow->CanGrabArrow) << "the right hand is at the string";
    rig.SetTrigger(rig.right, 1.0f);
    rig.Step(2);
    ASSERT_NE(bow->GrabbedArrow.Get(), nullptr) << "an arrow drawn from the string";
}

void TestBow::Draw(float metres, int frames) {
    // Measured from the string's rest, not from the hand's present place, so Draw(0.05) after
    // Draw(0.2) eases the string forward.
    rig.MoveHand(rig.right, StringRest() - bow->GetTransform().GetForward() * metres, frames);
}

std::vector<eng::AudioPlayRecord> ClipRecords(const PropsRig& rig, const std::string& clip) {
    std::vector<eng::AudioPlayRecord> out;
    for (const eng::AudioPlayRecord& record : rig.audio->GetRecords()) {
        if (record.Clip == clip) out.push_back(record);
    }
    return out;
}

} // namespace testing_support
