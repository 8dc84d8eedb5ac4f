/*
 * Finds the collider behind a contact or query result; for a compound body the index picks a
 * child, and one out of range falls back to the first.
 */
#include "platform/physics/bullet/ObjectLink.h"

#include "platform/physics/bullet/BodyEntry.h"

namespace eng::bullet {

ColliderEntry* ObjectLink::Resolve(int childIndex) const {
    if (single) return single;
    if (!body || body->children.empty()) return nullptr;
    const auto& children = body->children;
    return childIndex >= 0 && childIndex < static_cast<int>(children.size()) ? children[static_cast<std::size_t>(childIndex)]
                                                                             : children.front();
}

} // namespace eng::bullet
