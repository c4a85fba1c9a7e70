// The booster model: stock (boosterCtrs[k]) and armed flags (boosters[k]) of the four kinds, with
// the operations the workshop, the day and the minigame use.
#pragma once

#include "model/progress.h"

#include <array>

namespace hl {

class SaveStore;

// Arms kind k, taking one unit from stock; false when the stock is 0 (nothing changes).
bool armBooster(ProgressRecord& rec, int k);
// Disarms kind k, returning its unit to stock.
void disarmBooster(ProgressRecord& rec, int k);
// End of a completed normal day: every flag to 0 (the stock was taken when armed).
void spendBoosters(ProgressRecord& rec);
// End of a completed normal day: unlocks the next kind (with one unit) while numBoosters < 4, and
// saves "numBoosters" at once. Returns whether a kind was unlocked.
bool unlockNextBooster(ProgressRecord& rec, SaveStore& settings);
// Bonus day set-up: remembers the flags and disarms every armed kind (unit back to stock).
std::array<int, 5> suspendBoostersForBonusDay(ProgressRecord& rec);
// Bonus day closed: re-arms the remembered kinds, each taking its unit from stock again.
void restoreBoostersAfterBonusDay(ProgressRecord& rec, const std::array<int, 5>& remembered);
// Minigame prize: armed -> stock + 1 (saves "boosterCtrs[k]"); else armed directly (saves "boosters[k]").
void grantBooster(ProgressRecord& rec, SaveStore& settings, int k);
// Whether all four kinds are armed.
bool allBoostersArmed(const ProgressRecord& rec);

} // namespace hl
