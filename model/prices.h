// What the shop and the minigame charge, in Mippo Yens.
#pragma once

#include "model/progress.h"

#include <array>
#include <optional>

namespace hl {

// The next point's price with n owned: 100 x 1.5^(n-1) rounded up; 100 for n of 0 or 1.
int skillPointPrice(int n);
// 500 for the fifth floor, 1000 more for each further one.
int newFloorPrice(int numFloors);
// The next lobby level on offer for this level and day, if any.
struct LobbyOffer {
    const char* title;
    int price;
};
std::optional<LobbyOffer> lobbyOffer(int valLobby, int numDays);
// 300 for an office (type 2), 250 for any other unit.
int unitPrice(const FloorUnit& u);

inline constexpr int kMinigamePrice = 300;
// 300, or the sale value onSaleToday[5] while it is above 0 (a fraction is rounded down, at least 1).
int minigamePrice(const std::array<double, 8>& onSaleToday);

} // namespace hl
