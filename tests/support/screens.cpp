#include "tests/support/screens.h"

#include "platform/core/desktop_ui.h"

namespace hl::test {

void walkScreens(GameHarness& h, const std::function<void(const std::string&)>& look) {
    App& app = h.startApp();
    // A player on their fourth day, the lessons behind them.
    for (const char* t :
         {"intro", "balloons", "destfloor", "firstday", "twitter", "firstVIP", "firstchopper",
          "firstrelative", "firstfugitive", "firstAlien", "firstKaiju", "upgrade", "store", "collection"})
        app.set(std::string("tutorials.") + t, 1);
    app.set("numDays", 4);
    app.set("numFloors", 6);
    app.set("roundCtr", 1);
    app.set("curXP", 120);
    app.set("numSkillPts", 2);
    app.gotoScene("title");
    h.wait(3000);
    look("title");
    app.gotoScene("intro");
    h.wait(1500);
    look("intro");
    app.gotoScene("cast");
    h.wait(1500);
    look("cast");

    // The day, with a few riders waiting.
    app.gotoScene("game");
    look("day start");
    h.command("arrivals", {"off"});
    h.tap("button_play");
    h.spawn(2, 5, 21);
    h.spawn(3, 1, 22);
    h.spawn(4, 2, 23);
    h.spawn(1, 3, 24);
    h.wait(5000);
    look("day");
    // To midnight (1020 minute ticks of 100 ms after Play), the report, then its tally.
    h.wait(102000 - 5000 + 300);
    look("report");
    h.wait(500 + 1000 + 100);
    look("tip card");
    h.tap("advert");
    h.wait(1200);
    h.tap("button_close");
    h.wait(1500);
    h.tapIfShown("advert");
    h.wait(500);
    look("shop");
    app.gotoScene("lift");
    h.wait(500);
    look("workshop");
    app.gotoScene("tower");
    h.wait(500);
    look("planner");
    app.set("curXP", 400);
    app.gotoScene("minigame");
    h.wait(500);
    look("minigame");

    // The desktop's key card (F1), over the minigame.
    DesktopUi desktop(app.engine());
    desktop.toggleHelp();
    look("key card");
    desktop.closeHelp();
}

} // namespace hl::test
