#pragma once
// Turns the contact manifolds of a step into enter, stay and exit events per collider pair. The live
// pairs sit side by side in one array; an open-addressing table finds a pair by its colliders'
// instance ids, and the place a manifold had in the dispatcher's list last step finds its pair again
// without the table. After the first steps nothing is allocated per step.

#include "platform/physics/Collision.h"

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

namespace eng::bullet {

struct ColliderEntry;

class ContactTracker {
public:
    enum class EventType { Enter, Stay, Exit };
    // Which sides of a pair heard its enter (a bit set): only they hear its exit.
    static constexpr std::uint8_t kSideA = 1;
    static constexpr std::uint8_t kSideB = 2;
    struct Event {
        EventType type;
        ColliderEntry* a;   // the pair's collider with the lower instance id
        ColliderEntry* b;
        bool trigger;
        int firstRecord;    // this step's contacts, -1 for exits
        std::uint8_t heard = 0;  // exits: the sides that heard the enter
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

    // One side of a contact: the collider and the child index that picks its points in the manifold
    // (-1: all).
    struct Side {
        ColliderEntry* collider;
        int child;
    };

    ContactTracker();

    void BeginStep();
    // The two colliders touched in `manifold`. `place` is the manifold's index in the dispatcher's
    // list, or -1 when the manifold holds several pairs.
    void AddContact(Side x, Side y, bool trigger, btPersistentManifold* manifold, bool xIsBody0, int place);
    // The pair that the manifold at `place` alone fed last step goes on, unheard: its objects both
    // sleep, so it neither changed nor stays. False when no pair of those two objects was fed from
    // there; the manifold must then be added as contacts.
    bool KeepSleepingPair(const btPersistentManifold& manifold, int place);
    // Appends this step's events: enters and stays in the order the pairs were first met, then exits.
    void FinishStep(std::vector<Event>& events);
    // Marks a pair's enter as delivered to one side (kSideA or kSideB), so that its end is reported there.
    void MarkEntered(const ColliderEntry& a, const ColliderEntry& b, std::uint8_t side);
    // Drops every pair of a collider that leaves the world; appends exits for those that had entered.
    void Forget(ColliderEntry& collider, std::vector<Event>& exits);

    // Contact points of a pair's records, seen from side a (lowerSide) or b.
    int CountContacts(int firstRecord) const;
    ContactPoint GetContact(int firstRecord, int index, bool lowerSide) const;
    Vec3 TotalImpulse(int firstRecord, bool lowerSide) const;

private:
    struct Pair {
        std::uint64_t lo;   // instance ids of a and b
        std::uint64_t hi;
        ColliderEntry* a;
        ColliderEntry* b;
        std::uint32_t seen; // the step that last touched it
        // The objects of the one manifold that fed it by its place last step (null: fed otherwise).
        const btCollisionObject* object0;
        const btCollisionObject* object1;
        int firstRecord;
        int lastRecord;
        bool trigger;
        std::uint8_t heard;  // the sides its enter was delivered to
        bool isNew;
    };
    struct Slot {
        std::uint64_t lo = 0;   // 0: empty (instance ids start at 1)
        std::uint64_t hi = 0;
        std::size_t pair = 0;   // index in pairs_
    };

    std::size_t Find(std::uint64_t lo, std::uint64_t hi) const;  // slot index or npos
    std::size_t FindPair(std::uint64_t lo, std::uint64_t hi, int place) const;  // index in pairs_ or npos
    void Insert(std::size_t pair);       // puts pairs_[pair] in the table
    void AddPair(const Pair& pair);      // appends a pair and puts it in the table, growing it when half full
    void ErasePair(std::size_t index);
    std::size_t Home(std::uint64_t lo, std::uint64_t hi) const;
    template <class F> void ForEachPoint(int firstRecord, F&& visit) const;

    std::vector<Pair> pairs_;
    std::vector<Slot> slots_;
    std::uint32_t stamp_ = 0;
    std::vector<Record> records_;
    std::vector<std::size_t> touched_;   // pairs first touched this step, in order
    std::vector<std::size_t> byPlace_;   // pair fed by the manifold at each place of the dispatcher's list
};

} // namespace eng::bullet
