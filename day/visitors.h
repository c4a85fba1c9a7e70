// Special visitors: the VIP, the relative and the fugitive case, as hooks the day's core calls.
// (The lift's own unloading keeps the relative aboard until 17:01 and does the bookkeeping of a
// fugitive or officer getting off; the emoji balloon is the loading step's.)
#pragma once

#include "day/day_events.h"
#include "day/day_facts.h"
#include "day/day_sound.h"
#include "day/layers.h"
#include "game/game.h"
#include "platform/core/engine.h"

namespace hl {

class DayClock;
class DayPause;
class LessonCard;
class Lift;
struct ArrivalDraft;

// How long the catch holds the lift before the pair is taken off, in ms.
inline constexpr int kCatchMs = 2000;

struct FugitiveRecord {
    int type = 0, lastfloor = 0, counter = 0;
    bool active = false;
    Ref<Image> text; // the catch balloon
};

struct PoliceRecord {
    int type = 0, lastfloor = 0;
    bool active = false;
};

// The special visitors who come in at the street: the VIP, the relative and the fugitive case. The
// day owns one; it keeps the case's pair and its catch, and the rest of the day reads them.
class Visitors : public DayEvents {
  public:
    // The lift: the catch holds it, reads who is aboard and takes the pair off. The pause: the catch
    // holds the floor taps; a lesson card or the day's end keeps them held after it.
    Visitors(Engine& eng, Game& g, const DayLayers& layers, const DayFacts& facts, const DaySound& sound,
             DayPause& pause, const LessonCard& card, const DayClock& clock, Lift& lift)
        : eng_(eng), g_(g), layers_(layers), facts_(facts), sound_(sound), pause_(pause), card_(card),
          clock_(clock), lift_(lift) {}
    Visitors(const Visitors&) = delete;
    Visitors& operator=(const Visitors&) = delete;

    // At each arrival: the pending visitor (1 VIP, 2 relative, 5 case open) changes the new
    // rider's kind and maybe its start floor; sets draft.wantCard when a first-time card is to
    // follow, and clears or keeps the pending mark.
    void onArrival(ArrivalDraft& draft);
    // Opens a fugitive case: the next arrivals bring the fugitive, then the officer, each drawn
    // afresh (a case solved earlier today leaves nothing of its pair behind).
    void openCase();
    // The minute tick's draw: a VIP or a relative is pending, or a case opens.
    void eventBegins(int event) override;
    // At each loading step, while a case is open: a fugitive and an officer aboard together are
    // caught. The lift is held for kCatchMs (holdHere: no departure, the lift stays for the
    // unloading), then both get off here.
    void liftLoaded(int passengers, bool& holdHere) override;
    // A rider of kind 5 to 8 got off the lift at `floor`: the case waits for the next of the pair.
    void riderLeftLift(int kind, int floor) override;
    // A rider of `kind` boarded the lift: a relative now rides.
    void riderBoarded(int kind) override;
    // The driver's spawn made a rider of `kind` on `floor`: a relative is on his visit, and the open
    // case's pair is out.
    void riderSpawned(int kind, int floor);

    const FugitiveRecord& fugitive() const { return fugitive_; }
    const PoliceRecord& police() const { return police_; }
    bool caseActive() const { return caseActive_; }
    bool caseSolved() const { return caseSolved_; }
    // The fugitive or the officer just got off: nobody comes in for a second.
    bool waitforFugitive() const { return waitforFugitive_; }
    bool waitforPolice() const { return waitforPolice_; }
    // The relative's visit: 0 none today, 1 on his way, 2 aboard or delivered.
    int relativeStatus() const { return relativeStatus_; }
    // Who is pending: 0 nobody, 1 VIP, 2 relative, 3 flyer out, 4 ship out, 5 case open. While
    // someone is, the minute tick starts no other event.
    int pending() const { return pending_; }
    // A sky visitor (mark 3 or 4) set out, or went; its going leaves any other mark as it is.
    void skyVisitorOut(int mark) { pending_ = mark; }
    void skyVisitorGone(int mark) {
        if (pending_ == mark) pending_ = 0;
    }

  private:
    bool tryCatch();
    void endCatch();
    Engine& eng_;
    Game& g_;
    const DayLayers& layers_;
    const DayFacts& facts_;
    const DaySound& sound_;
    DayPause& pause_;
    const LessonCard& card_;
    const DayClock& clock_;
    Lift& lift_;

    FugitiveRecord fugitive_;
    PoliceRecord police_;
    bool catching_ = false;
    bool caseActive_ = false, caseSolved_ = false;
    bool waitforFugitive_ = false, waitforPolice_ = false;
    int relativeStatus_ = 0;
    int pending_ = 0;
    TimerId catchTimer_;
};

} // namespace hl
