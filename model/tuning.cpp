/*
 * Turns a progress record into the numbers a day runs on. Each rule is a pure function of plain
 * ints, and computeTuning passes in the record's fields and gathers the results in a Tuning. The
 * two walk-in minimums have no field there.
 */
#include "model/tuning.h"

#include "model/progress.h"

#include <algorithm>

namespace hl {

int liftCapacity(int valCapacity, int booster1) {
    return 3 + valCapacity + 2 * booster1;
}

int floorTravelTime(int valSpeed, int valRAM) {
    int t = 1000 - 150 * valSpeed;
    // At valSpeed 5 the line above gives 1000 - 750 = 250 ms, so this brings it to 100.
    if (valSpeed == 5 && valRAM == 3) t -= 150;
    return t;
}

int loadingPeriod(int valSpeed) {
    return valSpeed == 5 ? 250 : 500;
}

int arrivalPeriod(int valSpeed) {
    if (valSpeed <= 1) return 2500;
    if (valSpeed == 2) return 2000;
    return 1000;
}

int patienceThreshold(int valFeatures, int challengeNum) {
    return 80 + 10 * valFeatures - challengeNum;
}

int arrivalCap(int challengeNum, int numFloors) {
    // Challenge 20 with 4 floors gives min(30, 20) = 20: a small tower holds the cap down.
    return std::min(10 + challengeNum, 5 * numFloors);
}

int highestOrdinaryKind(int numDays) {
    if (numDays <= 14) return 40;
    if (numDays <= 28) return 45;
    return 50;
}

int closingTime(int booster2) {
    return booster2 == 1 ? 1200 : 1020;
}

int walkInMin(int challengeNum) {
    return std::max(500, 1000 - 10 * challengeNum);
}

int walkInMinAfterCard(int challengeNum) {
    // Reaches 500 at challenge 11, where walkInMin gets there only at 50.
    return std::max(500, 1000 - 50 * (challengeNum - 1));
}

Tuning computeTuning(const ProgressRecord& rec) {
    Tuning t;
    t.capacity = liftCapacity(rec.valCapacity, rec.boosters[1]);
    t.floorTravelTime = floorTravelTime(rec.valSpeed, rec.valRAM);
    t.loadingPeriod = loadingPeriod(rec.valSpeed);
    t.TIMERSIM_SPEED = arrivalPeriod(rec.valSpeed);
    t.requestMemory = rec.valRAM;
    t.T = patienceThreshold(rec.valFeatures, rec.challenge.num);
    t.arrivalCap = arrivalCap(rec.challenge.num, rec.numFloors);
    t.highestKind = highestOrdinaryKind(rec.numDays);
    t.closingTime = closingTime(rec.boosters[2]);
    return t;
}

} // namespace hl
