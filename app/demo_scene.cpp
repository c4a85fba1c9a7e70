// A small scene that shows what the engine draws and how it takes touches: shapes, texts, a button
// that counts taps, a walking rider when the art is there, and a block that follows a drag. It is
// reached with `--scene demo` or `goto demo` and is never part of the game's own flow.
#include "app/scene_list.h"
#include "platform/core/widgets.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

namespace hl {
namespace {

class DemoScene : public Scene {
  public:
    explicit DemoScene(Game& g) : g_(g) {}

    void build() override {
        Engine& eng = g_.eng;
        const float W = eng.contentWidth(), H = eng.contentHeight();

        RectShape* sky = eng.newRect(*view, W, H);
        anchor::TopLeft(*sky);
        sky->setGradient(rgb(46, 196, 182), rgb(255, 246, 224));

        // A row of swatches in the palette, one with rounded corners and an outline.
        const Color swatches[] = {rgb(255, 138, 61), rgb(230, 57, 70), rgb(82, 183, 136), rgb(255, 201, 60)};
        for (int i = 0; i < 4; ++i) {
            RectShape* r = eng.newRect(*view, 60, 40);
            r->x = 40 + 80.f * i;
            r->y = 120;
            r->fill = swatches[i];
            if (i == 3) {
                r->cornerRadius = 10;
                r->strokeWidth = 2;
                r->stroke = rgb(43, 34, 51);
            }
        }
        Line* rule = eng.newLine(*view, {{0, 0}, {280, 0}});
        rule->x = 20;
        rule->y = 150;
        rule->color = rgb(43, 34, 51);
        rule->strokeWidth = 2;

        Text* heading = eng.newText(*view, "Hoistling", g_.run.fontName, 44);
        heading->x = W / 2;
        heading->y = 50;
        heading->color = rgb(43, 34, 51);
        Text* note = eng.newText(*view, "Tap the button, drag the block.", g_.run.fontName2, 16);
        note->x = W / 2;
        note->y = 85;
        note->color = rgb(43, 34, 51);

        // The button: grows while held, counts a tap when a touch that began on it ends over it.
        button_ = eng.newGroup(*view);
        button_->x = W / 2;
        button_->y = 210;
        RectShape* face = eng.newRect(*button_, 180, 50);
        face->fill = rgb(255, 138, 61);
        face->cornerRadius = 14;
        face->strokeWidth = 2;
        face->stroke = rgb(43, 34, 51);
        face->name = "demo_button";
        label_ = eng.newText(*button_, "", g_.run.fontName, 26);
        label_->color = rgb(255, 246, 224);
        showTaps();
        ControlDef tap;
        tap.onLook = [this](bool down) { button_->scale(down ? 1.05f : 1.f); };
        tap.onRelease = [this] {
            ++taps_;
            showTaps();
        };
        makeControl(*face, std::move(tap));

        // A rider walking on the spot, when the art has been generated.
        auto sheet = eng.newImageSheet("art/man21_anim.png", 30, 35, 16);
        if (sheet && sheet->texture) {
            Sequence walk;
            walk.name = "walk";
            walk.start = 1;
            walk.count = 4;
            walk.time = 400;
            Sprite* s = eng.newSprite(*view, sheet, {walk});
            s->x = W / 2;
            s->y = 290;
            s->scale(2);
            s->play();
            sprite_ = true;
        }

        // The block follows the finger that holds it.
        drag_ = eng.newRect(*view, 60, 60);
        drag_->x = W / 2;
        drag_->y = H - 120;
        drag_->setGradient(rgb(255, 201, 60), rgb(255, 138, 61));
        drag_->cornerRadius = 8;
        drag_->name = "demo_drag";
        drag_->onTouch = [this](Node& self, const TouchEvent& e) {
            Engine& en = self.engine();
            if (e.phase == Phase::Began) {
                en.setFocus(&self, e.id);
                grabX_ = self.x - e.x;
                grabY_ = self.y - e.y;
            } else if (e.phase == Phase::Moved) {
                self.x = e.x + grabX_;
                self.y = e.y + grabY_;
            } else {
                en.setFocus(nullptr, e.id);
            }
            return true;
        };
    }

    std::string dumpKey() const override { return "demo"; }
    void dump(nlohmann::json& out) const override {
        out["taps"] = taps_;
        out["sprite"] = sprite_;
        out["drag"] = {{"x", std::round(drag_->x * 100) / 100}, {"y", std::round(drag_->y * 100) / 100}};
    }

  private:
    void showTaps() { label_->setText(taps_ == 1 ? "1 tap" : std::to_string(taps_) + " taps"); }

    Game& g_;
    Ref<Group> button_;
    Ref<Text> label_;
    Ref<RectShape> drag_;
    int taps_ = 0;
    bool sprite_ = false;
    float grabX_ = 0, grabY_ = 0;
};

} // namespace

std::unique_ptr<Scene> makeDemoScene(Game& g) {
    return std::make_unique<DemoScene>(g);
}
} // namespace hl
