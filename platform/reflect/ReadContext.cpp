/*
 * Holds the state of one file while it is read and turns bad values into errors that name the
 * file, object and field. Reference lookups are queued during building and run afterwards, each
 * under the location it was queued at. Templates and models come from the resource store, whose
 * error texts become FieldErrors so that they gain a location too.
 */
#include "platform/reflect/ReadContext.h"

#include "platform/reflect/ResourceStore.h"
#include "platform/scene/Scene.h"

namespace eng {

ReadContext::ReadContext(Scene& scene, const TypeRegistry& registry, ResourceStore* resources, std::string file)
    : scene_(scene), registry_(registry), resources_(resources), file_(std::move(file)) {}

void ReadContext::Fail(const std::string& reason) const {
    std::string where = file_;
    if (!objectPath_.empty()) where += ": " + objectPath_;
    if (!field_.empty()) where += ": " + field_;
    throw SceneFileError(where + ": " + reason);
}

// Copies the location, because the reader has moved on by the time the step runs.
void ReadContext::Defer(std::function<void()> step) { deferred_.push_back({std::move(step), objectPath_, field_}); }

void ReadContext::RunDeferred() {
    // Resolution never adds more deferred steps.
    auto steps = std::move(deferred_);
    deferred_.clear();
    // The first failing step ends the run, and the steps after it are dropped.
    for (auto& d : steps) {
        SetLocation(d.objectPath, d.field);
        try {
            d.step();
        } catch (const FieldError& e) {
            Fail(e.what());
        }
    }
}

GameObject* ReadContext::ResolvePath(const std::string& path) const {
    // Template paths leave out the root's own name: a child of the root is "Lamp", not
    // "Desk/Lamp".
    if (relativeRoot_) {
        if (path.empty() || path == ".") return relativeRoot_;
        Transform* t = relativeRoot_->GetTransform().Find(path);
        return t ? &t->GetGameObject() : nullptr;
    }
    return scene_.FindByPath(path);
}

GameObject* ReadContext::ResolveTemplate(const std::string& name) const {
    if (!resources_) throw FieldError("no resource store to load template \"" + name + "\" from");
    std::string error;
    GameObject* root = resources_->LoadTemplate(name, error);
    if (!root) throw FieldError(error);
    return root;
}

GameObject* ReadContext::ResolveModel(const std::string& name) const {
    if (!resources_) throw FieldError("no resource store to load model \"" + name + "\" from");
    std::string error;
    GameObject* root = resources_->LoadModel(name, error);
    if (!root) throw FieldError(error);
    return root;
}

} // namespace eng
