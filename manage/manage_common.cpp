/*
 * Builds the small display pieces the screens share: pictures, texts, buttons, list rows, a
 * tutorial picture and the flash and shake of a refused tap. The helpers create their nodes in the
 * group the caller passes, and some hand back a pointer for further changes. TutorialOverlay keeps
 * state between calls: show() stores where the flag lives, and dismiss() writes through that
 * pointer later.
 */
#include "manage/manage_common.h"

#include "game/settings.h"
#include "platform/core/widgets.h"

#include <cmath>
#include <iterator>

namespace hl {

void TutorialOverlay::show(Game& g, Group& parent, const std::string& art, int& flag, const SaveKey& key) {
    // flag is kept by address until dismiss(), so it must outlive the picture; a second show()
    // while one is up changes nothing.
    if (flag != 0 || image_) return;
    g_ = &g;
    flag_ = &flag;
    key_ = key;
    image_ = fullScreenImage(g, parent, art);
    auto slash = art.find_last_of('/');
    auto dot = art.find_last_of('.');
    // The file name without folder and ending: "art/tut_a.png" gives "tut_a". Without a slash,
    // npos + 1 wraps to 0 and the whole stem is taken.
    image_->name = art.substr(slash + 1, dot - slash - 1);
    ControlDef close;
    close.onPress = [this] { g_->playSfx("sfx_step"); };
    close.onRelease = [this] { dismiss(); };
    makeControl(*image_, std::move(close));
}

void TutorialOverlay::dismiss() {
    if (!image_) return;
    *flag_ = 1;
    // writeKey gets the record and a key but no value, so the flag has to be set before this call.
    writeKey(g_->rec, g_->settings, *key_);
    image_->onTouch = nullptr;
    image_->remove();
    image_ = nullptr;
}

Image* placeImage(Game& g, Group& parent, const std::string& path, float x, float y) {
    Image* im = g.eng.newImageRectNoDimensions(parent, path);
    anchor::Center(*im);
    im->x = x;
    im->y = y;
    return im;
}

Image* fullScreenImage(Game& g, Group& parent, const std::string& path) {
    Image* im = g.eng.newImageRect(parent, path, g.eng.contentWidth(), g.eng.contentHeight());
    anchor::TopLeft(*im);
    im->x = 0;
    im->y = 0;
    return im;
}

Text* placeText(Game& g, Group& parent, const std::string& s, const std::string& font, float size, float x,
                float y, Color c) {
    Text* t = g.eng.newText(parent, s, font, size);
    anchor::Center(*t);
    t->x = x;
    t->y = y;
    t->color = c;
    return t;
}

double playClockMillis(const Game& g) {
    return std::floor(g.svc.system->millis());
}

ButtonDef buttonAt(const std::string& image, const std::string& pressed, float x, float y,
                   const std::string& name, float pressScale) {
    ButtonDef def;
    def.image = image;
    def.pressed = pressed;
    def.x = x;
    def.y = y;
    def.name = name;
    def.pressScale = pressScale;
    return def;
}

Button* makeScreenButton(Game& g, Group& parent, ButtonDef def, std::function<void()> press,
                         std::function<bool()> blocked, std::function<void()> action) {
    def.onPress = std::move(press);
    // blocked is asked at the release, not at the touch, so a state that changes in between
    // counts. Both functions are called untested and must be set.
    def.onRelease = [blocked = std::move(blocked), action = std::move(action)] {
        if (!blocked()) action();
    };
    return Button::create(g.eng, parent, def);
}

namespace {

// A refusal's shake: right, left, a smaller right, home; 50 ms a leg.
constexpr float kShakeLegs[] = {6, -6, 3, 0};

// Each leg starts the next from its onComplete. Targets are measured from homeX, not from the last
// position: homeX = 100 gives 106, 94, 103 and 100, 200 ms in all.
void shakeLeg(Engine& eng, Node& n, float homeX, size_t i) {
    if (i >= std::size(kShakeLegs)) return;
    Tween tw;
    tw.x = homeX + kShakeLegs[i];
    tw.time = 50;
    tw.onComplete = [&eng, homeX, i](Node& m) { shakeLeg(eng, m, homeX, i + 1); };
    eng.to(n, tw);
}

} // namespace

void showRefusal(Game& g, Group& parent, Bounds box, Node* shake, float homeX) {
    RectShape* plate = g.eng.newRect(parent, box.width(), box.height());
    anchor::TopLeft(*plate);
    plate->x = box.xMin;
    plate->y = box.yMin;
    plate->fill = rgb(230, 57, 70);
    plate->cornerRadius = 8;
    plate->alpha = 0.45f;
    Tween out;
    out.alpha = 0;
    out.time = 350;
    out.onComplete = [](Node& n) { n.remove(); };
    g.eng.to(*plate, out);
    if (!shake) return;
    // Stops a leg left from an earlier refusal, so that two shakes do not pull at the same x.
    g.eng.cancelTransitions(*shake);
    shake->x = homeX;
    shakeLeg(g.eng, *shake, homeX, 0);
}

void drawUnitRow(Game& g, Group& row, float w, float h, const std::string& icon, const std::string& title,
                 const std::string& subtitle) {
    Image* bg = g.eng.newImageRect(row, "art/bg_list.png", w, h);
    anchor::TopLeft(*bg);
    Image* pic = g.eng.newImageRect(row, icon, 40, 40);
    anchor::Center(*pic);
    pic->x = 28;
    pic->y = h / 2;
    Text* t = g.eng.newText(row, title, g.run.fontName2, 14);
    anchor::CenterLeft(*t);
    t->x = 56;
    t->y = h / 2 - 8;
    t->color = kInk;
    Text* sub = g.eng.newText(row, subtitle, g.run.fontName2, 10);
    anchor::CenterLeft(*sub);
    sub->x = 56;
    sub->y = h / 2 + 9;
    sub->color = rgb(110, 96, 120);
}

} // namespace hl
