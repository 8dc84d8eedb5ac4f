/*
 * Builds the scene the control tests run in and moves it on in frames of fixed length. The
 * constructor adds the resource store, the recording audio device and the sound helper before a
 * test places anything. Tests then place templates, look up their parts, add hands that only the
 * test drives, and step the scene to let physics and scripts react. Sounds are read back from the
 * audio device's records, which the rig does not clear, so counts run from the start of the test.
 */
#include "tests/controls/ControlsRig.h"

#include "grab/Grabbable.h"
#include "grab/Grabber.h"
#include "modules/Modules.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/reflect/Instantiate.h"
#include "platform/scene/Transform.h"
#include "scene/VRUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace testing_support {

ControlsRig::ControlsRig() : scene("controls-test") {
    RegisterModules(eng::TypeRegistry::Global());
    // With the physics step as long as a frame, each Step call advances physics by one step, and
    // tests can count in frames.
    scene.GetClock().FixedDeltaTime = FrameSeconds;
    resources = &scene.AddSystem(std::make_shared<eng::ResourceStore>(eng::ResourceStore::DefaultAssetsRoot()));
    auto backend = std::make_unique<eng::NullAudioBackend>();
    // The plain pointer is taken before ownership moves to the audio system, since the unique_ptr
    // is empty afterwards.
    audio = backend.get();
    scene.AddSystem<eng::AudioSystem>(std::move(backend));
    scene.CreateObject("VRUtils").AddComponent<Orvo::VRUtils>();
}

void ControlsRig::Step(int frames) {
    for (int i = 0; i < frames; ++i) scene.Step(FrameSeconds);
}

// Rounds instead of truncating: 1.5 / 0.02 in floats may fall just under 75, and truncation would
// then lose a frame.
void ControlsRig::StepSeconds(float seconds) { Step(static_cast<int>(std::lround(seconds / FrameSeconds))); }

eng::GameObject& ControlsRig::Place(const std::string& templateName, eng::Vec3 position, eng::Quat rotation) {
    std::string error;
    eng::GameObject* original = resources->LoadTemplate(templateName, error);
    if (!original) throw std::runtime_error(error);
    // The template stays with the store and the test gets a copy, so one test can place the same
    // template several times.
    eng::GameObject* copy = eng::Instantiate(*original, scene, position, rotation);
    if (!copy) throw std::runtime_error("could not place " + templateName);
    return *copy;
}

eng::GameObject& ControlsRig::Part(eng::GameObject& root, const std::string& path) {
    eng::Transform* found = root.GetTransform().Find(path);
    if (!found) throw std::runtime_error(root.GetName() + " has no " + path);
    return found->GetGameObject();
}

Orvo::Grabber& ControlsRig::Hand(const std::string& name, eng::Vec3 at) {
    eng::GameObject& hand = scene.CreateObject(name);
    hand.GetTransform().SetPosition(at);
    auto& volume = hand.AddComponent<eng::SphereCollider>();
    volume.Radius = 0.02f;
    volume.IsTrigger = true;
    hand.AddComponent<eng::Rigidbody>().IsKinematic = true;
    auto& grabber = hand.AddComponent<Orvo::Grabber>();
    grabber.HandSide = Orvo::ControllerHand::None;
    return grabber;
}

void ControlsRig::Hold(Orvo::Grabber& hand, Orvo::Grabbable& item) {
    item.CanBeDropped = false;
    hand.GrabGrabbable(&item);
}

void ControlsRig::Release(Orvo::Grabber& hand) {
    // A hand that holds nothing is left as it is.
    if (Orvo::Grabbable* item = hand.HeldGrabbable.Get()) item->DropItem(&hand);
}

int ControlsRig::Played(const std::string& clip) const {
    int count = 0;
    for (const eng::AudioPlayRecord& r : audio->GetRecords()) count += r.Clip == clip ? 1 : 0;
    return count;
}

std::vector<std::string> ControlsRig::PlayedClips() const {
    std::vector<std::string> clips;
    for (const eng::AudioPlayRecord& r : audio->GetRecords()) clips.push_back(r.Clip);
    return clips;
}

} // namespace testing_support
