#pragma once
// Lets a collider stand for another object's Grabbable: a hand that reaches this collider reaches
// ParentGrabbable (a handle on a larger object, say).

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
template <class T> class TypeBuilder;
}

namespace Orvo {

class Grabbable;

class GrabbableChild : public eng::Component {
public:
    eng::Ref<Grabbable> ParentGrabbable;

    static void Reflect(eng::TypeBuilder<GrabbableChild>& t);
};

} // namespace Orvo
