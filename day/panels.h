// The day's panels: the start panel, pause, pause all / resume all, the end of the day, the report,
// the end-of-day save, adverts and sharing.
//
// Sections: the panels component; rules with a closed form (tests call them directly).
#pragma once

#include "day/day_events.h"
#include "model/progress.h"
#include "platform/core/engine.h"

#include <functional>
#include <string>
#include <vector>

namespace hl {

class Challenges;
class DayClock;
class DayLayers;
class DayPause;
class DaySound;
class LessonCard;
class Riders;
class Scenery;
class Scoring;
class Settings;
class SkyVisitors;
class StatusBar;
class Tower;
class Visitors;
class Weather;
struct DayFacts;
struct Game;

// ---- the panels -----------------------------------------------------------------------------

class Button;

// What the panels reach: the engine and the game, the day's layers, facts and sound, the parts
// they hold, show or ask, and the scene's own steps they start.
struct PanelsNeeds {
    Engine& eng;
    Game& g;
    const DayLayers& layers;
    const DayFacts& facts;
    const DaySound& sound;
    DayPause& pause;
    DayClock& clock;
    Scoring& scoring;
    StatusBar& status;
    Tower& tower;
    Weather& weather;
    Challenges& challenges;
    const SkyVisitors& sky;
    const Visitors& visitors;
    const Scenery& scenery;
    const Riders& riders;
    LessonCard& card;
    std::function<void()> startTimers; // the day's three timers
    std::function<bool()> shortScreen; // one of the 480-point screens
};

// The day's panels and what goes with them: the start panel and its play button, the pause picture,
// the report with its tally, bonus count-up and close button, the mid-day share from the bird. All
// of it lives in the day's top layer; a panel is open exactly while its mask exists.
class Panels : public DayEvents {
  public:
    explicit Panels(PanelsNeeds needs) : n_(std::move(needs)) {}
    Panels(const Panels&) = delete;
    Panels& operator=(const Panels&) = delete;

    // Opens the day-start panel (the day is paused and no timer runs yet). Called last by the set-up.
    void openStart();
    // The play button's "starting the day": not paused, the day's timers, starts the billboard.
    void startDay();
    // The day held or going on again: the clock text, the billboard, the pause picture (not under a
    // lesson card).
    void dayHeld(bool held) override;
    // A release on the status bar.
    void togglePause();
    // After a delivered rider reached its unit: past closing time with nobody left -> endOfDay.
    void checkEndOfDay();
    // End the day (once only: the clock ends), the first-day card 8, then the report.
    void endOfDay();
    // A release on the bird: the mid-day share when the day's score is above 0.
    void birdShare();
    // The scene's teardown: the panels' timers (the engine cancels them with the scene anyway).
    void destroyed();

    bool open() const { return mask_ != nullptr; }
    // "start", "report" or "" for none.
    const std::string& kind() const { return s_.kind; }
    // The report is up and its close button shown.
    bool reportReady() const;
    const Image* pausePicture() const { return s_.pausePicture; }
    // The report's tally or bonus count-up is still running.
    bool stillProgressing() const { return s_.stillProgressing; }
    // The report's bonus, drawn when the challenge was completed (0 before).
    int bonusTarget() const { return s_.bonusTarget; }
    // What the panels show, for a look at their objects.
    const Group* layer() const { return s_.group; }

  private:
    struct State {
        Ref<Group> group; // in the day's top layer
        std::string kind;
        Ref<Image> pausePicture;
        TimerId tally, countUp, advert;
        int bonusTarget = 0;
        Ref<Group> root; // the open panel's objects (removed whole when it closes)
        Button* mainButton = nullptr;
        Ref<Image> twitterBtn;
        Ref<Image> fbBtn;
        Ref<Text> reportScore;
        Ref<Text> message;
        Ref<Text> bonusLine;
        Ref<Image> bonusIcon;
        float columnLeft = 0, columnRight = 0; // the report's message column, right of Benno's face
        bool tallied = false;                  // the report's tally has run
        bool closeShown = false;               // the report's close button is up
        bool leaving = false;                  // the close button was released
        bool sharing = false;                  // a mid-day share is under way
        bool stillProgressing = false;         // the report's tally or bonus is still counting
        TimerId share1, share2;
        TimerId riseRemove;
    };
    Group& panelLayer();
    Group& openPanel(const std::string& kind);
    void closePanel();
    void showTwitterTutorial();
    void playReleased();
    void advertCadence();
    void placeBonusIcon();
    void countUpTick();
    void runTally();
    void showClose();
    void closeReleased();
    void reportShare();
    void openReport();
    void finishDay();
    PanelsNeeds n_;
    State s_;
    Ref<RectShape> mask_;
};

// ---- rules with a closed form --------------------------------------------------------------

// What the start panel says. Draws are made by the caller: tipDraw 1..11, newsDraw 1..2.
struct StartPanelInput {
    int numDays = 1;
    bool bonusDay = false;
    int dayTheme = 0;
    ChallengeRecord challenge;
    int eventStatus = 0, eventType = 0, eventUnitID = 0;
    bool floodDay = false, kaijuDay = false;
    int tipDraw = 1, newsDraw = 1;
};
struct StartPanelText {
    std::string title;
    bool welcome = false; // day 1: the welcome lines, the intro picture, no challenge or tip
    std::vector<std::string> welcomeLines;
    std::string challengeHeading; // "CHALLENGE n of 60", or blank
    std::vector<std::string> challengeLines;
    std::string progress;   // "c/l complete", or blank
    std::string boxHeading; // "NEWSFLASH!" or "BENNO'S TIP"
    std::string line1, line2;
    std::string icon; // event.gfx: the picture is "art/" + icon + ".png"
};
StartPanelText startPanelText(const StartPanelInput& in);

// The report's band of a rounded rating; -1 on a bonus day.
enum ReportBand { kBandBonus = -1, kBandLow = 0, kBandMiddle = 1, kBandHigh = 2 };
ReportBand reportBand(double roundedRating, bool bonusDay);
// Benno's face and the messages of a band (one is drawn with equal odds).
std::string bandFace(ReportBand band);
const std::vector<std::string>& bandMessages(ReportBand band);

// The advert cadence at the end of a report: outside bonus days and when not an amazonBuild,
// roundCtr += 1, and when it reaches 2 it goes back to 0. Returns whether an advert is due.
bool advanceAdvertCadence(ProgressRecord& rec, bool bonusDay, bool amazonBuild);

// The bonus count-up: the next value of the line (3 more, never past the drawn bonus).
inline int bonusStep(int bonus, int drawn) {
    return bonus + 3 > drawn ? drawn : bonus + 3;
}

// The share message: "Earned <score> Mippo Yens on #Hoistling today! <link>", with a prefix.
std::string shareMessage(int score, const std::string& prefix);
// The mid-day prefix; the later entry wins: flood, kaiju, fugitive, alien ship.
std::string sharePrefix(bool flooded, bool kaiju, bool fugitive, bool alienShip);
// The short link to the game's store page.
extern const char* const kStoreLink;

// The close button's bookkeeping and the end-of-day save, in the day's order.
// Normal day: numDays += 1; allArmed() when all four boosters were armed (the caller unlocks XW6
// there while signed in); the boosters spent; the next kind unlocked ("numBoosters" saved); the
// four purchase marks cleared and saved (newfloor, lobby, store, ad); then the end-of-day save.
void closeNormalDay(ProgressRecord& rec, Settings& settings, const std::function<void()>& allArmed);
// Bonus day: the boosters set aside are restored (each takes its unit from stock), then the
// end-of-day save; numDays, numBoosters and the purchase marks are left alone.
void closeBonusDay(ProgressRecord& rec, Settings& settings, const std::array<int, 5>& setAside);

} // namespace hl
