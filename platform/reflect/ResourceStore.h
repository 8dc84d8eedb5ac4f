#pragma once
// Templates and other assets by name from the assets folder. Templates are loaded on first use into
// a holder scene of their own, where they are never awoken nor updated; instantiate them to use them.
// Other assets (materials, textures) are loaded once per name and shared by every user.

#include "platform/json/JsonNode.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

class ResourceStore {
public:
    explicit ResourceStore(std::filesystem::path assetsRoot, const TypeRegistry& registry = TypeRegistry::Global());

    // $VR_ASSETS when set, else the assets folder of the source tree this program was built from.
    static std::filesystem::path DefaultAssetsRoot();

    const std::filesystem::path& GetRoot() const { return root_; }
    // The root object of assets/templates/<name>.json, or nullptr with the reason in `error`.
    GameObject* LoadTemplate(std::string_view name, std::string& error);
    // The same, writing the reason to the log as a warning.
    GameObject* GetTemplate(std::string_view name);

    // The asset assets/<folder>/<name><extension>, made from that file by `load` on first use and
    // shared after. Throws FieldError when the name is not a plain file name, there is no such file,
    // or `load` throws it.
    template <class T>
    std::shared_ptr<T> GetShared(std::string_view folder, std::string_view name, std::string_view extension,
                                 const std::function<std::shared_ptr<T>(const std::filesystem::path&)>& load) {
        return std::static_pointer_cast<T>(GetSharedAsset(
            folder, name, extension, [&load](const std::filesystem::path& file) { return std::shared_ptr<void>(load(file)); }));
    }

    // The JSON text of an asset file, for the loaders given to GetShared: throws FieldError when
    // the file cannot be read or is not valid JSON.
    static JsonNode ReadAssetJson(const std::filesystem::path& file);

private:
    std::shared_ptr<void> GetSharedAsset(std::string_view folder, std::string_view name, std::string_view extension,
                                         const std::function<std::shared_ptr<void>(const std::filesystem::path&)>& load);

    std::filesystem::path root_;
    const TypeRegistry& registry_;
    Scene holder_;
    std::unordered_map<std::string, Ref<GameObject>> cache_;
    std::vector<std::string> loading_;  // the templates being built, outermost first
    std::unordered_map<std::string, std::shared_ptr<void>> shared_;  // by "<folder>/<name>"
};

} // namespace eng
