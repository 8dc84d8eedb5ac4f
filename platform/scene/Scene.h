#pragma once
// A scene: its objects, its systems, its time and the frame loop that drives them.
//
// One frame (Step): (1) start pending components; (2) the fixed steps that are due, each running
// FixedUpdate, the systems' fixed step (physics and its callbacks) and routines waiting for it;
// (3) the systems' polls; (4) Update; (5) routines waiting for the next frame, seconds or a
// condition; (6) LateUpdate; (7) the systems' rendering; (8) routines waiting for the end of the
// frame; (9) deferred destruction. Within a phase, components run by their class's update band
// (UpdateBand.h), then in creation order.

#include "platform/core/ListenerList.h"
#include "platform/scene/Clock.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/RoutineScheduler.h"
#include "platform/scene/SceneSystem.h"
#include "platform/scene/ServiceRegistry.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeKey.h"

#include <array>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Scene {
public:
    // A holder scene keeps objects that are never awoken nor updated (the resource store's templates)
    // and never becomes the active scene.
    enum class Role { Live, Holder };
    explicit Scene(std::string name = "Scene", Role role = Role::Live);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene that behaviours reach through static look-ups: the last one made that still exists.
    static Scene* Active();

    const std::string& GetName() const { return name_; }

    GameObject& CreateObject(std::string name, Transform* parent = nullptr);

    // Destroys a GameObject (with its children) or a component at the end of the frame, or after
    // `delaySeconds` of game time.
    void Destroy(Object* target, float delaySeconds = 0.0f);
    // Destroys at once; handles read null on return.
    void DestroyImmediate(Object* target);

    // First object active in the hierarchy with this name; a name with '/' is a path from a root.
    GameObject* Find(std::string_view name) const;
    // Object by its path from a root ("Room/Board/Button"), inactive objects included.
    GameObject* FindByPath(std::string_view path) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // Root objects in child order.
    const std::vector<Transform*>& GetRoots() const { return roots_; }
    std::size_t ObjectCount() const { return liveObjects_; }

    // Grows whenever the scene's structure may have changed: an object made or destroyed, a transform
    // re-parented or moved among its siblings, a component added, removed, replaced or switched on or
    // off (SetEnabled), an object switched on or off (SetActive). It does not grow when a pose, a
    // name or a field changes. A destruction counts when it starts (look-ups stop finding what it
    // destroys) and again once it is complete (after the OnDisable and OnDestroy calls it makes), so
    // whatever a cache remembered while the version stayed the same is still alive. Caches built
    // from a hierarchy (the UI's ray casts and layout) keep it and trust what they remember while it
    // is the same.
    std::uint64_t GetHierarchyVersion() const { return hierarchyVersion_; }

    // Runs one frame of `frameSeconds` (unscaled).
    void Step(float frameSeconds);

    Clock& GetClock() { return clock_; }
    const Clock& GetClock() const { return clock_; }
    RoutineScheduler& GetRoutines() { return routines_; }

    template <class T, class... Args> T& AddSystem(Args&&... args) {
        return AddSystem(std::make_shared<T>(std::forward<Args>(args)...));
    }
    template <class T> T& AddSystem(std::shared_ptr<T> system) {
        T& ref = *system;
        SceneSystem* hooks = nullptr;
        if constexpr (std::is_base_of_v<SceneSystem, T>) hooks = system.get();
        systems_.push_back({TypeKeyOf<T>(), std::static_pointer_cast<void>(std::move(system)), hooks});
        return ref;
    }
    // The system of exactly this type, or nullptr.
    template <class T> T* GetSystem() const {
        for (const auto& s : systems_) {
            if (s.type == TypeKeyOf<T>()) return static_cast<T*>(s.object.get());
        }
        return nullptr;
    }

    // The scene's services (ServiceRegistry.h): what its behaviours share, made on first use or
    // provided by a component, gone with the scene.
    ServiceRegistry& GetServices() { return services_; }

    // Scene-loaded notification: listeners run when the loader has made and awoken every object.
    using LoadedListeners = ListenerList<Scene&>;
    LoadedListeners::Token AddLoadedListener(LoadedListeners::Handler listener) { return loadedListeners_.Add(std::move(listener)); }
    void RemoveLoadedListener(LoadedListeners::Token token) { loadedListeners_.Remove(token); }
    void NotifyLoaded() { loadedListeners_.Invoke(*this); }

    // How many components take part in a frame phase (enabled or not), for diagnostics.
    std::size_t GetPhaseMemberCount(FramePhase phase) const { return phases_[static_cast<int>(phase)].GetMemberCount(); }

    // While a construction scope is open, new components are not awoken; closing the outermost scope
    // awakens every object made in it, in creation order. Loaders and instantiation use it so that
    // Awake sees a complete hierarchy with its settings applied.
    class ConstructionScope {
    public:
        explicit ConstructionScope(Scene& scene);
        ~ConstructionScope();
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;

    private:
        Scene& scene_;
    };
    bool IsConstructing() const { return constructionDepth_ > 0; }
    Role GetRole() const { return role_; }

private:
    friend class Component;
    friend class GameObject;
    friend class Transform;

    class PhaseList {
    public:
        explicit PhaseList(FramePhase phase) : phase_(static_cast<int>(phase)) {}
        void Add(Component& c);
        void Remove(Component& c);
        template <class F> void Run(F&& call);
        std::size_t GetMemberCount() const { return members_; }

    private:
        void Compact();
        // One list per update band, run in band order; each in creation order, null where removed.
        std::array<std::vector<Component*>, UpdateBandCount> bands_;
        std::size_t members_ = 0;
        int phase_;
        int running_ = 0;
        bool dirty_ = false;
    };

    struct SystemEntry {
        TypeKey type;
        std::shared_ptr<void> object;
        SceneSystem* hooks;
    };
    struct DelayedDestroy {
        Ref<Object> target;
        double time;
    };

    void Register(Component& c);
    void Unregister(Component& c);
    void QueueStart(Component& c);
    void RunStarts();
    void RunFixedSteps();
    void DestroyNow(GameObject& go);
    void DestroyNow(Component& c);
    // Stops the component's routines and delivers OnDisable and OnDestroy as they are due.
    void ShutDown(Component& c);
    void ReleaseObject(GameObject& go);
    void CompactObjects();
    void AwakenPending();
    void AddRoot(Transform& t);
    void RemoveRoot(Transform& t);
    void MarkHierarchyChanged() { ++hierarchyVersion_; }

    std::string name_;
    Role role_;
    Clock clock_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null where destroyed
    std::size_t liveObjects_ = 0;
    std::size_t deadSlots_ = 0;
    std::uint64_t hierarchyVersion_ = 0;
    std::vector<Transform*> roots_;
    std::array<PhaseList, FramePhaseCount> phases_{PhaseList(FramePhase::Update), PhaseList(FramePhase::FixedUpdate),
                                                   PhaseList(FramePhase::LateUpdate)};
    std::vector<Component*> startQueue_;
    std::vector<SystemEntry> systems_;
    ServiceRegistry services_{*this};
    std::vector<Ref<Object>> pendingDestroy_;
    std::vector<DelayedDestroy> delayedDestroy_;
    LoadedListeners loadedListeners_;
    int constructionDepth_ = 0;
    std::vector<Ref<GameObject>> constructed_;
    Scene* previousActive_ = nullptr;
};

template <class T> T* Scene::FindObjectOfType(bool includeInactive) const {
    for (const auto& go : objects_) {
        if (!go || go->IsBeingDestroyed() || (!includeInactive && !go->GetActiveInHierarchy())) continue;
        if (T* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T> std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& go : objects_) {
        if (!go || go->IsBeingDestroyed() || (!includeInactive && !go->GetActiveInHierarchy())) continue;
        for (T* t : go->GetComponents<T>()) out.push_back(t);
    }
    return out;
}

template <class T> T* ServiceRegistry::Get() {
    if (T* known = Find<T>()) return known;
    if (!CanMake()) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) {
        const Entry* entry = FindEntry(TypeKeyOf<T>());
        if (entry && entry->missingAt == scene_.GetHierarchyVersion()) return nullptr;
        T* service = scene_.FindObjectOfType<T>();
        if constexpr (requires(Scene& scene) {
                          { T::MakeService(scene) } -> std::convertible_to<T*>;
                      }) {
            if (!service) service = T::MakeService(scene_);
        }
        if (!service) {
            EntryFor(TypeKeyOf<T>()).missingAt = scene_.GetHierarchyVersion();
            return nullptr;
        }
        Record(TypeKeyOf<T>(), *service, false);
        return service;
    } else {
        std::shared_ptr<T> made = std::make_shared<T>();
        EntryFor(TypeKeyOf<T>()).owned = made;
        return made.get();
    }
}

} // namespace eng
