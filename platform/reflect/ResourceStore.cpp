/*
 * Finds assets by name below one root folder, builds each on first request and keeps the result by
 * name. Templates and models become objects in the holder scene, while other assets are shared
 * pointers in a single table. A lookup tries the table first, then checks the name, then the file,
 * and only then builds. Templates can load other templates through the same store, so the names
 * being built are tracked to stop a cycle.
 */
#include "platform/reflect/ResourceStore.h"

#include "platform/core/Log.h"
#include "platform/reflect/SceneLoader.h"

#include <algorithm>
#include <cstdlib>

namespace eng {
namespace {

// Template names are plain file names: letters, digits, '-', '_', '.', ' ' and no "..".
bool IsPlainName(std::string_view name) {
    // With no separators and no "..", a name stays a file directly inside the folder it is joined
    // to.
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                  c == '.' || c == ' ';
        if (!ok) return false;
    }
    return true;
}

// Model names may reach into folders below assets/models ("controllers/oculus-touch/left"): plain
// names joined by '/'.
bool IsPlainPath(std::string_view name) {
    while (true) {
        const std::size_t slash = name.find('/');
        // Every part must be a plain name, so a leading, trailing or doubled '/' is refused for
        // its empty part. On the last part `slash` is npos and substr takes all that remains.
        if (!IsPlainName(name.substr(0, slash))) return false;
        if (slash == std::string_view::npos) return true;
        name.remove_prefix(slash + 1);
    }
}

} // namespace

// The registry is held by reference and must outlive the store.
ResourceStore::ResourceStore(std::filesystem::path assetsRoot, const TypeRegistry& registry)
    : root_(std::move(assetsRoot)), registry_(registry), holder_("Templates", Scene::Role::Holder) {}

std::filesystem::path ResourceStore::DefaultAssetsRoot() {
    // An empty VR_ASSETS counts as not set.
    if (const char* env = std::getenv("VR_ASSETS"); env && *env) return env;
    return VR_SOURCE_ASSETS_DIR;
}

GameObject* ResourceStore::LoadTemplate(std::string_view name, std::string& error) {
    std::string key(name);
    // An entry counts only while its Ref still holds an object; otherwise the template is built
    // again and the entry replaced.
    if (auto it = cache_.find(key); it != cache_.end() && it->second) return it->second.Get();
    if (!IsPlainName(name)) {
        error = "\"" + key + "\" is not a template name";
        return nullptr;
    }
    // A template enters the cache only when complete, so one met again while it is being built
    // lands here. With Room, Lamp and Bulb in `loading_`, a request for Lamp reports "Lamp -> Bulb
    // -> Lamp".
    if (std::find(loading_.begin(), loading_.end(), key) != loading_.end()) {
        std::string chain;
        for (auto it = std::find(loading_.begin(), loading_.end(), key); it != loading_.end(); ++it) chain += *it + " -> ";
        error = "template \"" + key + "\" refers to itself (" + chain + key + ")";
        return nullptr;
    }
    std::filesystem::path file = root_ / "templates" / (key + ".json");
    if (!std::filesystem::is_regular_file(file)) {
        error = "no template \"" + key + "\": " + file.string() + ": cannot be read";
        return nullptr;
    }
    loading_.push_back(key);
    GameObject* root = nullptr;
    try {
        // The loader gets this store, so templates named inside the file come back to LoadTemplate
        // while `key` is still listed.
        SceneLoader loader(registry_, this);
        root = &loader.BuildTemplate(holder_, SceneLoader::ReadJsonFile(file), file.string());
        cache_[key] = root;
    } catch (const SceneFileError& e) {
        error = e.what();
    }
    loading_.pop_back();
    return root;
}

std::shared_ptr<void> ResourceStore::GetSharedAsset(std::string_view folder, std::string_view name, std::string_view extension,
                                                    const std::function<std::shared_ptr<void>(const std::filesystem::path&)>& load) {
    // Neither the extension nor the asset's type is part of the key, so all requests for one
    // folder and name must agree on both: GetShared casts the stored pointer without a check.
    std::string key = std::string(folder) + "/" + std::string(name);
    if (auto it = shared_.find(key); it != shared_.end()) return it->second;
    if (!IsPlainPath(name)) throw FieldError("\"" + std::string(name) + "\" is not an asset name");
    std::filesystem::path file = root_ / folder / (std::string(name) + std::string(extension));
    if (!std::filesystem::is_regular_file(file)) throw FieldError("no " + key + " asset: " + file.string() + ": cannot be read");
    // When `load` throws, nothing is stored and the next request tries again.
    std::shared_ptr<void> asset = load(file);
    shared_.emplace(std::move(key), asset);
    return asset;
}

JsonNode ResourceStore::ReadAssetJson(const std::filesystem::path& file) {
    try {
        return SceneLoader::ReadJsonFile(file);
    } catch (const SceneFileError& e) {
        // Asset loaders run while a field is being read, where a FieldError is what gets the
        // location added.
        throw FieldError(e.what());
    }
}

GameObject* ResourceStore::GetTemplate(std::string_view name) {
    std::string error;
    GameObject* root = LoadTemplate(name, error);
    if (!root) Log::Error(error);
    return root;
}

std::filesystem::path ResourceStore::FindModelFile(std::string_view name) const {
    if (!IsPlainPath(name)) return {};
    // The order matters: a .glb wins when both files exist.
    for (const char* extension : {".glb", ".gltf"}) {
        std::filesystem::path file = root_ / "models" / (std::string(name) + extension);
        if (std::filesystem::is_regular_file(file)) return file;
    }
    return {};
}

GameObject* ResourceStore::LoadModel(std::string_view name, std::string& error) {
    std::string key(name);
    if (auto it = models_.find(key); it != models_.end() && it->second) return it->second.Get();
    if (!IsPlainPath(name)) {
        error = "\"" + key + "\" is not a model name";
        return nullptr;
    }
    // Model reading is optional: without a builder in the registry, every model not already loaded
    // fails here.
    if (!registry_.GetModelBuilder()) {
        error = "no model \"" + key + "\": this program reads no model files";
        return nullptr;
    }
    if (FindModelFile(name).empty()) {
        error = "no model \"" + key + "\": " + (root_ / "models" / (key + ".glb")).string() + " (or .gltf): cannot be read";
        return nullptr;
    }
    try {
        GameObject& root = registry_.GetModelBuilder()(holder_, name, *this);
        models_[key] = &root;
        return &root;
    } catch (const FieldError& e) {
        error = e.what();
    }
    return nullptr;
}

GameObject* ResourceStore::GetModel(std::string_view name) {
    std::string error;
    GameObject* root = LoadModel(name, error);
    if (!root) Log::Error(error);
    return root;
}

} // namespace eng
