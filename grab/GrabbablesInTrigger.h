#pragma once
// The candidate tracker on a grabber (or a snap zone) with its trigger volume. It collects the
// grabbables whose colliders are inside the volume and each frame names the closest one that may be
// grabbed now; it also keeps the objects that a RemoteGrabber offers for pulling from afar and names
// the closest of those, but only while nothing is within reach. Distances are measured from this
// component's object to the candidates' objects.

#include "grab/GrabbableMap.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace eng {
class Collider;
template <class T> class TypeBuilder;
} // namespace eng

namespace Orvo {

class Grabbable;

class GrabbablesInTrigger : public eng::Component {
public:
    static constexpr auto UpdateOrder = eng::UpdateBand::Sensing;  // this frame's candidates when the grabber reads them
    GrabbableMap NearbyGrabbables;   // every collider that entered the volume and has not left
    GrabbableMap ValidGrabbables;    // the nearby entries that may be grabbed now; rebuilt each frame
    eng::Ref<Grabbable> ClosestGrabbable;
    GrabbableMap ValidRemoteGrabbables;  // offered by a RemoteGrabber; not cleaned up each frame
    eng::Ref<Grabbable> ClosestRemoteGrabbable;  // always none while ClosestGrabbable is set
    bool FireGrabbableEvents = true;  // kept for scenes; the tracker itself does not read it

    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

    // Operations a derived tracker may replace.
    // The closest entry to this tracker, the earliest of equal distances; `remoteOnly` also asks for
    // remote grabbing within the object's RemoteGrabDistance.
    virtual Grabbable* GetClosestGrabbable(const GrabbableMap& grabbables, bool remoteOnly);

protected:
    // Whether `grab` may be grabbed now through `col`. Whether its object is an empty snap zone
    // (never a candidate) is kept with the entry and tested in the validity pass.
    bool isValidGrabbale(eng::Collider* col, Grabbable* grab);

public:
    virtual void AddNearbyGrabbable(eng::Collider* col, Grabbable* grabObject);
    virtual void RemoveNearbyGrabbable(eng::Collider* col, Grabbable* grabObject);
    // Removes the first entry of `grabObject` only, whichever collider it has.
    virtual void RemoveNearbyGrabbable(Grabbable* grabObject);
    virtual void AddValidRemoteGrabbable(eng::Collider* col, Grabbable* grabObject);
    virtual void RemoveValidRemoteGrabbable(eng::Collider* col, Grabbable* grabObject);

    static void Reflect(eng::TypeBuilder<GrabbablesInTrigger>& t);

private:
    // The grabbable that `collider` stands for: its own, or its GrabbableChild's parent.
    static Grabbable* grabbableOf(eng::Collider& collider);
    // The validity test past the collider and the component: grabbable now, and last frame's closest
    // candidate still within its break distance of the tracker at `here`.
    static bool stillGrabbable(Grabbable& grab, const Grabbable* previousClosest, eng::Vec3 here);
    // Cleans up NearbyGrabbables, rebuilds ValidGrabbables and answers the closest of them.
    Grabbable* updateCandidates();
};

} // namespace Orvo
