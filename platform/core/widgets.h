// Ready-made controls: a two-image button and a vertically scrolling list.
#pragma once

#include "platform/core/engine.h"

#include <functional>
#include <string>

namespace hl {

// The one control rule, for any object that acts on a touch (a picture, a text, a band, a panel):
// it takes the touch focus on touch-down, and acts only when a touch that began on it ends over it.
// A touch that began elsewhere and ends over it does nothing. The listener swallows every touch.
struct ControlDef {
    std::function<void()> onPress;         // touch-down (the caller plays its sound)
    std::function<void()> onRelease;       // the action
    std::function<void(bool down)> onLook; // the pressed look on or off, as the finger comes and goes
    std::function<bool()> enabled;         // a disabled control swallows touches and does nothing
    // A moved touch another object may take over (a list that scrolls); true when it did.
    std::function<bool(const TouchEvent&)> takeOver;
    std::function<void()> onEnd; // the touch that pressed it ended, was cancelled or taken over
};
void makeControl(Node& n, ControlDef def);
// The common look: grows to `scale` while held.
ControlDef growingControl(Node& n, float scale, std::function<void()> onRelease);

// An art file's base name, the touchable name a picture made from it gets: "art/button_play.png" ->
// "button_play".
std::string baseName(const std::string& path);

// A button from a normal and a pressed image ("art/button_play.png", "art/button_play_dn.png").
// It takes the touch focus on touch-down, shows the pressed image and grows to `pressScale` while
// held, and calls onRelease only when a touch that began on it ends over it. Its touchable name is
// the normal image's base name unless set otherwise.
struct ButtonDef {
    std::string image;   // normal image path
    std::string pressed; // pressed image path; empty = the normal one
    float x = 0, y = 0;
    float pressScale = 1.05f;        // 1.05 or 1.1 by the screen
    std::function<void()> onPress;   // touch-down (the caller plays its sound)
    std::function<void()> onRelease; // the action
    std::string name;                // defaults to the base name of `image`
};

class Button {
  public:
    // The button's group is added to parent; anchor at its centre.
    static Button* create(Engine& eng, Group& parent, ButtonDef def);
    Group* view() const { return view_; }
    bool enabled = true; // a disabled button ignores touches (its listener returns true: it swallows them)
    bool pressed() const { return pressed_; }
    void setImages(const std::string& image, const std::string& pressed);

  private:
    Ref<Group> view_;
    Ref<Image> normal_;
    Ref<Image> down_;
    ButtonDef def_;
    bool pressed_ = false;
    friend struct ButtonImpl;
};

// A vertically scrolling list in a window of the content area. Rows are drawn by a callback into
// their own group; a tap on a row (a touch that barely moved) calls onRowTouch. It scrolls by drag
// (with momentum) and by the mouse wheel, and bounces back at its ends.
struct ListDef {
    float left = 0, top = 0, width = 320, height = 400;
    std::function<void(Group& row, int index, float rowW, float rowH)> onRowRender;
    // phase Began/Ended/Cancelled on the row under the finger; Ended only for a tap, not a drag.
    std::function<void(int index, Phase phase, const TouchEvent& e)> onRowTouch;
    Color background{0, 0, 0, 0};
};

// Rows are numbered from 0 in the order they were inserted. Category rows (headings) scroll with the
// list but report no row touches.
class ScrollList {
  public:
    static ScrollList* create(Engine& eng, Group& parent, ListDef def);
    // The list whose window holds n (n itself may be scrolled out of it), or null.
    static ScrollList* holding(const Node* n);
    // Scrolls the least distance that brings n wholly into the window (as far as the ends allow).
    void reveal(const Node& n);
    Group* view() const { return view_; }
    // Appends a row of the given height (category headings may be shorter).
    int insertRow(float height, bool isCategory = false, Color rowColor = {1, 1, 1, 0});
    void deleteAllRows();
    int numRows() const;
    bool isCategory(int index) const;
    Group* rowGroup(int index) const; // null when the row is not built
    void reloadRow(int index);        // draws the row again
    void reloadData();                // draws every row again
    float scrollY() const;            // 0 at the top, negative when scrolled down
    void scrollTo(float y, int timeMs = 0);
    void scrollBy(float dy); // wheel, keys
    void scrollToIndex(int index, int timeMs = 0);
    // Whether row `index` lies fully in the visible window.
    bool rowVisible(int index) const;

    struct Impl;

  private:
    Ref<Group> view_;
    Impl* impl_ = nullptr; // owned by view_ (freed with it)
};

} // namespace hl
