// A rider of the day: the record that travels from figure to figure, the kinds by role, and the
// draft of a rider the arrival step is making.
#pragma once

#include "platform/core/engine.h"

namespace hl {

// One Mippozen. The same record travels from figure to figure: walking in, queued, in the lift,
// walking to the unit.
struct Rider {
    int type = 0;           // kind 1..71
    int curFloor = 0;       // start floor (while walking in)
    int destinationY = 0;   // destination floor
    float destinationX = 0; // the unit's door on the destination floor
    int patience = 0;       // game minutes waited
    Ref<Sprite> figure;
    Ref<Image> balloon;  // while queued
    Ref<Text> destfloor; // the balloon's label, while queued
};

// Kinds by role.
inline bool isRelative(int k) {
    return k == 3 || k == 4;
}
inline bool isFugitive(int k) {
    return k == 5 || k == 6;
}
inline bool isPolice(int k) {
    return k == 7 || k == 8;
}
inline bool isCaseKind(int k) {
    return k >= 5 && k <= 8;
}
inline bool isVIP(int k) {
    return k >= 11 && k <= 20;
}
inline bool isAlienVIP(int k) {
    return k >= 18 && k <= 20;
}

// A rider being created by the arrival step, handed to the visitor hooks before it is made.
struct ArrivalDraft {
    int startFloor = 0;
    int kind = 0;
    int destination = 0;
    bool wantCard = false;  // a first-time visitor card follows (set by the visitor hook)
    bool fromFlyer = false; // dropped off by the landed sky flyer (walks in from its x)
};

// Queue slots per floor.
inline constexpr int kQueueSlots = 6;
// Rider figures are 30 x 35 points; queue places are 4 points less than a figure apart.
inline constexpr float kFigureW = 30, kFigureH = 35;

} // namespace hl
