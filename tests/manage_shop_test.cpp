// The upgrade shop's rules, the free rewards and the minigame's price and prizes.
#include "game/game.h"
#include "game/settings.h"
#include "manage/free_rewards.h"
#include "manage/minigame.h"
#include "manage/shop.h"
#include "model/catalogue.h"
#include "model/progress.h"
#include "platform/core/services.h"
#include "tests/support/game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace hl {
namespace {

// Checks what the upgrade shop offers, what each purchase or free reward changes, and what the
// minigame pays out. Most tests set up the record, build the offered rows from it and from run,
// act through buyItem, takeFreeReward or payPrize, and then compare the record with the stored
// values. Purchases also add to visit, which undoVisit later uses to put money, points, floors and
// units back. Free rewards and prizes are not given the visit, so undoing it does not touch them.
struct ShopFixture : test::RecordTest {
    RunValues run;
    ShopVisit visit;

    void SetUp() override {
        RecordTest::SetUp();
        loadData(rec, *st);
    }
    nlohmann::json saved(const std::string& key) const { return st->get(key).value_or(nullptr); }
    // Builds a list of its own, so calling it leaves a pointer obtained from row() valid.
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const ShopRow& r : buildUpgradeList(rec, run))
            out.push_back(r.title);
        return out;
    }
    // The rows live in a static vector that every call rebuilds, so the returned pointer is good
    // only until the next row() call. Read what is needed from it before asking for another row. A
    // title that is not on offer gives null.
    const ShopRow* row(const std::string& title) const {
        static std::vector<ShopRow> rows;
        rows = buildUpgradeList(rec, run);
        for (const ShopRow& r : rows)
            if (r.title == title) return &r;
        return nullptr;
    }
    // Gives 0 when no office is locked; the search starts at 3, so 0 can't be mistaken for a find.
    int firstLockedOffice() const {
        for (size_t i = 3; i < rec.floorunits.size(); ++i)
            if (rec.floorunits[i].locked && rec.floorunits[i].type == 2) return static_cast<int>(i);
        return 0;
    }
};

TEST(ShopPrices, SkillPointsFloorsAndUnits) {
    // The price is 100 x 1.5^(owned - 1), rounded up once at the end: 4 owned gives 337.5, so 338.
    // Rounding at each step would turn 507 into 761 for 6 owned instead of 760. With 0 owned the
    // price stays at 100.
    const int expected[][2] = {{0, 100}, {1, 100}, {2, 150}, {3, 225}, {4, 338}, {5, 507}, {6, 760}};
    for (const auto& e : expected)
        EXPECT_EQ(skillPointPrice(e[0]), e[1]) << e[0] << " owned";
    // 14 owned is the last offer: 100 x 1.5^13 rounded up.
    EXPECT_EQ(skillPointPrice(14), 19462);
    // Each floor beyond 4 adds 1000, so 9 floors cost 500 + 5 x 1000 = 5500.
    EXPECT_EQ(newFloorPrice(4), 500);
    EXPECT_EQ(newFloorPrice(9), 5500);
    FloorUnit office, shop;
    office.type = 2;
    shop.type = 7;
    EXPECT_EQ(unitPrice(office), 300);
    EXPECT_EQ(unitPrice(shop), 250);
}

TEST_F(ShopFixture, FirstVisitAfterDayOne) {
    rec.numDays = 2;
    // The draw returns its lower bound, which makes the pick predictable. That is enough here
    // because entry 3 is locked and the first draw counts.
    ASSERT_TRUE(pickAvailableStore(rec, *st, [](int lo, int) { return lo; }));
    EXPECT_EQ(rec.availableStore1, 3) << "Call Center, the first locked entry";
    EXPECT_EQ(saved("availableStore1"), 3);
    EXPECT_EQ(saved("availableStoreImage"), "art/icon_2_1.png");

    const auto rows = buildUpgradeList(rec, run);
    ASSERT_EQ(rows.size(), 5u) << "offline, three booster kinds short of the minigame";
    EXPECT_EQ(rows[0].title, "AVAILABLE UPGRADES");
    EXPECT_EQ(rows[0].itemtype, 2);
    EXPECT_EQ(rows[1].title, "Skill Point");
    EXPECT_EQ(rows[1].price, 100);
    EXPECT_EQ(rows[2].title, "New Floor");
    EXPECT_EQ(rows[2].price, 500);
    // The row is shown even when no floor can be added; only its subtitle tells the player that an
    // unlocked unit without a floor is needed.
    EXPECT_EQ(rows[2].subtitle, "Unlock more stores first") << "both unlocked units stand on floors";
    EXPECT_EQ(rows[3].title, "Classic Lobby");
    EXPECT_EQ(rows[3].price, 1000);
    EXPECT_EQ(rows[3].image, "art/icon_1_1.png");
    EXPECT_EQ(rows[4].title, "Call Center");
    EXPECT_EQ(rows[4].price, 300);
    // Ids follow the position in the list and start at 1.
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].id, static_cast<int>(i + 1));

    // Day 1 offers no lobby yet.
    rec.numDays = 1;
    EXPECT_EQ(row("Classic Lobby"), nullptr);
}

TEST_F(ShopFixture, PickAvailableStoreDrawsUntilLockedAndKeepsAllUnlockedAlone) {
    // A fixed seed keeps the draws the same on every run.
    std::mt19937 rng(7);
    const int last = static_cast<int>(rec.floorunits.size()) - 1;
    for (int i = 0; i < 20; ++i) {
        rec.availableStore1 = 0;
        ASSERT_TRUE(pickAvailableStore(
            rec, *st, [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }));
        ASSERT_GE(rec.availableStore1, 3);
        ASSERT_LE(rec.availableStore1, last);
        EXPECT_EQ(rec.floorunits[rec.availableStore1].locked, 1);
        EXPECT_EQ(rec.availableStoreImage, unitIconPath(rec.floorunits[rec.availableStore1]));
    }
    for (size_t i = 3; i < rec.floorunits.size(); ++i)
        rec.floorunits[i].locked = 0;
    rec.availableStore1 = 0;
    // With nothing locked, no draw could ever succeed, so the call has to report false and leave
    // the offer at 0.
    EXPECT_FALSE(pickAvailableStore(rec, *st, [](int lo, int) { return lo; }));
    EXPECT_EQ(rec.availableStore1, 0);
    // Heading, skill point and new floor remain. The lobby row is missing too, since this test
    // does not move the day on.
    EXPECT_EQ(titles().size(), 3u) << "no unit row with every unit unlocked";
}

TEST_F(ShopFixture, SkillPointsRaiseThePriceAndStopAtFifteen) {
    rec.curXP = 100000;
    const int prices[] = {100, 150, 225};
    for (int p : prices) {
        // Fetched again each round, because the price depends on the points owned: 1, 2 and 3
        // owned give 100, 150 and 225, together 475.
        const ShopRow* r = row("Skill Point");
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->price, p);
        EXPECT_EQ(buyItem(rec, *st, visit, ShopItem::SkillPoint, r->price).result, BuyResult::Bought);
    }
    EXPECT_EQ(rec.numSkillPts, 4);
    EXPECT_EQ(visit.total, 475);
    EXPECT_EQ(visit.skpts, 3);
    EXPECT_EQ(saved("curXP"), 100000 - 475);

    // Takes back the three points and the 475 in one go and saves both, so the store matches the
    // record again.
    undoVisit(rec, *st, visit);
    EXPECT_EQ(rec.numSkillPts, 1);
    EXPECT_EQ(rec.curXP, 100000);
    EXPECT_EQ(saved("numSkillPts"), 1);
    EXPECT_EQ(visit.total, 0);

    // Points count as owned whether spent or free: 5 + 5 + 5 on the tracks plus 0 left makes 15,
    // and the row disappears.
    rec.valSpeed = rec.valCapacity = rec.valFeatures = 5;
    rec.numSkillPts = 0;
    EXPECT_EQ(row("Skill Point"), nullptr);
}

TEST_F(ShopFixture, NotEnoughMoneyChangesNothing) {
    rec.curXP = 99;
    EXPECT_EQ(buyItem(rec, *st, visit, ShopItem::SkillPoint, 100).result, BuyResult::NotEnoughMoney);
    EXPECT_EQ(rec.curXP, 99);
    EXPECT_EQ(rec.numSkillPts, 1);
    EXPECT_EQ(visit.total, 0);
    // A refused purchase writes nothing, so the key still has no number in the store.
    EXPECT_FALSE(saved("curXP").is_number());
}

TEST_F(ShopFixture, FloorWithoutAFreeUnitThenTheUnitAndAFloorThenUndo) {
    rec.numDays = 2;
    rec.curXP = 2000;
    const int office = firstLockedOffice();
    // The offer is set by hand instead of drawn, so the test knows which unit is for sale and that
    // it is an office at 300.
    rec.availableStore1 = office;
    rec.availableStoreImage = unitIconPath(rec.floorunits[office]);

    // Both unlocked units stand on floors: no floor can be added.
    EXPECT_FALSE(canAddFloor(rec));
    // The 2000 would pay for the floor, so the refusal comes from the missing unit alone.
    EXPECT_EQ(buyItem(rec, *st, visit, ShopItem::NewFloor, 500).result, BuyResult::FloorNotPossible);
    EXPECT_EQ(rec.curXP, 2000);
    EXPECT_EQ(rec.numFloors, 4);

    // The unit on offer, then a floor: the new unit goes onto the new top floor.
    ASSERT_EQ(buyItem(rec, *st, visit, ShopItem::Store, 300).result, BuyResult::Bought);
    EXPECT_EQ(rec.floorunits[office].locked, 0);
    // Buying uses up the offer. The entry number must survive in the visit, or undoing could not
    // bring the same offer back.
    EXPECT_EQ(rec.availableStore1, 0);
    EXPECT_EQ(rec.boughtAlready.store, 1);
    EXPECT_EQ(saved("floorunits[" + std::to_string(office) + "].locked"), 0);
    EXPECT_EQ(row(rec.floorunits[office].title), nullptr) << "bought today: no unit row";
    EXPECT_TRUE(canAddFloor(rec));
    EXPECT_EQ(row("New Floor")->subtitle, "Add a new Tower floor");

    // Adding the floor also places the waiting unit on it, so the one purchase changes numFloors,
    // event.status and the unit's assignedfloor, and saves the floor count and the assignment.
    ASSERT_EQ(buyItem(rec, *st, visit, ShopItem::NewFloor, 500).result, BuyResult::Bought);
    EXPECT_EQ(rec.numFloors, 5);
    EXPECT_EQ(rec.event.status, 1);
    EXPECT_EQ(rec.floorunits[office].assignedfloor, 5);
    EXPECT_EQ(saved("floorunits[" + std::to_string(office) + "].assignedfloor"), 5);
    EXPECT_EQ(saved("numFloors"), 5);
    EXPECT_EQ(rec.curXP, 1200);
    EXPECT_EQ(visit.total, 800);
    // Once a day: the row stays with the other subtitle and answers with the store dialog.
    EXPECT_EQ(row("New Floor")->subtitle, "Unlock more stores first");
    EXPECT_EQ(row("New Floor")->price, 1500);
    // Only 1200 is left against a price of 1500, yet the answer is FloorNotPossible: whether a
    // floor can be added is decided before the money is looked at.
    EXPECT_EQ(buyItem(rec, *st, visit, ShopItem::NewFloor, 1500).result, BuyResult::FloorNotPossible);

    // Reverts both purchases of the visit. The unit has to leave floor 5 as well as be locked
    // again, since the tower is back to 4 floors.
    undoVisit(rec, *st, visit);
    EXPECT_EQ(rec.numFloors, 4);
    EXPECT_EQ(rec.event.status, 0);
    EXPECT_EQ(rec.boughtAlready.newfloor, 0);
    EXPECT_EQ(rec.floorunits[office].assignedfloor, 0);
    EXPECT_EQ(rec.floorunits[office].locked, 1);
    EXPECT_EQ(rec.availableStore1, office);
    EXPECT_EQ(rec.boughtAlready.store, 0);
    EXPECT_EQ(rec.curXP, 2000);
    EXPECT_EQ(saved("curXP"), 2000);
    EXPECT_EQ(saved("numFloors"), 4);
    EXPECT_EQ(saved("floorunits[" + std::to_string(office) + "].locked"), 1);
    EXPECT_EQ(saved("floorunits[" + std::to_string(office) + "].assignedfloor"), 0);
    EXPECT_EQ(saved("availableStore1"), office);
    EXPECT_NE(row(rec.floorunits[office].title), nullptr) << "the same offer returns";
}

TEST_F(ShopFixture, LobbyLevelsAndUndo) {
    rec.curXP = 20000;
    rec.numDays = 40;
    rec.valLobby = 4;
    // The lobby level is held twice, in valLobby and in the unitID of entry 2. Buying and undoing
    // have to move both together.
    rec.floorunits[2].unitID = 4;
    ASSERT_NE(row("Majestic Lobby"), nullptr);
    const Purchase p = buyItem(rec, *st, visit, ShopItem::Lobby, 8000);
    ASSERT_EQ(p.result, BuyResult::Bought);
    EXPECT_EQ(rec.valLobby, 5);
    EXPECT_EQ(rec.floorunits[2].unitID, 5);
    EXPECT_EQ(rec.event.status, 2);
    EXPECT_EQ(p.achievements, std::vector<std::string>{"XW3"});
    // No unit row either, since no store offer was set up in this test.
    EXPECT_EQ(titles().size(), 3u) << "heading, skill point, new floor: no lobby row at level 5";
    undoVisit(rec, *st, visit);
    EXPECT_EQ(rec.valLobby, 4);
    EXPECT_EQ(rec.floorunits[2].unitID, 4);
    EXPECT_EQ(rec.boughtAlready.lobby, 0);
    EXPECT_EQ(saved("valLobby"), 4);
}

TEST_F(ShopFixture, FifthUnitOfATypeUnlocksItsAchievementOnce) {
    rec.curXP = 10000;
    // Family 3 (entries 8-12): Yoghurt Shop is unlocked; buy the other four, then look at the fifth.
    for (int e = 9; e <= 12; ++e) {
        // Only one store can be bought per day, so the flag is cleared to allow the next purchase
        // within the same visit.
        rec.boughtAlready.store = 0;
        rec.availableStore1 = e;
        // Each store purchase reports XW4. XW9 joins it at entry 12, when all five units of the
        // family, 8 to 12, are unlocked.
        const Purchase p = buyItem(rec, *st, visit, ShopItem::Store, 250);
        ASSERT_EQ(p.result, BuyResult::Bought);
        if (e < 12)
            EXPECT_EQ(p.achievements, std::vector<std::string>{"XW4"});
        else
            EXPECT_EQ(p.achievements, (std::vector<std::string>{"XW4", "XW9"}));
    }
}

TEST_F(ShopFixture, EndGameMessagesOnePerVisit) {
    rec.numFloors = 10;
    rec.valSpeed = rec.valCapacity = rec.valFeatures = 5;
    rec.numSkillPts = 0;
    // The achievement comes before its flag is saved.
    std::vector<std::string> unlocked;
    // Looks at the stored flag at the moment of the call. If the flag were saved first, the id
    // would get " late" added and the final comparison would fail.
    auto unlock = [&](const std::string& id) {
        unlocked.push_back(id + (saved(id == "XW1" ? "endgame1" : "endgame2") == 1 ? " late" : ""));
    };
    // Both goals are met at once, 10 floors and 5 + 5 + 5 points, but one call reports only one of
    // them. The saved flag keeps it from being reported again, so the results run 1, 2, 0.
    EXPECT_EQ(endGameCheck(rec, *st, unlock), 1) << "floors first";
    EXPECT_EQ(saved("endgame1"), 1);
    EXPECT_EQ(rec.endgame2, 0);
    EXPECT_EQ(endGameCheck(rec, *st, unlock), 2) << "the points wait for the next visit";
    EXPECT_EQ(saved("endgame2"), 1);
    EXPECT_EQ(endGameCheck(rec, *st, unlock), 0);
    EXPECT_EQ(unlocked, (std::vector<std::string>{"XW1", "XW2"}));
    EXPECT_EQ(endGameLine(1), "all 10 floors!");
    EXPECT_EQ(endGameLine(2), "all 15 skill points!");
}

// ---- free rewards ----------------------------------------------------------------------------

TEST_F(ShopFixture, FreeRowsOnlineByDayAndFlags) {
    rec.numDays = 8;
    auto t = titles();
    EXPECT_EQ(std::find(t.begin(), t.end(), "GET MORE MIPPO YENS"), t.end()) << "offline";
    run.online = true;
    t = titles();
    EXPECT_NE(std::find(t.begin(), t.end(), "GET MORE MIPPO YENS"), t.end());
    EXPECT_NE(std::find(t.begin(), t.end(), "Like us on FB"), t.end());
    EXPECT_EQ(std::find(t.begin(), t.end(), "Follow on Twitter"), t.end()) << "from day 15";
    EXPECT_EQ(std::find(t.begin(), t.end(), "Watch Video Ad"), t.end()) << "no advert in the simulator";
    EXPECT_EQ(std::find(t.begin(), t.end(), "MINI GAME"), t.end());

    run.adAvailable = videoAdAllowed(run.online, false);
    rec.numDays = 15;
    // All four booster kinds unlocked is what brings up the minigame rows.
    rec.numBoosters = 4;
    t = titles();
    // Only the last six rows are compared, so the ordinary upgrades ahead of them don't matter
    // here.
    const std::vector<std::string> tail(t.end() - 6, t.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"MINI GAME", "Play Mini Game!", "GET MORE MIPPO YENS",
                                              "Watch Video Ad", "Like us on FB", "Follow on Twitter"}));
    // This is the price in the row, not the cost of a play, which comes from minigamePrice.
    EXPECT_EQ(row("Play Mini Game!")->price, 1);
    EXPECT_EQ(row("Watch Video Ad")->price, 0);

    rec.curXP = 5;
    takeFreeReward(rec, *st, ShopItem::Facebook);
    EXPECT_EQ(rec.curXP, 105);
    EXPECT_EQ(saved("curXP"), 105);
    EXPECT_EQ(saved("like_fbpage"), 1);
    // The like_fbpage flag set by the first call blocks a second payment, so the balance stays at
    // 5 + 100.
    takeFreeReward(rec, *st, ShopItem::Facebook);
    EXPECT_EQ(rec.curXP, 105) << "paid once";
    takeFreeReward(rec, *st, ShopItem::VideoAd);
    EXPECT_EQ(saved("boughtAlready.ad"), 1);
    t = titles();
    EXPECT_EQ(std::find(t.begin(), t.end(), "Like us on FB"), t.end());
    EXPECT_EQ(std::find(t.begin(), t.end(), "Watch Video Ad"), t.end());
    // The Twitter row has not been taken yet and still stands under this heading.
    EXPECT_NE(std::find(t.begin(), t.end(), "GET MORE MIPPO YENS"), t.end()) << "the heading stays";
    EXPECT_EQ(visit.total, 0) << "not a purchase";
}

// The prompt needs all three at once: this platform name, exactly day 10 and no rating so far. On
// day 11 the chance has passed.
TEST_F(ShopFixture, RatingPromptOnIosOnDayTen) {
    rec.numDays = 10;
    EXPECT_TRUE(ratingPromptDue("iPhone OS", rec));
    EXPECT_FALSE(ratingPromptDue("Android", rec));
    rec.numDays = 11;
    EXPECT_FALSE(ratingPromptDue("iPhone OS", rec));
    rec.numDays = 10;
    rec.ratedapp = 1;
    EXPECT_FALSE(ratingPromptDue("iPhone OS", rec));
}

// ---- minigame --------------------------------------------------------------------------------

TEST(MinigameRules, PriceAndBalance) {
    std::array<double, 8> sale{};
    EXPECT_EQ(minigamePrice(sale), 300);
    // Only a value above zero replaces the normal 300; zero and negative entries count as no sale.
    sale[5] = -5;
    EXPECT_EQ(minigamePrice(sale), 300);
    sale[5] = 200;
    EXPECT_EQ(minigamePrice(sale), 200);
    EXPECT_TRUE(canAffordMinigame(200, 200));
    EXPECT_FALSE(canAffordMinigame(199, 200));
}

TEST(MinigameRules, TheMarkerStopsOnTheDrawnFloor) {
    for (int drawn = 1; drawn <= 9; ++drawn) {
        // The target is 27 + the drawn number, three full laps of nine floors plus the rest. Floor
        // 1 is marked at step 1, so 28 lands on 1 again and 36 lands on 9.
        const int target = minigameTarget(drawn);
        EXPECT_GE(target, 28);
        EXPECT_LE(target, 36);
        // Walk the marker as the step timer does: from floor 1, one move per tick until the target.
        int marked = 1, step = 1;
        while (step != target) {
            // The remainder is taken before adding 1, so 9 wraps to 1 and the marker never reaches
            // 0.
            marked = marked % 9 + 1;
            ++step;
        }
        EXPECT_EQ(marked, drawn);
        EXPECT_EQ(minigameStopFloor(target), drawn);
    }
}

TEST_F(ShopFixture, EachPrizesEffect) {
    struct Case {
        int floor;
        int money;
        int kind; // booster granted, 0 none
    };
    // Floors 2 and 8 are left out: the first pays nothing here and the second grants several kinds
    // at once.
    const Case cases[] = {{1, 0, 2}, {3, 150, 0}, {4, 0, 1}, {5, 300, 0}, {6, 0, 3}, {7, 450, 0}, {9, 0, 4}};
    for (const Case& c : cases) {
        rec.curXP = 1000;
        // Cleared for every case, so a granted booster always shows up as an armed flag and never
        // as stock.
        rec.boosters = {0, 0, 0, 0, 0};
        rec.boosterCtrs = {0, 0, 0, 0, 0};
        const PrizePaid p = payPrize(rec, *st, c.floor);
        EXPECT_EQ(rec.curXP, 1000 + c.money) << "floor " << c.floor;
        EXPECT_EQ(p.money, c.money);
        if (c.money) {
            EXPECT_EQ(saved("curXP"), 1000 + c.money);
        }
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(rec.boosters[k], k == c.kind ? 1 : 0) << "floor " << c.floor;
        // Each single booster prize reports XW5; money prizes report nothing.
        EXPECT_EQ(p.achievements, c.kind ? std::vector<std::string>{"XW5"} : std::vector<std::string>{});
        EXPECT_EQ(prizeText(c.floor).empty(), false);
    }
    // Floor 2 is the bonus round, started by the screen: nothing is paid here.
    rec.curXP = 1000;
    EXPECT_EQ(payPrize(rec, *st, 2).money, 0);
    EXPECT_EQ(rec.curXP, 1000);
    EXPECT_EQ(prizeText(2), "Bonus round!");
}

TEST_F(ShopFixture, BundleGrantsAllFourWithoutAchievement) {
    rec.boosters = {0, 1, 0, 1, 0};
    rec.boosterCtrs = {0, 0, 2, 0, 0};
    // Each kind is granted by the usual rule: 2 and 4 were not armed and get their flag, leaving
    // the stock of 2 for kind 2 alone, while the armed kinds 1 and 3 go from 0 to 1 in stock.
    // Unlike the single boosters, the bundle reports no XW5.
    const PrizePaid p = payPrize(rec, *st, 8);
    EXPECT_TRUE(p.achievements.empty());
    EXPECT_EQ(rec.boosters, (std::array<int, 5>{0, 1, 1, 1, 1}));
    EXPECT_EQ(rec.boosterCtrs, (std::array<int, 5>{0, 1, 2, 1, 0})) << "armed kinds take it as stock";
    EXPECT_EQ(prizeText(8), "Booster Bundle!");
}

} // namespace
} // namespace hl
