// Challenges in the day: their counting, the celebration, and the hooks the day calls. The
// catalogue of sixty is model/challenges.h.
//
// Sections: counting rules with a closed form; the day's part.
#pragma once

#include "day/day_basics.h"
#include "day/day_events.h"
#include "day/day_part.h"
#include "model/challenges.h"
#include "platform/core/engine.h"

#include <array>
#include <string>
#include <vector>

namespace hl {

class Cues;
class Lift;
class Panels;
class Riders;
class Scoring;
class SkyVisitors;
class Tower;

// ---- counting ------------------------------------------------------------------------------

// Whether anything is counted: a normal day from day 2 with a challenge open and not yet completed.
bool challengeCounts(bool bonusDay, int numDays, int num, bool evaluated);

// What a delivery is counted against: the rider and the day's figures after it was taken off the
// building's count (peopleCtr 0 means the building is empty).
struct DeliveryFacts {
    int floor = 0, kind = 0;
    int peopleCtr = 0;
    int graphgood = 0, graphbad = 0;
    int score = 0;
    int clock = 420;
};
// One delivery counted by the entry's rule; ctr and lastFloor (the same-floor run's floor, 0 none)
// change as the rule says. Returns true when the delivery completes the challenge.
bool countDelivery(const ChallengeEntry& e, int& ctr, int& lastFloor, const DeliveryFacts& f);
// The lift-load rule at a loading step: boosters[1..4] are the day's armed flags.
bool liftLoadCompletes(const ChallengeEntry& e, int passengers, const std::array<int, 5>& boosters);

// ---- the day's part -----------------------------------------------------------------------

struct Celebration {
    bool active = false; // from its start until the queued riders have danced (or the day ended)
    int jumpCtr = 0;
    bool jumpUp = false;
    Ref<Image> ccText; // the banner
    TimerId poll, jump;
    std::vector<float> heights;
};

// The day's challenge: its counting against the record's open challenge, the celebration in the
// tower when it is completed, and the step to the next one.
//
// What it needs of the day: the tally and the people in the building (the counting); for the
// celebration, whether the tower is still (riders, lift, ship, pause, card, panels), and what it
// holds and moves while it runs (clock, billboard, flyer, the queued riders, the cues).
struct ChallengeLinks : DayBasics {
    const DayPause& pause;
    const LessonCard& card;
    const Scoring& scoring;
    const Lift& lift;
    const Panels& panels;
    DayClock& clock;
    Riders& riders;
    Tower& tower;
    SkyVisitors& sky;
    Cues& cues;
};

class Challenges : public DayPart, public DayEvents {
  public:
    explicit Challenges(const ChallengeLinks& links) : d_{links, *this} {}

    // Day set-up: loads the open challenge (from day 2, challenge.num at most 60).
    void setup();
    // A delivered rider reached its unit on floor.
    void riderDelivered(int floor, int kind) override;
    // Every loading step, after the boarding.
    void liftLoaded(int passengers, bool& holdHere) override;
    // At each arrival: the day's challenge is completed, no alien passenger is beaming down and the
    // celebration has not run today; it begins (celebrated, celebrating) and runs once the
    // tower is still.
    void arrivalDue() override;
    // The report's bonus count-up ended: the next challenge.
    void advance();
    // The day's challenge is completed (by a delivery or a lift load): counted no more today.
    void complete();
    bool completed() const { return completed_; } // the day's challenge result
    bool evaluated() const { return evaluated_; }
    bool celebrated() const { return ccDone_; } // the celebration has begun today
    // The celebration is on: from its start until the queued riders have danced (or the day ended).
    bool celebrating() const { return celebration_.active; }

    const Celebration& celebration() const { return celebration_; }

    // The links and this component, as the celebration's steps in challenges.cpp take them.
    struct Day : ChallengeLinks {
        Challenges& challenges;
    };

  private:
    friend struct ChallengesAccess; // the celebration's steps, in challenges.cpp
    Day d_;
    Celebration celebration_;
    bool completed_ = false, evaluated_ = false, ccDone_ = false;
    int lastFloor_ = 0; // the same-floor run's floor, 0 none
    bool dancing_ = false;
    std::vector<std::vector<float>> heights_; // [floor][place]: where each queued rider stands
};

} // namespace hl
