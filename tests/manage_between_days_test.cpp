// The lift workshop's tracks, the booster model and the tower planner's floor rules.
#include "game/settings.h"
#include "manage/booster_panel.h"
#include "manage/planner.h"
#include "manage/workshop.h"
#include "model/boosters.h"
#include "model/catalogue.h"
#include "model/progress.h"
#include "platform/core/services.h"
#include "tests/support/game_fixture.h"

#include <gtest/gtest.h>

namespace hl {
namespace {

// Checks the rules that apply between two days: moving skill points among the three lift tracks,
// arming and using up boosters, and placing units on tower floors. The track tests work on a plain
// WorkshopValues, while the booster and planner tests change the record that loadData fills and
// read the store back through saved(). A key with no stored value comes back as null, so a test
// can also show that a call left a key unwritten. PlannerFixture adds tower(), which lays out a
// known set of occupied floors before the floor search is tried.
struct StoreFixture : test::RecordTest {
    void SetUp() override {
        RecordTest::SetUp();
        loadData(rec, *st);
    }
    nlohmann::json saved(const std::string& key) const { return st->get(key).value_or(nullptr); }
};

// ---- workshop tracks -------------------------------------------------------------------------

TEST(WorkshopTracks, RefusalsAtTheEndsAndWithoutPoints) {
    for (Track t : {Track::Speed, Track::Capacity, Track::Features}) {
        WorkshopValues v;
        v.numSkillPts = 0;
        EXPECT_FALSE(raiseLevel(v, t)) << "no point left";
        EXPECT_FALSE(lowerLevel(v, t)) << "level 0";
        EXPECT_EQ(v.level(t), 0);
        EXPECT_EQ(v.numSkillPts, 0);

        // Writing the level directly leaves valRAM at its default, so the copy taken below shows
        // whether a refused raise still moves the model.
        v.level(t) = 5;
        v.numSkillPts = 3;
        const WorkshopValues before = v;
        EXPECT_FALSE(raiseLevel(v, t)) << "level 5 with points to spare";
        EXPECT_EQ(v.level(t), 5);
        EXPECT_EQ(v.numSkillPts, 3);
        EXPECT_EQ(v.valRAM, before.valRAM);

        // With no points left minus still works and gives each point back.
        v.numSkillPts = 0;
        // Two steps down take the level from 5 to 3 and the free points from 0 to 2.
        EXPECT_TRUE(lowerLevel(v, t));
        EXPECT_TRUE(lowerLevel(v, t));
        EXPECT_EQ(v.level(t), 3);
        EXPECT_EQ(v.numSkillPts, 2);
    }
}

// The point has to be freed first, because a raise with numSkillPts at 0 is refused. The total of
// levels and free points stays 2 throughout: speed 2, then speed 1 with one free, then speed 1 and
// capacity 1.
TEST(WorkshopTracks, MovingAPointBetweenTracksKeepsTheTotal) {
    WorkshopValues v;
    v.valSpeed = 2;
    v.numSkillPts = 0;
    ASSERT_TRUE(lowerLevel(v, Track::Speed));
    ASSERT_TRUE(raiseLevel(v, Track::Capacity));
    EXPECT_EQ(v.valSpeed, 1);
    EXPECT_EQ(v.valCapacity, 1);
    EXPECT_EQ(v.numSkillPts, 0);
    EXPECT_EQ(v.valSpeed + v.valCapacity + v.valFeatures + v.numSkillPts, 2);
}

TEST(WorkshopTracks, LiftModelAtEveryFeaturesStep) {
    struct Step {
        int level;
        const char* label;
        int model;
    };
    // The model follows 1 + level / 2 in whole numbers: level 3 gives 1 + 1 = 2 and level 5 gives
    // 1 + 2 = 3. It therefore changes only on reaching 2 and 4.
    const Step up[] = {{1, "Elevator Music", 1},
                       {2, "Lift Model 1000", 2},
                       {3, "LED TV", 2},
                       {4, "Lift Model 5000", 3},
                       {5, "Wall Mirrors", 3}};
    WorkshopValues v;
    v.numSkillPts = 5;
    EXPECT_EQ(featuresLabel(0), "None");
    for (const Step& s : up) {
        ASSERT_TRUE(raiseLevel(v, Track::Features));
        EXPECT_EQ(v.valFeatures, s.level);
        EXPECT_EQ(featuresLabel(v.valFeatures), s.label);
        EXPECT_EQ(v.valRAM, s.model) << "up to " << s.level;
    }
    // The list starts at 4 because the first lowerLevel has already left level 5. Going down, the
    // model drops when 4 becomes 3 and again when 2 becomes 1, so each level has the same model in
    // both directions.
    const Step down[] = {{4, "Lift Model 5000", 3},
                         {3, "LED TV", 2},
                         {2, "Lift Model 1000", 2},
                         {1, "Elevator Music", 1},
                         {0, "None", 1}};
    for (const Step& s : down) {
        ASSERT_TRUE(lowerLevel(v, Track::Features));
        EXPECT_EQ(featuresLabel(v.valFeatures), s.label);
        EXPECT_EQ(v.valRAM, s.model) << "down to " << s.level;
    }
    // Speed and capacity never touch the model.
    v.numSkillPts = 2;
    // Two points cover both raises below; a raise refused for lack of points would leave the model
    // alone anyway and show nothing.
    v.valRAM = 1;
    raiseLevel(v, Track::Speed);
    raiseLevel(v, Track::Capacity);
    EXPECT_EQ(v.valRAM, 1);

    // Building the screen: stored features 2 and 4 set the model, the others keep the stored one.
    EXPECT_EQ(liftModelOnBuild(2, 1), 2);
    EXPECT_EQ(liftModelOnBuild(4, 1), 3);
    EXPECT_EQ(liftModelOnBuild(3, 2), 2);
    EXPECT_EQ(liftModelOnBuild(5, 3), 3);
}

TEST(WorkshopTracks, Labels) {
    EXPECT_EQ(speedLabel(0), "Rollerskates");
    EXPECT_EQ(speedLabel(5), "Bullet Train");
    // The number in the text is the level plus 3 at both ends of the track: 0 reads as 3 and 5
    // reads as 8.
    EXPECT_EQ(capacityLabel(0), "3 Mippozens");
    EXPECT_EQ(capacityLabel(5), "8 Mippozens");
    EXPECT_EQ(trackPicture(Track::Capacity, 4), "art/upgrade_cap4.png");
    EXPECT_EQ(countText(12), "x12");
}

// ---- boosters --------------------------------------------------------------------------------

TEST_F(StoreFixture, ArmingAndDisarmingMoveOneUnit) {
    // A new game: kind 1 with one in stock, kinds 2-4 locked with none.
    EXPECT_EQ(rec.numBoosters, 1);
    EXPECT_EQ(slotActionFor(rec, 1), SlotAction::Arm);
    ASSERT_TRUE(armBooster(rec, 1));
    EXPECT_EQ(rec.boosters[1], 1);
    EXPECT_EQ(rec.boosterCtrs[1], 0);
    EXPECT_FALSE(armBooster(rec, 1)) << "armed at most once";
    // The last unit is armed now, so the stock is 0; the armed flag has to be looked at before the
    // stock, or the slot would answer NoStock.
    EXPECT_EQ(slotActionFor(rec, 1), SlotAction::Disarm);
    disarmBooster(rec, 1);
    EXPECT_EQ(rec.boosters[1], 0);
    EXPECT_EQ(rec.boosterCtrs[1], 1);
    disarmBooster(rec, 1); // not armed: nothing to give back
    EXPECT_EQ(rec.boosterCtrs[1], 1);

    // No stock: refused, and the panel asks for the store.
    EXPECT_EQ(slotActionFor(rec, 2), SlotAction::NoStock);
    EXPECT_FALSE(armBooster(rec, 2));
    EXPECT_EQ(rec.boosters[2], 0);
    EXPECT_EQ(rec.boosterCtrs[2], 0);
}

// Each call opens the next kind and puts one unit of it in stock, so the call in round 1 takes
// numBoosters from 1 to 2 and fills boosterCtrs[2]. The new count is in the store by the time the
// call returns.
TEST_F(StoreFixture, UnlockingOneKindPerDayThenNoMore) {
    for (int day = 1; day <= 3; ++day) {
        EXPECT_TRUE(unlockNextBooster(rec, *st));
        EXPECT_EQ(rec.numBoosters, day + 1);
        EXPECT_EQ(rec.boosterCtrs[day + 1], 1);
        EXPECT_EQ(saved("numBoosters"), day + 1);
    }
    // The whole array is copied, so a free unit added to any kind by the refused call would show.
    const auto stock = rec.boosterCtrs;
    EXPECT_FALSE(unlockNextBooster(rec, *st));
    EXPECT_EQ(rec.numBoosters, 4);
    EXPECT_EQ(rec.boosterCtrs, stock) << "no free unit after all four";
}

TEST_F(StoreFixture, SpendingClearsFlagsAndKeepsStock) {
    // Index 0 stands for no kind. numBoosters is still 1 here, yet kinds 2 to 4 can be armed:
    // armBooster goes by the stock, not by the number of unlocked kinds.
    rec.boosterCtrs = {0, 2, 1, 1, 1};
    for (int k = 1; k <= 4; ++k)
        ASSERT_TRUE(armBooster(rec, k));
    EXPECT_TRUE(allBoostersArmed(rec));
    // Arming has already taken the units, leaving a stock of {0, 1, 0, 0, 0}. Spending only drops
    // the flags; unlike disarmBooster it gives nothing back.
    spendBoosters(rec);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(rec.boosters[k], 0);
    EXPECT_EQ(rec.boosterCtrs[1], 1);
    EXPECT_EQ(rec.boosterCtrs[2], 0);
    EXPECT_FALSE(allBoostersArmed(rec));
}

TEST_F(StoreFixture, GrantArmsFirstThenAddsStock) {
    rec.numBoosters = 4;
    // This sets the value in memory only, so a number found later under the stored key must come
    // from grantBooster.
    rec.boosterCtrs[3] = 0;
    grantBooster(rec, *st, 3);
    EXPECT_EQ(rec.boosters[3], 1);
    EXPECT_EQ(rec.boosterCtrs[3], 0);
    EXPECT_EQ(saved("boosters[3]"), 1);
    EXPECT_FALSE(saved("boosterCtrs[3]").is_number()) << "only the changed key is written";

    // Kind 3 is armed by now and a flag holds one unit at most, so the second grant goes to the
    // stock and that key is written.
    grantBooster(rec, *st, 3);
    EXPECT_EQ(rec.boosters[3], 1);
    EXPECT_EQ(rec.boosterCtrs[3], 1);
    EXPECT_EQ(saved("boosterCtrs[3]"), 1);
}

TEST_F(StoreFixture, BonusDaySetsBoostersAsideAndRestoresThem) {
    rec.numBoosters = 4;
    rec.boosterCtrs = {0, 2, 0, 1, 0};
    ASSERT_TRUE(armBooster(rec, 1));
    ASSERT_TRUE(armBooster(rec, 3));
    // Suspending hands the armed units back: the stock goes from {0, 1, 0, 0, 0} to {0, 2, 0, 1,
    // 0}. The returned value has to be kept, since the cleared flags no longer tell which kinds
    // were armed.
    const auto remembered = suspendBoostersForBonusDay(rec);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(rec.boosters[k], 0) << "no booster acts in a bonus day";
    EXPECT_EQ(rec.boosterCtrs[1], 2);
    EXPECT_EQ(rec.boosterCtrs[3], 1);

    // Restoring arms the remembered kinds again and takes their units out of stock, so kind 1 goes
    // from 2 to 1 and kind 3 from 1 to 0. Kind 2 was not armed before and stays off.
    restoreBoostersAfterBonusDay(rec, remembered);
    EXPECT_EQ(rec.boosters[1], 1);
    EXPECT_EQ(rec.boosters[3], 1);
    EXPECT_EQ(rec.boosters[2], 0);
    EXPECT_EQ(rec.boosterCtrs[1], 1);
    EXPECT_EQ(rec.boosterCtrs[3], 0);
}

TEST(BoosterTexts, SlotLabelsAndDescriptions) {
    EXPECT_EQ(boosterLabelLine1(3), "Double");
    EXPECT_EQ(boosterLabelLine2(3), "MippoYens");
    EXPECT_EQ(boosterDescription(2), "Extend day for 3 more hours");
    EXPECT_EQ(boosterDescription(4), "Attract more VIPs");
}

// ---- tower planner ---------------------------------------------------------------------------

// A tower of numFloors floors with units standing on the given floors (entries from 8 on, unlocked).
struct PlannerFixture : StoreFixture {
    // Clears entries 3 and up first, so neither the new game's shops nor an earlier layout still
    // hold a floor; entries 1 and 2 keep theirs. The floors then go to entries 8, 9 and so on in
    // list order, so with {3, 4, 5} entry 9 stands on floor 4.
    void tower(int floors, std::vector<int> occupied) {
        rec.numFloors = floors;
        for (size_t i = 3; i < rec.floorunits.size(); ++i)
            rec.floorunits[i].assignedfloor = 0;
        int entry = 8;
        for (int f : occupied) {
            rec.floorunits[entry].locked = 0;
            rec.floorunits[entry].assignedfloor = f;
            ++entry;
        }
    }
};

// A result of 0 means off the tower, and the floors for units run from 3 to numFloors. With six
// floors and 3, 4 and 5 taken, going up from 3 passes 4 and 5 and ends on 6.
TEST_F(PlannerFixture, NextFreeFloorTable) {
    struct Case {
        int floors;
        std::vector<int> occupied;
        int from;
        Direction dir;
        int expected;
    };
    const Case cases[] = {
        {4, {3, 4}, 3, Direction::Up, 0},   // everything taken: off the tower
        {4, {3, 4}, 3, Direction::Down, 0}, // never onto the lobby
        {4, {4}, 0, Direction::Up, 3},      // from off the tower: the lowest free floor
        {4, {4}, 0, Direction::Down, 3},
        {6, {4}, 0, Direction::Down, 6}, // from off the tower downward: the highest free floor
        {6, {4}, 0, Direction::Up, 3},
        {6, {3, 5}, 3, Direction::Up, 4}, // skips nothing free, takes the next
        {6, {3, 4, 5}, 3, Direction::Up, 6},
        {6, {4, 5, 6}, 6, Direction::Down, 3},
        {6, {3, 4, 6}, 6, Direction::Down, 5},
        {6, {3, 4, 6}, 6, Direction::Up, 0}, // top floor, plus: off
        {10, {}, 10, Direction::Up, 0},
        {10, {}, 3, Direction::Down, 0}, // lowest upper floor, minus: off
    };
    // The layout is rebuilt for every case, because the search reads the occupied floors from the
    // record.
    for (const Case& c : cases) {
        tower(c.floors, c.occupied);
        EXPECT_EQ(nextFreeFloor(rec, c.from, c.dir), c.expected)
            << c.floors << " floors, from " << c.from << (c.dir == Direction::Up ? " up" : " down");
    }
    tower(4, {});
    EXPECT_FALSE(floorIsFree(rec, 1));
    EXPECT_FALSE(floorIsFree(rec, 2)) << "the lobby stands there";
}

TEST_F(PlannerFixture, TakingAUnitOffAndBackWithEveryFloorFull) {
    tower(5, {3, 4, 5});
    ASSERT_TRUE(allFloorsAssigned(rec));
    // A reference, so each assignment below changes the record that allFloorsAssigned and the next
    // search read.
    FloorUnit& u = rec.floorunits[9]; // on floor 4
    // Floor 5 is taken, so going up from 4 runs past the top and gives 0. That frees floor 4, the
    // one place the next search can find.
    u.assignedfloor = nextFreeFloor(rec, u.assignedfloor, Direction::Up);
    EXPECT_EQ(u.assignedfloor, 0);
    EXPECT_FALSE(allFloorsAssigned(rec));
    u.assignedfloor = nextFreeFloor(rec, u.assignedfloor, Direction::Down);
    EXPECT_EQ(u.assignedfloor, 4) << "back onto the only free floor";
    EXPECT_TRUE(allFloorsAssigned(rec));
}

TEST_F(PlannerFixture, RowsHeadingsCounterAndSaves) {
    // The new game's catalogue: Yoghurt Shop and Page Turner unlocked, in two categories.
    auto rows = buildPlannerRows(rec);
    // An assert, because the lines below index into the rows.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[0].heading);
    EXPECT_EQ(rows[0].title, rec.floorunits[8].category);
    EXPECT_EQ(rows[1].title, "Yoghurt Shop");
    EXPECT_EQ(rows[1].icon, "art/icon_3_1.png");
    // Floor 2 in the record belongs to the lobby, so the label is not the stored floor number.
    EXPECT_EQ(plannerFloorLabel(rows[1].assignedfloor), "2");
    EXPECT_TRUE(rows[2].heading);
    EXPECT_EQ(plannerFloorLabel(0), "x");
    EXPECT_EQ(plannerCounter(rec), "2 of " + std::to_string(rec.totalStores - 2));

    // Two units of one category stay under one heading; a category with none unlocked gets none.
    rec.floorunits[9].locked = 0;
    // Entry 9 shares the category of entry 8, so its row comes second under the first heading and
    // pushes the next heading to index 3.
    rows = buildPlannerRows(rec);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[2].title, rec.floorunits[9].title);
    EXPECT_TRUE(rows[3].heading);

    rec.floorunits[9].assignedfloor = 0;
    saveAssignments(rec, *st);
    // The zeros have to be written as well: if a unit taken off the tower were skipped, its old
    // floor would stay in the store.
    for (size_t n = 1; n < rec.floorunits.size(); ++n)
        EXPECT_EQ(saved("floorunits[" + std::to_string(n) + "].assignedfloor"),
                  rec.floorunits[n].assignedfloor);
}

} // namespace
} // namespace hl
