// The title screen: the reduced tower scenery, the button column, the version text and the ticker.
#include "front/feed_rules.h"
#include "front/message_feed.h"
#include "front/scenes.h"
#include "front/title_scenery.h"
#include "game/game_service_calls.h"
#include "game/settings.h"
#include "model/catalogue.h"
#include "platform/core/widgets.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace hl {
namespace {

class TitleScene : public Scene {
  public:
    explicit TitleScene(Game& g) : g_(g) {}

    void build() override {
        auto& eng = g_.eng;
        W_ = eng.contentWidth();
        H_ = eng.contentHeight();

        // The record as saved, and continue mode.
        loadData(g_.rec, g_.settings);
        continueMode_ = g_.rec.numDays > 1;

        // Scenery and the version text.
        scenery_ = std::make_unique<TitleScenery>();
        buildTitleScenery(g_, *view, *scenery_);
        // A dark plate under the white version text, which stands on the bright grass.
        versionPlate_ = eng.newRect(*view, 10, 10);
        anchor::BottomLeft(*versionPlate_);
        versionPlate_->fill = rgb(43, 34, 51, 150);
        versionPlate_->cornerRadius = 4;
        version_ = eng.newText(*view, g_.run.vernum, g_.run.fontName2, 14);
        anchor::BottomLeft(*version_);
        version_->x = 4;
        version_->y = H_ - 4;
        version_->color = {1, 1, 1, 1};
        fitVersionPlate();
        version_->name = "version";
        ControlDef versionTap;
        versionTap.onRelease = [this] { swapVersionText(); };
        makeControl(*version_, std::move(versionTap));

        // The button column, just beyond the right edge.
        std::vector<std::pair<std::string, std::function<void()>>> defs;
        if (continueMode_) {
            defs.push_back({"art/title_btn_continue.png", [this] { play(); }});
            defs.push_back({"art/title_btn_newgame.png", [this] { askNewGame(); }});
        } else {
            defs.push_back({"art/title_btn_play.png", [this] { play(); }});
        }
        soundIndex_ = static_cast<int>(defs.size());
        defs.push_back({soundImage(), [this] { toggleSound(); }});
        defs.push_back({"art/title_btn_gamecenter.png", [this] { leaderboard(); }});
        defs.push_back({"art/title_btn_credits.png", [this] { credits(); }});
        float y = H_ / 2 + 40, step = 0;
        for (auto& [image, action] : defs) {
            Image* b = makeButton(image, action);
            if (step == 0) {
                step = b->height() + 4;
                fitColumn(static_cast<int>(defs.size()), b->height(), y, step);
            }
            b->scale(buttonScale_);
            b->x = W_ + buttonHalfWidth(*b);
            b->y = y;
            y += step;
        }

        // The animation timer and the slide-in.
        animTimer_ = eng.timer(
            100, [this] { animate(); }, 0);
        slideTimer_ = eng.timer(500, [this] { slideIn(); });

        // The message feed, when the network was there at start-up.
        if (g_.run.online) feed_ = std::make_unique<MessageFeed>(g_, *view, g_.run.feedUrl);
    }

    void destroyed() override { stopAll(); }

    std::string dumpKey() const override { return "title"; }
    void dump(nlohmann::json& out) const override {
        nlohmann::json feed = nullptr;
        if (feed_)
            feed_->dump(feed);
        else
            feed = {{"messageReady", false}, {"linkReady", false}, {"iconReady", false},
                    {"message", ""},         {"link", ""},         {"shown", false}};
        out = {{"continueMode", continueMode_}, {"versionText", version_->text()}, {"feed", feed}};
    }

  private:
    std::string soundImage() const {
        return g_.rec.sfx == 1 ? "art/title_btn_sound_on.png" : "art/title_btn_sound_off.png";
    }

    // On the 480-point screens the column at H/2 + 40 would start on the sign over the roof: it
    // starts under the sign instead, its buttons a little smaller when that is what it takes to
    // keep the last one on the screen. The tall screen keeps the column as it is.
    void fitColumn(int count, float height, float& y, float& step) {
        const Image* sign = scenery_ ? scenery_->sign1 : nullptr;
        if (!sign) return;
        const float signBottom = sign->contentBounds().yMax;
        if (y - height / 2 >= signBottom + 4) return;
        const float top = signBottom + 4, room = H_ - 6 - top;
        buttonScale_ = std::min(1.f, room / (count * step - 4));
        step *= buttonScale_;
        y = top + height * buttonScale_ / 2;
    }
    float buttonHalfWidth(const Image& b) const { return b.width() * buttonScale_ / 2; }
    void fitVersionPlate() {
        versionPlate_->setSize(version_->width() + 6, version_->height() + 2);
        versionPlate_->x = version_->x - 3;
        versionPlate_->y = version_->y + 1;
    }

    Image* makeButton(const std::string& image, std::function<void()> action) {
        Image* b = g_.eng.newImageRectNoDimensions(*view, image);
        b->name = image.substr(4, image.size() - 8); // "art/x.png" -> "x"
        ControlDef c = growingControl(*b, 1.1f, std::move(action));
        // It grows from its own size, below 1 where the column must fit a short screen.
        c.onLook = [this, b](bool down) { b->scale(down ? 1.1f * buttonScale_ : buttonScale_); };
        c.onPress = [this] {
            if (g_.rec.sfx == 1) g_.playSfx("sfx_step");
        };
        makeControl(*b, std::move(c));
        buttons_.push_back(b);
        return b;
    }

    void slideIn() {
        g_.playSfx("sfx_swipe");
        slideStart_ = g_.eng.now();
        for (size_t i = 0; i < buttons_.size(); ++i) {
            Tween t;
            t.x = W_ + 3 - buttonHalfWidth(*buttons_[i]);
            t.time = slideMs(static_cast<int>(i));
            g_.eng.to(*buttons_[i], t);
        }
    }

    // The first button slides in 100 ms, each next one 50 ms slower.
    static int slideMs(int index) { return 100 + 50 * index; }

    void animate() {
        animateTitleScenery(g_, *scenery_);
        // The buttons stay above the flashing sign.
        for (Image* b : buttons_)
            b->toFront();
        version_->toFront();
    }

    void stopAll() {
        if (stopped_) return;
        stopped_ = true;
        g_.eng.cancel(animTimer_);
        g_.eng.cancel(slideTimer_);
        if (feed_) feed_->stop();
    }

    void play() {
        stopAll();
        if (continueMode_) {
            g_.eng.gotoScene("lift", "crossfade");
        } else {
            startPlayClock(g_);
            g_.eng.gotoScene("game", "crossfade");
        }
    }

    void askNewGame() {
        g_.svc.alerts->show("Hoistling", "This will delete your existing game & start a new one, continue?",
                            {"Yes", "No"}, [this](int button) {
                                if (button == 1) newGame();
                            });
    }

    void newGame() {
        // Delete the save, reload the empty store, keep the sound choice, rebuild the catalogue with
        // the stored lobby level (now 1) and reload the record: the one path the app defines.
        hl::newGame(g_);
        stopAll();
        startPlayClock(g_);
        g_.eng.gotoScene("game", "crossfade");
    }

    void toggleSound() {
        auto& audio = *g_.svc.audio;
        if (g_.rec.sfx == 1) {
            g_.rec.sfx = 0;
            g_.rec.music = 0;
            if (g_.run.availableChannel >= 0) audio.stop(g_.run.availableChannel);
        } else {
            g_.rec.sfx = 1;
            g_.rec.music = 1;
            int ch = audio.findFreeChannel();
            g_.run.availableChannel = audio.play("mus_maintrack", ch, -1);
        }
        writeKey(g_.rec, g_.settings, "sfx");
        writeKey(g_.rec, g_.settings, "music");
        // The button shows the new state, at the same place.
        Image* old = buttons_[soundIndex_];
        float x = old->x, y = old->y;
        Image* b = makeButton(soundImage(), [this] { toggleSound(); });
        b->scale(buttonScale_);
        buttons_.pop_back();
        b->x = x;
        b->y = y;
        buttons_[soundIndex_] = b;
        old->remove();
        // Switched while the column is still sliding in: the new image finishes the old one's slide.
        if (slideStart_ >= 0) {
            double left = slideMs(soundIndex_) - (g_.eng.now() - slideStart_);
            if (left > 0) {
                Tween t;
                t.x = W_ + 3 - buttonHalfWidth(*b);
                t.time = static_cast<int>(std::ceil(left));
                g_.eng.to(*b, t);
            }
        }
    }

    void leaderboard() {
        if (!g_.run.loggedIntoGC) return;
        showLeaderboard(g_);
    }

    void credits() {
        stopAll();
        g_.eng.gotoScene("cast", "crossfade");
    }

    void swapVersionText() {
        showingTime_ = !showingTime_;
        if (showingTime_) {
            // Read afresh from the store, as loadData would read it (a number stored as text
            // counts); anything unreadable shows 0.
            long long secs = 0;
            if (auto v = storedValue(g_.settings, "timePlayed"))
                if (auto n = toNumber(*v); n && *n > 0) secs = static_cast<long long>(std::min(*n, 1e15));
            version_->setText(convertTime(secs));
        } else {
            version_->setText(g_.run.vernum);
        }
        fitVersionPlate();
    }

    Game& g_;
    float W_ = 320, H_ = 568;
    bool continueMode_ = false, showingTime_ = false, stopped_ = false;
    std::unique_ptr<TitleScenery> scenery_;
    float buttonScale_ = 1; // below 1 only where the column must fit a short screen
    Ref<RectShape> versionPlate_;
    Ref<Text> version_;
    std::vector<Ref<Image>> buttons_;
    int soundIndex_ = 0;
    double slideStart_ = -1; // engine time the slide-in began; -1 before
    TimerId animTimer_, slideTimer_;
    std::unique_ptr<MessageFeed> feed_;
};

} // namespace

std::unique_ptr<Scene> makeTitleScene(Game& g) {
    return std::make_unique<TitleScene>(g);
}
} // namespace hl
