#pragma once
// The trigger volume at a bow's string, on a child of the object that carries the Bow. A free hand
// that enters it may draw an arrow from the string with its trigger; a hand that enters holding an
// arrow nocks it. The hand that holds the bow itself is not a drawing hand and is ignored.

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Collider;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Bow;
class Grabber;

class ArrowGrabArea : public eng::Component {
public:
    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

    static void Reflect(eng::TypeBuilder<ArrowGrabArea>& t);

private:
    // The grabber on `other`'s object that may draw from this bow, or none.
    Grabber* drawingHand(const eng::Collider& other) const;

    eng::Ref<Bow> theBow;
};

} // namespace Orvo
