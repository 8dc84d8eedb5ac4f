#pragma once
// A limb of a damageable character that can come off: DoDismemberment shrinks the limb's bone away,
// switches on what shows the wound and, when a hand tore it off, swaps the hand's hold for a
// grabbable copy of the limb. ReverseDismemberment puts the limb back.

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class GameObject;
class Transform;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Grabber;

class DetachableLimb : public eng::Component {
public:
    eng::Ref<eng::Transform> ShrinkBone;
    eng::Ref<eng::GameObject> ReplaceGrabbableWith;  // holds the Grabbable the hand takes instead
    eng::Ref<eng::GameObject> EnableOnDetach;

    void DoDismemberment(Grabber* grabbedBy);
    void ReverseDismemberment();

    static void Reflect(eng::TypeBuilder<DetachableLimb>& t);
};

} // namespace Orvo
