// The day's layers over whole days with every visitor and weather: whatever the day makes lands in
// one of its layer groups, and the groups keep their order, so nothing made late (a rider, a marker,
// a visitor, the desktop's fast-forward control) draws over the panels, the cards or the pause.
#include "app/app.h"
#include "day/day_scene.h"
#include "tests/support/game_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace hl {
namespace {

struct DayDrawOrder : test::GameHarness {
    // "" when the day's view holds exactly its layer groups in their order; else what is wrong.
    static std::string layersIntact(DayScene& d) {
        const auto& kids = d.view->children();
        std::vector<const Node*> live;
        for (const Node* n : kids)
            if (!n->removed()) live.push_back(n);
        const size_t count = static_cast<size_t>(Layer::Count);
        for (size_t i = 0; i < live.size(); ++i)
            if (i >= count || live[i] != &d.layers[static_cast<Layer>(i)])
                return "child " + std::to_string(i) + " of the view (" +
                       (live[i]->name.empty() ? std::string("unnamed") : live[i]->name) + ") is not layer " +
                       std::to_string(i);
        if (live.size() != count) return "the view holds " + std::to_string(live.size()) + " children";
        return "";
    }
    // Whether n is drawn as part of layer l.
    static bool inLayer(DayScene& d, const Node* n, Layer l) {
        for (const Node* p = n; p; p = p->parent())
            if (p == &d.layers[l]) return true;
        return false;
    }
};

TEST_F(DayDrawOrder, EveryDayKeepsWhatItMakesInsideItsLayers) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> values;
        const char* weather;
    };
    const Case cases[] = {
        {"the flyer's first day", {{"numDays", 4}, {"tutorials.firstchopper", 0}}, "drawn"},
        {"the first VIP", {{"numDays", 3}, {"tutorials.firstVIP", 0}}, "drawn"},
        {"the relative", {{"numDays", 6}, {"tutorials.firstrelative", 0}}, "drawn"},
        {"the case", {{"numDays", 9}, {"numFloors", 5}, {"tutorials.firstfugitive", 0}}, "drawn"},
        {"the kaiju", {{"numDays", 11}, {"tutorials.firstKaiju", 0}}, "drawn"},
        {"the alien ship", {{"numDays", 13}, {"tutorials.firstAlien", 0}}, "drawn"},
        {"a storm", {{"numDays", 5}}, "storm"},
        {"snow", {{"numDays", 5}}, "snow"},
        {"the flood", {{"numDays", 16}}, "flood"},
    };
    opts.fastForwardControl = true; // the desktop's control joins the day's layers too
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startApp();
        seeEveryLesson();
        for (const auto& [k, v] : c.values)
            app->set(k, v);
        command("weather", {c.weather});
        app->gotoScene("game");
        auto* d = dynamic_cast<DayScene*>(app->engine().scene());
        ASSERT_NE(d, nullptr);
        wait(100);
        ASSERT_EQ(layersIntact(*d), "") << "with the start panel up";
        tap("button_play");
        // The whole day: the lift sent up and down, every card taken away, a pause now and then,
        // until the report is up.
        const int floors = d->fixed.numFloors;
        bool cardSeen = false, paused = false, reported = false;
        for (int step = 0; step < 600 && !reported; ++step) {
            if (d->card.image()) {
                cardSeen = true;
                ASSERT_TRUE(inLayer(*d, d->card.image(), Layer::Card));
                tapIfShown(d->card.path().substr(d->card.path().rfind('/') + 1,
                                                 d->card.path().rfind('.') - d->card.path().rfind('/') - 1));
            } else if (step % 40 == 39 && !d->panelOpen()) {
                tap("statbar");
                ASSERT_TRUE(d->pause.paused());
                ASSERT_NE(d->panels.pausePicture(), nullptr);
                ASSERT_TRUE(inLayer(*d, d->panels.pausePicture(), Layer::Panels));
                paused = true;
                ASSERT_EQ(layersIntact(*d), "") << "paused at step " << step;
                tap("statbar");
            } else {
                tapIfShown("floor." + std::to_string(1 + step % floors));
            }
            wait(400);
            ASSERT_EQ(layersIntact(*d), "") << "at step " << step << ", clock " << d->clock.minute();
            reported = state()["day"]["panel"] == "report";
        }
        EXPECT_TRUE(reported) << "the day never ended";
        EXPECT_TRUE(paused);
        if (std::string(c.what).find("first") != std::string::npos) {
            EXPECT_TRUE(cardSeen);
        }
        wait(3000);
        EXPECT_EQ(layersIntact(*d), "") << "with the report up";
    }
}

} // namespace
} // namespace hl
