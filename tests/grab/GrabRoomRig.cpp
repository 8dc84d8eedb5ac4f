/*
 * Builds a playable room from its scene file and drives it with two simulated controllers. The XR
 * system, the caller's systems and the resource store are added before the file is loaded, so they
 * are in place for the objects it creates. The hand methods only write to a device; the tests then
 * step the scene to let the room respond.
 */
#include "tests/grab/GrabRoomRig.h"

#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/scene/Transform.h"
#include "platform/xr/XRSystem.h"
#include "platform/xr/simulated/SimulatedXRBackend.h"

#include <filesystem>

namespace testing_support {

GrabRoomRig::GrabRoomRig(const std::function<void(eng::Scene&)>& before, const std::string& room) : scene(room) {
    auto xr = std::make_unique<eng::SimulatedXRBackend>();
    // Taken before the backend is handed over; moving the unique_ptr does not move the backend
    // itself.
    left = &xr->AddController(eng::InputDeviceCharacteristics::Left, "Oculus Touch Controller", "Oculus");
    right = &xr->AddController(eng::InputDeviceCharacteristics::Right, "Oculus Touch Controller", "Oculus");
    left->Connect();
    right->Connect();
    scene.AddSystem<eng::XRSystem>(std::move(xr));
    if (before) before(scene);
    const std::filesystem::path assets = eng::ResourceStore::DefaultAssetsRoot();
    auto& resources = scene.AddSystem(std::make_shared<eng::ResourceStore>(assets));
    eng::SceneLoader(eng::TypeRegistry::Global(), &resources).LoadFile(scene, assets / "scenes" / (room + ".json"));
    Step();  // the rig stands where it will: hands are placed through its play space
}

void GrabRoomRig::Step(int frames) {
    for (int i = 0; i < frames; ++i) scene.Step(FrameSeconds);
}

void GrabRoomRig::PlaceHand(eng::SimulatedDevice& hand, eng::Vec3 world, eng::Quat rotation) {
    const eng::Transform& space = scene.FindByPath("Player/PlayerCapsule/CameraRig/TrackingSpace")->GetTransform();
    // World rotation is undone by the space's own: in a space turned 90 degrees, an unrotated hand
    // gets a local turn of -90.
    hand.SetPose(space.InverseTransformPoint(world), eng::Quat::Inverse(space.GetRotation()) * rotation);
}

void GrabRoomRig::SetGrip(eng::SimulatedDevice& hand, float value) { hand.SetFeature(eng::XRFeature::Grip, value); }

} // namespace testing_support
