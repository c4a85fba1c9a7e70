/*
 * Offers the shop's free rows and the minigame row, and pays a free reward only while its flag is
 * 0. appendFreeRows() picks the rows from the record and the run's state; a row's ShopItem then
 * selects its question in freeRewardQuestion() and its payment in takeFreeReward(). The flag set
 * by the payment is the one the row list tests, so a list built afterwards leaves that row out.
 */
#include "manage/free_rewards.h"

#include "game/game.h"
#include "game/settings.h"

#include <optional>

namespace hl {

void appendFreeRows(std::vector<ShopRow>& rows, const ProgressRecord& rec, const RunValues& run) {
    auto heading = [&rows](const char* title) {
        ShopRow h;
        h.title = title;
        h.itemtype = 2;
        rows.push_back(h);
    };
    auto offer = [&rows](const char* title, const char* subtitle, const char* image, int price,
                         ShopItem item) {
        ShopRow r;
        r.title = title;
        r.subtitle = subtitle;
        r.image = image;
        r.price = price;
        r.item = item;
        rows.push_back(r);
    };
    // This section does not depend on being online, so it comes before the return below.
    if (rec.numBoosters > 3) {
        heading("MINI GAME");
        offer("Play Mini Game!", "And win awesome prizes!", "art/icon_mg.png", 1, ShopItem::Minigame);
    }
    if (!run.online) return;
    heading("GET MORE MIPPO YENS");
    if (rec.boughtAlready.ad == 0 && run.adAvailable)
        offer("Watch Video Ad", "FREE 100 Mippo Yens!", "art/icon_ad.png", 0, ShopItem::VideoAd);
    // The limits are strict: this row starts at numDays 8 and the next one at 15.
    if (rec.numDays > 7 && rec.like_fbpage == 0)
        offer("Like us on FB", "FREE 100 Mippo Yens!", "art/icon_fb.png", 0, ShopItem::Facebook);
    if (rec.numDays > 14 && rec.followed_twitter == 0)
        offer("Follow on Twitter", "FREE 100 Mippo Yens!", "art/icon_twitter.png", 0, ShopItem::Twitter);
}

bool videoAdAllowed(bool online, bool simulator) {
    return online && !simulator;
}

std::string freeRewardQuestion(ShopItem item) {
    switch (item) {
    case ShopItem::VideoAd:
        return "Would you like to view this video ad in exchange for 100 Mippo Yens?";
    case ShopItem::Facebook:
        return "Quit the game and switch to Facebook?";
    case ShopItem::Twitter:
        return "Quit the game and switch to Twitter?";
    default:
        return "";
    }
}

void takeFreeReward(ProgressRecord& rec, Settings& settings, ShopItem item) {
    std::optional<SaveKey> flagKey;
    // flag and flagKey are chosen together and must name the same field, as the value is set
    // through one and saved through the other.
    int* flag = nullptr;
    switch (item) {
    case ShopItem::VideoAd:
        flag = &rec.boughtAlready.ad;
        flagKey = SaveKey("boughtAlready.ad");
        break;
    case ShopItem::Facebook:
        flag = &rec.like_fbpage;
        flagKey = SaveKey("like_fbpage");
        break;
    case ShopItem::Twitter:
        flag = &rec.followed_twitter;
        flagKey = SaveKey("followed_twitter");
        break;
    default:
        return;
    }
    // A reward already taken is not paid twice (a second dialog answered before the list changed).
    if (*flag != 0) return;
    rec.curXP += kFreeReward;
    writeKey(rec, settings, "curXP");
    *flag = 1;
    writeKey(rec, settings, *flagKey);
}

// The day must match exactly: numDays 11 gives false even when ratedapp is still 0.
bool ratingPromptDue(const std::string& platform, const ProgressRecord& rec) {
    return platform == "iPhone OS" && rec.numDays == 10 && rec.ratedapp == 0;
}

} // namespace hl
