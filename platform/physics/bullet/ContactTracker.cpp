/*
 * Keeps the list of collider pairs in touch from step to step and turns changes in it into enter,
 * stay and exit events. A step runs BeginStep, then AddContact or KeepSleepingPair for each
 * manifold, then FinishStep, which compares each pair's stamp with the current one. Events carry
 * the head of a chain of records, which the contact queries walk until the next BeginStep clears
 * them. Pairs are stored without gaps, so their indices change on erase; the hash table and the
 * place list both lead to them, but only the table is kept exact.
 */
#include "platform/physics/bullet/ContactTracker.h"

#include "platform/physics/bullet/BulletMath.h"
#include "platform/physics/bullet/ColliderEntry.h"

namespace eng::bullet {
namespace {
// Also fills unused entries of byPlace_: as the largest size_t it fails each "index <
// pairs_.size()" test.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
}

// The slot count must stay a power of two, because probing wraps with "& (size - 1)". 256 doubled
// keeps that.
ContactTracker::ContactTracker() : slots_(256) {}

std::size_t ContactTracker::Home(std::uint64_t lo, std::uint64_t hi) const {
    std::uint64_t h = lo * 0x9E3779B97F4A7C15ull + hi;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return static_cast<std::size_t>(h) & (slots_.size() - 1);
}

// Linear probing that ends at the first empty slot. AddPair keeps at least half the slots empty,
// so a search for an absent pair ends too.
std::size_t ContactTracker::Find(std::uint64_t lo, std::uint64_t hi) const {
    for (std::size_t i = Home(lo, hi);; i = (i + 1) & (slots_.size() - 1)) {
        const Slot& s = slots_[i];
        if (s.lo == 0) return kNone;
        if (s.lo == lo && s.hi == hi) return i;
    }
}

// The place is only a hint: the dispatcher's list may have been reordered and ErasePair moves
// pairs, so the ids are checked before the index is believed. On a mismatch the table decides.
std::size_t ContactTracker::FindPair(std::uint64_t lo, std::uint64_t hi, int place) const {
    if (place >= 0 && static_cast<std::size_t>(place) < byPlace_.size()) {
        std::size_t index = byPlace_[static_cast<std::size_t>(place)];
        if (index < pairs_.size() && pairs_[index].lo == lo && pairs_[index].hi == hi) return index;
    }
    std::size_t slot = Find(lo, hi);
    return slot == kNone ? kNone : slots_[slot].pair;
}

void ContactTracker::Insert(std::size_t pair) {
    std::size_t i = Home(pairs_[pair].lo, pairs_[pair].hi);
    while (slots_[i].lo != 0) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = {pairs_[pair].lo, pairs_[pair].hi, pair};
}

void ContactTracker::AddPair(const Pair& pair) {
    pairs_.push_back(pair);
    // With 256 slots the 128th pair still fits (256 <= 256); the 129th gives 258, so the table
    // grows to 512.
    if (pairs_.size() * 2 <= slots_.size()) {
        Insert(pairs_.size() - 1);
        return;
    }
    // Half full: a table twice the size, with every pair (the new one too) put in again.
    slots_.assign(slots_.size() * 2, Slot{});
    for (std::size_t k = 0; k < pairs_.size(); ++k) Insert(k);
}

// Erasing moves the last pair into the freed index, so indices held across this call may name
// another pair. Callers that loop must look at the same index again.
void ContactTracker::ErasePair(std::size_t index) {
    Pair& gone = pairs_[index];
    --gone.a->livePairs;
    --gone.b->livePairs;
    // Backward-shift deletion keeps every probe sequence unbroken.
    std::size_t hole = Find(gone.lo, gone.hi);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = (hole + 1) & mask; slots_[i].lo != 0; i = (i + 1) & mask) {
        std::size_t home = Home(slots_[i].lo, slots_[i].hi);
        // An entry may fill the hole unless its home lies cyclically after the hole and up to i,
        // where a search would start past the hole. With the hole at 5 and i at 7, home 4 moves
        // and home 6 stays; wrapped, with the hole at 254 and i at 1, home 253 moves and home 255
        // stays.
        bool movable = hole <= i ? (home <= hole || home > i) : (home <= hole && home > i);
        if (movable) {
            slots_[hole] = slots_[i];
            hole = i;
        }
    }
    slots_[hole] = Slot{};
    // The last pair takes the freed place.
    if (index + 1 != pairs_.size()) {
        // gone is a reference, so after the copy its ids are those of the moved pair, whose slot
        // still holds the old index.
        gone = pairs_.back();
        slots_[Find(gone.lo, gone.hi)].pair = index;
    }
    pairs_.pop_back();
}

void ContactTracker::BeginStep() {
    ++stamp_;
    records_.clear();
    touched_.clear();
}

void ContactTracker::AddContact(Side x, Side y, bool trigger, btPersistentManifold* manifold, bool xIsBody0, int place) {
    bool xLower = x.collider->id < y.collider->id;
    const Side& a = xLower ? x : y;
    const Side& b = xLower ? y : x;
    const std::uint64_t lo = a.collider->id;
    const std::uint64_t hi = b.collider->id;
    std::size_t index = FindPair(lo, hi, place);
    if (index == kNone) {
        index = pairs_.size();
        // Stamped one step back so that the first-touch branch below also runs for a new pair and
        // starts its record chain.
        AddPair({lo, hi, a.collider, b.collider, stamp_ - 1, nullptr, nullptr, -1, -1, trigger, 0, true});
        ++a.collider->livePairs;
        ++b.collider->livePairs;
    }
    if (place >= 0) {
        if (static_cast<std::size_t>(place) >= byPlace_.size()) byPlace_.resize(static_cast<std::size_t>(place) + 1, kNone);
        byPlace_[static_cast<std::size_t>(place)] = index;
    }
    Pair& p = pairs_[index];
    int record = static_cast<int>(records_.size());
    // Side a is body 0 when both flags agree: if x has the higher id and is body 1, both are
    // false, and a, which is y, is body 0.
    records_.push_back({manifold, a.child, b.child, xLower == xIsBody0, -1});
    if (p.seen != stamp_) {
        p.seen = stamp_;
        p.firstRecord = record;
        p.object0 = place >= 0 ? manifold->getBody0() : nullptr;
        p.object1 = place >= 0 ? manifold->getBody1() : nullptr;
        touched_.push_back(index);
    } else {
        records_[static_cast<std::size_t>(p.lastRecord)].next = record;
        // Fed by more than one record, the pair can't be vouched for by one sleeping manifold, so
        // KeepSleepingPair must refuse it next step.
        p.object0 = p.object1 = nullptr;
    }
    p.lastRecord = record;
}

bool ContactTracker::KeepSleepingPair(const btPersistentManifold& manifold, int place) {
    if (static_cast<std::size_t>(place) >= byPlace_.size()) return false;
    const std::size_t index = byPlace_[static_cast<std::size_t>(place)];
    if (index >= pairs_.size()) return false;
    Pair& p = pairs_[index];
    // The stamp must be exactly the last step's. The objects are compared because the place may
    // now hold another manifold. They stay stored, so a pair can be kept for many steps in a row.
    if (p.seen != stamp_ - 1 || !p.object0 || p.object0 != manifold.getBody0() || p.object1 != manifold.getBody1()) {
        return false;
    }
    p.seen = stamp_;
    return true;
}

void ContactTracker::FinishStep(std::vector<Event>& events) {
    // Runs before the erasing loop, since touched_ holds indices that ErasePair would make stale.
    // A pair kept asleep is not listed there and so sends no stay.
    for (std::size_t index : touched_) {
        Pair& p = pairs_[index];
        events.push_back({p.isNew ? EventType::Enter : EventType::Stay, p.a, p.b, p.trigger, p.firstRecord});
        p.isNew = false;
    }
    for (std::size_t i = 0; i < pairs_.size();) {
        const Pair& p = pairs_[i];
        if (p.seen == stamp_) {
            ++i;
            continue;
        }
        // The event takes its own copy of heard, as the pair is gone by the time the exit is
        // delivered. A pair whose enter reached neither side ends silently.
        if (p.heard) events.push_back({EventType::Exit, p.a, p.b, p.trigger, -1, p.heard});
        ErasePair(i);  // the last pair moved into place i: look at it again
    }
}

void ContactTracker::MarkEntered(const ColliderEntry& a, const ColliderEntry& b, std::uint8_t side) {
    // Ids are looked up in stored order, so a must be the collider with the lower id. A pair
    // already forgotten is passed over.
    std::size_t index = FindPair(a.id, b.id, -1);
    if (index != kNone) pairs_[index].heard |= side;
}

void ContactTracker::Forget(ColliderEntry& collider, std::vector<Event>& exits) {
    // ErasePair lowers livePairs, so the scan stops at the collider's last pair instead of reading
    // the whole array.
    for (std::size_t i = 0; i < pairs_.size() && collider.livePairs > 0;) {
        const Pair& p = pairs_[i];
        if (p.a != &collider && p.b != &collider) {
            ++i;
            continue;
        }
        if (p.heard) exits.push_back({EventType::Exit, p.a, p.b, p.trigger, -1, p.heard});
        ErasePair(i);
    }
}

// Walks the record chain and skips points of other children. A visitor that returns false ends the
// whole walk, not just the current manifold.
template <class F> void ContactTracker::ForEachPoint(int firstRecord, F&& visit) const {
    for (int r = firstRecord; r >= 0; r = records_[static_cast<std::size_t>(r)].next) {
        const Record& rec = records_[static_cast<std::size_t>(r)];
        for (int i = 0, n = rec.manifold->getNumContacts(); i < n; ++i) {
            const btManifoldPoint& pt = rec.manifold->getContactPoint(i);
            int indexA = rec.aIsBody0 ? pt.m_index0 : pt.m_index1;
            int indexB = rec.aIsBody0 ? pt.m_index1 : pt.m_index0;
            if ((rec.childA >= 0 && indexA != rec.childA) || (rec.childB >= 0 && indexB != rec.childB)) continue;
            if (!visit(pt, rec.aIsBody0)) return;
        }
    }
}

int ContactTracker::CountContacts(int firstRecord) const {
    int count = 0;
    ForEachPoint(firstRecord, [&](const btManifoldPoint&, bool) {
        ++count;
        return true;
    });
    return count;
}

// Counts through the chain in the same order as CountContacts. An index out of range returns a
// default ContactPoint.
ContactPoint ContactTracker::GetContact(int firstRecord, int index, bool lowerSide) const {
    ContactPoint out;
    int at = 0;
    ForEachPoint(firstRecord, [&](const btManifoldPoint& pt, bool aIsBody0) {
        if (at++ != index) return true;
        // Bullet's normal points from body 1 towards body 0.
        bool towardsThis = aIsBody0 == lowerSide;
        Vec3 normal = ToVec3(pt.m_normalWorldOnB);
        out.Normal = towardsThis ? normal : -normal;
        out.Point = (ToVec3(pt.getPositionWorldOnA()) + ToVec3(pt.getPositionWorldOnB())) * 0.5f;
        out.Separation = pt.getDistance();
        out.Impulse = pt.getAppliedImpulse();
        return false;
    });
    return out;
}

Vec3 ContactTracker::TotalImpulse(int firstRecord, bool lowerSide) const {
    Vec3 total;
    ForEachPoint(firstRecord, [&](const btManifoldPoint& pt, bool aIsBody0) {
        Vec3 normal = ToVec3(pt.m_normalWorldOnB);
        // Sums normal impulses only; Bullet keeps the friction impulses in separate fields. Each
        // is signed per record, because a may be body 0 in one manifold and body 1 in the next.
        total += (aIsBody0 == lowerSide ? normal : -normal) * pt.getAppliedImpulse();
        return true;
    });
    return total;
}

} // namespace eng::bullet
