// The day's panels, scenery and rain: the start panel's texts, the report's bands, the advert
// cadence, the close button's save order on normal and bonus days, the sky stages, the billboard
// rotation and the once-only end of the day.
#include "app/app.h"
#include "day/day_scene.h"
#include "day/panels.h"
#include "day/rain.h"
#include "day/scenery.h"
#include "day/scoring.h"
#include "game/settings.h"
#include "model/boosters.h"
#include "model/catalogue.h"
#include "model/progress.h"
#include "platform/core/services.h"
#include "platform/sdl/texture.h"
#include "tests/support/game_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;
using nlohmann::json;

namespace hl {
namespace {

// Keys that closing a day saves last, in the order they are written. Both kinds of close are
// compared with this list by vector equality, so moving a key here or in the save code fails the
// tests even when the saved values are right.
const std::vector<std::string> kFinalGroup = {
    "boosters[1]",    "boosters[2]",    "boosters[3]",  "boosters[4]",   "boosterCtrs[1]", "boosterCtrs[2]",
    "boosterCtrs[3]", "boosterCtrs[4]", "event.status", "challenge.num", "challenge.ctr",  "numSkillPts",
    "numDays",        "curXP",          "roundCtr",     "netWorth"};

// The first list is taken by value and extended, so a shared constant passed in stays as it was.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---- the start panel -----------------------------------------------------------------------

TEST(StartPanel, WhatEachKindOfDaySays) {
    StartPanelInput day1;
    day1.numDays = 1;
    day1.eventStatus = 1; // even a pending construction shows nothing on day 1
    StartPanelText p = startPanelText(day1);
    EXPECT_EQ(p.title, "Day 1");
    EXPECT_TRUE(p.welcome);
    EXPECT_EQ(p.welcomeLines, (std::vector<std::string>{"Welcome to", "Hoistling!"}));
    EXPECT_EQ(p.icon, "news_general");
    EXPECT_TRUE(p.boxHeading.empty());
    EXPECT_TRUE(p.challengeLines.empty());

    // Day 2 always gives the money tip, whichever was drawn.
    for (int draw = 1; draw <= 11; ++draw) {
        // A fresh input for each draw keeps the rounds independent. The same two lines must come
        // back for all eleven values of tipDraw, so on day 2 the draw has no effect on the text.
        StartPanelInput in;
        in.numDays = 2;
        in.tipDraw = draw;
        in.challenge.num = 1;
        in.challenge.str1 = "Fetch a total of";
        in.challenge.str2 = "50 Mippozens.";
        in.challenge.lines = 2;
        in.challenge.showProgress = true;
        in.challenge.ctr = 49;
        in.challenge.limit = 50;
        p = startPanelText(in);
        EXPECT_EQ(p.line1, "Earn Mippo Yens to");
        EXPECT_EQ(p.line2, "purchase upgrades!");
        EXPECT_EQ(p.boxHeading, "BENNO'S TIP");
        EXPECT_EQ(p.icon, "icon_bennostip");
        EXPECT_EQ(p.challengeHeading, "CHALLENGE 1 of 60");
        EXPECT_EQ(p.challengeLines, (std::vector<std::string>{"Fetch a total of", "50 Mippozens."}));
        EXPECT_EQ(p.progress, "49/50 complete");
    }

    // After the last challenge: one line, no heading, no progress.
    StartPanelInput done;
    // Number 61 is one past the sixty entries, which is how a finished list is recorded.
    // showProgress is set on purpose, to prove that the finished state suppresses the progress
    // line even when the input asks for it.
    done.numDays = 80;
    done.challenge.num = 61;
    done.challenge.showProgress = true;
    done.tipDraw = 8;
    p = startPanelText(done);
    EXPECT_TRUE(p.challengeHeading.empty());
    EXPECT_EQ(p.challengeLines, (std::vector<std::string>{"All challenges complete."}));
    EXPECT_TRUE(p.progress.empty());
    EXPECT_EQ(p.line1, "Office hours usually");
    EXPECT_EQ(p.line2, "end at 5pm.");
}

TEST(StartPanel, NewsflashBeatsTheWarningsAndBonusDaysGetTheirGreeting) {
    // A flood and kaiju day with a meetup: the newsflash, no warning.
    StartPanelInput in;
    // One input is changed step by step down to line2 of the flood warning, so each check shows
    // what the next rule in the ranking does once the one above it is out of the way. Both
    // warnings are set from the start and the event outranks them.
    in.numDays = 20;
    in.challenge.num = 20;
    in.floodDay = in.kaijuDay = true;
    in.eventStatus = 3;
    in.eventType = 2;
    in.eventUnitID = 4;
    StartPanelText p = startPanelText(in);
    EXPECT_EQ(p.boxHeading, "NEWSFLASH!");
    EXPECT_EQ(p.line1, "Pindle Rendezvoos");
    EXPECT_EQ(p.line2, "happening today!");
    // The meetup's picture is named from the event's type and unit: type 2 and unit 4 give
    // icon_2_4.
    EXPECT_EQ(p.icon, "icon_2_4");

    // Status 1 is still a newsflash and still hides both warnings, but it has the general icon and
    // its text follows newsDraw.
    in.eventStatus = 1;
    in.newsDraw = 2;
    p = startPanelText(in);
    EXPECT_EQ(p.icon, "icon_newsflash");
    EXPECT_EQ(p.line1, "Tower owner adds a");

    // No event: the kaiju warning overrides the flood warning.
    in.eventStatus = 2; // a lobby rebuild gets a tip
    // With status 2 the box falls back to the tip, where the warnings can appear. Kaiju and flood
    // are both still set here, so the kaiju text shows which wins; clearing kaijuDay then lets the
    // flood one through.
    p = startPanelText(in);
    EXPECT_EQ(p.boxHeading, "BENNO'S TIP");
    EXPECT_EQ(p.line1, "Warning: Kaiju");
    EXPECT_EQ(p.icon, "icon_kaiju");
    in.kaijuDay = false;
    p = startPanelText(in);
    EXPECT_EQ(p.line2, "heavy flood today!");
    EXPECT_EQ(p.icon, "icon_flood");

    // A bonus day: greeting, no heading or progress, and never a newsflash.
    StartPanelInput bonus;
    // Status 1, a numbered challenge and showProgress would each add something to a normal day's
    // panel. They are set here so that the bonus day has something to suppress.
    bonus.numDays = 30;
    bonus.bonusDay = true;
    bonus.dayTheme = 2;
    bonus.eventStatus = 1;
    bonus.challenge.num = 12;
    bonus.challenge.showProgress = true;
    p = startPanelText(bonus);
    EXPECT_EQ(p.title, "Bonus!");
    EXPECT_TRUE(p.challengeHeading.empty());
    EXPECT_EQ(p.challengeLines, (std::vector<std::string>{"Merry Christmas!"}));
    EXPECT_TRUE(p.progress.empty());
    EXPECT_EQ(p.boxHeading, "BENNO'S TIP");
    EXPECT_EQ(p.line1, "Help the elves and");
}

// ---- the report ----------------------------------------------------------------------------

TEST(Report, BandsFacesAndMessagesByTheRoundedRating) {
    // The values sit on either side of the band edges after rounding to hundredths: 29.99 stays
    // below 30 and is low, while 29.996 becomes 30.00 and is middle. Likewise 69.994 becomes 69.99
    // and stays middle, and 69.996 becomes 70.00 and is high. The last row has a rating of 10,
    // which would be low, and shows that a bonus day ignores the rating.
    struct Case {
        double raw;
        bool bonus;
        ReportBand band;
        const char* face;
    } cases[] = {
        {0, false, kBandLow, "art/benno_sad.png"},
        {29.99, false, kBandLow, "art/benno_sad.png"},
        {29.996, false, kBandMiddle, "art/benno_smile.png"},
        {69.994, false, kBandMiddle, "art/benno_smile.png"},
        {69.996, false, kBandHigh, "art/benno_happy.png"},
        {100, false, kBandHigh, "art/benno_happy.png"},
        {10, true, kBandBonus, "art/benno_happy.png"},
    };
    for (const Case& c : cases) {
        ReportBand b = reportBand(roundedRating(c.raw), c.bonus);
        EXPECT_EQ(b, c.band) << c.raw;
        EXPECT_EQ(bandFace(b), c.face) << c.raw;
    }
    // The bonus and middle messages are pinned word for word. For the low and high bands just the
    // number of messages is fixed, so their wording can change without touching this test.
    EXPECT_EQ(bandMessages(kBandBonus), (std::vector<std::string>{"Nice work!"}));
    EXPECT_EQ(bandMessages(kBandLow).size(), 3u);
    EXPECT_EQ(bandMessages(kBandMiddle), (std::vector<std::string>{"Keep it up!", "Alright!"}));
    EXPECT_EQ(bandMessages(kBandHigh).size(), 5u);
}

TEST(Report, BonusCountUpStepsAndShareTexts) {
    // Each step adds 3 but stops at the target: from 12 the next value would be 15, so it gives
    // 14. The loop ends only because the step lands exactly on the target; a step that overshot
    // would fail the comparison, and one that stalled would never finish.
    std::vector<int> seen{0};
    while (seen.back() < 14)
        seen.push_back(bonusStep(seen.back(), 14));
    EXPECT_EQ(seen, (std::vector<int>{0, 3, 6, 9, 12, 14}));

    // The flags are flood, kaiju, thief and alien VIPs, in that order. Just one prefix is used
    // when several hold: kaiju beats flood, the thief beats both, and the aliens beat flood.
    EXPECT_EQ(sharePrefix(true, false, false, false), "It's flooded! ");
    EXPECT_EQ(sharePrefix(true, true, false, false), "Kaiju in da house! ");
    EXPECT_EQ(sharePrefix(true, true, true, false), "Thief spotted! ");
    EXPECT_EQ(sharePrefix(true, false, false, true), "Alien VIPs! ");
    EXPECT_EQ(sharePrefix(false, false, false, false), "");
    // The prefix brings its own trailing space, so the message is joined to it without a separator
    // and an empty prefix leaves no gap at the front.
    EXPECT_EQ(shareMessage(42, "It's flooded! "),
              std::string("It's flooded! Earned 42 Mippo Yens on #Hoistling today! ") + kStoreLink);
}

TEST(Report, AdvertCadenceEverySecondNormalDay) {
    // The counter goes from 0 to 1 on the first normal day with no advert due, and the second day
    // reports one due and puts it back to 0. Six days therefore give three adverts and end at 0.
    ProgressRecord rec;
    std::vector<bool> due;
    for (int day = 0; day < 6; ++day)
        due.push_back(advanceAdvertCadence(rec, false, false));
    EXPECT_EQ(due, (std::vector<bool>{false, true, false, true, false, true}));
    EXPECT_EQ(rec.roundCtr, 0);

    // Bonus days and the amazonBuild flag leave the counter alone.
    rec.roundCtr = 1;
    // The counter stands at 1, so a day wrongly counted here would return true at once. The last
    // call, a plain normal day, shows the advert was only put off and not lost.
    EXPECT_FALSE(advanceAdvertCadence(rec, true, false));
    EXPECT_FALSE(advanceAdvertCadence(rec, false, true));
    EXPECT_EQ(rec.roundCtr, 1);
    EXPECT_TRUE(advanceAdvertCadence(rec, false, false));
}

// ---- the close button's bookkeeping --------------------------------------------------------

struct CloseFixture : ::testing::Test {
    // Members are destroyed in reverse order, so the settings go before the file service they are
    // built on, and the temporary folder goes last. Keep this order when adding members.
    test::TempDir tmp;
    std::unique_ptr<Files> files;
    std::unique_ptr<Settings> st;
    ProgressRecord rec;

    void SetUp() override {
        files = makeFiles((tmp.path / "docs").string(), (tmp.path / "temp").string(), {});
        st = std::make_unique<Settings>(*files, [](const std::string&) {});
        st->load();
        // Startup values and the unit list come before loadData, which lays the saved values over
        // them. The final takeWrites throws away whatever this set-up wrote, so a test's first
        // takeWrites lists only what followed.
        resetToStartupValues(rec);
        initUnitList(rec, 1);
        loadData(rec, *st);
        st->takeWrites();
    }
    // A key that was never saved reads as -1, a value no test here expects, so a missing write
    // shows up as a failed comparison and is not mistaken for 0.
    int saved(const std::string& key) const { return st->get(key).value_or(json(-1)).get<int>(); }
};

TEST_F(CloseFixture, NormalDaySavesInTheDaysOrder) {
    // Two kinds are unlocked and one is armed. The purchase marks are all set to 1 so that their
    // reset to 0 by the close can be seen, and the callback must stay unused because fewer than
    // four boosters are armed.
    rec.numDays = 3;
    rec.numBoosters = 2;
    ASSERT_TRUE(armBooster(rec, 1));
    rec.boughtAlready = {1, 1, 1, 1};
    bool xw6 = false;
    closeNormalDay(rec, *st, [&] { xw6 = true; });

    // The order is part of the contract: the newly unlocked kind, the purchase marks, then the
    // final group. numBoosters is in the list only because the close raised it from 2 to 3.
    EXPECT_EQ(st->takeWrites(), concat({"numBoosters", "boughtAlready.newfloor", "boughtAlready.lobby",
                                        "boughtAlready.store", "boughtAlready.ad"},
                                       kFinalGroup));
    EXPECT_FALSE(xw6);
    EXPECT_EQ(saved("numDays"), 4);
    EXPECT_EQ(saved("numBoosters"), 3);
    EXPECT_EQ(saved("boosters[1]"), 0);    // spent
    EXPECT_EQ(saved("boosterCtrs[1]"), 0); // its unit went when it was armed
    EXPECT_EQ(saved("boosterCtrs[3]"), 1); // the kind just unlocked, with one unit
    EXPECT_EQ(saved("boughtAlready.ad"), 0);
}

TEST_F(CloseFixture, AllFourArmedEarnsXW6AndTheFourthKindUnlocksNothingMore) {
    // Each kind from 1 to 4 has exactly one unit, enough to arm it once; index 0 belongs to no
    // kind. With numBoosters already at 4 there is nothing left to unlock, so that key is missing
    // from the expected writes.
    rec.numBoosters = 4;
    rec.boosterCtrs = {0, 1, 1, 1, 1};
    for (int k = 1; k <= 4; ++k)
        ASSERT_TRUE(armBooster(rec, k));
    // Counting the calls, where a flag would do for yes or no, also catches a callback made once
    // per booster.
    int calls = 0;
    closeNormalDay(rec, *st, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(st->takeWrites(), concat({"boughtAlready.newfloor", "boughtAlready.lobby",
                                        "boughtAlready.store", "boughtAlready.ad"},
                                       kFinalGroup));
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(rec.boosters[k], 0) << k;
    EXPECT_EQ(rec.numBoosters, 4);
}

TEST_F(CloseFixture, BonusDayRestoresTheSetAsideBoostersAndLeavesTheDayCount) {
    rec.numDays = 9;
    rec.numBoosters = 4;
    // Arming takes a unit: kind 1 goes from 2 to 1 and kind 3 from 1 to 0. The snapshot below is
    // taken after arming, so it holds the armed flags together with the reduced counts, and that
    // is the state the close has to bring back.
    rec.boosterCtrs = {0, 2, 0, 1, 0};
    ASSERT_TRUE(armBooster(rec, 1));
    ASSERT_TRUE(armBooster(rec, 3));
    rec.boughtAlready = {1, 0, 1, 0};
    const auto before = rec;
    // The set-aside boosters exist only in this return value while the record shows them unarmed.
    // It has to be kept until closeBonusDay, or the player's armed boosters would be saved as
    // gone.
    const auto setAside = suspendBoostersForBonusDay(rec); // the day's set-up
    ASSERT_EQ(rec.boosters[1], 0);
    closeBonusDay(rec, *st, setAside);

    // Neither numBoosters nor the purchase marks are written: a bonus day unlocks nothing and
    // leaves the marks as they were for the next normal day.
    EXPECT_EQ(st->takeWrites(), kFinalGroup);
    EXPECT_EQ(rec.boosters, before.boosters);
    EXPECT_EQ(rec.boosterCtrs, before.boosterCtrs);
    EXPECT_EQ(saved("boosters[1]"), 1);
    EXPECT_EQ(saved("boosterCtrs[1]"), 1);
    EXPECT_EQ(saved("numDays"), 9);
    EXPECT_EQ(rec.numBoosters, 4);
    EXPECT_EQ(rec.boughtAlready.store, 1);
}

// ---- the sky -------------------------------------------------------------------------------

TEST(Sky, StagesFallEvery131MinutesFromDawn) {
    // The clock counts minutes of the day, and 420 is where a day starts. The first tick counted
    // is minute 421, so the 131st falls on 420 + 131 = 551 and the next change on 682. Adding the
    // minute after the sky step would move each change a minute earlier.
    int clock = 420, bgCtr = 0, skyCtr = 0;
    std::vector<int> changes;
    while (clock < 1440) {
        ++clock; // the tick adds its minute before the sky step
        if (advanceSkyCounter(bgCtr, skyCtr)) changes.push_back(clock);
    }
    ASSERT_GE(changes.size(), 5u);
    EXPECT_EQ(std::vector<int>(changes.begin(), changes.begin() + 5),
              (std::vector<int>{551, 682, 813, 944, 1075}));
    // Stages count from 1 and the vector from 0. skyStageMinute must agree with the stepped
    // counters, because the scene test below uses it to know when to look.
    for (int s = 1; s <= 5; ++s)
        EXPECT_EQ(skyStageMinute(s), changes[static_cast<size_t>(s - 1)]);
}

TEST(Sky, GradientsByThemeStageAndSnow) {
    // The ASSERT leaves only this lambda, but that is enough to keep an empty result from being
    // dereferenced. The small tolerance allows for float rounding in the colour parts.
    auto same = [](std::optional<Gradient> g, Color top, Color bottom) {
        ASSERT_TRUE(g);
        EXPECT_NEAR(g->top.r, top.r, 1e-4);
        EXPECT_NEAR(g->top.g, top.g, 1e-4);
        EXPECT_NEAR(g->top.b, top.b, 1e-4);
        EXPECT_NEAR(g->bottom.r, bottom.r, 1e-4);
        EXPECT_NEAR(g->bottom.g, bottom.g, 1e-4);
        EXPECT_NEAR(g->bottom.b, bottom.b, 1e-4);
    };
    // The arguments are theme, stage and whether it is a snow day.
    same(skyGradient(0, 0, false), rgb(0x00, 0x00, 0xFF), rgb(0xFE, 0xD3, 0x71));
    same(skyGradient(0, 3, false), rgb(0xFF, 0x80, 0x3F), rgb(0xFE, 0xD3, 0x71));
    same(skyGradient(0, 5, false), rgb(0x07, 0x13, 0x40), rgb(0x5B, 0x59, 0xC8));
    // The snow-day afternoon takes precedence over the theme.
    same(skyGradient(0, 3, true), rgb(0x7F, 0x9B, 0xA7), rgb(0xFE, 0xD3, 0x71));
    same(skyGradient(2, 3, true), rgb(0x7F, 0x9B, 0xA7), rgb(0xFE, 0xD3, 0x71));
    same(skyGradient(2, 2, true), rgb(0xCA, 0xE9, 0xFD), rgb(0x94, 0xD9, 0xF3));
    // Themed dusk and night are one gradient.
    same(skyGradient(1, 5, false), rgb(0x63, 0x54, 0xBE), rgb(0x08, 0x05, 0x31));
    same(skyGradient(3, 4, false), rgb(0xB2, 0x23, 0x63), rgb(0x26, 0x00, 0x1D));
    // There is no gradient past stage 5, so a caller must check the result before using it.
    EXPECT_FALSE(skyGradient(0, 6, false));
    // The title: by month, never space.
    EXPECT_EQ(titleThemeForMonth(11), kThemeHalloween);
    EXPECT_EQ(titleThemeForMonth(12), kThemeChristmas);
    EXPECT_EQ(titleThemeForMonth(7), kThemeNormal);
}

TEST(Scenery, FloorArtAndTheConstructionOverrides) {
    // The first two numbers of the entry make the picture's name, so {2, 3, 1} gives tower_2_3.
    // The construction picture replaces it on the top floor (6 of 6) when the fourth argument is
    // set, and for the lobby when the fifth is. The flag for one does not touch the other.
    FloorEntry office{2, 3, 1};
    EXPECT_EQ(floorArt(office, 5, 6, false, false), "art/tower_2_3.png");
    EXPECT_EQ(floorArt(office, 6, 6, true, false), "art/tower_0_1.png"); // the floor bought for today
    EXPECT_EQ(floorArt(office, 5, 6, true, false), "art/tower_2_3.png");
    FloorEntry lobby{1, 4, 0};
    EXPECT_EQ(floorArt(lobby, 2, 6, false, true), "art/tower_0_1.png");
    EXPECT_EQ(floorArt(lobby, 2, 6, true, false), "art/tower_1_4.png");
    // Adverts are numbered from 1, so the one after the last wraps to 1 and not to 0.
    EXPECT_EQ(nextAdvert(9, 9), 1);
    EXPECT_EQ(nextAdvert(4, 9), 5);
}

// ---- the day scene, headless ---------------------------------------------------------------

struct DayFixture : test::GameHarness {
    DayFixture() : GameHarness(7) {}

    void SetUp() override {
        startApp();
        // A player who has seen every first-time card, so nothing stops the clock unasked.
        seeEveryLesson();
    }
    // Looks the scene up afresh on each call. The reference belongs to the current scene, so a
    // test must not use it again once the close button has moved on to the shop.
    DayScene& day() {
        auto* d = dynamic_cast<DayScene*>(app->engine().scene());
        EXPECT_NE(d, nullptr);
        return *d;
    }
    // Values meant for the day must be set before this call, since the scene is built from them
    // here. It leaves the start panel up with the clock standing, so a test taps button_play
    // before it waits for anything, and arrivals are off so that no rider changes the score.
    void enterDay(int numDays) {
        app->set("numDays", numDays);
        app->gotoScene("game");
        ASSERT_EQ(app->engine().sceneName(), "game");
        day().riders.setArrivals(false);
    }
    // Some taps here are expected to miss, so a missing touchable is the caller's to judge.
    bool tap(const std::string& name) { return tapIfShown(name); }
};

TEST_F(DayFixture, PlayStartsTheClockAndTheSkyChangesOnItsMinutes) {
    enterDay(5);
    DayScene& d = day();
    EXPECT_TRUE(d.pause.paused());
    EXPECT_EQ(d.panels.kind(), "start");
    app->wait(1000);
    EXPECT_EQ(d.clock.minute(), 420) << "nothing runs under the start panel";
    ASSERT_TRUE(tap("button_play"));
    EXPECT_FALSE(d.pause.paused());
    EXPECT_FALSE(d.panelOpen());

    const float sunY = d.scenery.sun()->y;
    for (int stage = 1; stage <= 5; ++stage) {
        const int minute = skyStageMinute(stage);
        // A game minute lasts 100 ms, so this stops one minute short of the change and the single
        // wait below lands exactly on it. Checking the stage on both sides pins the change to that
        // minute.
        while (d.clock.minute() < minute - 1)
            app->wait(100);
        EXPECT_EQ(d.scenery.skyStage(), stage - 1) << "at minute " << d.clock.minute();
        app->wait(100);
        ASSERT_EQ(d.clock.minute(), minute);
        EXPECT_EQ(d.scenery.skyStage(), stage) << "at minute " << minute;
        // Checked at the first change and only without rain or snow. The wait takes about 21
        // minutes, from 551 to about 572, well before the next change at 682, so the loop can
        // still catch that one.
        if (stage == 1 && d.precipitation == 0) {
            app->wait(2100);
            EXPECT_GT(d.scenery.sun()->y, sunY) << "the sun rises on a clear day";
            EXPECT_LE(d.scenery.sun()->y, 60);
        }
    }
    // At most two sky rectangles at a time, and the fading one is in front of the other.
    int rects = 0;
    for (Node* n : test::drawOrder(*d.view))
        if (n->kind() == NodeKind::Rect && (n == d.scenery.bgrect() || n == d.scenery.bgrect2())) ++rects;
    EXPECT_EQ(rects, 2);
    // A lower index is drawn earlier, so the sun is painted over the sky.
    EXPECT_LT(test::drawIndex(*d.view, d.scenery.bgrect()), test::drawIndex(*d.view, d.scenery.sun()));
}

TEST_F(DayFixture, BillboardRotatesThroughNineAndStartsOver) {
    enterDay(5);
    DayScene& d = day();
    ASSERT_TRUE(tap("button_play"));
    ASSERT_EQ(d.tower.currentAdvert(), 1);
    // The first advert is recorded before any wait, so nine waits give ten entries and the tenth
    // shows the wrap from 9 back to 1.
    std::vector<int> shown{d.tower.currentAdvert()};
    // Each advert is on show for 5.5 s: 5 s of display, then the 0.5 s exit of the one before.
    for (int i = 0; i < 9; ++i) {
        app->wait(5500);
        shown.push_back(d.tower.currentAdvert());
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 1}));
    // The current advert is the uppermost of the nine.
    Sprite* cur = d.tower.advert(d.tower.currentAdvert());
    for (int n = 1; n <= 9; ++n) {
        if (n != d.tower.currentAdvert()) {
            EXPECT_LT(test::drawIndex(*d.view, d.tower.advert(n)), test::drawIndex(*d.view, cur));
        }
    }

    // Pausing freezes it; resuming restarts the current advert's display.
    ASSERT_TRUE(tap("statbar"));
    EXPECT_TRUE(d.pause.paused());
    EXPECT_TRUE(showing("PAUSED"));
    // A running billboard would change about three times in 20 s, so staying on advert 1 shows
    // that its timer is held and not merely hidden.
    app->wait(20000);
    EXPECT_EQ(d.tower.currentAdvert(), 1);
    ASSERT_TRUE(tap("statbar"));
    EXPECT_FALSE(d.pause.paused());
    EXPECT_EQ(cur->sequence(), "display");
    EXPECT_TRUE(cur->isPlaying());
}

TEST_F(DayFixture, TheDayEndsOnceAndTheReportTalliesOnce) {
    enterDay(4);
    DayScene& d = day();
    ASSERT_TRUE(tap("button_play"));
    app->wait(500);
    d.scoring.addToScore(40);
    // Reading the balance after the score was added is sound because earnings reach curXP only in
    // the tally.
    const double before = app->game().rec.curXP;
    // The day's end is asked for three times, twice in a row and once while the tally is running.
    // If a repeat were not ignored, the 40 would be paid more than once and the check on curXP
    // below would fail.
    d.panels.endOfDay();
    d.panels.endOfDay();
    EXPECT_TRUE(d.clock.ended());
    EXPECT_EQ(d.panels.kind(), "report");
    EXPECT_TRUE(d.panels.stillProgressing());
    EXPECT_FALSE(app->engine().findTouchable("button_close")) << "hidden while tallying";
    app->wait(100);
    d.panels.endOfDay();
    app->wait(600);
    EXPECT_EQ(app->game().rec.curXP, before + 40);
    EXPECT_FALSE(d.panels.stillProgressing());
    EXPECT_TRUE(d.panels.reportReady());
    // Taken after the tally; three seconds would add 30 minutes if the tick were still running.
    const int clockAtEnd = d.clock.minute();
    app->wait(3000);
    EXPECT_EQ(d.clock.minute(), clockAtEnd) << "the minute tick stopped";
}

TEST_F(DayFixture, CloseWritesTheSaveInOrderAndOpensTheShop) {
    // One normal day is already counted, so closing this one makes an advert due and puts roundCtr
    // back to 0, as checked at the end. Music is switched on so that the shop's track appears in
    // the dump.
    app->set("roundCtr", 1);
    app->set("music", 1);
    enterDay(4);
    DayScene& d = day();
    ASSERT_TRUE(tap("button_play"));
    app->wait(300);
    d.scoring.addToScore(12);
    d.panels.endOfDay();
    ASSERT_FALSE(tap("button_close")) << "not on screen while tallying";
    app->wait(600);
    // Dumping the state and then marking it as dumped starts the list of writes afresh. Without
    // this pair the list read below would begin with keys written during the set-up and the
    // comparison of its first entries would fail.
    app->state();
    app->afterDump();
    ASSERT_TRUE(tap("button_close"));
    json s = app->state();
    EXPECT_EQ(s["scene"], "upgrade");
    std::vector<std::string> writes;
    for (const auto& w : s["writes"])
        writes.push_back(w.get<std::string>());
    // numBoosters (1 -> 2 after day 4 of a fresh record), the purchase marks, the final group.
    auto expected = concat({"numBoosters", "boughtAlready.newfloor", "boughtAlready.lobby",
                            "boughtAlready.store", "boughtAlready.ad"},
                           kFinalGroup);
    // The shop may write its own keys once built; the day's part comes first.
    ASSERT_GE(writes.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(writes.begin(), writes.begin() + static_cast<long>(expected.size())),
              expected);
    EXPECT_EQ(s["saved"]["numDays"], 5);
    EXPECT_EQ(s["saved"]["roundCtr"], 0);
    EXPECT_EQ(s["saved"]["curXP"], 12);
    EXPECT_EQ(s["music"], "mus_maintrack");
    // The second normal day in a row asks for an advert a second after the tally, in the shop.
    const int ads = s["ads"].get<int>();
    // The count before this wait comes from the dump made on entering the shop, so the rise of one
    // belongs to the delayed request and shows that it outlives the day scene.
    app->wait(1100);
    EXPECT_EQ(app->state()["ads"], ads + 1);
}

TEST_F(DayFixture, BonusDayCloseRestoresTheBoostersAndKeepsTheDayCount) {
    // Kind 1 is armed with its last unit: flag 1, count 0. This is the case where a lost flag
    // could not be made good from the stock, so the close must restore both numbers exactly.
    app->set("numBoosters", 2);
    app->set("boosters[1]", 1);
    app->set("boosterCtrs[1]", 0);
    app->set("boughtAlready.store", 1);
    // Has to be set before the scene is built, since the set-up of the day puts the boosters aside
    // on the strength of it. The close clears it again, so the next day is a normal one.
    app->game().run.bonuslevel = true;
    enterDay(6);
    DayScene& d = day();
    EXPECT_TRUE(d.bonusDay);
    EXPECT_EQ(app->game().rec.boosters[1], 0) << "no booster acts in a bonus day";
    EXPECT_EQ(d.tuning.capacity, 3);
    ASSERT_TRUE(tap("button_play"));
    app->wait(300);
    d.panels.endOfDay();
    app->wait(600);
    app->state();
    app->afterDump();
    ASSERT_TRUE(tap("button_close"));
    json s = app->state();
    EXPECT_EQ(s["scene"], "upgrade");
    std::vector<std::string> writes;
    for (const auto& w : s["writes"])
        writes.push_back(w.get<std::string>());
    ASSERT_GE(writes.size(), kFinalGroup.size());
    EXPECT_EQ(
        std::vector<std::string>(writes.begin(), writes.begin() + static_cast<long>(kFinalGroup.size())),
        kFinalGroup);
    EXPECT_EQ(s["saved"]["boosters[1]"], 1);
    EXPECT_EQ(s["saved"]["boosterCtrs[1]"], 0);
    EXPECT_EQ(s["saved"]["numDays"], 6);
    EXPECT_EQ(s["saved"]["roundCtr"], 0);
    EXPECT_EQ(app->game().rec.numBoosters, 2);
    EXPECT_EQ(app->game().rec.boughtAlready.store, 1);
    EXPECT_FALSE(app->game().run.bonuslevel);
}

TEST_F(DayFixture, ChallengeBonusCountsUpInStepsOfThree) {
    enterDay(5);
    DayScene& d = day();
    ASSERT_TRUE(tap("button_play"));
    app->wait(300);
    d.challenges.complete();
    // No score was added, so the whole rise in the balance by the end of the test is the bonus.
    const double before = app->game().rec.curXP;
    d.panels.endOfDay();
    // Long enough for the tally to draw the bonus line but short of its first step, so the line
    // still reads 0. The 50 ms waits below each take in one step from this point, so a different
    // wait here would shift all the samples.
    app->wait(510); // the tally runs and draws the bonus
    ASSERT_TRUE(showing("Challenge complete!"));
    // The message wraps to two lines: the bonus line sits below it, its coin right of the number.
    const std::vector<Node*> shown = test::drawOrder(*d.panels.layer());
    auto find = [&](const std::function<bool(Node&)>& want) -> Node* {
        for (Node* n : shown)
            if (want(*n)) return n;
        return nullptr;
    };
    auto textNode = [&](const std::string& prefix) {
        return find([&](Node& n) {
            return n.kind() == NodeKind::Text && static_cast<Text&>(n).text().rfind(prefix, 0) == 0;
        });
    };
    Node* message = textNode("Challenge complete!");
    Node* bonus = textNode("BONUS:");
    // The coin has no text to search for, so it is recognised by its picture's path; images
    // without a texture are passed over.
    Node* coin = find([](Node& n) {
        if (n.kind() != NodeKind::Image) return false;
        auto& tex = static_cast<Image&>(n).texture;
        return tex && tex->path.find("mippoyen") != std::string::npos;
    });
    ASSERT_TRUE(message && bonus && coin);
    // Boxes from the measured sizes (the panel's groups stand at the origin).
    auto box = [](const Node* n) {
        // The anchor is the share of the size that lies before the node's position: at x 100 with
        // width 40 and anchor 0.5 the box runs from 80 to 120.
        return Bounds{n->x - n->width() * n->anchorX, n->y - n->height() * n->anchorY,
                      n->x + n->width() * (1 - n->anchorX), n->y + n->height() * (1 - n->anchorY)};
    };
    // Makes sure the message really wrapped. On one line it would clear the bonus line anyway and
    // the next check would prove little.
    ASSERT_GT(message->height(), 30.f); // two lines
    EXPECT_LE(box(message).yMax, box(bonus).yMin);
    EXPECT_LE(box(bonus).xMax, box(coin).xMin);
    // The bonus drawn for the day's band counts up by 3 every 50 ms, never past it, then is paid.
    const int target = d.panels.bonusTarget();
    // Above 3 there are at least two steps, so the counting itself is tested and not just a jump
    // to the end.
    ASSERT_GT(target, 3);
    std::vector<std::string> expected;
    // The expected lines come from the same step rule as the unit test above. A target of 14 gives
    // 0, 3, 6, 9, 12 and 14: six lines, of which five need a wait. The spaces are part of the text
    // and must match.
    for (int b = 0;; b = bonusStep(b, target)) {
        expected.push_back("BONUS:         " + std::to_string(b));
        if (b == target) break;
    }
    std::vector<std::string> lines;
    // An empty string when no bonus line is up makes a line that vanishes show as a mismatch in
    // the list.
    auto line = [&]() {
        for (const auto& t : texts())
            if (t.rfind("BONUS:", 0) == 0) return t;
        return std::string();
    };
    lines.push_back(line());
    for (size_t i = 1; i < expected.size(); ++i) {
        app->wait(50);
        lines.push_back(line());
        // Holds even when the line already shows the full bonus: the report becomes ready one 50
        // ms step later, at the wait after the loop.
        EXPECT_FALSE(d.panels.reportReady());
    }
    EXPECT_EQ(lines, expected);
    app->wait(50);
    EXPECT_TRUE(d.panels.reportReady());
    EXPECT_FALSE(d.panels.stillProgressing());
    EXPECT_EQ(app->game().rec.curXP, before + target);
}

TEST_F(DayFixture, PauseToggleIsRefusedUnderThePanelAndTheDayTwoShareCard) {
    // Undoes one of the lessons marked as seen in SetUp, so that the share card is due.
    app->set("tutorials.twitter", 0);
    enterDay(2);
    DayScene& d = day();
    // Under the start panel the mask takes the touch.
    tap("statbar");
    EXPECT_TRUE(d.pause.paused());
    EXPECT_EQ(d.panels.kind(), "start");
    ASSERT_TRUE(tap("button_play"));
    // Day 2 on iOS: the share card first, saved as shown; the day waits for it.
    EXPECT_EQ(app->game().rec.tutorials.twitter, 1);
    // Saved while the card is still up, not when it is tapped away.
    EXPECT_EQ(app->state()["saved"]["tutorials.twitter"], 1);
    EXPECT_TRUE(d.pause.paused());
    EXPECT_TRUE(d.pause.lesson());
    app->wait(1000);
    EXPECT_EQ(d.clock.minute(), 420);
    ASSERT_TRUE(tap("tut_twitter"));
    EXPECT_FALSE(d.pause.paused());
    EXPECT_FALSE(d.pause.lesson());
    EXPECT_EQ(d.tower.currentAdvert(), 1);
    app->wait(1000);
    // 1000 ms are ten minutes, so exactly 430 shows that the time spent behind the card was
    // neither counted nor made up afterwards.
    EXPECT_EQ(d.clock.minute(), 430);
    ASSERT_TRUE(app->engine().findTouchable("twitter")) << "the bird sits on the roof from day 2";
}

TEST_F(DayFixture, BirdShareCapturesPausesAndPaysOnce) {
    enterDay(3);
    DayScene& d = day();
    ASSERT_TRUE(tap("button_play"));
    app->wait(200);
    ASSERT_TRUE(tap("twitter"));
    app->wait(300);
    EXPECT_FALSE(app->game().svc.share->isOpen()) << "a score of 0 shares nothing";

    d.scoring.addToScore(30);
    ASSERT_TRUE(tap("twitter"));
    // The share runs in two stages: after this wait the day is paused and the picture is on disk,
    // and the sheet opens only in the next one. The picture has to exist before the sheet that
    // offers it.
    app->wait(100);
    EXPECT_TRUE(d.pause.paused());
    // In the run's private folder inside the temporary one.
    const fs::path shot = app->game().svc.files->path(Folder::Temporary, "screenshot.png");
    EXPECT_EQ(shot.parent_path().parent_path(), tmp.path / "temp");
    EXPECT_TRUE(fs::exists(shot));
    app->wait(100);
    ASSERT_TRUE(app->game().svc.share->isOpen());
    const int clock = d.clock.minute();
    app->game().svc.share->press(1); // Post
    EXPECT_FALSE(d.pause.paused());
    // The 30 earned plus 25 for the post. The sheet's callback also resumes the day, so no tap is
    // needed before the clock moves on.
    EXPECT_EQ(d.scoring.tally().score, 55);
    app->wait(2100);
    EXPECT_FALSE(app->engine().findTouchable("twitter")) << "the bird flew off";
    EXPECT_GT(d.clock.minute(), clock);
}

// The bird shares whenever the score is above 0: also while the player has paused the day and
// during the challenge celebration. Cancelling goes back to a running day.
TEST_F(DayFixture, BirdShareWorksOnAPausedDayAndDuringTheCelebration) {
    enterDay(3);
    DayScene& d = day();
    ASSERT_TRUE(tap("button_play"));
    app->wait(200);
    d.scoring.addToScore(30);
    ASSERT_TRUE(tap("statbar"));
    ASSERT_TRUE(d.pause.paused());
    ASSERT_TRUE(tap("twitter"));
    app->wait(200);
    ASSERT_TRUE(app->game().svc.share->isOpen()) << "a paused day shares";
    app->game().svc.share->press(2); // Cancel
    EXPECT_FALSE(d.pause.paused());

    // The celebration is up: the day's challenge is completed and the next arrival step starts it.
    d.challenges.complete();
    // Called directly because enterDay switched arrivals off. The tower is still at this moment,
    // so the celebration begins at once. The score of 30 is untouched by the cancelled share, so
    // the bird still has something to post.
    d.challenges.arrivalDue();
    ASSERT_TRUE(d.challenges.celebrating());
    ASSERT_TRUE(tap("twitter"));
    app->wait(200);
    EXPECT_TRUE(app->game().svc.share->isOpen()) << "the celebration does not stop a share";
}

TEST_F(DayFixture, ReportShareWithDoubleMoneyPaysTwentyOnceAfterTheTally) {
    app->set("numBoosters", 3);
    app->set("boosters[3]", 1);
    enterDay(5);
    DayScene& d = day();
    ASSERT_TRUE(tap("button_play"));
    app->wait(300);
    d.scoring.addToScore(7);
    d.panels.endOfDay();
    // Before the tally the post is not offered: the reward would reach the balance twice.
    ASSERT_TRUE(tap("button_posttweet"));
    // The button takes the tap but no sheet opens. A reward added to the score now would be
    // counted by the tally and also paid straight to the balance.
    EXPECT_FALSE(app->game().svc.share->isOpen());
    app->wait(600);
    // Read after the tally, so the 7 earned is already in both figures and the post alone must
    // account for the 20 added to each. The score goes from 7 to 27, and the report's text has to
    // follow it.
    const double xp = app->game().rec.curXP, worth = app->game().rec.netWorth;
    ASSERT_TRUE(tap("button_posttweet"));
    ASSERT_TRUE(app->game().svc.share->isOpen());
    app->game().svc.share->press(1);
    EXPECT_EQ(d.scoring.tally().score, 27);
    EXPECT_EQ(app->game().rec.curXP, xp + 20);
    EXPECT_EQ(app->game().rec.netWorth, worth + 20);
    EXPECT_TRUE(showing("27"));
    EXPECT_FALSE(app->engine().findTouchable("button_posttweet")) << "one post a day";
}

// ---- the rain ------------------------------------------------------------------------------

TEST(Rain, PresetsFallOnAFixedCycleAndPauseFreezesThem) {
    EngineConfig cfg;
    cfg.assetRoot = HOISTLING_ASSET_ROOT;
    Engine eng(cfg);
    Group* g = eng.newGroup(eng.stage());
    int draws = 0;
    // Returns the lowest value each time, which makes the start positions predictable, and checks
    // the range asked for on each draw. Both presets below use it, so both must ask for the same
    // range.
    RandomInt rnd = [&](int lo, int hi) {
        ++draws;
        EXPECT_EQ(lo, 1);
        EXPECT_EQ(hi, static_cast<int>(eng.contentHeight()) + 100);
        return 1;
    };
    Rain snow;
    snow.start(eng, *g, snowRain(120), rnd);
    // One draw for each drop.
    EXPECT_EQ(draws, 50);
    EXPECT_EQ(snow.drops(), 50u);
    EXPECT_FLOAT_EQ(snow.dx(), 0);    // straight down
    EXPECT_FLOAT_EQ(snow.dy(), 1.5f); // 3 points at half speed
    // The preset's 120 raises the floor that far above the bottom edge, since y grows downwards.
    EXPECT_FLOAT_EQ(snow.rainFloor(), eng.contentHeight() - 120);
    auto* first = static_cast<Line*>(g->children()[0]);
    EXPECT_EQ(first->name, "rainDrop");
    EXPECT_FLOAT_EQ(first->x, 10);
    EXPECT_FLOAT_EQ(first->y, -51);
    EXPECT_FLOAT_EQ(first->strokeWidth, 3);
    EXPECT_FLOAT_EQ(first->alpha, 0.75f);

    // Frames move it until it reaches the floor, then it goes back to its start.
    int frames = 0;
    // A drop that reaches the floor stays there for that step and goes back only on the next,
    // hence the extra step after the loop. With a content height of 480 the floor would be 360,
    // reached from -51 at 1.5 a step after 274 steps.
    while (first->y < snow.rainFloor()) {
        snow.step();
        ++frames;
    }
    snow.step();
    EXPECT_FLOAT_EQ(first->y, -51);
    EXPECT_GT(frames, 0);

    // Running on the engine's frames, until paused.
    eng.step(Engine::kFrameMs * 3 + 1);
    const float y = first->y;
    EXPECT_GT(y, -51);
    snow.pause();
    // Several frames pass with the drop in place, and the move after resume() shows that the pause
    // kept the drops and did not end the rain.
    eng.step(Engine::kFrameMs * 10 + 1);
    EXPECT_FLOAT_EQ(first->y, y);
    snow.resume();
    eng.step(Engine::kFrameMs * 12 + 1);
    EXPECT_GT(first->y, y);
    snow.stop();

    // A group of its own, so that its first child is the storm's first drop and not one of the
    // snow's.
    Group* g2 = eng.newGroup(eng.stage());
    Rain storm;
    storm.start(eng, *g2, stormRain(0), rnd);
    // The cosine of 85 degrees is about 0.087, so a drop moves about 0.87 to the left for every 10
    // it falls.
    EXPECT_NEAR(storm.dx(), -10 * std::cos(85 * 3.14159265 / 180), 1e-4); // leans left
    EXPECT_FLOAT_EQ(storm.dy(), 10);
    auto* drop = static_cast<Line*>(g2->children()[0]);
    EXPECT_FLOAT_EQ(drop->alpha, 0.5f);
    // The start is shifted right by about 27.9 to make up for the lean: after falling 320 points,
    // 32 steps of 0.87, the drop is back at x 10.
    EXPECT_NEAR(drop->x, 10 + 320 * std::cos(85 * 3.14159265 / 180), 1e-3);
}

} // namespace
} // namespace hl
