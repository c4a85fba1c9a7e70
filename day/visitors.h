// Special visitors: the VIP, the relative and the fugitive case, as hooks the day's core calls.
// (The lift's own unloading keeps the relative aboard until 17:01 and does the bookkeeping of a
// fugitive or officer getting off; the emoji balloon is the loading step's.)
#pragma once

namespace hl {

class DayScene;
struct ArrivalDraft;

// How long the catch holds the lift before the pair is taken off, in ms.
inline constexpr int kCatchMs = 2000;

// At each arrival: the pending visitor (1 VIP, 2 relative, 5 case open) changes the new rider's kind
// and maybe its start floor; sets draft.wantCard when a first-time card is to follow, and clears or
// keeps d.pendingVisitor.
void visitorsOnArrival(DayScene& d, ArrivalDraft& draft);
// Opens a fugitive case: the next arrivals bring the fugitive, then the officer, each drawn afresh
// (a case solved earlier today leaves nothing of its pair behind).
void openCase(DayScene& d);
// At each loading step, while a case is open: a fugitive and an officer aboard together are caught. The
// lift is held for kCatchMs, then both get off here. Returns true when a catch began (the loading
// step then decides no departure: the lift stays for the unloading).
bool fugitiveCatch(DayScene& d);
// Whether a catch is holding the lift.
bool catchUnderWay(const DayScene& d);

} // namespace hl
