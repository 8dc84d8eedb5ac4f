#pragma once
// What one hold of an object leaves for the next: the contact and jump times run on from hold to
// hold (an object last held without touching anything is firm at once when taken again), and the
// journey length of the latest grab. The grabbable keeps it; each of its holds works on it.

namespace Orvo {

struct HoldRecord {
    float LastContactTime = 0.0f;        // game time of the last held frame that saw a touching collider
    float SecondsWithoutContact = 0.0f;  // held seconds since then
    float LastJumpTime = -1.0f;          // game time of the last jump of more than 0.1 m in a held frame
    bool RecentlyJumped = false;         // such a jump happened less than 0.2 s before the latest held frame
    float JourneyLength = 0.0f;          // grab point to hand at the latest grab
};

} // namespace Orvo
