/*
 * Each lookup is a linear search over one vector, so its cost grows with the number of entries,
 * and erasing moves the later entries down without changing their order.
 */
#include "grab/GrabbableMap.h"

#include "grab/Grabbable.h"
#include "grab/SnapZone.h"
#include "platform/physics/Collider.h"

#include <algorithm>

namespace Orvo {

bool GrabbableMap::Contains(const eng::Collider* collider) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [collider](const GrabbableEntry& e) { return e.Collider.Get() == collider; });
}

bool GrabbableMap::Add(eng::Collider* collider, Grabbable* grabbable) {
    if (Contains(collider)) return false;
    // The zone is looked up only at this point, so a snap zone component added to the object later
    // does not reach this entry. A null grabbable is accepted and gets no zone.
    entries_.push_back({collider, grabbable, grabbable ? grabbable->GetComponent<SnapZone>() : nullptr});
    return true;
}

bool GrabbableMap::Remove(const eng::Collider* collider) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [collider](const GrabbableEntry& e) { return e.Collider.Get() == collider; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

bool GrabbableMap::RemoveFirstOf(const Grabbable* grabbable) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [grabbable](const GrabbableEntry& e) { return e.Grabbable.Get() == grabbable; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

} // namespace Orvo
