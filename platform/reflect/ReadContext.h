#pragma once
// What a field reader needs while a scene or template file is built: the scene, the registry, the
// resource store, and a list of reference resolutions that run once every object of the file exists.

#include "platform/json/JsonNode.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class GameObject;
class Object;
class ResourceStore;
class Scene;
class TypeRegistry;

// A bad value for one field; the loader adds the file, the object path and the field name.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A bad scene or template file. The message names the file, the object path and the field.
class SceneFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ReadContext {
public:
    // With a relativeRoot, paths in the file are relative to it (templates); otherwise they start at
    // the scene's roots.
    ReadContext(Scene& scene, const TypeRegistry& registry, ResourceStore* resources, std::string file);

    Scene& GetScene() const { return scene_; }
    const TypeRegistry& GetRegistry() const { return registry_; }
    ResourceStore* GetResources() const { return resources_; }
    const std::string& GetFile() const { return file_; }
    void SetRelativeRoot(GameObject* root) { relativeRoot_ = root; }

    // Where the reader is, for error messages.
    void SetLocation(std::string objectPath, std::string field) {
        objectPath_ = std::move(objectPath);
        field_ = std::move(field);
    }
    const std::string& GetField() const { return field_; }
    void SetField(std::string field) { field_ = std::move(field); }
    [[noreturn]] void Fail(const std::string& reason) const;

    // Resolves after every object of the file exists; a FieldError thrown by `step` is reported at
    // the location current when Defer was called.
    void Defer(std::function<void()> step);
    void RunDeferred();

    // The object at `path` ("Room/Board"; relative to the template root inside templates, where ""
    // is the root itself), or nullptr.
    GameObject* ResolvePath(const std::string& path) const;
    // The root of the named template from the resource store; throws FieldError when it cannot load.
    GameObject* ResolveTemplate(const std::string& name) const;
    // The root of the named model from the resource store; throws FieldError when it cannot load.
    GameObject* ResolveModel(const std::string& name) const;

private:
    struct Deferred {
        std::function<void()> step;
        std::string objectPath;
        std::string field;
    };

    Scene& scene_;
    const TypeRegistry& registry_;
    ResourceStore* resources_;
    std::string file_;
    GameObject* relativeRoot_ = nullptr;
    std::string objectPath_;
    std::string field_;
    std::vector<Deferred> deferred_;
};

// Maps objects of an original hierarchy to their copies, so references inside a copy point into it.
class RefRemap {
public:
    void Add(const Object* original, Object* copy) { map_[original] = copy; }
    Object* Map(Object* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? original : it->second;
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

struct WriteContext {
    const TypeRegistry& registry;
};

} // namespace eng
