#pragma once
// A slot in the world (a holster, a shelf spot, a mount) that takes a grabbable dropped into its
// trigger volume, holds it at a fixed pose and scale with its physics, colliders and grab switched
// off, and gives it back when a hand takes it out. Its candidates come from the GrabbablesInTrigger
// on the same object: each frame the nearest acceptable one is ClosestGrabbable, and one let go less
// than MaxDropTime ago is taken.
//
// An object authored as the zone's child in HeldItem is left as it is: it keeps its pose, colliders
// and grab until a hand takes it out; only an object the zone took itself is kept switched off.

#include "grab/GrabEventLists.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
template <class T> class TypeBuilder;
class AudioClip;
class Collider;
class Rigidbody;
} // namespace eng

namespace Orvo {

class Grabbable;
class Grabber;
class GrabbablesInTrigger;
class SnapZoneOffset;

class SnapZone : public eng::Component {
public:
    eng::Ref<Grabbable> HeldItem;      // the object in the zone; may be authored to start with one
    bool CanDropItem = true;           // false: an object taken out comes back once no hand holds it
    bool CanSwapItem = true;           // carried for scenes; the zone does not read it
    float ScaleItem = 1.0f;            // scale of a held object, as a factor of its original scale
    bool DisableColliders = true;
    bool DuplicateItemOnGrab = false;  // taking the object out leaves a copy in the zone
    float MaxDropTime = 0.1f;          // seconds after a drop during which an object here is taken
    std::vector<std::string> OnlyAllowNames;         // when set, a name must contain one of these
    std::vector<std::string> ExcludeTransformNames;  // a name containing one of these is refused
    std::shared_ptr<const eng::AudioClip> SoundOnSnap;
    std::shared_ptr<const eng::AudioClip> SoundOnUnsnap;
    GrabbableEvent OnSnapEvent;
    GrabbableEvent OnDetachEvent;
    eng::Ref<Grabbable> ClosestGrabbable;  // state: the best candidate of this frame

    void Start() override;
    void Update() override;

    // Puts an object into the zone (releasing the one it holds first).
    void GrabGrabbable(Grabbable* grab);
    // Lets the held object go.
    void ReleaseAll();
    // Takes the held object out into the grabber's hand.
    void GrabEquipped(Grabber* grabber);

    static void Reflect(eng::TypeBuilder<SnapZone>& t);

private:
    Grabbable* getClosestGrabbable() const;
    bool acceptsName(const std::string& name) const;
    // Switches the held object's colliders (when asked) and grab off.
    void disableItem(Grabbable& grab);
    void playAtZone(const std::shared_ptr<const eng::AudioClip>& clip) const;

    float scaleTo = 1.0f;
    std::vector<eng::Ref<eng::Collider>> disabledColliders;
    eng::Ref<GrabbablesInTrigger> gZone;
    eng::Ref<eng::Rigidbody> heldItemRigid;
    bool heldItemWasKinematic = false;
    eng::Ref<Grabbable> trackedItem;
    eng::Ref<SnapZoneOffset> offset;
    bool tookHeldItem = false;  // the zone took HeldItem itself (an authored child is left alone)
};

} // namespace Orvo
