#pragma once
// The services of one scene: what many behaviours in the scene share (an input hub, a UI module, an
// effect, an event hub), found by type through the scene that holds them and gone with it, so two
// scenes in one process never share one. Reached as scene.GetServices().
//
// How a service of type T comes to exist depends on T:
// - A component service (T derives from Component) lives on a scene object like any component. It
//   is the one that offered itself with Provide (a service's Awake does, and goes away when it is
//   refused as a second one) or took the place with Replace, else the first T on an active object
//   in the scene, else the one that `static T* MakeService(eng::Scene&)` makes when T declares it
//   (a hub that puts itself on an object of its own), else there is none. Once it is destroyed,
//   the next Get looks again.
// - Any other type is owned by the registry: made by its default constructor on first use and
//   destroyed with the scene, after the scene's objects, so their OnDisable and OnDestroy may still
//   use it.
// A holder scene (templates, never awoken) makes no service, nor does a scene being unloaded; Find
// never makes one.

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/TypeKey.h"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace eng {

class Scene;

class ServiceRegistry {
public:
    explicit ServiceRegistry(Scene& scene) : scene_(scene) {}
    ServiceRegistry(const ServiceRegistry&) = delete;
    ServiceRegistry& operator=(const ServiceRegistry&) = delete;

    // This scene's T, made when there is none and one can be made (see above); otherwise nullptr.
    // Asking again for a component service that is missing costs a scene search only once the
    // scene's structure has changed.
    template <class T> T* Get();
    // This scene's T if it has one already (provided, found or made earlier); never makes one.
    template <class T> T* Find() const;
    // Offers `service` as this scene's T. False when the scene has another live one, which stays.
    template <class T> bool Provide(T& service) {
        static_assert(std::is_base_of_v<Component, T>, "only a component offers itself as a service");
        return Record(TypeKeyOf<T>(), service, false);
    }
    // Makes `service` this scene's T in place of any other (for a service the last one made wins).
    template <class T> void Replace(T& service) {
        static_assert(std::is_base_of_v<Component, T>, "only a component offers itself as a service");
        Record(TypeKeyOf<T>(), service, true);
    }

private:
    friend class Scene;

    struct Entry {
        TypeKey key;
        Ref<Component> component;     // a component service; reads null once it is destroyed
        std::shared_ptr<void> owned;  // a service the registry owns
        // The scene's hierarchy version when a search last found no component service.
        std::uint64_t missingAt = ~std::uint64_t{0};
    };

    const Entry* FindEntry(TypeKey key) const;
    Entry& EntryFor(TypeKey key);  // found or added
    bool Record(TypeKey key, Component& service, bool replace);
    bool CanMake() const;
    // Called by the scene: Close as it starts unloading, Clear once its objects are gone.
    void Close() { closed_ = true; }
    void Clear() { entries_.clear(); }

    Scene& scene_;
    std::vector<Entry> entries_;
    bool closed_ = false;
};

template <class T> T* ServiceRegistry::Find() const {
    const Entry* entry = FindEntry(TypeKeyOf<T>());
    if (!entry) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) {
        return static_cast<T*>(entry->component.Get());
    } else {
        return static_cast<T*>(entry->owned.get());
    }
}

} // namespace eng

// Get needs Scene, which holds a registry; Scene.h defines it.
#include "platform/scene/Scene.h"
