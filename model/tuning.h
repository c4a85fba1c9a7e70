// The day's tuning values, each a plain function of the progress record's values.
#pragma once

#include <array>

namespace hl {

struct ProgressRecord;

// The values the day is built from (copied when it is built).
struct Tuning {
    int capacity = 3;
    int floorTravelTime = 1000; // ms per floor
    int loadingPeriod = 500;    // ms
    int TIMERSIM_SPEED = 2500;  // arrival period, ms
    int requestMemory = 1;
    int T = 79; // patience threshold
    int arrivalCap = 11;
    int highestKind = 40;   // highest ordinary kind
    int closingTime = 1020; // minute
};

// 3 + valCapacity + 2 x booster 1.
int liftCapacity(int valCapacity, int booster1);
// 1000 - 150 x valSpeed ms per floor; 150 ms less again at valSpeed 5 with the lift model 3.
int floorTravelTime(int valSpeed, int valRAM);
// 500 ms; 250 ms at valSpeed 5.
int loadingPeriod(int valSpeed);
// The arrival period TIMERSIM_SPEED: 2500 ms for speed 0 and 1, 2000 for 2, 1000 from 3.
int arrivalPeriod(int valSpeed);
// 80 + 10 x valFeatures - challenge.num.
int patienceThreshold(int valFeatures, int challengeNum);
// 10 + challenge.num, at most 5 x numFloors.
int arrivalCap(int challengeNum, int numFloors);
// 40 up to day 14, 45 to day 28, 50 from day 29.
int highestOrdinaryKind(int numDays);
// Minute 1020; 1200 with booster 2.
int closingTime(int booster2);
// Walk-in duration range (ms): from max(500, 1000 - 10 x challenge.num) to 1000; after a first-time
// card from max(500, 1000 - 50 x (challenge.num - 1)).
int walkInMin(int challengeNum);
int walkInMinAfterCard(int challengeNum);

// Every value at once, from the record as it stands (after the bonus-day step).
Tuning computeTuning(const ProgressRecord& rec);

} // namespace hl
