#pragma once
// At start, lets the object's collider pass through each listed collider that exists and is enabled.

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <vector>

namespace eng {
class Collider;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class IgnoreColliders : public eng::Component {
public:
    std::vector<eng::Ref<eng::Collider>> CollidersToIgnore;

    void Start() override;

    static void Reflect(eng::TypeBuilder<IgnoreColliders>& t);
};

} // namespace Orvo
