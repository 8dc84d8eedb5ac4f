#pragma once
// The enabled drawables of one scene, one list per kind: mesh renderers, lines, particles, lights,
// cameras, UI canvases, and whatever a later feature draws. A drawable joins its list in OnEnable
// and leaves it in OnDisable (a class that overrides them calls the base); the render features read
// the lists each frame instead of walking the scene.
//
// The registry belongs to the scene (it is found or made on first use, so a drawable may be enabled
// before any render system exists) and outlives every object of it: the scene destroys its objects
// before its systems. A render system keeps no drawable from one frame to the next, so it may go
// away at any time. Lists keep the order in which their members joined; leaving costs O(1) and the
// list closes its gaps the next time it is read.
//
//   void Light::OnEnable() { DrawableRegistry::Join(*this, registrySlot_); }
//   void Light::OnDisable() { DrawableRegistry::Leave(*this, registrySlot_); }
//   for (Light* light : DrawableRegistry::Of(scene).Get<Light>()) ...

#include <memory>
#include <span>
#include <typeindex>
#include <utility>
#include <vector>

namespace eng {

class Scene;

class DrawableRegistry {
public:
    // The scene's registry, made on first use.
    static DrawableRegistry& Of(Scene& scene);
    // The scene's registry, or nullptr while no drawable has joined one.
    static DrawableRegistry* Find(const Scene& scene);

    // A component's joining and leaving the list of its own kind in its scene's registry.
    template <class T> static void Join(T& component, int& slot) { Of(component.GetScene()).Add(component, slot); }
    template <class T> static void Leave(T& component, int& slot) {
        if (slot >= 0) Of(component.GetScene()).template Remove<T>(slot);
    }

    // Adds `item` to the list of kind T; `slot` is the item's own place holder (-1 while not listed).
    template <class T> void Add(T& item, int& slot) {
        if (slot >= 0) return;
        TypedList<T>& list = ListOf<T>();
        slot = static_cast<int>(list.Items.size());
        list.Items.push_back(&item);
        list.Slots.push_back(&slot);
    }
    template <class T> void Remove(int& slot) {
        if (slot < 0) return;
        TypedList<T>& list = ListOf<T>();
        list.Items[static_cast<std::size_t>(slot)] = nullptr;
        list.Slots[static_cast<std::size_t>(slot)] = nullptr;
        list.Gaps = true;
        slot = -1;
    }
    // The listed items of kind T, in the order they joined; valid until the next Add.
    template <class T> std::span<T* const> Get() {
        TypedList<T>& list = ListOf<T>();
        if (list.Gaps) list.Compact();
        return list.Items;
    }

private:
    struct ListBase {
        virtual ~ListBase() = default;
    };
    template <class T> struct TypedList final : ListBase {
        std::vector<T*> Items;
        std::vector<int*> Slots;  // where each item keeps its index
        bool Gaps = false;

        void Compact() {
            std::size_t kept = 0;
            for (std::size_t i = 0; i < Items.size(); ++i) {
                if (!Items[i]) continue;
                Items[kept] = Items[i];
                Slots[kept] = Slots[i];
                *Slots[kept] = static_cast<int>(kept);
                ++kept;
            }
            Items.resize(kept);
            Slots.resize(kept);
            Gaps = false;
        }
    };

    template <class T> TypedList<T>& ListOf() {
        const std::type_index type = typeid(T);
        for (auto& [key, list] : lists_) {
            if (key == type) return static_cast<TypedList<T>&>(*list);
        }
        lists_.emplace_back(type, std::make_unique<TypedList<T>>());
        return static_cast<TypedList<T>&>(*lists_.back().second);
    }

    std::vector<std::pair<std::type_index, std::unique_ptr<ListBase>>> lists_;
};

} // namespace eng
