#pragma once
// Templates and other assets by name from the assets folder. Templates and models are loaded on first
// use into a holder scene of their own, where they are never awoken nor updated; instantiate them to
// use them. Other assets (materials, textures, model data) are loaded once per name and shared by
// every user.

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
    // The root object of the model assets/models/<name>.glb (or .gltf), built by the registry's model
    // builder, or nullptr with the reason in `error`.
    GameObject* LoadModel(std::string_view name, std::string& error);
    // The same, writing the reason to the log as a warning.
    GameObject* GetModel(std::string_view name);
    // The file of the model `name`: assets/models/<name>.glb, else <name>.gltf; empty when there is
    // neither. A model name is a plain file name, or several joined by '/' for a model in a folder
    // below assets/models ("controllers/oculus-touch/left").
    std::filesystem::path FindModelFile(std::string_view name) const;

    // The asset assets/<folder>/<name><extension>, made from that file by `load` on first use and
    // shared after. Throws FieldError when the name is not a plain file name (or several joined by '/'
    // for a file in a folder below `folder`), there is no such file,
    // or `load` throws it.
    template <class T>
    std::shared_ptr<T> GetShared(std::string_view folder, std::string_view name, std::string_view extension,
                                 const std::function<std::shared_ptr<T>(const std::filesystem::path&)>& load) {
        return std::static_pointer_cast<T>(GetSharedAsset(
            folder, name, extension, [&load](const std::filesystem::path& file) { return std::shared_ptr<void>(load(file)); }));
    }

    // An asset made by `make` on first use of `key` and shared after (assets made from other assets:
    // a key names what it is, "animated model/RightHand", apart from the files' "<folder>/<name>").
    template <class T>
    std::shared_ptr<T> GetCached(const std::string& key, const std::function<std::shared_ptr<T>()>& make) {
        if (auto it = shared_.find(key); it != shared_.end()) return std::static_pointer_cast<T>(it->second);
        std::shared_ptr<T> asset = make();
        shared_.emplace(key, asset);
        return asset;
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
    std::unordered_map<std::string, Ref<GameObject>> cache_;   // templates by name
    std::unordered_map<std::string, Ref<GameObject>> models_;  // models by name
    std::vector<std::string> loading_;  // the templates being built, outermost first
    std::unordered_map<std::string, std::shared_ptr<void>> shared_;  // by "<folder>/<name>"
};

} // namespace eng
