#pragma once
// Turns the contact manifolds of a step into enter, stay and exit events per collider pair. Pairs live
// in an open-addressing table keyed by the colliders' instance ids; after the first steps nothing is
// allocated per step.

#include "platform/physics/Collision.h"

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

namespace eng::bullet {

struct ColliderEntry;

class ContactTracker {
public:
    enum class EventType { Enter, Stay, Exit };
    struct Event {
        EventType type;
        ColliderEntry* a;   // the pair's collider with the lower instance id
        ColliderEntry* b;
        bool trigger;
        int firstRecord;    // this step's contacts, -1 for exits
    };
    // One manifold's share of a pair's contacts. Only points whose child indices match count
    // (-1 matches any), so a compound body's manifolds split by collider.
    struct Record {
        btPersistentManifold* manifold;
        int childA;
        int childB;
        bool aIsBody0;
        int next;
    };

    ContactTracker();

    void BeginStep();
    // The two colliders touched in `manifold`; childX/childY pick their points (-1: all).
    void AddContact(ColliderEntry& x, ColliderEntry& y, bool trigger, btPersistentManifold* manifold, int childX,
                    int childY, bool xIsBody0);
    // Appends this step's events: enters and stays in the order the pairs were first met, then exits.
    void FinishStep(std::vector<Event>& events);
    // Marks a pair's enter as delivered, so that its end is reported.
    void MarkEntered(const ColliderEntry& a, const ColliderEntry& b);
    // Drops every pair of a collider that leaves the world; appends exits for those that had entered.
    void Forget(ColliderEntry& collider, std::vector<Event>& exits);

    // Contact points of a pair's records, seen from side a (lowerSide) or b.
    int CountContacts(int firstRecord) const;
    ContactPoint GetContact(int firstRecord, int index, bool lowerSide) const;
    Vec3 TotalImpulse(int firstRecord, bool lowerSide) const;

private:
    struct Pair {
        std::uint64_t lo = 0;   // 0: empty slot (instance ids start at 1)
        std::uint64_t hi = 0;
        ColliderEntry* a = nullptr;
        ColliderEntry* b = nullptr;
        std::uint32_t seen = 0;
        int firstRecord = -1;
        int lastRecord = -1;
        bool trigger = false;
        bool entered = false;
        bool isNew = false;
    };

    std::size_t Find(std::uint64_t lo, std::uint64_t hi) const;  // slot index or npos
    std::size_t Insert(std::uint64_t lo, std::uint64_t hi);
    void EraseSlot(std::size_t slot);
    void Grow();
    std::size_t Home(std::uint64_t lo, std::uint64_t hi) const;
    template <class F> void ForEachPoint(int firstRecord, F&& visit) const;

    std::vector<Pair> slots_;
    std::size_t count_ = 0;
    std::uint32_t stamp_ = 0;
    std::vector<Record> records_;
    std::vector<std::size_t> touched_;   // slots first touched this step, in order
};

} // namespace eng::bullet
