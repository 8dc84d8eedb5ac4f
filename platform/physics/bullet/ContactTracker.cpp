#include "platform/physics/bullet/ContactTracker.h"

#include "platform/physics/bullet/BulletMath.h"
#include "platform/physics/bullet/ColliderEntry.h"

namespace eng::bullet {
namespace {
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
}

ContactTracker::ContactTracker() : slots_(256) {}

std::size_t ContactTracker::Home(std::uint64_t lo, std::uint64_t hi) const {
    std::uint64_t h = lo * 0x9E3779B97F4A7C15ull + hi;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return static_cast<std::size_t>(h) & (slots_.size() - 1);
}

std::size_t ContactTracker::Find(std::uint64_t lo, std::uint64_t hi) const {
    for (std::size_t i = Home(lo, hi);; i = (i + 1) & (slots_.size() - 1)) {
        const Pair& p = slots_[i];
        if (p.lo == 0) return kNone;
        if (p.lo == lo && p.hi == hi) return i;
    }
}

std::size_t ContactTracker::Insert(std::uint64_t lo, std::uint64_t hi) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    std::size_t i = Home(lo, hi);
    while (slots_[i].lo != 0) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = Pair{};
    slots_[i].lo = lo;
    slots_[i].hi = hi;
    ++count_;
    return i;
}

void ContactTracker::Grow() {
    std::vector<Pair> old = std::move(slots_);
    slots_.assign(old.size() * 2, Pair{});
    std::vector<std::size_t> touched;
    touched.reserve(touched_.size());
    for (std::size_t slot : touched_) touched.push_back(slot);
    std::vector<std::size_t> moved(old.size(), kNone);
    for (std::size_t s = 0; s < old.size(); ++s) {
        if (old[s].lo == 0) continue;
        std::size_t i = Home(old[s].lo, old[s].hi);
        while (slots_[i].lo != 0) i = (i + 1) & (slots_.size() - 1);
        slots_[i] = old[s];
        moved[s] = i;
    }
    for (std::size_t k = 0; k < touched_.size(); ++k) touched_[k] = moved[touched[k]];
}

void ContactTracker::EraseSlot(std::size_t slot) {
    Pair& gone = slots_[slot];
    --gone.a->livePairs;
    --gone.b->livePairs;
    // Backward-shift deletion keeps every probe sequence unbroken.
    std::size_t hole = slot;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = (hole + 1) & mask; slots_[i].lo != 0; i = (i + 1) & mask) {
        std::size_t home = Home(slots_[i].lo, slots_[i].hi);
        bool movable = hole <= i ? (home <= hole || home > i) : (home <= hole && home > i);
        if (movable) {
            slots_[hole] = slots_[i];
            hole = i;
        }
    }
    slots_[hole] = Pair{};
    --count_;
}

void ContactTracker::BeginStep() {
    ++stamp_;
    records_.clear();
    touched_.clear();
}

void ContactTracker::AddContact(ColliderEntry& x, ColliderEntry& y, bool trigger, btPersistentManifold* manifold,
                                int childX, int childY, bool xIsBody0) {
    bool xLower = x.Id() < y.Id();
    ColliderEntry& a = xLower ? x : y;
    ColliderEntry& b = xLower ? y : x;
    std::size_t slot = Find(a.Id(), b.Id());
    if (slot == kNone) {
        slot = Insert(a.Id(), b.Id());
        Pair& p = slots_[slot];
        p.a = &a;
        p.b = &b;
        p.trigger = trigger;
        p.isNew = true;
        ++a.livePairs;
        ++b.livePairs;
    }
    Pair& p = slots_[slot];
    int record = static_cast<int>(records_.size());
    records_.push_back({manifold, xLower ? childX : childY, xLower ? childY : childX, xLower == xIsBody0, -1});
    if (p.seen != stamp_) {
        p.seen = stamp_;
        p.firstRecord = record;
        touched_.push_back(slot);
    } else {
        records_[static_cast<std::size_t>(p.lastRecord)].next = record;
    }
    p.lastRecord = record;
}

void ContactTracker::FinishStep(std::vector<Event>& events) {
    for (std::size_t slot : touched_) {
        Pair& p = slots_[slot];
        events.push_back({p.isNew ? EventType::Enter : EventType::Stay, p.a, p.b, p.trigger, p.firstRecord});
        p.isNew = false;
    }
    for (std::size_t i = 0; i < slots_.size();) {
        Pair& p = slots_[i];
        if (p.lo == 0 || p.seen == stamp_) {
            ++i;
            continue;
        }
        if (p.entered) events.push_back({EventType::Exit, p.a, p.b, p.trigger, -1});
        EraseSlot(i);  // a later entry may have moved into slot i: look at it again
    }
}

void ContactTracker::MarkEntered(const ColliderEntry& a, const ColliderEntry& b) {
    std::size_t slot = Find(a.Id(), b.Id());
    if (slot != kNone) slots_[slot].entered = true;
}

void ContactTracker::Forget(ColliderEntry& collider, std::vector<Event>& exits) {
    if (collider.livePairs == 0) return;
    for (std::size_t i = 0; i < slots_.size() && collider.livePairs > 0;) {
        Pair& p = slots_[i];
        if (p.lo == 0 || (p.a != &collider && p.b != &collider)) {
            ++i;
            continue;
        }
        if (p.entered) exits.push_back({EventType::Exit, p.a, p.b, p.trigger, -1});
        EraseSlot(i);
    }
}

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
        total += (aIsBody0 == lowerSide ? normal : -normal) * pt.getAppliedImpulse();
        return true;
    });
    return total;
}

} // namespace eng::bullet
