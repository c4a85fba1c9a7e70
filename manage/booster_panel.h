// The booster panel on the lift workshop: four slots in a row (lock, picture, stock "x%i", two-line
// label, selector) and the description line under them. Arming and disarming change the progress
// record at once; the workshop's exits save them.
#pragma once

#include "game/game.h"
#include "manage/manage_common.h"

#include <functional>
#include <string>

namespace hl {

// Texts of kind k (1..4).
std::string boosterLabelLine1(int k);
std::string boosterLabelLine2(int k);
std::string boosterDescription(int k);

// What a release on an unlocked slot does, decided from the model alone.
enum class SlotAction { Arm, NoStock, Disarm };
SlotAction slotActionFor(const ProgressRecord& rec, int k);

class BoosterPanel {
  public:
    struct Hooks {
        std::function<bool()> blocked; // tutorial up or leaving: ignore touches
        std::function<void(const std::string&)> sfx;
        std::function<void()> goToStore; // "Yes" of the no-stock dialog
    };
    // Where the slots, their texts and the description line go (the workshop fits them to its shelf).
    struct Layout {
        float slotY = 0, scale = 1;
        float stockDx = 0, stockY = 0, stockSize = 16;
        float label1Y = 0, label2Y = 0, labelSize = 12;
        float descY = 0, descSize = 14;
    };
    void build(Game& g, Group& parent, const Layout& layout, Hooks hooks);
    // The description line's text while it is shown, else "".
    std::string description() const;
    // Ends the description line's slide (before the screen is left).
    void stop();

  private:
    void release(int k);
    void slideDescriptionIn(int k);
    void hideDescription();
    Game* g_ = nullptr;
    Hooks hooks_;
    Ref<Image> selector_[5];
    Ref<Text> stock_[5];
    Ref<Text> desc_;
    float descY_ = 0;
};

} // namespace hl
