// The day's closed-form rules: tuning, the clock text, events, fares, the rating, the lift's lists.
#include "day/clock.h"
#include "day/events.h"
#include "day/lift.h"
#include "day/riders.h"
#include "day/scoring.h"
#include "model/progress.h"
#include "model/tuning.h"
#include "platform/core/engine.h"

#include <gtest/gtest.h>

namespace hl {
namespace {

// Each row pairs a saved record with the full tuning expected from it, so a change to one formula
// shows up against all the other outputs of that row.
TEST(DayTuning, ValuesFollowTheRecordAtTheEdges) {
    struct Case {
        const char* what;
        // Rows are filled by position: the first nine numbers are inputs, the next nine expected
        // results. They are all int, so a new field placed out of order still compiles and shifts
        // every later value.
        int valSpeed, valCapacity, valFeatures, valRAM, numDays, numFloors, challenge, b1, b2;
        int capacity, travel, loading, arrival, memory, T, cap, kind, closing;
    };
    // The rows fit T as 80 minus the challenge number (1 gives 79, 15 gives 65, 60 gives 20),
    // except the last, where valFeatures is 3. The arrival cap fits the smaller of challenge plus
    // 10 and five per floor: challenge 15 gives 25 with 6 floors but 20 with 4, and challenge 60
    // with 10 floors gives 50.
    const Case cases[] = {
        {"a new player", 0, 0, 0, 1, 1, 4, 1, 0, 0, 3, 1000, 500, 2500, 1, 79, 11, 40, 1020},
        {"full capacity with booster 1", 0, 5, 0, 1, 1, 4, 1, 1, 0, 10, 1000, 500, 2500, 1, 79, 11, 40, 1020},
        {"speed 1 arrives like speed 0", 1, 0, 0, 1, 1, 4, 1, 0, 0, 3, 850, 500, 2500, 1, 79, 11, 40, 1020},
        {"speed 2", 2, 0, 0, 2, 1, 4, 1, 0, 0, 3, 700, 500, 2000, 2, 79, 11, 40, 1020},
        {"speed 3", 3, 0, 0, 2, 1, 4, 1, 0, 0, 3, 550, 500, 1000, 2, 79, 11, 40, 1020},
        {"speed 5 with model 2", 5, 0, 0, 2, 1, 4, 1, 0, 0, 3, 250, 250, 1000, 2, 79, 11, 40, 1020},
        {"speed 5 with model 3", 5, 0, 0, 3, 1, 4, 1, 0, 0, 3, 100, 250, 1000, 3, 79, 11, 40, 1020},
        {"challenge 15, 4 floors: capped", 0, 0, 0, 1, 14, 4, 15, 0, 0, 3, 1000, 500, 2500, 1, 65, 20, 40,
         1020},
        {"challenge 15, 6 floors", 0, 0, 0, 1, 15, 6, 15, 0, 0, 3, 1000, 500, 2500, 1, 65, 25, 45, 1020},
        {"challenge 60, no features", 0, 0, 0, 1, 28, 10, 60, 0, 0, 3, 1000, 500, 2500, 1, 20, 50, 45, 1020},
        {"after the last challenge", 0, 0, 3, 1, 29, 10, 61, 0, 1, 3, 1000, 500, 2500, 1, 49, 50, 50, 1200},
    };
    for (const Case& c : cases) {
        // A fresh record for each row keeps boosters and upgrades from leaking into the next one;
        // fields not set below keep their defaults.
        ProgressRecord rec;
        rec.valSpeed = c.valSpeed;
        rec.valCapacity = c.valCapacity;
        rec.valFeatures = c.valFeatures;
        rec.valRAM = c.valRAM;
        rec.numDays = c.numDays;
        rec.numFloors = c.numFloors;
        rec.challenge.num = c.challenge;
        rec.boosters[1] = c.b1;
        rec.boosters[2] = c.b2;
        Tuning t = computeTuning(rec);
        EXPECT_EQ(t.capacity, c.capacity) << c.what;
        EXPECT_EQ(t.floorTravelTime, c.travel) << c.what;
        EXPECT_EQ(t.loadingPeriod, c.loading) << c.what;
        EXPECT_EQ(t.TIMERSIM_SPEED, c.arrival) << c.what;
        EXPECT_EQ(t.requestMemory, c.memory) << c.what;
        EXPECT_EQ(t.T, c.T) << c.what;
        EXPECT_EQ(t.arrivalCap, c.cap) << c.what;
        EXPECT_EQ(t.highestKind, c.kind) << c.what;
        EXPECT_EQ(t.closingTime, c.closing) << c.what;
    }
    // The kinds change between days 14/15 and 28/29.
    EXPECT_EQ(highestOrdinaryKind(14), 40);
    EXPECT_EQ(highestOrdinaryKind(15), 45);
    EXPECT_EQ(highestOrdinaryKind(28), 45);
    EXPECT_EQ(highestOrdinaryKind(29), 50);
    // Walk-in times: faster with later challenges, never below 500 ms.
    EXPECT_EQ(walkInMin(1), 990);
    // The three results fit 1000 minus 10 per challenge: 1 gives 990, 50 lands exactly on the
    // floor of 500, and 60 would give 400 but is held at 500.
    EXPECT_EQ(walkInMin(50), 500);
    EXPECT_EQ(walkInMin(60), 500);
    EXPECT_EQ(walkInMinAfterCard(1), 1000);
    EXPECT_EQ(walkInMinAfterCard(11), 500);
}

TEST(DayClock, TextIsTwelveHourWithoutSpace) {
    // Minutes count from midnight, so 420 is 7 * 60. The risky values are the twelves: 720 must
    // read 12 and not 0, 780 drops back to 1, and 1440 wraps to 12:00AM.
    const std::pair<int, const char*> cases[] = {{420, "7:00AM"},  {425, "7:05AM"},   {719, "11:59AM"},
                                                 {720, "12:00PM"}, {780, "1:00PM"},   {1020, "5:00PM"},
                                                 {1200, "8:00PM"}, {1439, "11:59PM"}, {1440, "12:00AM"}};
    for (auto [m, text] : cases)
        EXPECT_EQ(clockText(m), text) << m;
}

TEST(DayEvents, ForcedFirstTimesEachLaterRuleWinning) {
    ForcedInputs fresh;
    // Zero means the event has not been seen yet. All five are cleared so that a forced first time
    // depends only on the day, floors and clock set in each step.
    fresh.firstVIP = fresh.firstchopper = fresh.firstrelative = fresh.firstfugitive = fresh.firstAlien = 0;
    bool forced = false;

    ForcedInputs in = fresh;
    in.numDays = 3;
    EXPECT_EQ(applyForcedEvents(4, in, &forced), kEventVIP);
    EXPECT_TRUE(forced);
    in.firstVIP = 1; // seen already: the draw stands
    EXPECT_EQ(applyForcedEvents(4, in, &forced), 4);
    // The flag is still true from the first call, so this also proves that applyForcedEvents
    // writes false when nothing is forced, rather than only ever setting it.
    EXPECT_FALSE(forced);

    in = fresh;
    in.numDays = 4;
    EXPECT_EQ(applyForcedEvents(1, in), kEventFlyer);
    in.numDays = 6;
    // The flyer's first-time flag is still zero here, yet day 6 gives the relative.
    EXPECT_EQ(applyForcedEvents(1, in), kEventRelative);
    in.numDays = 9;
    EXPECT_EQ(applyForcedEvents(1, in), 1) << "day 9 in a 4-floor tower forces no case";
    in.numFloors = 5;
    EXPECT_EQ(applyForcedEvents(1, in), kEventCase);

    // A kaiju day: nothing at all until 10:00, then the kaiju; day 13's alien ship overrides it.
    in = fresh;
    in.numDays = 13;
    in.triggerKaiju = true;
    // 600 is 10:00 and still belongs to the quiet stretch, which beats even the unseen alien ship;
    // one minute later the ship wins, and once it has been seen the kaiju takes its place.
    in.clock = 600;
    EXPECT_EQ(applyForcedEvents(2, in), kEventNone);
    in.clock = 601;
    EXPECT_EQ(applyForcedEvents(2, in), kEventAlien);
    in.firstAlien = 1;
    EXPECT_EQ(applyForcedEvents(2, in), kEventKaiju);

    // Bonus days force nothing.
    in = fresh;
    // Day 3 with an unseen VIP forced the VIP above; setting the theme alone is enough to let the
    // drawn 5 through.
    in.numDays = 3;
    in.dayTheme = 2;
    EXPECT_EQ(applyForcedEvents(5, in), 5);
}

TEST(DayEvents, ConditionsAndOdds) {
    // This object is changed step by step and never reset, so each check also sees the earlier
    // settings. The kaiju trigger and active flag, for example, are still on for the case and VIP
    // checks at the end.
    EventConditions c;
    c.numDays = 13;
    c.numFloors = 5;
    c.clock = 959; // an hour and a minute before closing
    EXPECT_TRUE(eventConditionsHold(kEventFlyer, c));
    EXPECT_TRUE(eventConditionsHold(kEventAlien, c));
    c.clock = 960; // the last hour: no flyer, no ship
    EXPECT_FALSE(eventConditionsHold(kEventFlyer, c));
    EXPECT_FALSE(eventConditionsHold(kEventAlien, c));
    c.triggerKaiju = true;
    c.clock = 899;
    EXPECT_TRUE(eventConditionsHold(kEventKaiju, c));
    c.clock = 900; // the last two hours: no kaiju
    EXPECT_FALSE(eventConditionsHold(kEventKaiju, c));
    // Back to an hour that is early enough for the kaiju, so the refusal comes from one being
    // active already and not from the time.
    c.clock = 700;
    c.kaijuActive = true;
    EXPECT_FALSE(eventConditionsHold(kEventKaiju, c));
    c.flyerActive = true;
    EXPECT_FALSE(eventConditionsHold(kEventFlyer, c));
    c.numFloors = 4;
    EXPECT_FALSE(eventConditionsHold(kEventCase, c));
    c.numDays = 2;
    EXPECT_FALSE(eventConditionsHold(kEventVIP, c));

    // A bonus day keeps only the VIP and the themed flyer.
    EventConditions bonus;
    bonus.dayTheme = 1;
    // A late day, a tall tower and a set kaiju trigger keep the day, floor and trigger rules from
    // being the cause of the refusals below.
    bonus.numDays = 20;
    bonus.numFloors = 8;
    bonus.triggerKaiju = true;
    EXPECT_TRUE(eventConditionsHold(kEventVIP, bonus));
    EXPECT_TRUE(eventConditionsHold(kEventFlyer, bonus));
    for (int e : {kEventRelative, kEventAlien, kEventCase, kEventKaiju})
        EXPECT_FALSE(eventConditionsHold(e, bonus)) << e;

    EXPECT_EQ(eventOdds(kEventVIP, false).range, 20);
    EXPECT_EQ(eventOdds(kEventVIP, false).hit, 2);
    // The second argument narrows the VIP's range from 20 to 2.
    EXPECT_EQ(eventOdds(kEventVIP, true).range, 2);
    EXPECT_EQ(eventOdds(kEventRelative, false).range, 33);
    EXPECT_EQ(eventOdds(kEventFlyer, false).range, 20);
    EXPECT_EQ(eventOdds(kEventAlien, false).range, 50);
    EXPECT_EQ(eventOdds(kEventCase, false).hit, 5);
}

// Patience counts upwards, so a larger number means a less happy rider. The fare is built in
// order: base by kind and mood, plus the lobby addition, times the multiplier.
TEST(DayScoring, FareByKindPatienceLobbyAndMultiplier) {
    const int T = 20; // satisfied up to 20, impatient up to 40, furious above
    struct Case {
        int kind;
        int satisfied, impatient, furious; // plain lobby, no multiplier
    };
    const Case table[] = {{1, 2, 1, 0},    {2, 2, 1, 0},    {21, 2, 1, 0}, {50, 2, 1, 0},   {51, 2, 1, 0},
                          {71, 2, 1, 0},   {11, 6, 3, 0},   {17, 6, 3, 0}, {18, 20, 10, 0}, {20, 20, 10, 0},
                          {3, 12, 11, 10}, {4, 12, 11, 10}, {5, 0, 0, 0},  {8, 0, 0, 0}};
    for (const Case& c : table) {
        // Both limits are inclusive: with T at 20, patience 20 still pays the satisfied fare and
        // 40 the impatient one, while 41 is the first furious value.
        EXPECT_EQ(fareAmount(c.kind, T, T, false, 1, false, false), c.satisfied) << c.kind;
        EXPECT_EQ(fareAmount(c.kind, 2 * T, T, false, 1, false, false), c.impatient) << c.kind;
        EXPECT_EQ(fareAmount(c.kind, 2 * T + 1, T, false, 1, false, false), c.furious) << c.kind;
    }
    // A solved case pays 20 to fugitives and officers whatever their patience.
    for (int k : {5, 6, 7, 8})
        for (int p : {0, 2 * T, 5 * T})
            EXPECT_EQ(fareAmount(k, p, T, true, 1, false, false), 20);
    // The lobby addition, furious riders included, then the multiplier.
    EXPECT_EQ(fareAmount(21, 0, T, false, 5, false, false), 6);
    // The base is 0, but the lobby's 4 is added before doubling, giving 8.
    EXPECT_EQ(fareAmount(11, 100, T, false, 5, false, true), 8) << "a furious VIP, best lobby, booster 3";
    EXPECT_EQ(fareAmount(3, 100, T, false, 3, false, false), 12);
    EXPECT_EQ(fareAmount(5, 0, T, false, 4, false, false), 3) << "an unsolved fugitive earns the lobby only";
    EXPECT_EQ(fareAmount(21, 0, T, false, 1, true, false), 6) << "a bonus day triples";
    // The multipliers do not stack: 2 times 3 is 6, not 12.
    EXPECT_EQ(fareAmount(21, 0, T, false, 1, true, true), 6) << "the bonus day wins over booster 3";
    // Adding comes before doubling: (20 + 1) * 2 is 42, where doubling first would give 41.
    EXPECT_EQ(fareAmount(18, 0, T, false, 2, false, true), 42);
    EXPECT_TRUE(satisfied(T, T));
    EXPECT_FALSE(satisfied(T + 1, T));
}

TEST(DayScoring, RatingRoundedToTwoDecimalsAndItsBand) {
    // With no riders counted the share would be zero divided by zero, so the result is defined as
    // 0, which falls in the low band.
    EXPECT_EQ(rating(0, 0), 0);
    EXPECT_EQ(ratingText(rating(0, 0)), "0%");
    EXPECT_EQ(ratingBand(rating(0, 0)), Band::Low);
    // The first argument is the good count and the second the bad one: 2 of 3 is 66.67. The text
    // drops trailing zeros, hence "50%" and "12.5%".
    EXPECT_EQ(ratingText(rating(2, 1)), "66.67%");
    EXPECT_EQ(ratingText(rating(1, 1)), "50%");
    EXPECT_EQ(ratingText(rating(5, 0)), "100%");
    EXPECT_EQ(ratingText(12.5), "12.5%");
    EXPECT_EQ(ratingText(29.996), "30%");
    // The band is chosen from the rounded value, so it agrees with the text shown: 29.996 becomes
    // 30 and is already Middle, while 29.994 stays 29.99 and Low.
    EXPECT_EQ(ratingBand(29.996), Band::Middle);
    EXPECT_EQ(ratingText(29.994), "29.99%");
    EXPECT_EQ(ratingBand(29.994), Band::Low);
    EXPECT_EQ(ratingBand(69.994), Band::Middle);
    // 69.995 has no exact binary form, so another way of rounding to two decimals may tip this
    // case below 70 and change the band.
    EXPECT_EQ(ratingBand(69.995), Band::High);
    EXPECT_EQ(ratingBand(100), Band::High);
    int lo = 0, hi = 0;
    bonusRange(Band::Low, &lo, &hi);
    EXPECT_EQ(lo, 11);
    EXPECT_EQ(hi, 20);
    bonusRange(Band::Middle, &lo, &hi);
    EXPECT_EQ(lo, 21);
    EXPECT_EQ(hi, 30);
    // The ranges are not contiguous: Middle ends at 30 and High starts at 41.
    bonusRange(Band::High, &lo, &hi);
    EXPECT_EQ(lo, 41);
    EXPECT_EQ(hi, 50);
}

TEST(DayLift, CarImageByThirdsOfTheCapacity) {
    struct Case {
        int load, capacity;
        const char* suffix;
    };
    // A third that is met exactly stays in the lower image: 3 of 9 is "_33full" and 4 of 9 is
    // "_66full". Only an empty car is "_active", and a full car shares its image with one just
    // past two thirds, as 3 of 4 and 4 of 4 show.
    const Case cases[] = {{0, 4, "_active"},  {1, 4, "_33full"},  {2, 4, "_66full"},  {3, 4, "_99full"},
                          {4, 4, "_99full"},  {1, 3, "_33full"},  {2, 3, "_66full"},  {3, 3, "_99full"},
                          {3, 9, "_33full"},  {4, 9, "_66full"},  {6, 9, "_66full"},  {7, 9, "_99full"},
                          {0, 10, "_active"}, {3, 10, "_33full"}, {4, 10, "_66full"}, {7, 10, "_99full"}};
    for (const Case& c : cases)
        EXPECT_EQ(liftLoadSuffix(c.load, c.capacity), c.suffix) << c.load << "/" << c.capacity;
}

TEST(DayLift, PassengersByDestinationKeepingBoardingOrder) {
    std::vector<Rider> list;
    int order = 0;
    for (int dest : {7, 3, 7, 3, 9}) {
        Rider r;
        r.destinationY = dest;
        r.patience = order++; // marks the boarding order
        // The list stays sorted from the highest destination down, and a rider goes behind those
        // already bound for the same floor. The second 7 therefore lands between the first 7 and
        // the 3, and the 9 goes to the front.
        insertPassenger(list, r);
    }
    std::vector<std::pair<int, int>> got;
    for (auto& r : list)
        got.emplace_back(r.destinationY, r.patience);
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the commas inside the braces and template brackets.
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{9, 4}, {7, 0}, {7, 2}, {3, 1}, {3, 3}}));
}

TEST(DayRiders, FloorLabels) {
    EXPECT_EQ(floorLabel(1), "B");
    EXPECT_EQ(floorLabel(2), "G");
    // From the third floor on, the label is the floor number minus one.
    EXPECT_EQ(floorLabel(3), "2");
    EXPECT_EQ(floorLabel(7), "6");
    EXPECT_EQ(floorLabel(10), "9");
}

// The day's clock on a bare engine: its ticks, closing time, holds, the loading timer and the end.
TEST(DayClockTimers, ArrivalsCloseHoldsWaitAndTheEndStopsEverything) {
    EngineConfig cfg;
    cfg.assetRoot = HOISTLING_ASSET_ROOT;
    Engine eng(cfg);
    Tuning tuning;
    tuning.TIMERSIM_SPEED = 200;
    tuning.loadingPeriod = 300;
    // Closing four minutes after the start puts the end of arrivals inside the first step.
    tuning.closingTime = kDayStart + 4;
    DayClock clock(eng, tuning);
    int arrivals = 0, loads = 0;
    auto load = [&loads]() { ++loads; };
    // The minute must advance before the closing check, so that the check sees the new time; the
    // other way round, arrivals would stop one tick later.
    clock.start([&clock]() { clock.advance(), clock.closeArrivalsWhenLate(); }, [&arrivals]() { ++arrivals; },
                load);
    // Step arguments are points in time, not durations. A minute takes 100 ms, so 1000 ms gives
    // ten. Arrivals come at 200 and 400, then the tick at 500 passes closing time and cancels the
    // one due at 600. Loads come at 300, 600 and 900.
    eng.step(1000);
    EXPECT_EQ(clock.minute(), kDayStart + 10);
    EXPECT_TRUE(clock.arrivalsStopped());
    EXPECT_EQ(arrivals, 2) << "the arrival timer goes with the first tick past closing time";
    EXPECT_EQ(loads, 3);

    clock.startLoading(load, false);
    // The running timer fires at 1200. A second one started at 1000 would also fire at 1300 and
    // make the count 5.
    eng.step(1300);
    EXPECT_EQ(loads, 4) << "a running loading timer is not started twice";

    clock.holdTimers(true);
    eng.step(2000);
    // Only the three ticks up to 1300 were added; the 700 ms spent on hold are not caught up after
    // the release either, as the next step adds a single minute.
    EXPECT_EQ(clock.minute(), kDayStart + 13);
    EXPECT_EQ(loads, 4);
    clock.holdTimers(false);
    eng.step(2100);
    EXPECT_EQ(clock.minute(), kDayStart + 14);

    clock.end();
    clock.startLoading(load, false);
    EXPECT_FALSE(clock.loading()) << "no loading after the end";
    eng.step(3000);
    EXPECT_TRUE(clock.ended());
    EXPECT_EQ(clock.minute(), kDayStart + 14);
    EXPECT_EQ(loads, 4);

    // The jump still works on an ended clock, while advance() reports false and leaves the minute
    // at midnight.
    clock.jumpTo(kMidnight);
    EXPECT_FALSE(clock.advance());
    EXPECT_EQ(clock.minute(), kMidnight);
}

} // namespace
} // namespace hl
