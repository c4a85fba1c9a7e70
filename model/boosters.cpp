// The booster model. Stock plus flag is what the player owns of a kind; arming moves a unit out of
// stock, disarming puts it back, so no operation here creates or loses a booster by accident.
#include "model/boosters.h"

#include "model/save_store.h"

#include <string>

namespace hl {

namespace {
bool validKind(int k) {
    return k >= 1 && k <= 4;
}
} // namespace

bool armBooster(ProgressRecord& rec, int k) {
    if (!validKind(k) || rec.boosters[k] == 1 || rec.boosterCtrs[k] <= 0) return false;
    rec.boosters[k] = 1;
    rec.boosterCtrs[k] -= 1;
    return true;
}

void disarmBooster(ProgressRecord& rec, int k) {
    if (!validKind(k) || rec.boosters[k] != 1) return;
    rec.boosters[k] = 0;
    rec.boosterCtrs[k] += 1;
}

void spendBoosters(ProgressRecord& rec) {
    for (int k = 1; k <= 4; ++k)
        rec.boosters[k] = 0;
}

bool unlockNextBooster(ProgressRecord& rec, SaveStore& settings) {
    if (rec.numBoosters >= 4) return false;
    rec.numBoosters += 1;
    rec.boosterCtrs[rec.numBoosters] += 1;
    writeKey(rec, settings, "numBoosters");
    return true;
}

std::array<int, 5> suspendBoostersForBonusDay(ProgressRecord& rec) {
    std::array<int, 5> remembered{};
    for (int k = 1; k <= 4; ++k) {
        remembered[k] = rec.boosters[k] == 1 ? 1 : 0;
        disarmBooster(rec, k);
    }
    return remembered;
}

void restoreBoostersAfterBonusDay(ProgressRecord& rec, const std::array<int, 5>& remembered) {
    // The units went back to stock when the bonus day set them aside; arming takes them again, so
    // stock plus flag stays what the player owns.
    for (int k = 1; k <= 4; ++k)
        if (remembered[k] == 1) armBooster(rec, k);
}

void grantBooster(ProgressRecord& rec, SaveStore& settings, int k) {
    if (!validKind(k)) return;
    if (rec.boosters[k] == 1) {
        rec.boosterCtrs[k] += 1;
        writeKey(rec, settings, SaveKey::boosterCtr(k));
    } else {
        rec.boosters[k] = 1;
        writeKey(rec, settings, SaveKey::booster(k));
    }
}

bool allBoostersArmed(const ProgressRecord& rec) {
    for (int k = 1; k <= 4; ++k)
        if (rec.boosters[k] != 1) return false;
    return true;
}

} // namespace hl
