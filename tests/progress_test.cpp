// The progress record over the save store, and the floor-unit catalogue it overlays.
#include "game/settings.h"
#include "model/catalogue.h"
#include "model/progress.h"
#include "model/unit_table.h"
#include "platform/core/services.h"
#include "tests/support/game_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using nlohmann::json;

namespace hl {
namespace {

// Checks how saved keys become a progress record and go back to the store. Most record tests put
// raw values in the store, rebuild the unit list, run loadData over it and then look at the
// fields. The others change the record and compare the list of keys written, in order. The two
// Catalogue tests at the end use a bare record with no store. The order in loadWith matters:
// initUnitList lays down the catalogue's own units and loadData then overlays the saved ones, so
// rebuilding afterwards would wipe the saved unit values.
struct ProgressRecordTest : test::RecordTest {
    // Stores the values, then loads the record from a fresh catalogue.
    void loadWith(const std::map<std::string, json>& values) {
        // Keys from an earlier call stay in the store, so a test that loads twice must set again
        // each key its result depends on.
        for (const auto& [k, v] : values)
            st->set(k, v);
        initUnitList(rec, 1);
        loadData(rec, *st);
    }
};

TEST_F(ProgressRecordTest, StartUpValuesAndAFreshGame) {
    // Before anything is read: no skill points yet, booster 1 with one in stock.
    EXPECT_EQ(rec.numSkillPts, 0);
    // These values come from the record before loadData has run, so they show what a reader sees
    // ahead of the first load.
    EXPECT_EQ(rec.numDays, 1);
    EXPECT_EQ(rec.boosterCtrs[1], 1);

    // An empty store: day 1, 4 floors, 1 skill point, booster 1 with one in stock, lobby level 1,
    // money 0, challenge 1.
    loadData(rec, *st);
    EXPECT_EQ(rec.numDays, 1);
    EXPECT_EQ(rec.numFloors, 4);
    EXPECT_EQ(rec.numSkillPts, 1);
    EXPECT_EQ(rec.numBoosters, 1);
    EXPECT_EQ(rec.boosters[1], 0);
    EXPECT_EQ(rec.boosterCtrs[1], 1);
    EXPECT_EQ(rec.boosterCtrs[2], 0);
    EXPECT_EQ(rec.valLobby, 1);
    EXPECT_EQ(rec.valRAM, 1);
    EXPECT_EQ(rec.curXP, 0);
    EXPECT_EQ(rec.challenge.num, 1);
    EXPECT_EQ(rec.sfx, 0);
    EXPECT_EQ(rec.availableStoreImage, "");
    // Loading must not count as a change: an empty store stays empty, and the start values reach
    // it only when something later writes them.
    EXPECT_EQ(st->takeWrites().size(), 0u); // loadData writes nothing
}

TEST_F(ProgressRecordTest, NumbersStoredAsTextConvert) {
    // A result of 1 is the fresh game's value, used when the stored value can't be converted.
    // Outer blanks are ignored, a fraction is cut off (2.9 gives 2) and hexadecimal is read, but
    // trailing letters spoil the whole text, so 3abc gives 1 and not 3. A boolean or an array is
    // not a number, even an array holding just 3.
    struct Case {
        json stored;
        int expected;
    } cases[] = {
        {"3", 3},     {"x", 1},   {" 4 ", 4},  {"2.9", 2}, {"", 1},
        {"1e400", 1}, {"inf", 1}, {"nan", 1},  {true, 1},  {json::array({3}), 1},
        {5, 5},       {"0x3", 3}, {"3abc", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.dump());
        loadWith({{"numSkillPts", c.stored}});
        EXPECT_EQ(rec.numSkillPts, c.expected);
    }
    // The sound flags are numbers or nothing: a text does not switch sound on.
    loadWith({{"sfx", "1"}, {"music", 1}});
    // Unlike numSkillPts, where the text 3 gives 3, the text 1 leaves sfx at 0, while the real
    // number 1 turns music on.
    EXPECT_EQ(rec.sfx, 0);
    EXPECT_EQ(rec.music, 1);
}

TEST_F(ProgressRecordTest, DamagedValuesAreKeptInsideTheGamesRanges) {
    // A number out of range moves to the nearest end of its range and is not replaced by the start
    // value: valRAM 7 becomes 3 and challenge.num 99 becomes 61. The highest availableStore1
    // follows the size of the unit table, so it moves when rows are added. An image name that is
    // refused becomes empty.
    struct Case {
        const char* key;
        json stored;
        json expected;
    } cases[] = {
        {"numFloors", 0, 4},
        {"numFloors", 99, 10},
        {"numFloors", "7", 7},
        {"valSpeed", -3, 0},
        {"valCapacity", 9, 5},
        {"valFeatures", 6, 5},
        {"valRAM", 0, 1},
        {"valRAM", 7, 3},
        {"valLobby", 0, 1},
        {"valLobby", 6, 5},
        {"numBoosters", 0, 1},
        {"numBoosters", 5, 4},
        {"challenge.num", 0, 1},
        {"challenge.num", 99, 61},
        {"challenge.ctr", -5, 0},
        {"event.status", 7, 3},
        {"event.status", -1, 0},
        {"availableStore1", -1, 0},
        {"availableStore1", 100000, static_cast<int>(unitRows().size())},
        {"boosters[3]", 2, 1},
        {"tutorials.firstVIP", -1, 0},
        {"boughtAlready.ad", 5, 1},
        {"sfx", 4, 1},
        {"boosterCtrs[2]", -4, 0},
        {"curXP", -100, 0},
        {"curXP", 1e300, 1e15},
        {"netWorth", -1, 0},
        {"timePlayed", -60, 0},
        {"roundCtr", -2, 0},
        {"numDays", 0, 1},
        {"numDays", 1e12, 1000000000},
        {"availableStoreImage", "../../etc/passwd", ""},
        {"availableStoreImage", 5, ""},
        {"availableStoreImage", "art/icon_3_2.png", "art/icon_3_2.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored.dump());
        st->load(); // start from the file as it stands, then change one key
        st->set(c.key, c.stored);
        initUnitList(rec, 1);
        loadData(rec, *st);
        // The comparison is between JSON values, where a whole number equals a floating one of the
        // same value, so 1e15 matches whichever way the record holds it.
        EXPECT_EQ(readKey(rec, c.key), c.expected);
        // Deleting the file and loading again takes this case's key out of the store, so that each
        // row is judged alone.
        st->deleteFile();
        st->load();
    }
}

TEST_F(ProgressRecordTest, OwnedSkillPointsAtMostFifteenUnspentGiveWayFirst) {
    // Speed, capacity and features cost 5 + 5 + 3 = 13 of the 15 points a player may own, so only
    // 2 of the 20 unspent ones survive. The levels already bought are left alone.
    loadWith({{"numSkillPts", 20}, {"valSpeed", 5}, {"valCapacity", 5}, {"valFeatures", 3}});
    EXPECT_EQ(rec.numSkillPts, 2);
    EXPECT_EQ(rec.valFeatures, 3);
    // All 15 points are spent here, which leaves no room for unspent ones: 10 drops to 0.
    loadWith({{"numSkillPts", 10}, {"valSpeed", 5}, {"valCapacity", 5}, {"valFeatures", 5}});
    EXPECT_EQ(rec.numSkillPts, 0);
    EXPECT_EQ(rec.valSpeed + rec.valCapacity + rec.valFeatures, 15);
    // 4 unspent and 2 spent make 6, below the limit, so nothing is taken away.
    loadWith({{"numSkillPts", 4}, {"valSpeed", 2}, {"valCapacity", 0}, {"valFeatures", 0}});
    EXPECT_EQ(rec.numSkillPts, 4);
}

TEST_F(ProgressRecordTest, LoadDataOverlaysTheCatalogue) {
    const int n = static_cast<int>(unitRows().size());
    // With 6 floors, a unit may stand on floor 6 but not on 12. The last key names a unit one past
    // the end of the table, to show that a save can't make the list grow.
    loadWith({{"numFloors", 6},
              {"floorunits[9].locked", 0},
              {"floorunits[9].assignedfloor", "5"},
              {"floorunits[5].assignedfloor", 6},
              {"floorunits[3].assignedfloor", 12}, // above the top floor: stands on none
              {"floorunits[4].locked", "x"},       // unreadable: the catalogue's own stays
              {"floorunits[8].assignedfloor", -2},
              {"floorunits[" + std::to_string(n + 1) + "].locked", 0}});
    // The list has one entry more than the table because units count from 1 and entry 0 is no
    // unit. This is an assertion that stops the test, since the lines below index into the list.
    ASSERT_EQ(static_cast<int>(rec.floorunits.size()), n + 1); // a key beyond the catalogue is never read
    EXPECT_EQ(rec.floorunits[9].locked, 0);
    EXPECT_EQ(rec.floorunits[9].assignedfloor, 5);
    EXPECT_EQ(rec.floorunits[3].assignedfloor, 0);
    EXPECT_EQ(rec.floorunits[5].assignedfloor, 6); // and the top floor keeps its own unit
    EXPECT_EQ(rec.floorunits[4].locked, 1);
    EXPECT_EQ(rec.floorunits[8].assignedfloor, 0);
    // Units without saved keys keep their catalogue values.
    EXPECT_EQ(rec.floorunits[1].assignedfloor, 1);
    EXPECT_EQ(rec.floorunits[2].assignedfloor, 2);
    // Table rows count from 0 and units from 1, so row 9 describes unit 10.
    EXPECT_EQ(rec.floorunits[10].locked, unitRows()[9].locked);
}

TEST_F(ProgressRecordTest, KeysWriteReadAndAssignByTheirSaveNames) {
    rec.boosters[2] = 1;
    rec.floorunits[7].assignedfloor = 3;
    rec.curXP = 150;
    writeKey(rec, *st, "boosters[2]");
    writeKey(rec, *st, SaveKey::unitFloor(7));
    writeKey(rec, *st, "curXP");
    writeKey(rec, *st, SaveKey::unitLocked(0)); // no unit 0: nothing written
    EXPECT_FALSE(SaveKey::lookup("noSuchKey"));
    EXPECT_FALSE(SaveKey::lookup("floorunits[7].colour"));
    EXPECT_EQ(SaveKey::lookup("tutorials.firstVIP")->str(), "tutorials.firstVIP");
    EXPECT_EQ(SaveKey::lookup("floorunits[12].locked")->str(), "floorunits[12].locked");
    // The list holds the keys in the order they were written. The write for unit 0 left no trace
    // in it.
    EXPECT_EQ(st->takeWrites(),
              (std::vector<std::string>{"boosters[2]", "floorunits[7].assignedfloor", "curXP"}));
    EXPECT_EQ(st->get("boosters[2]"), json(1));
    EXPECT_EQ(st->get("floorunits[7].assignedfloor"), json(3));
    EXPECT_EQ(st->get("curXP")->dump(), "150"); // whole money stays a whole number in the file

    EXPECT_TRUE(assignKey(rec, "tutorials.firstVIP", 1));
    EXPECT_EQ(rec.tutorials.firstVIP, 1);
    // assignKey converts and limits values as loading does: the text 0 becomes the number 0, and
    // 40 floors become 10.
    EXPECT_TRUE(assignKey(rec, "floorunits[5].locked", "0"));
    EXPECT_EQ(rec.floorunits[5].locked, 0);
    EXPECT_TRUE(assignKey(rec, "numFloors", 40));
    EXPECT_EQ(rec.numFloors, 10);
    EXPECT_FALSE(assignKey(rec, "noSuchKey", 1));
    EXPECT_FALSE(assignKey(rec, "floorunits[999].locked", 1));
    // A leading zero is refused, so a unit has just one spelling of its key.
    EXPECT_FALSE(assignKey(rec, "floorunits[05].locked", 1));
    EXPECT_TRUE(readKey(rec, "noSuchKey").is_null());
}

TEST_F(ProgressRecordTest, TheDumpListsEveryKey) {
    // The expected names are spelled out by hand rather than taken from progressKeys, so a key
    // that is renamed, dropped or added shows up here. A new saved field needs its name added to
    // this list.
    json d = progressDump(rec);
    std::set<std::string> expected = {"sfx",
                                      "music",
                                      "numSkillPts",
                                      "numDays",
                                      "numFloors",
                                      "numBoosters",
                                      "netWorth",
                                      "followed_twitter",
                                      "like_fbpage",
                                      "valSpeed",
                                      "valCapacity",
                                      "valFeatures",
                                      "valRAM",
                                      "valLobby",
                                      "event.status",
                                      "curXP",
                                      "roundCtr",
                                      "ratedapp",
                                      "timePlayed",
                                      "challenge.num",
                                      "challenge.ctr",
                                      "availableStore1",
                                      "availableStoreImage",
                                      "boughtAlready.store",
                                      "boughtAlready.newfloor",
                                      "boughtAlready.lobby",
                                      "boughtAlready.ad",
                                      "endgame1",
                                      "endgame2"};
    for (int k = 1; k <= 4; ++k) {
        expected.insert("boosters[" + std::to_string(k) + "]");
        expected.insert("boosterCtrs[" + std::to_string(k) + "]");
    }
    for (const char* t :
         {"intro", "balloons", "destfloor", "firstday", "firstchopper", "firstrelative", "firstfugitive",
          "firstAlien", "firstKaiju", "twitter", "firstVIP", "upgrade", "store", "collection"})
        expected.insert(std::string("tutorials.") + t);
    for (size_t i = 1; i < rec.floorunits.size(); ++i) {
        expected.insert("floorunits[" + std::to_string(i) + "].assignedfloor");
        expected.insert("floorunits[" + std::to_string(i) + "].locked");
    }
    std::set<std::string> got;
    for (const auto& [k, v] : d.items())
        got.insert(k);
    EXPECT_EQ(got, expected);
    // progressKeys holds only the keys that don't belong to a unit, 51 by the names above (29
    // single, 8 for boosters, 14 tutorials), and each unit adds two. A key registered twice would
    // vanish in the sets but still break this count.
    EXPECT_EQ(progressKeys().size() + 2 * (rec.floorunits.size() - 1), expected.size());
}

TEST_F(ProgressRecordTest, EndOfDayAndWorkshopWriteInTheirOrder) {
    // These 16 keys are written at the end of every day, whichever way the flag is set. With false
    // the four boughtAlready keys go first, making 20; with true they are left out.
    const std::vector<std::string> finalGroup = {
        "boosters[1]",    "boosters[2]",    "boosters[3]",    "boosters[4]",
        "boosterCtrs[1]", "boosterCtrs[2]", "boosterCtrs[3]", "boosterCtrs[4]",
        "event.status",   "challenge.num",  "challenge.ctr",  "numSkillPts",
        "numDays",        "curXP",          "roundCtr",       "netWorth"};
    std::vector<std::string> normal = {"boughtAlready.newfloor", "boughtAlready.lobby", "boughtAlready.store",
                                       "boughtAlready.ad"};
    normal.insert(normal.end(), finalGroup.begin(), finalGroup.end());

    rec.numDays = 4;
    rec.curXP = 75;
    writeEndOfDay(rec, *st, false);
    EXPECT_EQ(st->takeWrites(), normal);
    EXPECT_EQ(st->get("numDays"), json(4));
    EXPECT_EQ(st->get("curXP"), json(75));
    // takeWrites also empties the list, so the second call is compared with its own writes only.
    writeEndOfDay(rec, *st, true);
    EXPECT_EQ(st->takeWrites(), finalGroup);

    saveWorkshop(rec, *st);
    // The workshop saves boosters, the four upgrade levels and the points left, but not valLobby.
    EXPECT_EQ(st->takeWrites(), (std::vector<std::string>{
                                    "boosters[1]", "boosters[2]", "boosters[3]", "boosters[4]",
                                    "boosterCtrs[1]", "boosterCtrs[2]", "boosterCtrs[3]", "boosterCtrs[4]",
                                    "valSpeed", "valCapacity", "valFeatures", "valRAM", "numSkillPts"}));
}

TEST(Catalogue, LobbyRowFollowsTheLobbyLevel) {
    ProgressRecord rec;
    initUnitList(rec, 3);
    EXPECT_EQ(rec.floorunits[2].title, "Modern Lobby");
    EXPECT_EQ(rec.floorunits[2].subtitle, "Level 3 Lobby");
    // The lobby is always unit 2, and its unitID carries the level.
    EXPECT_EQ(rec.floorunits[2].unitID, 3);
    initUnitList(rec, 9); // a level the shop never sells reads as the top one
    EXPECT_EQ(rec.floorunits[2].title, "Majestic Lobby");
    EXPECT_EQ(rec.floorunits[2].unitID, 5);
}

TEST(Catalogue, AFreshCatalogueServesTheWholeGame) {
    ProgressRecord rec;
    initUnitList(rec, 1);
    initUnitList(rec, 1); // rebuilding replaces, never appends
    const auto& u = rec.floorunits;
    // The loops below run up to totalStores and index the list with it, so a mismatch must stop
    // the test here.
    ASSERT_EQ(rec.totalStores, static_cast<int>(u.size()) - 1);
    for (int i = 1; i <= rec.totalStores; ++i)
        EXPECT_EQ(u[i].id, i);
    EXPECT_EQ(u[1].title, "Parking");
    EXPECT_EQ(u[1].assignedfloor, 1);
    EXPECT_EQ(u[2].title, "Lobby");
    EXPECT_EQ(u[2].assignedfloor, 2);
    for (int i = 3; i <= 7; ++i) {
        EXPECT_EQ(u[i].type, 2);
        EXPECT_EQ(u[i].locked, 1);
        EXPECT_EQ(u[i].assignedfloor, 0);
        // Unit 3 is the only one of these five that isn't special.
        EXPECT_EQ(u[i].special, i >= 4 ? 1 : 0);
    }
    // Families 2..9: five units numbered 1..5 each; 3..9 under a category of their own.
    std::map<int, std::set<int>> ids;
    std::map<int, std::set<std::string>> categories;
    // The reverse map catches what categories alone would miss: two families sharing one category
    // name.
    std::map<std::string, std::set<int>> familiesOf;
    for (int i = 3; i <= rec.totalStores; ++i) {
        ids[u[i].type].insert(u[i].unitID);
        categories[u[i].type].insert(u[i].category);
        familiesOf[u[i].category].insert(u[i].type);
    }
    for (int t = 2; t <= 9; ++t) {
        SCOPED_TRACE("family " + std::to_string(t));
        // A family may have more than five units, but numbers 1 to 5 must all be there.
        EXPECT_GE(ids[t].size(), 5u);
        for (int n = 1; n <= 5; ++n)
            EXPECT_TRUE(ids[t].count(n));
        EXPECT_EQ(categories[t].size(), 1u);
        EXPECT_EQ(familiesOf[*categories[t].begin()].size(), 1u);
    }
    // A new tower's floors 3 and 4 are filled by unlocked units.
    for (int floor : {3, 4}) {
        // A fresh game has 4 floors, and Parking and the Lobby take 1 and 2. A locked unit on
        // floor 3 or 4 doesn't count.
        int held = 0;
        for (int i = 3; i <= rec.totalStores; ++i)
            if (u[i].assignedfloor == floor && u[i].locked == 0) ++held;
        EXPECT_GE(held, 1) << "floor " << floor;
    }
    // Family 3, unit 2 would give art/icon_3_2.png, the same form of name that loading accepts for
    // availableStoreImage.
    EXPECT_EQ(unitIconPath(u[8]),
              "art/icon_" + std::to_string(u[8].type) + "_" + std::to_string(u[8].unitID) + ".png");
}

} // namespace
} // namespace hl
