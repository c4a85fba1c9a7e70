#include "model/prices.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace hl {

int skillPointPrice(int n) {
    // 100 x (3/2)^(n-1), rounded up, in whole numbers so no rounding of 1.5^k can creep in.
    if (n <= 1) return 100;
    if (n > 30) n = 30; // far beyond the 15 the shop sells; keeps the powers in range
    int64_t num = 100, den = 1;
    for (int i = 2; i <= n; ++i) {
        num *= 3;
        den *= 2;
    }
    return static_cast<int>((num + den - 1) / den);
}

int newFloorPrice(int numFloors) {
    return 500 + 1000 * (numFloors - 4);
}

std::optional<LobbyOffer> lobbyOffer(int valLobby, int numDays) {
    switch (valLobby) {
    case 1:
        return numDays > 1 ? std::optional<LobbyOffer>(LobbyOffer{"Classic Lobby", 1000}) : std::nullopt;
    case 2:
        return numDays > 9 ? std::optional<LobbyOffer>(LobbyOffer{"Modern Lobby", 2500}) : std::nullopt;
    case 3:
        return numDays > 19 ? std::optional<LobbyOffer>(LobbyOffer{"Grand Lobby", 5000}) : std::nullopt;
    case 4:
        return numDays > 39 ? std::optional<LobbyOffer>(LobbyOffer{"Majestic Lobby", 8000}) : std::nullopt;
    default:
        return std::nullopt;
    }
}

int unitPrice(const FloorUnit& u) {
    return u.type == 2 ? 300 : 250;
}

int minigamePrice(const std::array<double, 8>& onSaleToday) {
    const double sale = onSaleToday[5];
    if (!(sale > 0)) return kMinigamePrice;
    return static_cast<int>(std::max(1.0, std::floor(std::min(sale, 1e9))));
}

} // namespace hl
