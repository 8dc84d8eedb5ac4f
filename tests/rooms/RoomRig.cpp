/*
 * Builds a scene in a fixed order, systems first and the room's JSON file last, so that whatever
 * the load creates finds the systems in place. Tests then advance it by whole frames and reach its
 * objects by path.
 */
#include "tests/rooms/RoomRig.h"

#include "modules/Modules.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/desktop/ScriptedDesktopInput.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/settings/SettingsStore.h"
#include "platform/xr/XRSystem.h"
#include "platform/xr/simulated/SimulatedXRBackend.h"

#include <filesystem>
#include <stdexcept>

namespace testing_support {

RoomRig::RoomRig(const std::string& room, const Options& options) : scene(room) {
    RegisterModules(eng::TypeRegistry::Global());
    scene.AddSystem<eng::Application>(options.developmentMode);
    // `dir` is declared before `scene`, so it exists by now and is destroyed after it.
    auto& settings = scene.AddSystem(std::make_shared<eng::SettingsStore>(dir.File("settings.db")));
    if (options.storedBefore) options.storedBefore(settings);
    scene.AddSystem<eng::XRSystem>(std::make_unique<eng::SimulatedXRBackend>());
    auto scripted = std::make_unique<eng::ScriptedDesktopInput>();
    // Taken before the move, which leaves `scripted` null; the pointer doesn't own the input.
    desktop = scripted.get();
    scene.AddSystem<eng::DesktopInput>(std::move(scripted));
    // The hook sees the systems added above, but no resource store yet.
    if (options.beforeLoad) options.beforeLoad(scene);
    const std::filesystem::path assets = eng::ResourceStore::DefaultAssetsRoot();
    auto& resources = scene.AddSystem(std::make_shared<eng::ResourceStore>(assets));
    eng::SceneLoader(eng::TypeRegistry::Global(), &resources).LoadFile(scene, assets / "scenes" / (room + ".json"));
}

void RoomRig::Step(int frames) {
    // 36 frames make half a second; zero or fewer run nothing.
    for (int i = 0; i < frames; ++i) scene.Step(FrameSeconds);
}

eng::GameObject& RoomRig::Find(const std::string& path) const {
    eng::GameObject* object = scene.FindByPath(path);
    if (!object) throw std::runtime_error(scene.GetName() + " has no object " + path);
    return *object;
}

} // namespace testing_support
