// The intro: four comic panels for a new player, then a zoom into white and the title.
#include "front/scenes.h"

#include <nlohmann/json.hpp>

namespace hl {
namespace {

struct PanelStep {
    float tilt; // degrees at entry
    bool fromLeft;
    int slideMs;
    float centreDy; // centre, relative to H/2
};
constexpr PanelStep kPanels[4] = {
    {5, true, 200, -160},
    {-5, false, 500, -50},
    {-2, true, 500, 60},
    {2, false, 200, 140},
};

class IntroScene : public Scene {
  public:
    explicit IntroScene(Game& g) : g_(g) {}

    void build() override {
        auto& eng = g_.eng;
        W_ = eng.contentWidth();
        H_ = eng.contentHeight();
        auto* black = eng.newRect(*view, W_, H_);
        anchor::TopLeft(*black);
        black->fill = {0, 0, 0, 1};
        // The intro takes no input: the black layer swallows every touch.
        black->onTouch = [](Node&, const TouchEvent&) { return true; };
        startPanel(1);
    }

    std::string dumpKey() const override { return "intro"; }
    void dump(nlohmann::json& out) const override { out = {{"panel", panel_}}; }

  private:
    void startPanel(int n) {
        auto& eng = g_.eng;
        panel_ = n;
        const PanelStep& p = kPanels[n - 1];
        if (n == 1) {
            g_.playSfx("sfx_alarm");
        } else if (n == 2) {
            // Panel 1 stops shaking and turns a little further.
            eng.cancel(shake_);
            if (!calm()) panels_[0]->rotation += 5;
            if (g_.rec.music == 1) {
                int ch = g_.svc.audio->findFreeChannel();
                g_.run.availableChannel = g_.svc.audio->play("mus_maintrack", ch, -1);
                if (g_.run.availableChannel >= 0) g_.svc.audio->setVolume(g_.run.availableChannel, 0.75f);
            }
        }
        Image* img = eng.newImageRectNoDimensions(*view, "art/panel" + std::to_string(n) + ".png");
        panels_[n - 1] = img;
        img->rotation = calm() ? 0 : p.tilt;
        img->y = H_ / 2 + p.centreDy;
        img->x = p.fromLeft ? -img->width() : W_ + img->width();
        if (calm()) {
            // Calmer motion: each panel fades in, straight, in its place, in the slide's time.
            img->x = W_ / 2;
            img->alpha = 0;
        }
        if (n == 1 && !calm()) {
            // Shakes from the moment it starts: 5 degrees back, then 5 forth, every 100 ms.
            shake_ = eng.timer(
                100,
                [this] {
                    shakeBack_ = !shakeBack_;
                    panels_[0]->rotation += shakeBack_ ? -5 : 5;
                },
                0);
        }
        if (n == 4) {
            veil_ = eng.newRect(*view, W_, H_);
            anchor::TopLeft(*veil_);
            veil_->fill = {1, 1, 1, 1};
            veil_->alpha = 0;
        }
        Tween in;
        in.x = W_ / 2;
        if (calm()) in.alpha = 1;
        in.time = p.slideMs;
        in.onComplete = [this, n](Node&) { arrived(n); };
        eng.to(*img, in);
    }

    void arrived(int n) {
        g_.playSfx("sfx_step");
        pause_ = g_.eng.timer(1500, [this, n] {
            if (n < 4)
                startPanel(n + 1);
            else
                finale();
        });
    }

    void finale() {
        auto& eng = g_.eng;
        panel_ = 5;
        Image* p4 = panels_[3];
        p4->toFront();
        veil_->toFront();
        Tween spin;
        if (!calm()) {
            spin.rotation = 362;
            spin.xScale = 5;
            spin.yScale = 5;
            spin.x = W_ / 2;
            spin.y = H_ / 2;
        } else {
            spin.alpha = 1; // still in place; only the white veil fades over it
        }
        spin.time = 500;
        spin.onComplete = [this](Node&) { g_.eng.gotoScene("title", "crossfade"); };
        Tween white;
        white.alpha = 1;
        white.time = 500;
        eng.to(*veil_, white);
        eng.to(*p4, spin);
    }

    bool calm() const { return g_.run.prefs.reduceMotion; }

    Game& g_;
    float W_ = 320, H_ = 568;
    int panel_ = 0;
    Ref<Image> panels_[4];
    Ref<RectShape> veil_;
    TimerId shake_, pause_;
    bool shakeBack_ = false;
};

} // namespace

std::unique_ptr<Scene> makeIntroScene(Game& g) {
    return std::make_unique<IntroScene>(g);
}
} // namespace hl
