/*
 * Keeps one entry per type key in a flat list, searched linearly and extended on demand.
 */
#include "platform/scene/ServiceRegistry.h"

#include "platform/scene/Scene.h"

#include <algorithm>

namespace eng {

const ServiceRegistry::Entry* ServiceRegistry::FindEntry(TypeKey key) const {
    auto it = std::find_if(entries_.begin(), entries_.end(), [key](const Entry& e) { return e.key == key; });
    return it == entries_.end() ? nullptr : &*it;
}

ServiceRegistry::Entry& ServiceRegistry::EntryFor(TypeKey key) {
    // Turns the const result into an index to reach the mutable entry.
    if (const Entry* found = FindEntry(key)) return entries_[static_cast<std::size_t>(found - entries_.data())];
    return entries_.emplace_back(Entry{key, nullptr, nullptr});
}

bool ServiceRegistry::Record(TypeKey key, Component& service, bool replace) {
    Entry& entry = EntryFor(key);
    // The first living component wins unless replace is set; a destroyed one reads null and gives
    // way.
    if (Component* recorded = entry.component.Get(); recorded && recorded != &service && !replace) return false;
    entry.component = &service;
    // Forgets an earlier failed look-up.
    entry.missingAt = ~std::uint64_t{0};
    return true;
}

bool ServiceRegistry::CanMake() const { return !closed_ && scene_.GetRole() == Scene::Role::Live; }

} // namespace eng
