// Special visitors: the VIP, the relative and the fugitive case, as hooks the day's core calls.
// (The lift's own unloading keeps the relative aboard until 17:01 and does the bookkeeping of a
// fugitive or officer getting off; the emoji balloon is the loading step's.)
#pragma once

namespace hl {

class DayScene;
struct ArrivalDraft;

// Arrival step 6: the pending visitor (1 VIP, 2 relative, 5 case open) changes the new rider's kind
// and maybe its start floor; sets draft.wantCard when a first-time card is to follow, and clears or
// keeps d.pendingVisitor.
void visitorsOnArrival(DayScene& d, ArrivalDraft& draft);
// Loading step 3: the catch, while a case is open.
void fugitiveCatch(DayScene& d);

} // namespace hl
