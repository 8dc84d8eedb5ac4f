// Scene files, templates and --set overrides through the loader, as the application loads its scene:
// every type the application registers (the module list and its own), a resource store over an assets
// folder that holds the real templates and the input's own. A loading error is the expected outcome of
// most inputs; anything else escaping the loader is a fault.

#include "app/AppTypes.h"
#include "fuzz/FuzzEntries.h"
#include "fuzz/SceneInput.h"
#include "fuzz/ScratchFolder.h"
#include "modules/Modules.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fuzzing {
namespace {

// The assets folder every input loads from: the real templates as they were when the process started,
// and the input's own, written afresh for each input.
class FuzzAssets {
public:
    FuzzAssets() : folder_("scene") {
        RegisterModules(eng::TypeRegistry::Global());
        RegisterAppTypes(eng::TypeRegistry::Global());
        for (const auto& entry : std::filesystem::directory_iterator(eng::ResourceStore::DefaultAssetsRoot() / "templates")) {
            std::ifstream in(entry.path(), std::ios::binary);
            real_.emplace_back(entry.path().filename(), std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }

    const std::filesystem::path& Root() const { return folder_.Path(); }

    void Reset(const SceneInput& input) const {
        folder_.Clear();
        for (const auto& [file, text] : real_) folder_.Write(Root() / "templates" / file, text);
        for (const auto& [name, text] : input.templates) folder_.Write(Root() / "templates" / (name + ".json"), text);
        folder_.Write(SceneFile(), input.scene);
    }

    std::filesystem::path SceneFile() const { return Root() / "scenes" / "fuzz.json"; }

private:
    ScratchFolder folder_;
    std::vector<std::pair<std::filesystem::path, std::string>> real_;  // file name and text
};

} // namespace

void LoadSceneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzAssets assets;
    const SceneInput input = SceneInput::Split({reinterpret_cast<const char*>(data), size});
    assets.Reset(input);

    eng::Scene scene("fuzz");
    auto& resources = scene.AddSystem(std::make_shared<eng::ResourceStore>(assets.Root()));
    try {
        std::vector<eng::SceneOverride> overrides;
        for (const std::string& text : input.overrides) overrides.push_back(eng::SceneOverride::Parse(text));
        eng::SceneLoader(eng::TypeRegistry::Global(), &resources).LoadFile(scene, assets.SceneFile(), overrides);
    } catch (const eng::SceneFileError&) {
        // A clear refusal: what hostile files must get.
    }
}

} // namespace fuzzing
