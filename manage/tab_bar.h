// The bar of three tabs across the top of the three management screens: Store (upgrade shop),
// Upgrades (lift workshop) and Collection (tower planner). The current screen's tab shows its plain
// art and does nothing; the other two show their "_dn" art and lead to their screens.
#pragma once

#include "game/game.h"
#include "platform/core/widgets.h"

#include <functional>

namespace hl {

enum class Tab { Store, Upgrades, Collection };

// The scene each tab leads to ("upgrade", "lift", "tower").
const char* tabScene(Tab t);

class TabBar {
  public:
    // onPress runs on touch-down of an active tab (the screen plays its step sound); onSelect on
    // release, with the tab chosen.
    void build(Game& g, Group& parent, Tab current, std::function<void()> onPress,
               std::function<void(Tab)> onSelect);
    // Stops the two active tabs from receiving touches (on leaving).
    void disable();
    float bottom() const { return bottom_; }

  private:
    Button* buttons_[3] = {nullptr, nullptr, nullptr};
    float bottom_ = 0;
};

} // namespace hl
