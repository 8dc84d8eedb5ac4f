#pragma once
// Templates and other assets by name from the assets folder. Templates are loaded on first use into
// a holder scene of their own, where they are never awoken nor updated; instantiate them to use them.

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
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

    // Another facility's asset (a sound clip) by name: the first of assets/<folder>/<name><extension>
    // that exists, made by `load` on first use and shared after. nullptr with the reason in `error`.
    using AssetLoader = std::function<std::shared_ptr<const void>(const std::filesystem::path& file, std::string& error)>;
    std::shared_ptr<const void> LoadAsset(std::string_view folder, std::string_view name,
                                          const std::vector<std::string_view>& extensions, const AssetLoader& load,
                                          std::string& error);

private:
    std::filesystem::path root_;
    const TypeRegistry& registry_;
    Scene holder_;
    std::unordered_map<std::string, Ref<GameObject>> cache_;
    std::set<std::string> loading_;
    std::unordered_map<std::string, std::shared_ptr<const void>> assets_;  // by "<folder>/<name>"
};

} // namespace eng
