// The bonus minigame (scene "minigame"): a paid lucky draw. A marker runs up a nine-floor prize
// tower for three laps and a bit, stops on one floor, the lift rides there and that floor's prize is
// paid: money, a booster, all four boosters, or a bonus day that starts at once.
#pragma once

#include "model/prices.h"
#include "model/progress.h"

#include <array>
#include <string>
#include <vector>

namespace hl {

class Settings;

inline constexpr int kMinigameFloors = 9;
inline constexpr int kBonusRoundFloor = 2;

// The balance is enough: curXP at least the price.
bool canAffordMinigame(double curXP, int price);
// The step target: 27 + the number drawn (1..9).
inline int minigameTarget(int drawn) {
    return 27 + drawn;
}
// The floor the marker stops on for a target: it starts on floor 1 and makes target - 1 moves.
int minigameStopFloor(int target);
// The banner text of floor n's prize.
std::string prizeText(int floor);

// Pays floor n's prize on the record (not the bonus round, which the screen starts): money adds to
// curXP and saves it; a booster prize grants by the booster rule; the bundle grants kinds 1 to 4.
struct PrizePaid {
    int money = 0;                         // Mippo Yens added
    std::vector<std::string> achievements; // "XW5" for a single booster
};
PrizePaid payPrize(ProgressRecord& rec, Settings& settings, int floor);

} // namespace hl
