// The free rewards of the upgrade shop (a video advert, the game's Facebook and Twitter pages), the
// minigame row, and the rating prompt.
#pragma once

#include "manage/shop.h"
#include "model/progress.h"

#include <string>
#include <vector>

namespace hl {

class Settings;
struct RunValues;

inline constexpr const char* kFacebookPage = "https://www.facebook.com/hoistlinggame";
inline constexpr const char* kTwitterPage = "https://twitter.com/hoistlinggame";
inline constexpr const char* kAppStorePage = "https://apps.apple.com/app/hoistling/id6402384001";
inline constexpr int kFreeReward = 100;

// The "MINI GAME" section (all four booster kinds unlocked) and, when online, the "GET MORE MIPPO
// YENS" heading with the free rows that are due.
void appendFreeRows(std::vector<ShopRow>& rows, const ProgressRecord& rec, const RunValues& run);
// The video advert may be offered: online, and on a device rather than a desktop simulator.
bool videoAdAllowed(bool online, bool simulator);
// The question a FREE row asks ("" for other rows).
std::string freeRewardQuestion(ShopItem item);
// "Yes" to a free row: +100 and "curXP" saved, then the row's flag set and saved. The screen does the
// rest (music, sound, list, advert, page).
void takeFreeReward(ProgressRecord& rec, Settings& settings, ShopItem item);

// The rating prompt is due: iOS, day 10, never answered.
bool ratingPromptDue(const std::string& platform, const ProgressRecord& rec);
inline constexpr const char* kRatingQuestion = "Enjoying the game? We would love to hear from you! Would you "
                                               "like to give the game a rating or review?";

} // namespace hl
