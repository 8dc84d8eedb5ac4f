#pragma once
// Colliders and the grabbable each stands for, kept in the order they were added. One object with
// several colliders has one entry per collider; a collider is a key at most once. Each entry also
// keeps the snap zone its grabbable carries, looked up once when the entry is added, so the
// per-frame validity pass needs no component look-up.

#include "platform/scene/Object.h"

#include <cstddef>
#include <vector>

namespace eng {
class Collider;
}

namespace Orvo {

class Grabbable;
class SnapZone;

struct GrabbableEntry {
    eng::Ref<eng::Collider> Collider;
    eng::Ref<Orvo::Grabbable> Grabbable;
    eng::Ref<Orvo::SnapZone> Zone;  // the grabbable's own snap zone, or none
};

class GrabbableMap {
public:
    using const_iterator = std::vector<GrabbableEntry>::const_iterator;

    bool Contains(const eng::Collider* collider) const;
    // Adds the entry unless the collider is already a key; answers whether it was added.
    bool Add(eng::Collider* collider, Grabbable* grabbable);
    // Removes the collider's entry; answers whether there was one.
    bool Remove(const eng::Collider* collider);
    // Removes the first entry, in order, whose grabbable is `grabbable`.
    bool RemoveFirstOf(const Grabbable* grabbable);
    void Clear() { entries_.clear(); }
    // Keeps only the entries for which keep(entry) is true, in order.
    template <class Keep> void KeepIf(Keep keep) {
        std::erase_if(entries_, [&keep](const GrabbableEntry& e) { return !keep(e); });
    }
    // Keeps only the entries for which keep(entry) is true, in order, and makes `chosen` the kept
    // entries for which choose(entry) is true, in order (its storage is reused): one walk for both.
    template <class Keep, class Choose> void KeepIf(Keep keep, GrabbableMap& chosen, Choose choose) {
        chosen.entries_.clear();
        std::erase_if(entries_, [&](const GrabbableEntry& e) {
            if (!keep(e)) return true;
            if (choose(e)) chosen.entries_.push_back(e);
            return false;
        });
    }

    std::size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

private:
    std::vector<GrabbableEntry> entries_;
};

} // namespace Orvo
