/*
 * Turns the contact manifolds of a step into enter, stay and exit calls on components. Collect
 * reports touching collider pairs to the tracker, which answers with the events that DeliverAll
 * then sends; DeliverExits sends at once the exits of a single collider. Both go through Deliver,
 * which drops pairs with a dead side, and then SendToBoth, which decides which side hears.
 * Callbacks may take colliders out at any point, so liveness is tested again between calls rather
 * than once up front.
 */
#include "platform/physics/bullet/ContactDelivery.h"

#include "platform/physics/Collider.h"
#include "platform/physics/bullet/BodyEntry.h"
#include "platform/physics/bullet/ColliderEntry.h"
#include "platform/physics/bullet/EngineDynamicsWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

#include <algorithm>

namespace eng::bullet {
namespace {

using Type = ContactTracker::EventType;

// An object that is being destroyed or deactivated hears nothing, whatever order its components
// leave in.
template <class F> void SendTo(GameObject& go, F&& call) {
    if (go.IsBeingDestroyed() || !go.GetActiveInHierarchy()) return;
    const auto& list = go.GetComponentList();
    // Goes by index and reads the size again each turn, because a callback may add components and
    // an iterator would not survive that.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i].get();
        if (c->IsActiveAndEnabled()) call(*c);
    }
}

// The collider's own object, then its body's object when that is another one.
template <class F> void SendToSide(const ColliderEntry& side, F&& call) {
    GameObject& own = side.gameObject;
    SendTo(own, call);
    // Tested after the collider's own object has been called: if that call took the collider out,
    // the body's object is not told.
    if (side.body && side.link.alive) {
        GameObject& bodyObject = side.body->gameObject;
        if (&bodyObject != &own) SendTo(bodyObject, call);
    }
}

// Without a body only kinematic motion counts as awake, which the entry's constructor gives to
// character controllers; a static collider never does.
bool Awake(const ColliderEntry& e) {
    if (e.body) return e.body->body && e.body->body->isActive();
    return e.link.ownMotion == Motion::Kinematic;
}

} // namespace

void ContactDelivery::Collect(btCollisionDispatcher& dispatcher, const EngineDynamicsWorld& dynamics) {
    // BeginStep and FinishStep must enclose all reports of the step, since the tracker works out
    // the events from what it was told between them.
    tracker_.BeginStep();
    events_.clear();
    dynamics.ListPredictive(predictive_);
    btPersistentManifold** manifolds = dispatcher.getInternalManifoldPointer();
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = manifolds[i];
        int points = m->getNumContacts();
        if (points == 0) continue;
        // When both objects sleep and the tracker keeps the pair, its points are not read again;
        // otherwise the manifold takes the full path below.
        if (!m->getBody0()->isActive() && !m->getBody1()->isActive() && tracker_.KeepSleepingPair(*m, i)) continue;
        // The binary search relies on ListPredictive giving the manifolds in pointer order.
        if (!predictive_.empty() && std::binary_search(predictive_.begin(), predictive_.end(), m)) continue;
        const ObjectLink* l0 = ObjectLink::Of(m->getBody0());
        const ObjectLink* l1 = ObjectLink::Of(m->getBody1());
        if (!l0 || !l1 || !l0->alive || !l1->alive) continue;
        bool trigger = l0->trigger || l1->trigger;
        if (l0->single && l1->single) {
            if (trigger) {
                bool overlapping = false;
                // Bullet also keeps points that are still slightly apart, so a trigger needs one
                // at zero or less: distances 0.01 and 0.004 give no contact, 0.01 and -0.002 do.
                // Solid pairs count with any point.
                for (int k = 0; k < points && !overlapping; ++k) overlapping = m->getContactPoint(k).getDistance() <= 0.0f;
                if (!overlapping) continue;
            }
            tracker_.AddContact({l0->single, -1}, {l1->single, -1}, trigger, m, true, i);
            continue;
        }
        // A compound body: its child manifolds hold the points of one child pair each.
        ColliderEntry* lastA = nullptr;
        // Only repeats in a row are skipped. Points on children A, A, B against one collider give
        // two reports, but A, B, A gives three, so the tracker must accept the same pair more than
        // once.
        ColliderEntry* lastB = nullptr;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (trigger && pt.getDistance() > 0.0f) continue;
            ColliderEntry* a = l0->Resolve(pt.m_index0);
            ColliderEntry* b = l1->Resolve(pt.m_index1);
            if (!a || !b || (a == lastA && b == lastB)) continue;
            lastA = a;
            lastB = b;
            tracker_.AddContact({a, l0->single ? -1 : pt.m_index0}, {b, l1->single ? -1 : pt.m_index1}, trigger, m, true, -1);
        }
    }
    tracker_.FinishStep(events_);
}

// Bullet carries manifold points over from step to step; emptying them leaves Collect only those
// made since. This must not run between the collision pass and Collect, which skips empty
// manifolds and would miss awake trigger pairs. Sleeping pairs keep their points because nothing
// would make them anew.
void ContactDelivery::ForgetTriggerPoints(btCollisionDispatcher& dispatcher) const {
    btPersistentManifold** manifolds = dispatcher.getInternalManifoldPointer();
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = manifolds[i];
        if (m->getNumContacts() == 0) continue;
        const btCollisionObject* b0 = m->getBody0();
        const btCollisionObject* b1 = m->getBody1();
        // The dispatcher's own test: a pair of two sleeping objects is not looked at again. Triggers
        // are the objects without contact response.
        if (!b0->isActive() && !b1->isActive()) continue;
        if (!b0->hasContactResponse() || !b1->hasContactResponse()) m->clearManifold();
    }
}

void ContactDelivery::DeliverAll() {
    for (std::size_t i = 0; i < events_.size(); ++i) Deliver(events_[i]);
}

// Call this while the entry is still marked alive, or Deliver drops its exits. They go to a local
// list, so a removal from inside a callback leaves events_ untouched while DeliverAll walks it.
void ContactDelivery::DeliverExits(ColliderEntry& entry) {
    std::vector<ContactTracker::Event> exits;
    tracker_.Forget(entry, exits);
    for (const auto& event : exits) Deliver(event);
}

void ContactDelivery::Deliver(const ContactTracker::Event& event) {
    ColliderEntry& a = *event.a;
    ColliderEntry& b = *event.b;
    if (!a.link.alive || !b.link.alive) return;
    // A box asleep on a static floor gets no stay calls, while a character standing on that floor
    // does. Enter and exit are sent whether or not anything is awake.
    if (event.type == Type::Stay && !Awake(a) && !Awake(b)) return;
    if (event.trigger) {
        DeliverTrigger(event);
    } else {
        DeliverCollision(event);
    }
}

// Side a hears first, then side b, but b only while both are still in the world: what a's components
// did may have ended the pair (which then ends for a alone). An exit goes to the sides that heard the
// enter.
template <class F> void ContactDelivery::SendToBoth(const ContactTracker::Event& event, F&& sendTo) {
    ColliderEntry& a = *event.a;
    ColliderEntry& b = *event.b;
    auto sendToSide = [&](std::uint8_t side) {
        if (event.type == Type::Exit && !(event.heard & side)) return;
        // Marked before the call, so that if the callback itself ends the pair, this side already
        // counts as having heard the enter and gets the exit.
        if (event.type == Type::Enter) tracker_.MarkEntered(a, b, side);
        sendTo(side == ContactTracker::kSideA);
    };
    // An exit reaches side b even when side a's components took a collider out meanwhile, unless they
    // destroyed b's object outright.
    Ref<GameObject> objectB;
    // Taken before side a is called, so that it can show afterwards whether b's object was
    // destroyed.
    if (event.type == Type::Exit) objectB = &b.gameObject;
    sendToSide(ContactTracker::kSideA);
    if (event.type == Type::Exit ? !objectB : !a.link.alive || !b.link.alive) return;
    sendToSide(ContactTracker::kSideB);
}

void ContactDelivery::DeliverTrigger(const ContactTracker::Event& event) {
    SendToBoth(event, [&](bool sideA) {
        const ColliderEntry& side = sideA ? *event.a : *event.b;
        Collider& other = sideA ? event.b->collider : event.a->collider;
        SendToSide(side, [&](Component& c) {
            // Asked for each component, as an earlier one may have taken the other collider out.
            // Exits pass, since such a removal can be what raised them.
            if (!other.entry_ && event.type != Type::Exit) return;
            switch (event.type) {
            case Type::Enter: c.OnTriggerEnter(other); break;
            case Type::Stay: c.OnTriggerStay(other); break;
            case Type::Exit: c.OnTriggerExit(other); break;
            }
        });
    });
}

void ContactDelivery::DeliverCollision(const ContactTracker::Event& event) {
    auto velocity = [](const ColliderEntry& e) { return e.body ? e.body->preStepVelocity : Vec3::Zero(); };
    auto make = [&](const ColliderEntry& self, const ColliderEntry& other, bool lower) {
        Collision c;
        c.this_ = &self.collider;
        c.other_ = &other.collider;
        c.otherBody_ = other.body ? &other.body->rigidbody : nullptr;
        // Uses the velocities from before the step, as the solver may have changed the current
        // ones. A body falling at -5 onto a static floor sees (0, -5, 0), and the floor's side
        // sees (0, 5, 0).
        c.relativeVelocity_ = velocity(self) - velocity(other);
        // Both sides share the same contact records, and thisIsLower_ tells them apart. A negative
        // firstRecord means there are none, so contacts_ is left unset.
        if (event.firstRecord >= 0) {
            c.contacts_ = &tracker_;
            c.firstRecord_ = event.firstRecord;
            c.thisIsLower_ = lower;
        }
        return c;
    };
    // Both views are built before anyone is called, so what side a's components do to bodies or
    // colliders cannot alter the values side b receives.
    const Collision forA = make(*event.a, *event.b, true);
    const Collision forB = make(*event.b, *event.a, false);
    SendToBoth(event, [&](bool sideA) {
        const Collision& collision = sideA ? forA : forB;
        SendToSide(sideA ? *event.a : *event.b, [&](Component& c) {
            switch (event.type) {
            case Type::Enter: c.OnCollisionEnter(collision); break;
            case Type::Stay: c.OnCollisionStay(collision); break;
            case Type::Exit: c.OnCollisionExit(collision); break;
            }
        });
    });
}

} // namespace eng::bullet
