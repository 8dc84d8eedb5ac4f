/*
 * Builds a complete desktop room in the test's process and steps it at a fixed frame time. The
 * constructor registers types, adds the systems, loads the scene file and runs one frame, so a
 * test starts with a room already under way. Tests then feed input through keys, advance with Step
 * and read transforms through At.
 */
#include "tests/support/DesktopRoom.h"

#include "modules/Modules.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/settings/SettingsStore.h"
#include "platform/xr/XRSystem.h"
#include "platform/xr/simulated/SimulatedXRBackend.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace testing_support {

DesktopRoom::DesktopRoom(const std::string& sceneName, const std::string& settingsFile) : scene(sceneName) {
    RegisterModules(eng::TypeRegistry::Global());
    scene.AddSystem<eng::Application>(/*developmentMode=*/true);
    auto desktop = std::make_unique<eng::ScriptedDesktopInput>();
    // Taken before the move below empties desktop; the scene's input system owns the object from
    // then on.
    keys = desktop.get();
    scene.AddSystem<eng::DesktopInput>(std::move(desktop));
    scene.AddSystem<eng::XRSystem>(std::make_unique<eng::SimulatedXRBackend>());
    scene.AddSystem(std::make_shared<eng::SettingsStore>(settingsFile));
    const auto assets = eng::ResourceStore::DefaultAssetsRoot();
    auto& resources = scene.AddSystem(std::make_shared<eng::ResourceStore>(assets));
    eng::SceneLoader(eng::TypeRegistry::Global(), &resources).LoadFile(scene, assets / "scenes" / (sceneName + ".json"));
    Step();
}

void DesktopRoom::Step(int frames) {
    for (int i = 0; i < frames; ++i) scene.Step(FrameSeconds);
}

eng::Transform& DesktopRoom::At(const std::string& path) const {
    eng::GameObject* object = scene.FindByPath(path);
    if (!object) {
        // The failure records the path in the test's result; the throw is needed because there is
        // no object to return a reference to.
        ADD_FAILURE() << "no object at " << path;
        throw std::runtime_error("no object at " + path);
    }
    return object->GetTransform();
}

} // namespace testing_support
