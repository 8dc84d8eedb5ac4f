#pragma once
// The grab room (or another room of grabbables, by its scene name) as its file lays it out, for tests:
// simulated left and right controllers (no headset, so the play space stands raised 1.65 m above the
// camera rig), the resource store on the project's assets, real Bullet physics, frames of exactly
// 1/72 s. Systems a test needs besides (rendering) are added by `before`, which runs before the file
// is loaded. The room's types must be registered first. The room has run its first frame when made.

#include "platform/scene/Scene.h"
#include "platform/xr/simulated/SimulatedDevice.h"

#include <functional>
#include <string>

namespace testing_support {

class GrabRoomRig {
public:
    static constexpr float FrameSeconds = 1.0f / 72.0f;

    explicit GrabRoomRig(const std::function<void(eng::Scene&)>& before = {}, const std::string& room = "grab-room");

    void Step(int frames = 1);
    // Puts a controller at a world position and rotation, through the player's play space as it
    // stands now.
    void PlaceHand(eng::SimulatedDevice& hand, eng::Vec3 world, eng::Quat rotation = eng::Quat::Identity());
    void SetGrip(eng::SimulatedDevice& hand, float value);
    // The component of type T on the object at `path`, or nullptr.
    template <class T> T* Find(const char* path) const {
        eng::GameObject* go = scene.FindByPath(path);
        return go ? go->GetComponent<T>() : nullptr;
    }

    eng::Scene scene;
    eng::SimulatedDevice* left = nullptr;
    eng::SimulatedDevice* right = nullptr;
};

} // namespace testing_support
