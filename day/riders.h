// The Mippozens: the arrival step, the walk-in, the queues and their balloons, the walk from the
// lift to the unit and the stop totals.
//
// Sections: places and labels; the riders.
#pragma once

#include "day/day_events.h"
#include "day/day_part.h"
#include "day/rider.h"
#include "platform/core/engine.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hl {

class DayScene;

// ---- places and labels -----------------------------------------------------------------------

// The label every floor of the day carries: "B", "G", then the floor number less 1.
std::string floorLabel(int floor);
// Queue place i (0 = front) of a floor, in points.
float queueX(const DayScene& d, int place);
// Door x of the unit on every floor: the screen centre plus half the floor's width minus 80.
float unitDoorX(const DayScene& d);

// ---- the riders ------------------------------------------------------------------------------

// The day's riders outside the lift: the one walking in from the street, the queues on every floor,
// those walking from the lift to their units, and what each stop earned. The rest of the day reads
// them through the views below and asks things of them through its calls.
class Riders : public DayPart, public DayEvents {
  public:
    using DayPart::DayPart;

    // Built with the day: every floor's lists start empty.
    void build(int numFloors);
    // The arrival step, run by the arrival timer.
    void arrivalStep();
    // The arrival step's rules without the walker: who would come now, drawn and counted in the
    // building, or nobody (no draw, nothing counted).
    std::optional<ArrivalDraft> draftArrival();
    // The driver's spawn: the rider, counted in the building, joins its floor's queue at once.
    void spawn(Rider r);
    // One rider more in the building's count, or one fewer (a delivered rider reached its unit;
    // false when nobody was counted).
    void countIn() { people_ += 1; }
    bool countOut();
    // The driver's `arrivals off|on`.
    void setArrivals(bool on) { arrivalsEnabled_ = on; }

    // The lift at a stop: up to `room` riders leave the front of floor's queue (their figures stay
    // until closeUpQueue), and the others then move up as many places.
    std::vector<Rider> board(int floor, int room);
    void closeUpQueue(int floor, std::vector<Rider>& boarded);
    // The lift unloads at floor: the stop's total starts again, and each rider who got off walks
    // from the shaft to its unit (its arrival is credited by the scoring).
    void startStop(int floor);
    void walkToUnit(int floor, const Rider& r);
    void addToStop(int floor, int amount);
    // Thirty minutes passed: every queued rider picks an idle animation.
    void idleAnimations();
    // The celebration: the queued riders' balloons hide or show, and each figure is moved as `move`
    // says (floor, place in the queue, figure).
    void showBalloons(bool on);
    void moveQueued(const std::function<void(size_t, size_t, Node&)>& move);

    // Queued riders wait a minute more while the lift is not unloading; the impatient turn red.
    void minutePassed() override;
    // The alien ship landed: its passenger comes at once.
    void visitorLanded() override { arrivalStep(); }

    // -- views --
    int floors() const { return static_cast<int>(queues_.size()); } // per-floor lists, index 0 unused
    const std::deque<Rider>& queue(int floor) const { return queues_[floor]; } // front first
    const std::vector<Rider>& walkers(int floor) const { return walkers_[floor]; }
    int stopTotal(int floor) const;
    const Rider& walker() const { return walker_; } // the arriving walker (figure null when none)
    bool doneWalking() const { return doneWalking_; }
    bool arrivalsEnabled() const { return arrivalsEnabled_; }
    // The riders counted in the building: drawn or spawned, not yet at their units.
    int people() const { return people_; }

  private:
    void makeArrivingWalker(const ArrivalDraft& draft);
    void walkIn(int minMs);
    void joinQueue(int floor, Rider r, float x, float y, bool fromWalker);
    void makeQueueFigure(Rider& r, int floor, int place, bool popBalloon);
    void walkerArrived(int floor, Node& fig);
    int redrawFloor(int start, bool avoidStart, bool avoidBasement);

    std::vector<std::deque<Rider>> queues_;   // [floor], front first
    std::vector<std::vector<Rider>> walkers_; // [floor], walking from the lift to the unit
    std::vector<int> stopTotal_;              // [floor]
    Rider walker_;                            // the arriving walker (figure null when none)
    bool doneWalking_ = true;
    bool arrivalsEnabled_ = true; // the driver's `arrivals off|on`
    int people_ = 0;
};

} // namespace hl
