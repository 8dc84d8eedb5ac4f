/*
 * Builds a scene for prop tests on top of the grab rig and works a bow made in code. The
 * constructor gives the scene a template store and a silent audio device; Place copies templates
 * out of that store and Played filters what the device recorded. TestBow assembles its bow on an
 * inactive object, then drives it through the rig's hands in a fixed order: into the left hand, an
 * arrow nocked with the right, then the draw. The helpers step the shared scene, so game time
 * passes in them.
 */
#include "tests/props/PropRig.h"

#include "input/InputBridge.h"
#include "modules/Modules.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/reflect/Instantiate.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"
#include "props/ArrowGrabArea.h"
#include "props/Bow.h"
#include "props/BowArm.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace testing_support {
namespace {

// Under gravity, once every library's types are registered (before the rig's objects are made).
bool RegisteredWithGravity() {
    RegisterModules(eng::TypeRegistry::Global());
    return true;
}

} // namespace

PropRig::PropRig() : GrabRig(RegisteredWithGravity()) {
    scene->AddSystem(std::make_shared<eng::ResourceStore>(eng::ResourceStore::DefaultAssetsRoot()));
    auto backend = std::make_unique<eng::NullAudioBackend>();
    // The audio system takes over the backend, so this pointer is kept before the move and is
    // valid only as long as that system lives.
    audio = backend.get();
    scene->AddSystem<eng::AudioSystem>(std::move(backend));
}

eng::GameObject& PropRig::Place(const std::string& name, eng::Vec3 position, eng::Quat rotation) {
    eng::GameObject* original = scene->GetSystem<eng::ResourceStore>()->GetTemplate(name);
    if (!original) throw std::runtime_error("no template " + name);
    eng::GameObject* made = eng::Instantiate(*original, *scene, position, rotation);
    if (!made) throw std::runtime_error("template " + name + " did not instantiate");
    return *made;
}

eng::GameObject& PropRig::AddBlock(const std::string& name, eng::Vec3 position, eng::Vec3 size, Body body) {
    eng::GameObject& go = scene->CreateObject(name);
    go.GetTransform().SetPosition(position);
    go.AddComponent<eng::BoxCollider>().Size = size;
    if (body != Body::None) {
        auto& rb = go.AddComponent<eng::Rigidbody>();
        rb.IsKinematic = body == Body::Kinematic;
        rb.UseGravity = false;
    }
    return go;
}

void PropRig::Grab(GrabHand& hand) {
    // A hand that has just been moved gets a frame in its new place before the grip closes.
    // Whether the hold took is left to the caller to check.
    Step();
    SetGrip(hand, 1.0f);
    Step(3);
}

std::vector<eng::AudioPlayRecord> PropRig::Played(const std::string& clip) const {
    std::vector<eng::AudioPlayRecord> out;
    for (const eng::AudioPlayRecord& record : audio->GetRecords()) {
        if (record.Clip == clip) out.push_back(record);
    }
    return out;
}

TestBow::TestBow(PropRig& r, eng::Vec3 gripPosition) : rig(r) {
    eng::Scene& scene = *rig.scene;
    eng::GameObject& go = scene.CreateObject("Bow");
    // Inactive while it is built, so that the components wake with their references to one another
    // set, at SetActive(true) below.
    go.SetActive(false);
    // Puts the grip, not the origin, at gripPosition: for z = 1 the origin goes to 0.83 and the
    // grip, 0.17 ahead of it, to 1.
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
    auto& sound = go.AddComponent<eng::AudioSource>();
    sound.Clip = eng::AudioClip::Create("Bow", 1, 1000, std::vector<float>(2250, 0.25f));
    bow = &go.AddComponent<Orvo::Bow>();
    bow->ArrowKnock = knock;
    bow->ArrowRest = &rest;
    auto& arm = upperLimb->GetGameObject().AddComponent<Orvo::BowArm>();
    arm.BowItem = bow;
    go.SetActive(true);
}

void TestBow::TakeInLeftHand() {
    // The hand is not moved, so the bow must have been built with its grip at the left hand. A
    // failed ASSERT leaves just this helper; the calling test runs on.
    rig.Grab(rig.left);
    ASSERT_TRUE(grabbable->BeingHeld());
}

eng::Vec3 TestBow::StringRest() const { return bow->GetTransform().TransformPoint(eng::Vec3::Zero()); }

void TestBow::NockFromString() {
    rig.MoveHand(rig.right, StringRest(), 10);
    ASSERT_TRUE(bow->CanGrabArrow) << "the right hand is at the string";
    // The trigger is still pulled on return; letting the arrow go is up to the test.
    rig.SetTrigger(rig.right, 1.0f);
    rig.Step(2);
    ASSERT_NE(bow->GrabbedArrow.Get(), nullptr) << "an arrow drawn from the string";
}

void TestBow::Draw(float metres, int frames) {
    // Measured from the string's rest and not from where the hand is: a draw of 0.3 followed by
    // one of 0.1 ends 0.1 m back, not 0.4.
    rig.MoveHand(rig.right, StringRest() - bow->GetTransform().GetForward() * metres, frames);
}

} // namespace testing_support
