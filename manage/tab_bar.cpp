/*
 * Lays out three equal tabs across the content width and reports the height they take up, so a
 * screen can place its header below. build makes a plain image for the current screen's tab and
 * buttons for the other two, whose release hands the chosen tab to the caller. The caller usually
 * turns it into a scene name with tabScene and calls disable as it leaves.
 */
#include "manage/tab_bar.h"

#include "manage/manage_common.h"

#include <algorithm>
#include <string>

namespace hl {

namespace {
const char* tabArt(Tab t) {
    switch (t) {
    case Tab::Store:
        return "art/tab_store";
    case Tab::Upgrades:
        return "art/tab_upgrades";
    case Tab::Collection:
        return "art/tab_collection";
    }
    return "";
}
} // namespace

const char* tabScene(Tab t) {
    switch (t) {
    case Tab::Store:
        return "upgrade";
    case Tab::Upgrades:
        return "lift";
    case Tab::Collection:
        return "tower";
    }
    return "";
}

void TabBar::build(Game& g, Group& parent, Tab current, std::function<void()> onPress,
                   std::function<void(Tab)> onSelect) {
    const Tab order[3] = {Tab::Store, Tab::Upgrades, Tab::Collection};
    const float w = g.eng.contentWidth() / 3;
    for (int i = 0; i < 3; ++i) {
        const Tab t = order[i];
        const float cx = w * i + w / 2;
        if (t == current) {
            Image* im = placeImage(g, parent, std::string(tabArt(t)) + ".png", cx, 0);
            // Placed at 0 first, as the height is known only once the image exists; half of it
            // then puts the top edge at 0.
            im->y = im->height() / 2;
            bottom_ = std::max(bottom_, im->height());
            continue;
        }
        ButtonDef def;
        def.image = std::string(tabArt(t)) + "_dn.png";
        def.x = cx;
        def.y = 0;
        def.onPress = onPress;
        def.onRelease = [onSelect, t] { onSelect(t); };
        Button* b = Button::create(g.eng, parent, def);
        b->view()->y = b->view()->height() / 2;
        bottom_ = std::max(bottom_, b->view()->height());
        buttons_[i] = b;
    }
}

void TabBar::disable() {
    // The current tab's slot stays null, so it is skipped.
    for (Button* b : buttons_)
        if (b) b->enabled = false;
}

} // namespace hl
