// The day's panels: the start panel, pause, pause all / resume all, the end of the day, the report,
// the end-of-day save, adverts and sharing.
//
// Sections: the scene's hooks; rules with a closed form (tests call them directly).
#pragma once

#include "model/progress.h"

#include <functional>
#include <string>
#include <vector>

namespace hl {

class DayScene;
class Settings;
struct Game;

// ---- the scene's hooks ---------------------------------------------------------------------

// Opens the day-start panel (the day is paused and no timer runs yet). Called last by the set-up.
void openStartPanel(DayScene& d);
// The play button's "starting the day": clears gamePaused, startDayTimers(d), starts the billboard.
void startDay(DayScene& d);
// Pause all / resume all: the clock text, the billboard, the minute tick, arrival, loading and kaiju
// timers (d.tickTimer, d.arrivalTimer, d.loadingTimer, the kaiju's), the sky visitors
// (SkyVisitors::hold), the pause picture.
void pauseAll(DayScene& d);
void resumeAll(DayScene& d);
// A release on the status bar (wired by buildSky).
void togglePause(DayScene& d);
// The end-of-day check after a delivered rider reached its unit: the clock is past closing time
// and nobody is left in the building -> endOfDay.
void checkEndOfDay(DayScene& d);
// End the day (once only: sets d.ended), the first-day card 8, then the report.
void endOfDay(DayScene& d);
// A release on the bird (wired by buildTower): the mid-day share when the day's score is above 0.
void birdShare(DayScene& d);
// The scene's teardown: the panels' timers (the engine cancels them with the scene anyway).
void panelsDestroyed(DayScene& d);
// For the driver: "start", "report" or null is d.panels.kind; the report's close button is shown.
bool reportReady(const DayScene& d);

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
