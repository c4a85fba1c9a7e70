// The game's alerts: engine-drawn dialogs above everything, one at a time (later ones wait their
// turn), modal while up. Also the dialog pieces the share sheet and other overlays reuse.
#include "platform/core/overlay_ui.h"
#include "platform/core/services.h"
#include "platform/core/widgets.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <deque>

namespace hl {

namespace ui {

// Closes what the layer still shows, so a layer holds at most one root at a time. The caller gets
// an empty group in the overlay and fills it; close() takes the whole of it down again.
Group* Layer::open(Engine& eng, bool modal) {
    close();
    eng_ = &eng;
    Group* root = eng.newGroup(eng.overlay());
    root_ = root;
    if (modal) eng.pushModal(*root);
    return root;
}

// Empties root_ before the group is removed, so a second close() reached during the removal finds
// nothing to do.
void Layer::close() {
    Group* r = root_;
    root_.reset();
    // Freed already (the engine went first, or a step ended after someone else removed it): the
    // modal stack forgets it by itself.
    if (!r) return;
    eng_->popModal(*r);
    r->remove();
}

// The measured height, or an estimate when the measurement gives 0. Text of 100 characters at size
// 13 wrapped to 234 points: 234 / 6.76 is about 34.6 characters a line, so 3 lines and 3 * 13 *
// 1.25 = 48.75 points. Without a wrap width it counts as one line.
float textHeight(const Text& t) {
    float h = t.height();
    if (h > 0) return h;
    // No font to measure with: lines of about half an em per character.
    float perLine = t.wrapWidth() > 0 ? std::max(1.f, t.wrapWidth() / (t.fontSize() * 0.52f)) : 1e9f;
    float lines = std::max(1.f, std::ceil(static_cast<float>(t.text().size()) / perLine));
    return lines * t.fontSize() * 1.25f;
}

// Add this before the rest of an overlay: what is made later in the same parent lies in front of
// it.
RectShape* addDim(Engine& eng, Group& parent, float alpha) {
    RectShape* dim = eng.newRect(parent, eng.contentWidth(), eng.contentHeight());
    dim->setAnchor(0, 0);
    dim->fill = rgb(0, 0, 0);
    dim->alpha = alpha;
    dim->onTouch = [](Node&, const TouchEvent&) { return true; };
    return dim;
}

void makeTappable(Engine&, Node& n, std::function<void()> act, std::function<void(bool)> pressed) {
    ControlDef c;
    c.onRelease = std::move(act);
    c.onLook = std::move(pressed);
    makeControl(n, std::move(c));
}

// Lays the dialog out from top to bottom with y as the running edge, in the group's own
// coordinates, and centres the group at the end. Buttons are reported to onButton counted from 1.
Group* buildDialog(Engine& eng, Group& parent, const DialogDef& def, std::function<void(int)> onButton) {
    const float W = 270, pad = 18, inner = W - 2 * pad, buttonH = 44;
    Group* g = eng.newGroup(parent);
    // The panel is made first so that it lies behind the text and buttons. Its height of 10 is
    // provisional; the real one is set once everything above the buttons has been measured.
    RectShape* panel = eng.newRect(*g, W, 10);
    panel->setAnchor(0, 0);
    panel->fill = rgb(246, 246, 248, 250);
    panel->cornerRadius = 13;
    panel->strokeWidth = 0.5f;
    panel->stroke = rgb(200, 200, 205);

    float y = pad;
    // Anchored at its top centre, so y is the text's upper edge, and y then moves down by the
    // height the wrapped text takes. The wrap must be set before that height is read.
    auto addText = [&](const std::string& s, const char* font, float size) {
        Text* t = eng.newText(*g, s, font, size);
        t->setWrap(inner);
        t->align = Align::Center;
        t->color = rgb(20, 20, 24);
        t->setAnchor(0.5f, 0);
        t->x = W / 2;
        t->y = y;
        y += textHeight(*t);
        return t;
    };
    if (!def.title.empty()) {
        addText(def.title, kFontBold, 17);
        y += 6;
    }
    if (!def.message.empty()) addText(def.message, kFont, 13);
    if (!def.picture.empty()) {
        if (auto tex = eng.texture(def.picture)) {
            float tw = static_cast<float>(eng.textureW(*tex)), th = static_cast<float>(eng.textureH(*tex));
            // Shrinks the picture to fit 234 by 150 points and does not enlarge it: 468 by 200
            // gives min(0.5, 0.75, 1) = 0.5, so it is drawn at 234 by 100.
            float k = std::min({inner / tw, 150.f / th, 1.f});
            if (tw > 0 && th > 0) {
                y += 10;
                Image* img = eng.newImageRect(*g, def.picture, tw * k, th * k);
                img->setAnchor(0.5f, 0);
                img->x = W / 2;
                img->y = y;
                y += th * k;
            }
        }
    }
    y += pad;

    auto hairline = [&](float x0, float y0, float x1, float y1) {
        Line* l = eng.newLine(*g, {{x0, y0}, {x1, y1}});
        l->color = rgb(60, 60, 67, 80);
        l->strokeWidth = 0.5f;
    };
    size_t n = def.buttons.size();
    // Exactly two buttons share one row, 135 points each; any other number is stacked at full
    // width, so three take 132 points of height.
    bool sideBySide = n == 2;
    float bw = sideBySide ? W / 2 : W;
    for (size_t i = 0; i < n; ++i) {
        float bx = sideBySide ? bw * static_cast<float>(i) : 0;
        float by = sideBySide ? y : y + buttonH * static_cast<float>(i);
        hairline(0, by, W, by);
        if (sideBySide && i == 1) hairline(bw, by, bw, by + buttonH);
        // The tappable area is a rectangle with a fully transparent fill, which darkens slightly
        // while pressed. The label is made after it and so lies over it.
        RectShape* hit = eng.newRect(*g, bw, buttonH);
        hit->setAnchor(0, 0);
        hit->x = bx;
        hit->y = by;
        hit->fill = rgb(0, 0, 0, 0);
        hit->name = "alert." + std::to_string(i + 1);
        // With several buttons the last one gets the plain font and the others the bold one; a
        // lone button is bold.
        Text* label = eng.newText(*g, def.buttons[i], i + 1 == n && n > 1 ? kFont : kFontBold, 17);
        label->color = kButtonBlue;
        label->x = bx + bw / 2;
        label->y = by + buttonH / 2;
        int index = static_cast<int>(i + 1);
        makeTappable(
            eng, *hit, [onButton, index] { onButton(index); },
            [hit](bool down) { hit->fill = down ? rgb(0, 0, 0, 25) : rgb(0, 0, 0, 0); });
    }
    float h = y + (sideBySide ? buttonH : buttonH * static_cast<float>(n));
    panel->setSize(W, h);
    g->x = (eng.contentWidth() - W) / 2;
    // A dialog too tall for the screen starts 10 points from the top instead of above it.
    g->y = std::max(10.f, (eng.contentHeight() - h) / 2);
    return g;
}

} // namespace ui

namespace {

// Keeps waiting alerts in a queue whose front is the one on screen. present() shows the front
// without taking it out; finish() takes it out, closes the layer, calls the listener and presents
// the next.
class EngineAlerts : public Alerts {
  public:
    explicit EngineAlerts(Engine& eng) : eng_(eng) {}

    void show(const std::string& title, const std::string& message, std::vector<std::string> buttons,
              std::function<void(int)> listener) override {
        show(eng_.currentOwner(), title, message, std::move(buttons), std::move(listener));
    }
    void show(OwnerRef owner, const std::string& title, const std::string& message,
              std::vector<std::string> buttons, std::function<void(int)> listener) override {
        // A modal alert without a button would leave the player no way to close it.
        if (buttons.empty()) buttons.push_back("OK");
        queue_.push_back({title, message, std::move(buttons), bindTo(std::move(owner), std::move(listener))});
        // While another alert is up, or a listener is running, the new one just waits: finish()
        // presents it later.
        if (!layer_.isOpen() && !delivering_) present();
    }

    void close() override { finish(0); }
    bool isOpen() const override { return layer_.isOpen(); }

    // Both the dialog's own taps and callers from outside come through here. Buttons count from 1,
    // so an alert with two accepts 1 and 2 and ignores anything else. isOpen() is asked first
    // because front() needs a queue that is not empty.
    void press(int button) override {
        if (!isOpen() || button < 1 || button > static_cast<int>(queue_.front().buttons.size())) return;
        finish(button);
    }

    nlohmann::json dump() const override {
        if (!isOpen()) return nullptr;
        const Pending& p = queue_.front();
        return {{"title", p.title}, {"message", p.message}, {"buttons", p.buttons}};
    }

  private:
    struct Pending {
        std::string title, message;
        std::vector<std::string> buttons;
        std::function<void(int)> listener;
    };

    void present() {
        if (queue_.empty()) return;
        const Pending& p = queue_.front();
        Group* root = layer_.open(eng_, true);
        ui::addDim(eng_, *root, 0.4f);
        ui::buildDialog(eng_, *root, {p.title, p.message, p.buttons, ""}, [this](int b) { press(b); });
        root->alpha = 0;
        Tween fade;
        fade.alpha = 1;
        fade.time = 120;
        eng_.to(*root, fade, false);
    }

    // Closes the alert in front; button 0 means closed from code (no listener call).
    void finish(int button) {
        if (!isOpen() || queue_.empty()) return;
        // Taken off the queue before the layer closes and the listener runs, so the listener works
        // with a queue that no longer holds this alert. The local copy keeps the listener alive
        // during its own call.
        Pending p = std::move(queue_.front());
        queue_.pop_front();
        // The tap that led here may still be running in one of the dialog's nodes; Node::remove()
        // hands the tree to the engine's deadNodes and does not free it on the spot.
        layer_.close();
        if (button > 0 && p.listener) {
            // An alert shown from the listener waits behind the ones already queued.
            delivering_ = true;
            p.listener(button);
            delivering_ = false;
        }
        // If the first alert's listener shows a third while a second waits, the second comes up
        // here and the third after it.
        if (!layer_.isOpen()) present();
    }

    Engine& eng_;
    std::deque<Pending> queue_;
    ui::Layer layer_;
    bool delivering_ = false;
};

} // namespace

std::unique_ptr<Alerts> makeAlerts(Engine& eng) {
    return std::make_unique<EngineAlerts>(eng);
}

} // namespace hl
