/*
 * Runs the prize draw of the lift tower: the player pays, a mark climbs the floors, and the lift
 * rides to the one where it stops. Control passes along a chain of timers and tween callbacks:
 * startDraw(), stepTick(), blinkTick(), ride(), arrived(), bannerOut() and payOut(), each starting
 * the next. ready_ is false from the payment until payOut() and keeps a second draw and the back
 * button out meanwhile. The rules ahead of the scene hold no display code: payPrize() changes the
 * record, and the scene shows the result. leave() ends the chain by cancelling its timers and
 * tweens.
 */
#include "manage/minigame.h"

#include "game/game_service_calls.h"
#include "game/settings.h"
#include "manage/manage_common.h"
#include "manage/scenes.h"
#include "model/boosters.h"
#include "platform/core/widgets.h"
#include "tower/tower.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace hl {

// ---- rules ---------------------------------------------------------------------------------

bool canAffordMinigame(double curXP, int price) {
    return curXP >= price;
}

// The floor on which a draw of target steps stops, counting round the tower from floor 1. With
// nine floors, target 12 gives (11 % 9) + 1 = 3 and target 9 gives 9; a target below 1 is taken as
// 1.
int minigameStopFloor(int target) {
    return ((std::max(target, 1) - 1) % kMinigameFloors) + 1;
}

std::string prizeText(int floor) {
    // Indexed by floor, with entry 0 blank; a higher kMinigameFloors needs more entries here, as
    // the range test goes by that constant. The texts must agree with the amounts and kinds in
    // payPrize().
    static const char* texts[] = {"",
                                  "Extra Time Booster!",
                                  "Bonus round!",
                                  "150 Mippoyens!",
                                  "+2 Capacity Booster!",
                                  "300 Mippoyens!",
                                  "x2 Mippoyens Booster!",
                                  "450 Mippoyens!",
                                  "Booster Bundle!",
                                  "More VIPs Booster!"};
    return floor >= 1 && floor <= kMinigameFloors ? texts[floor] : "";
}

// Changes and saves the record at once, and returns what the screen has still to act on: the money
// added and the achievement ids. A floor without a case of its own gives an empty result.
PrizePaid payPrize(ProgressRecord& rec, Settings& settings, int floor) {
    PrizePaid p;
    auto money = [&](int amount) {
        rec.curXP += amount;
        writeKey(rec, settings, "curXP");
        p.money = amount;
    };
    auto booster = [&](int k) {
        grantBooster(rec, settings, k);
        p.achievements.push_back("XW5");
    };
    switch (floor) {
    case 1:
        booster(2);
        break;
    case 3:
        money(150);
        break;
    case 4:
        booster(1);
        break;
    case 5:
        money(300);
        break;
    case 6:
        booster(3);
        break;
    case 7:
        money(450);
        break;
    case 8:
        // The bundle calls grantBooster directly for each kind, not through the booster() helper,
        // so the result lists no achievement id for it.
        for (int k = 1; k <= 4; ++k)
            grantBooster(rec, settings, k);
        break;
    case 9:
        booster(4);
        break;
    default:
        break; // 2, the bonus round, is started by the screen
    }
    return p;
}

// ---- the scene -----------------------------------------------------------------------------

namespace {

constexpr float kFloorH = 40;

class MinigameScene : public Scene {
  public:
    explicit MinigameScene(Game& g) : g_(g) {}

    void build() override {
        Group& root = *view;
        const float W = g_.eng.contentWidth(), H = g_.eng.contentHeight();
        // Fixed when the screen is built, so the tag, the question and the charge agree even if
        // the sale flag changes later.
        price_ = minigamePrice(g_.run.onSaleToday);
        lay_.W = W;
        lay_.H = H;
        lay_.floorht = kFloorH;
        lay_.bottomflr = H / 2 + 3 * kFloorH - 4;

        RectShape* sky = g_.eng.newRect(root, W, H);
        anchor::TopLeft(*sky);
        sky->setGradient(rgb(0x48, 0x75, 0xFF), rgb(0xFE, 0xD3, 0x71));
        Image* sun = g_.eng.newImageRectNoDimensions(root, "art/bg_sun.png");
        sun->x = static_cast<float>(g_.random(1, static_cast<int>(W)));
        sun->y = static_cast<float>(g_.random(1, std::max(1, static_cast<int>(sun->height()))));
        for (int c = 0; c < 5; ++c) {
            Image* cloud = g_.eng.newImageRectNoDimensions(
                root, "art/bg_cloud" + std::to_string(g_.random(1, 2)) + ".png");
            cloud->x = static_cast<float>(g_.random(1, static_cast<int>(W)));
            cloud->y = static_cast<float>(g_.random(1, static_cast<int>(H / 2)));
        }
        const float street = lay_.groundTop();
        Image* city = g_.eng.newImageRectNoDimensions(root, "art/bg_city.png");
        anchor::BottomCenter(*city);
        city->x = W / 2;
        city->y = street;
        city->alpha = 0.5f;
        Image* ground = g_.eng.newImageRectNoDimensions(root, "art/bg_ground.png");
        anchor::TopCenter(*ground);
        ground->x = W / 2;
        ground->y = street;

        // The prize tower with the style-1 shaft beside it, floor 1 at the bottom.
        const float shaftX = W / 2 - 1.5f * kFloorH;
        for (int n = 1; n <= kMinigameFloors; ++n) {
            floors_[n] =
                placeImage(g_, root, "art/mg_floor" + std::to_string(n) + ".png", W / 2, lay_.floorY(n));
            placeImage(g_, root, "art/shaft1_wall.png", shaftX, lay_.floorY(n));
            // The decorative shaft counts the floors above the ground from 1.
            const std::string label = n == 1 ? "B" : n == 2 ? "G" : std::to_string(n - 2);
            floorLabelChip(g_.eng, root, shaftX - 32, lay_.floorY(n));
            placeText(g_, root, label, g_.run.fontName, 22, shaftX - 32, lay_.floorY(n));
        }
        Image* roof = g_.eng.newImageRectNoDimensions(root, "art/tower_top.png");
        anchor::Center(*roof);
        roof->x = W / 2;
        roof->y = lay_.floorY(kMinigameFloors) - kFloorH / 2 - 6;

        for (int c = 0; c < 2; ++c) {
            auto sheet =
                g_.eng.newImageSheet(c == 0 ? "art/shaft1_cont.png" : "art/shaft1_cont2.png", 40, 20, 4);
            Sequence run;
            run.name = "run";
            run.start = 1;
            run.count = 4;
            run.time = 200;
            // Only created here; ride() plays and pauses the cables, so they run just while the
            // lift moves.
            cables_[c] = g_.eng.newSprite(root, sheet, {run});
            cables_[c]->x = shaftX;
            cables_[c]->y =
                c == 0 ? lay_.floorY(kMinigameFloors) - kFloorH / 2 - 10 : lay_.floorY(1) + kFloorH / 2 + 10;
        }
        lift_ = placeImage(g_, root, "art/lift1_active.png", shaftX, lay_.floorY(1));
        Sequence idle;
        idle.name = "default";
        idle.start = 5;
        idle.count = 4;
        idle.time = 3000;
        benno_ = g_.eng.newSprite(root, g_.eng.newImageSheet("art/Benno.png", 30, 35, 16), {idle});
        benno_->x = shaftX - 10;
        benno_->y = lay_.floorY(1) + 5;
        benno_->play();

        fullScreenImage(g_, root, "art/mg_overlay.png");
        placeImage(g_, root, "art/mg_moneybar.png", W / 2, 28);
        balance_ = placeText(g_, root, "", g_.run.fontName, 26, W / 2 + 10, 28, rgb(255, 246, 224));
        showBalance();

        // The controls fill the band under the frame's "LUCKY LIFT" (the frame art is 568 points high,
        // its title ends 50 points above the bottom and is stretched with it on a short screen).
        const float titleBottom = (568.f - 50.f) * H / 568.f;
        const float by = (titleBottom + H) / 2;
        // At H = 568 the band is 50 points high and the scale 0.96; at H = 480 it is about 42
        // points and the scale about 0.8, close to the lower limit.
        const float controlScale = std::clamp((H - titleBottom - 2) / 50.f, 0.8f, 1.f);
        auto control = [&](float x) {
            Group* g = g_.eng.newGroup(root);
            g->x = x;
            g->y = by;
            g->scale(controlScale);
            return g;
        };
        ButtonDef back;
        back.image = "art/mg_button_back.png";
        back.pressed = "art/mg_button_back_dn.png";
        back.onPress = [this] { g_.playSfx("sfx_step"); };
        back.onRelease = [this] { backPressed(); };
        Button::create(g_.eng, *control(52), back);
        ButtonDef go;
        go.image = "art/mg_button_go.png";
        go.pressed = "art/mg_button_go_dn.png";
        go.onRelease = [this] { goPressed(); };
        Button::create(g_.eng, *control(160), go);
        Group* tag = control(268);
        priceTag_ = placeImage(g_, *tag, "art/mg_price.png", 0, 0);
        priceTagUp_ = placeImage(g_, *tag, "art/mg_price_up.png", 0, 0);
        priceTagUp_->visible = false;
        priceText_ = placeText(g_, *tag, std::to_string(price_), g_.run.fontName, 24, 0, 0, rgb(43, 34, 51));

        shade_ = g_.eng.newRect(root, W, H);
        anchor::TopLeft(*shade_);
        shade_->fill = rgb(0, 0, 0);
        shade_->alpha = 0.5f;
        shade_->visible = false;
        banner_ = placeImage(g_, root, "art/mg_banner.png", -W, H / 2);
        banner_->visible = false;
        bannerText_ = placeText(g_, root, "", g_.run.fontName2, 20, -W, H / 2);
        bannerText_->visible = false;
    }

    std::string dumpKey() const override { return "minigame"; }
    void dump(nlohmann::json& j) const override {
        j["price"] = price_;
        j["ready"] = ready_;
        j["marked"] = marked_;
        j["target"] = target_;
        j["step"] = step_;
        // A hidden banner is dumped as null, which tells it from a banner with empty text.
        j["banner"] =
            bannerText_ && bannerText_->visible ? nlohmann::json(bannerText_->text()) : nlohmann::json();
        j["balance"] = balance_ ? balance_->text() : "";
    }

  private:
    void showBalance() {
        // curXP can hold a fraction; the balance shows it rounded down, so 99.7 reads 99.
        balance_->setText(std::to_string(static_cast<long long>(std::floor(g_.rec.curXP))));
    }
    void mark(int n, bool on) {
        if (n >= 1 && n <= kMinigameFloors) floors_[n]->alpha = on ? 0.38f : 1.f;
    }

    void goPressed() {
        // The money is tested before ready_, so a GO during a draw gives the coins alert when the
        // rest is below the price, and the refusal sound otherwise.
        if (!canAffordMinigame(g_.rec.curXP, price_)) {
            g_.svc.alerts->show("Hoistling", "Oops! You don't have enough coins.", {"OK"});
            return;
        }
        if (!ready_) {
            g_.playSfx("sfx_notallowed");
            return;
        }
        g_.svc.alerts->show("Hoistling", "Play the mini game for " + std::to_string(price_) + " Mippoyens?",
                            {"Yes", "No"}, [this](int b) {
                                if (b == 1) startDraw();
                            });
    }

    void startDraw() {
        // Tested again because the dialog was open in between: the scene may have been left,
        // another draw begun or the money spent since GO was pressed.
        if (!ready_ || leaving_ || !canAffordMinigame(g_.rec.curXP, price_)) return;
        g_.rec.curXP -= price_;
        writeKey(g_.rec, g_.settings, "curXP");
        g_.playSfx("sfx_earnXP");
        showBalance();
        ready_ = false;
        priceTag_->visible = false;
        priceTagUp_->visible = true;
        mark(marked_, false);
        // The mark starts at floor 1 and step 1 together, which is what makes the stop agree with
        // minigameStopFloor(target_).
        marked_ = 1;
        step_ = 1;
        target_ = minigameTarget(g_.random(1, 9));
        stepTimer_ = g_.eng.timer(
            100, [this] { stepTick(); }, 0);
    }

    // Makes one move each 100 ms. Target 1 stops on the first tick without a move, target 5 after
    // four moves on floor 5. The test is for equality and step_ only grows, so target_ must be at
    // least 1.
    void stepTick() {
        if (step_ == target_) {
            g_.eng.cancel(stepTimer_);
            priceTag_->visible = true;
            priceTagUp_->visible = false;
            g_.playSfx("sfx_mg_reward");
            blinks_ = 0;
            blinkTimer_ = g_.eng.timer(
                100, [this] { blinkTick(); }, 10);
            return;
        }
        g_.playSfx("sfx_mg_choose");
        mark(marked_, false);
        marked_ = marked_ % kMinigameFloors + 1;
        step_ += 1;
        mark(marked_, true);
    }

    // Ticks 1 to 9 clear the mark on odd counts and set it on even ones; the tenth clears it and
    // sends the lift. The 10 here must match the repeat count given in stepTick().
    void blinkTick() {
        blinks_ += 1;
        if (blinks_ < 10) {
            mark(marked_, blinks_ % 2 == 0);
            return;
        }
        mark(marked_, false);
        ride(marked_, true);
    }

    // Used both ways: to the prize floor with withBanner true, which goes on to arrived(), and
    // back to floor 1 with false, which ends there.
    void ride(int n, bool withBanner) {
        g_.playSfx("sfx_elevator");
        for (Sprite* c : cables_)
            c->play();
        Tween lift;
        lift.y = lay_.floorY(n);
        lift.time = 500;
        lift.onComplete = [this, n, withBanner](Node&) {
            for (Sprite* c : cables_)
                c->pause();
            if (withBanner) arrived(n);
        };
        g_.eng.to(*lift_, lift);
        Tween benno;
        benno.y = lay_.floorY(n) + 5;
        benno.time = 500;
        g_.eng.to(*benno_, benno);
    }

    void arrived(int n) {
        const float W = g_.eng.contentWidth();
        g_.playSfx("sfx_yay");
        shade_->visible = true;
        bannerText_->setText(prizeText(n));
        for (Node* node : {static_cast<Node*>(banner_), static_cast<Node*>(bannerText_)}) {
            node->visible = true;
            // Both start from the left each time, since the last draw left them at the right: for
            // W = 320 they go from -320 to 160, and out to 640 in bannerOut().
            node->x = -W / 2 - 160;
        }
        Tween in;
        in.x = W / 2;
        in.time = 300;
        g_.eng.to(*bannerText_, in);
        // Set after the text's tween has been started, so only the banner's tween has the callback
        // and the hold begins once.
        in.onComplete = [this, n](Node&) {
            holdTimer_ = g_.eng.timer(
                100,
                [this, n] {
                    // Twelve ticks of 100 ms hold the banner for 1.2 s. The count goes back to 0
                    // for the next draw.
                    if (++holds_ < 12) return;
                    holds_ = 0;
                    g_.eng.cancel(holdTimer_);
                    bannerOut(n);
                },
                0);
        };
        g_.eng.to(*banner_, in);
    }

    void bannerOut(int n) {
        const float W = g_.eng.contentWidth();
        g_.playSfx("sfx_swipe");
        shade_->visible = false;
        Tween out;
        out.x = W + W / 2 + 160;
        out.time = 300;
        g_.eng.to(*bannerText_, out);
        out.onComplete = [this, n](Node&) {
            banner_->visible = false;
            bannerText_->visible = false;
            payOut(n);
        };
        g_.eng.to(*banner_, out);
        // The lift returns while the banner slides out. It needs 500 ms and payOut() comes after
        // 300, yet a new draw takes over a second before its own ride, so the two rides do not
        // meet.
        if (n > 1) ride(1, false);
    }

    void payOut(int n) {
        // The bonus round pays nothing here: it sets the run's flag and goes to the game scene.
        if (n == kBonusRoundFloor) {
            ready_ = true;
            g_.run.bonuslevel = true;
            leave("game");
            return;
        }
        const PrizePaid p = payPrize(g_.rec, g_.settings, n);
        if (p.money > 0) {
            g_.playSfx("sfx_earnXP");
            showBalance();
        }
        if (g_.run.loggedIntoGC)
            for (const std::string& id : p.achievements)
                unlockAchievement(g_, id, 100);
        ready_ = true;
    }

    void backPressed() {
        if (!ready_ || leaving_) {
            g_.playSfx("sfx_notallowed");
            return;
        }
        leave("upgrade");
    }

    void leave(const std::string& scene) {
        if (leaving_) return;
        // Stays set for good: a scene being left takes no second leave(), back press or draw.
        leaving_ = true;
        g_.eng.cancel(stepTimer_);
        g_.eng.cancel(blinkTimer_);
        g_.eng.cancel(holdTimer_);
        for (Node* n : {static_cast<Node*>(lift_), static_cast<Node*>(benno_), static_cast<Node*>(banner_),
                        static_cast<Node*>(bannerText_)})
            g_.eng.cancelTransitions(*n);
        if (scene == "game") startPlayClock(g_);
        g_.eng.gotoScene(scene, "crossfade");
    }

    Game& g_;
    int price_ = kMinigamePrice;
    bool ready_ = true, leaving_ = false;
    // marked_ wraps round the floors while step_ counts on, so the two differ once a draw passes
    // the top floor.
    int marked_ = 1, target_ = 0, step_ = 1, blinks_ = 0, holds_ = 0;
    TowerLayout lay_; // the prize tower's bands, laid out as the day's
    Ref<Image> floors_[kMinigameFloors + 1];
    Ref<Sprite> cables_[2];
    Ref<Image> lift_;
    Ref<Sprite> benno_;
    Ref<Text> balance_;
    Ref<Image> priceTag_;
    Ref<Image> priceTagUp_;
    Ref<Text> priceText_;
    Ref<RectShape> shade_;
    Ref<Image> banner_;
    Ref<Text> bannerText_;
    TimerId stepTimer_, blinkTimer_, holdTimer_;
};

} // namespace

std::unique_ptr<Scene> makeMinigameScene(Game& g) {
    return std::make_unique<MinigameScene>(g);
}

} // namespace hl
