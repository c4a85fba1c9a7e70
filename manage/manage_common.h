// Pieces the screens between days share: the one-shot tutorial picture and a few layout helpers.
#pragma once

#include "game/game.h"
#include "platform/core/widgets.h"

#include <functional>
#include <memory>
#include <string>

namespace hl {

// A full-screen one-shot tutorial picture over a screen. Touch-down plays sfx_step; the release sets
// the flag to 1, saves its key at once and removes the picture. While it is up the screen's controls
// ask up() and ignore touches (the picture also covers them).
class TutorialOverlay {
  public:
    // Shows `art` over `parent` when `flag` is 0; does nothing otherwise.
    void show(Game& g, Group& parent, const std::string& art, int& flag, const SaveKey& key);
    bool up() const { return image_ != nullptr; }
    // Dismisses it as a release on it would (a release on a list row does the same).
    void dismiss();

  private:
    Game* g_ = nullptr;
    Ref<Image> image_;
    int* flag_ = nullptr;
    std::optional<SaveKey> key_;
};

// The ink of the screens' texts on their cream panels.
inline constexpr Color kInk = rgb(43, 34, 51);

// The look and place of a screen's button.
ButtonDef buttonAt(const std::string& image, const std::string& pressed, float x, float y,
                   const std::string& name = "", float pressScale = 1.05f);

// A screen's button: touch-down runs `press` (the screen's step sound), the release runs `action`
// unless `blocked` says the screen takes no input now (a tutorial up, or leaving).
Button* makeScreenButton(Game& g, Group& parent, ButtonDef def, std::function<void()> press,
                         std::function<bool()> blocked, std::function<void()> action);

// A refused tap answers on screen, not only with the buzz: a red plate over `box` (in parent's
// points) flashes out over 350 ms and `shake` (may be null) shakes sideways about `homeX`, where
// it comes back to rest however often the refusal repeats.
void showRefusal(Game& g, Group& parent, Bounds box, Node* shake, float homeX);

// The common look of a unit row in the planner and the shop: the list background, the unit's icon
// at 40 x 40, its title and its subtitle.
void drawUnitRow(Game& g, Group& row, float w, float h, const std::string& icon, const std::string& title,
                 const std::string& subtitle);

// An image at its own size, anchored at its centre at (x, y).
Image* placeImage(Game& g, Group& parent, const std::string& path, float x, float y);
// A full-screen picture (top-left at 0, 0, stretched to the content area).
Image* fullScreenImage(Game& g, Group& parent, const std::string& path);
// A text anchored at its centre.
Text* placeText(Game& g, Group& parent, const std::string& s, const std::string& font, float size, float x,
                float y, Color c = {1, 1, 1, 1});

} // namespace hl
