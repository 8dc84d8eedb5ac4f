#pragma once
// Contact delivery: after each step, reads the dispatcher's manifolds into the contact tracker and
// sends the enter, stay and exit notifications of colliders and triggers to the components of each
// side. The world brackets delivery so that what user code destroys from inside a notification stays
// readable until delivery ends.

#include "platform/physics/bullet/ContactTracker.h"

#include <vector>

namespace eng::bullet {

class EngineDynamicsWorld;

class ContactDelivery {
public:
    // Reads this step's manifolds: the events to deliver replace those of the last step.
    void Collect(btCollisionDispatcher& dispatcher, const EngineDynamicsWorld& dynamics);
    // Empties the manifolds of trigger pairs that the next narrow phase will look at again (one side
    // awake), so that a trigger counts only the overlaps found in that step. Bullet refreshes a kept
    // point from the bodies' new poses and drops it only when it separates along its normal or
    // slides off it, so a collider moved deeper along the normal and out the other side (a hand
    // teleported out of a button) would stay inside for ever; triggers have no response to warm-start.
    void ForgetTriggerPoints(btCollisionDispatcher& dispatcher) const;
    // Sends this step's events, in order.
    void DeliverAll();
    // Sends the exits of the open pairs of a collider that leaves the world.
    void DeliverExits(ColliderEntry& entry);

private:
    void Deliver(const ContactTracker::Event& event);
    void DeliverTrigger(const ContactTracker::Event& event);
    void DeliverCollision(const ContactTracker::Event& event);
    // Calls sendTo(true) for side a, then sendTo(false) for side b, as far as each should hear the event.
    template <class F> void SendToBoth(const ContactTracker::Event& event, F&& sendTo);

    ContactTracker tracker_;
    std::vector<ContactTracker::Event> events_;
    std::vector<const btPersistentManifold*> predictive_;  // this step's continuous-collision manifolds, sorted
};

} // namespace eng::bullet
