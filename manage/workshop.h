// The lift workshop (scene "lift"): skill points placed on speed, capacity and features, and the
// booster panel. Buttons work on copies of the levels; the copies go back to the record and the save
// store only when the screen is left by one of its exits.
#pragma once

#include "model/progress.h"

#include <string>

namespace hl {

class Settings;

enum class Track { Speed, Capacity, Features };

// The screen's working copies.
struct WorkshopValues {
    int valSpeed = 0, valCapacity = 0, valFeatures = 0, valRAM = 1, numSkillPts = 0;

    static WorkshopValues from(const ProgressRecord& rec);
    void writeBack(ProgressRecord& rec) const;
    int& level(Track t);
    int level(Track t) const;
};

inline constexpr int kMaxTrackLevel = 5;

// Plus on a track: refused (false, nothing changes) at level 5 or with no unspent point.
bool raiseLevel(WorkshopValues& v, Track t);
// Minus on a track: refused at level 0; the point goes back to the unspent ones.
bool lowerLevel(WorkshopValues& v, Track t);
// The lift model when the screen is built: a stored features level of 2 gives model 2, of 4 model 3;
// other levels keep the stored model.
int liftModelOnBuild(int features, int storedModel);

// Labels by level (0..5; out-of-range levels are clamped).
std::string speedLabel(int level);
std::string capacityLabel(int level);
std::string featuresLabel(int level);
// Level pictures ("art/upgrade_speed3.png").
std::string trackPicture(Track t, int level);
// The unspent-points text, "x%i".
std::string countText(int n);

} // namespace hl
