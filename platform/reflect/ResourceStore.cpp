#include "platform/reflect/ResourceStore.h"

#include "platform/core/Log.h"
#include "platform/reflect/SceneLoader.h"

#include <cstdlib>

namespace eng {
namespace {

// Template names are plain file names: letters, digits, '-', '_', '.', ' ' and no "..".
bool IsPlainName(std::string_view name) {
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                  c == '.' || c == ' ';
        if (!ok) return false;
    }
    return true;
}

} // namespace

ResourceStore::ResourceStore(std::filesystem::path assetsRoot, const TypeRegistry& registry)
    : root_(std::move(assetsRoot)), registry_(registry), holder_("Templates", Scene::Role::Holder) {}

std::filesystem::path ResourceStore::DefaultAssetsRoot() {
    if (const char* env = std::getenv("VR_ASSETS"); env && *env) return env;
    return VR_SOURCE_ASSETS_DIR;
}

GameObject* ResourceStore::LoadTemplate(std::string_view name, std::string& error) {
    std::string key(name);
    if (auto it = cache_.find(key); it != cache_.end() && it->second) return it->second.Get();
    if (!IsPlainName(name)) {
        error = "\"" + key + "\" is not a template name";
        return nullptr;
    }
    if (loading_.count(key)) {
        error = "template \"" + key + "\" refers to itself";
        return nullptr;
    }
    std::filesystem::path file = root_ / "templates" / (key + ".json");
    loading_.insert(key);
    GameObject* root = nullptr;
    try {
        SceneLoader loader(registry_, this);
        root = &loader.BuildTemplate(holder_, SceneLoader::ReadJsonFile(file), file.string());
        cache_[key] = root;
    } catch (const SceneFileError& e) {
        error = e.what();
    }
    loading_.erase(key);
    return root;
}

GameObject* ResourceStore::GetTemplate(std::string_view name) {
    std::string error;
    GameObject* root = LoadTemplate(name, error);
    if (!root) Log::Warning(error);
    return root;
}

std::shared_ptr<const void> ResourceStore::LoadAsset(std::string_view folder, std::string_view name,
                                                 const std::vector<std::string_view>& extensions, const AssetLoader& load,
                                                 std::string& error) {
    std::string key = std::string(folder) + "/" + std::string(name);
    if (auto it = assets_.find(key); it != assets_.end()) return it->second;
    if (!IsPlainName(name)) {
        error = "\"" + std::string(name) + "\" is not an asset name";
        return nullptr;
    }
    std::string tried;
    for (std::string_view extension : extensions) {
        std::filesystem::path file = root_ / folder / (std::string(name) + std::string(extension));
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            tried += (tried.empty() ? "" : ", ") + std::string(extension);
            continue;
        }
        std::shared_ptr<const void> asset = load(file, error);
        if (asset) assets_[key] = asset;
        return asset;
    }
    error = "no file \"" + std::string(name) + "\" (" + tried + ") in " + (root_ / folder).string();
    return nullptr;
}

} // namespace eng
