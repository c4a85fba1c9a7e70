// The upgrade shop's screen: header with the money and UNDO, the list, the end-game message, the
// free-reward dialogs and the rating prompt. The purchase rules live in shop.cpp.
#include "game/game_service_calls.h"
#include "game/settings.h"
#include "manage/free_rewards.h"
#include "manage/manage_common.h"
#include "manage/scenes.h"
#include "manage/shop.h"
#include "manage/tab_bar.h"
#include "platform/core/widgets.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace hl {

namespace {

const Color kCream = rgb(255, 246, 224);

// The balance is a double and is cut down to whole coins: 12.9 shows as "12". A whole price is
// within the purse exactly when it is within this shown figure.
std::string moneyText(double v) {
    return std::to_string(static_cast<long long>(std::floor(v)));
}

// Each change of balance here runs the same course: a rule from shop.cpp alters g_.rec, the money
// text is set again from curXP, and setupList rebuilds the rows. A new action that alters the
// record must do all three, or the screen shows old figures.
class ShopScene : public Scene {
  public:
    explicit ShopScene(Game& g) : g_(g) {}

    void build() override {
        Group& root = *view;
        const float W = g_.eng.contentWidth(), H = g_.eng.contentHeight();

        // The fixed parts.
        fullScreenImage(g_, root, "art/collection_bg.png");
        // This empty group, made right after the background, holds the list's place among root's
        // children. Lists rebuilt later go into it, not after the header, footer and dialogs.
        listGroup_ = g_.eng.newGroup(root);
        tabs_.build(
            g_, root, Tab::Store, [this] { press(); }, [this](Tab t) { leave(tabScene(t), "none", false); });
        const float top = tabs_.bottom();
        Image* header = placeImage(g_, root, "art/upgrade_header.png", W / 2, 0);
        // Positions are centres, so the header's height, known once its image is placed, gives
        // both y and the lower edge. With top 40 and height 50, y is 65 and headerBottom_ is 90.
        header->y = top + header->height() / 2;
        headerBottom_ = top + header->height();
        placeImage(g_, root, "art/mippoyen.png", 26, header->y);
        money_ = g_.eng.newText(root, moneyText(g_.rec.curXP), g_.run.fontName, 26);
        anchor::CenterLeft(*money_);
        money_->x = 44;
        money_->y = header->y;
        money_->color = kInk;
        ButtonDef undo;
        undo.image = "art/upgrade_btn_undo.png";
        undo.pressed = "art/upgrade_btn_undo_dn.png";
        undo.x = W - 58;
        undo.y = header->y;
        undo.onPress = [this] { press(); };
        // The state is tested at release, not when the button is made, since a tutorial may have
        // appeared or an exit begun in between.
        undo.onRelease = [this] {
            if (!blocked()) undoPressed();
        };
        undoBtn_ = Button::create(g_.eng, root, undo);
        // The label stands left of the button, whose art carries the undo arrow.
        undoLabel_ = g_.eng.newText(root, "UNDO", g_.run.fontName, 22);
        anchor::CenterRight(*undoLabel_);
        undoLabel_->x = undo.x - 36;
        undoLabel_->y = header->y;
        undoLabel_->color = kInk;

        Image* footer = placeImage(g_, root, "art/collection_footer.png", W / 2, 0);
        footer->y = H - footer->height() / 2;
        footerTop_ = H - footer->height();
        home_ = makeButton(root, "art/upgrade_btn_home.png", "art/upgrade_btn_home_dn.png", 70, footer->y,
                           [this] { leave("title", "crossfade", false); });
        play_ = makeButton(root, "art/upgrade_btn_play.png", "art/upgrade_btn_play_dn.png", W - 70, footer->y,
                           [this] { leave("game", "crossfade", true); });

        // The unit on offer, chosen once and kept until bought.
        if (g_.rec.availableStore1 == 0 && g_.rec.boughtAlready.store == 0)
            pickAvailableStore(g_.rec, g_.settings, [this](int lo, int hi) { return g_.random(lo, hi); });
        // A new visit.
        visit_ = ShopVisit{};
        // The video advert.
        if (videoAdAllowed(g_.run.online, g_.svc.system->isSimulator())) g_.run.adAvailable = true;
        // The list.
        setupList();
        // An interstitial advert.
        g_.svc.adverts->showInterstitial();
        // The end-game goals.
        const int message = endGameCheck(g_.rec, g_.settings, [this](const std::string& id) { achieve(id); });
        // Zero means there is nothing to announce. Otherwise the message waits a second, and the
        // timer's id is kept so that leave can cancel a callback that uses this screen.
        if (message != 0) {
            messageTimer_ = g_.eng.timer(1000, [this, message] { showEndGame(message); });
        }
        // The shop tutorial, online only.
        if (g_.run.online)
            tutorial_.show(g_, root, "art/tut_store.png", g_.rec.tutorials.store, "tutorials.store");
        // The rating prompt.
        if (ratingPromptDue(g_.run.whichPlatform, g_.rec))
            // Touches only the run's state, so it belongs to the engine: the answer counts even
            // after the screen has gone.
            g_.svc.alerts->show(g_.eng.engineOwner(), "Hoistling", kRatingQuestion, {"Yes", "No"},
                                [g = &g_](int button) {
                                    // The flag is saved on either answer; only button 1, "Yes",
                                    // goes on to open the page.
                                    g->rec.ratedapp = 1;
                                    writeKey(g->rec, g->settings, "ratedapp");
                                    if (button == 1) g->svc.system->openURL(kAppStorePage);
                                });
        // Play time.
        accountPlayTime(g_);
    }

    std::string dumpKey() const override { return "shop"; }
    // Reports what is on the screen now. The ternaries cover a dump taken before build has made
    // the texts, and message is null unless an end-game message is up.
    void dump(nlohmann::json& j) const override {
        nlohmann::json rows = nlohmann::json::array();
        for (const ShopRow& r : rows_) {
            if (r.itemtype == 2)
                rows.push_back({{"title", r.title}, {"heading", true}});
            else
                rows.push_back(
                    {{"title", r.title}, {"subtitle", r.subtitle}, {"price", r.price}, {"image", r.image}});
        }
        j["rows"] = rows;
        j["total"] = visit_.total;
        j["undoLabel"] = undoLabel_ ? undoLabel_->text() : "";
        j["money"] = money_ ? money_->text() : "";
        j["tutorial"] = tutorial_.up();
        j["message"] = messageLines_.empty() ? nlohmann::json(nullptr) : nlohmann::json(messageLines_);
    }

  private:
    // True once an exit has begun or while the tutorial is up. Callbacks that arrive late, such as
    // dialog answers, test leaving_ themselves.
    bool blocked() const { return leaving_ || tutorial_.up(); }
    void press() {
        if (!blocked()) g_.playSfx("sfx_step");
    }
    // Without a Game Center login the achievement is dropped here; nothing is queued for later.
    // The end-game check and purchases both report through this.
    void achieve(const std::string& id) {
        if (g_.run.loggedIntoGC) unlockAchievement(g_, id, 100);
    }

    Button* makeButton(Group& parent, const std::string& image, const std::string& pressed, float x, float y,
                       std::function<void()> action, const std::string& name = "") {
        // press and blocked are passed as callbacks, so the button reads the screen's state at the
        // moment of touch, not at the moment it was made.
        return makeScreenButton(
            g_, parent, buttonAt(image, pressed, x, y, name), [this] { press(); },
            [this] { return blocked(); }, std::move(action));
    }

    // buildUpgradeList, then a fresh list widget filled from its top.
    void setupList() {
        // rows_ and the list widget must stay in step: one list row is inserted for each entry, in
        // the same order, so a row index from the widget is also an index into rows_.
        rows_ = buildUpgradeList(g_.rec, g_.run);
        // list_ is null on the first call from build. Later the old view has to be removed before
        // the pointer is replaced, or the old rows would stay on screen under the new ones.
        if (list_) list_->view()->remove();
        ListDef def;
        def.left = 0;
        def.top = headerBottom_;
        def.width = g_.eng.contentWidth();
        // The list fills the gap between header and footer, but never less than 50 points: edges
        // at 90 and 400 give 310, edges 20 apart give 50.
        def.height = std::max(footerTop_ - headerBottom_, 50.f);
        def.onRowRender = [this](Group& row, int index, float w, float h) { renderRow(row, index, w, h); };
        // While the tutorial is up, lifting a finger on a row dismisses it. Buying is left to the
        // button inside the row.
        def.onRowTouch = [this](int, Phase phase, const TouchEvent&) {
            if (phase == Phase::Ended && tutorial_.up()) tutorial_.dismiss();
        };
        list_ = ScrollList::create(g_.eng, *listGroup_, def);
        // Headings (itemtype 2) are 25 points high and the other rows 50. refuseRow repeats these
        // heights, so change them together.
        for (const ShopRow& r : rows_)
            list_->insertRow(r.itemtype == 2 ? 25 : 50, r.itemtype == 2);
    }

    void renderRow(Group& row, int index, float w, float h) {
        // An index outside rows_ draws nothing, which keeps the lookup below in range.
        if (index < 0 || index >= static_cast<int>(rows_.size())) return;
        const ShopRow& r = rows_[index];
        if (r.itemtype == 2) {
            placeText(g_, row, r.title, g_.run.fontName, 18, w / 2, h / 2, kInk);
            return;
        }
        drawUnitRow(g_, row, w, h, r.image, r.title, r.subtitle);

        // The price also picks the button's look: 0 gives FREE with the love icon, 1 gives GO!
        // with the gift, and any other, say 250, shows "250" beside the coin.
        std::string art = "art/button_buy.png", label = std::to_string(r.price), side = "art/mippoyen.png";
        if (r.price == 0)
            art = "art/button_free.png", label = "FREE", side = "art/love.png";
        else if (r.price == 1)
            art = "art/button_mg.png", label = "GO!", side = "art/gift.png";
        const float bx = w - 54;
        ButtonDef def;
        def.image = art;
        def.x = bx;
        def.y = h / 2;
        // refuseRow looks the button up by this name, so both places must build it the same way.
        def.name = "row:" + r.title;
        def.onPress = [this] { press(); };
        const int i = index;
        // A tap that finds the tutorial up only dismisses it; the same tap never buys. The index
        // is captured by value because this runs long after renderRow has returned.
        def.onRelease = [this, i] {
            if (tutorial_.up())
                tutorial_.dismiss();
            else if (!leaving_)
                rowPressed(i);
        };
        Button* b = Button::create(g_.eng, row, def);
        placeText(g_, *b->view(), label, g_.run.fontName, 18, 6, 0, kCream);
        Image* sideIcon = placeImage(g_, row, side, bx - 60, h / 2);
        // The floor test comes first, so a floor that can't be added is drawn half transparent
        // whatever its price. Its button still works, and pressing it leads to the explanation in
        // rowPressed. The art test in the second branch leaves out the GO! row, which would
        // otherwise go grey at price 1 with an empty purse.
        if (r.item == ShopItem::NewFloor && !canAddFloor(g_.rec)) {
            b->view()->alpha = 0.5f;
            sideIcon->alpha = 0.5f;
        } else if (art == "art/button_buy.png" && r.price > g_.rec.curXP) {
            // A price above the purse looks out of reach: the button and coin go grey, and the
            // price stays white on the darker button so it can still be read.
            for (Node* n : b->view()->children())
                if (n->kind() == NodeKind::Image) n->setFillColor(kOutOfReach);
            sideIcon->setFillColor(kOutOfReach);
        }
        // Kept for refuseRow, which runs outside drawing and isn't given the width.
        rowW_ = w;
    }

    static constexpr Color kOutOfReach = rgb(120, 120, 120);

    // Plays the refusal sound, then marks the row. When the list has no group for that row, the
    // sound is all the player gets.
    void refuseRow(int index) {
        g_.playSfx("sfx_notallowed");
        Group* rg = list_->rowGroup(index);
        if (!rg) return;
        const std::string name = "row:" + rows_[index].title;
        Node* button = nullptr;
        // Searches the row's direct children for the name given in renderRow. button stays null if
        // none matches, and is passed on as it is.
        for (Node* n : rg->children())
            if (n->name == name) button = n;
        const float h = rows_[index].itemtype == 2 ? 25 : 50;
        // The box is left, top, right, bottom, drawn in by 2 points: a 320 by 50 row gives 2, 2,
        // 318, 48. The last argument is the button's centre, 266 here, as in renderRow.
        showRefusal(g_, *rg, {2, 2, rowW_ - 2, h - 2}, button, rowW_ - 54);
    }

    void rowPressed(int index) {
        // A copy, not a reference: a purchase calls setupList, which replaces rows_ and would
        // leave a reference dangling.
        const ShopRow r = rows_[index];
        switch (r.item) {
        case ShopItem::Minigame:
            leave("minigame", "crossfade", false);
            return;
        case ShopItem::VideoAd:
        case ShopItem::Facebook:
        case ShopItem::Twitter:
            // The answer comes after this method has returned, so the item is captured by value
            // and leaving_ is tested again before the reward is given.
            g_.svc.alerts->show("Hoistling", freeRewardQuestion(r.item), {"Yes", "No"},
                                [this, item = r.item](int b) {
                                    if (b == 1 && !leaving_) freeReward(item);
                                });
            return;
        default:
            break;
        }
        // buyItem gets the visit as well as the record, and visit_.total is what the undo label
        // shows afterwards. The minigame and the free rewards have returned above and don't reach
        // it.
        const Purchase p = buyItem(g_.rec, g_.settings, visit_, r.item, r.price);
        // This refusal alone gets a dialog with the reason; the other failures below get just the
        // sound and the marked row.
        if (p.result == BuyResult::FloorNotPossible) {
            g_.svc.alerts->show("Hoistling", kFloorNeedsStore, {"OK"});
            refuseRow(index);
            return;
        }
        if (p.result != BuyResult::Bought) {
            refuseRow(index);
            return;
        }
        g_.playSfx("sfx_earnXP");
        // The money text is set before floatPrice, which measures its width to place the floating
        // figure beside the new balance.
        money_->setText(moneyText(g_.rec.curXP));
        floatPrice(r.price);
        // From the first purchase the label shows the visit's total in place of "UNDO"; a
        // confirmed undo puts the word back.
        undoLabel_->setText(std::to_string(visit_.total));
        // A purchase can change the rows on offer and which prices are still within reach, so the
        // whole list is built again.
        setupList();
        for (const std::string& id : p.achievements)
            achieve(id);
    }

    void freeReward(ShopItem item) {
        // A negative channel means there is none to pause. Only the video advert pauses sound; the
        // page links leave it playing.
        if (item == ShopItem::VideoAd && g_.run.availableChannel >= 0)
            g_.svc.audio->pause(g_.run.availableChannel);
        g_.playSfx("sfx_earnXP");
        takeFreeReward(g_.rec, g_.settings, item);
        money_->setText(moneyText(g_.rec.curXP));
        setupList();
        // The advert follows a second later, and leave cancels it through adTimer_. The reward is
        // already in the record by then, so an early exit loses only the advert.
        if (item == ShopItem::VideoAd)
            adTimer_ = g_.eng.timer(1000, [this] { g_.svc.adverts->showInterstitial(); });
        else
            g_.svc.system->openURL(item == ShopItem::Facebook ? kFacebookPage : kTwitterPage);
    }

    // "-price" rising from the money; one at a time.
    void floatPrice(int price) {
        // A second purchase within the 500 ms of the first gets no figure of its own.
        if (floating_) return;
        floating_ = g_.eng.newText(*view, "-" + std::to_string(price), g_.run.fontName2, 20);
        anchor::CenterLeft(*floating_);
        // Beside the balance, so the digits stay readable while it rises.
        floating_->x = money_->x + money_->width() + 6;
        floating_->y = money_->y;
        floating_->color = rgb(230, 57, 70);
        Tween tw;
        tw.y = money_->y - 50;
        tw.time = 500;
        // Clearing floating_ lets the next purchase show its price; without it the test at the top
        // would refuse them all.
        tw.onComplete = [this](Node& n) {
            n.remove();
            floating_ = nullptr;
        };
        g_.eng.to(*floating_, tw);
    }

    // With nothing spent on this visit there is nothing to ask. The same test is repeated in the
    // answer, because the total may have changed or an exit begun while the dialog was open.
    void undoPressed() {
        if (visit_.total == 0) return;
        g_.svc.alerts->show("Hoistling", kUndoQuestion, {"Yes", "No"}, [this](int b) {
            if (b != 1 || leaving_ || visit_.total == 0) return;
            g_.playSfx("sfx_earnXP");
            undoVisit(g_.rec, g_.settings, visit_);
            money_->setText(moneyText(g_.rec.curXP));
            undoLabel_->setText("UNDO");
            setupList();
        });
    }

    void showEndGame(int message) {
        const float W = g_.eng.contentWidth(), H = g_.eng.contentHeight();
        static const char* headings[] = {"CONGRATS!", "YAY!", "YOU ROCK!"};
        // The draw of 1 to 3 is shifted to index 0 to 2, so a 3 picks "YOU ROCK!". The lines are
        // kept in a member because dump reports them while the message is up.
        messageLines_ = {headings[g_.random(1, 3) - 1], "You've unlocked", endGameLine(message)};
        // The black sheet, at 160/255 or about 63 per cent, is added before the message group so
        // that it dims the shop and not the message.
        mask_ = g_.eng.newRect(*view, W, H);
        anchor::TopLeft(*mask_);
        mask_->fill = rgb(0, 0, 0);
        mask_->alpha = 160.f / 255.f;
        message_ = g_.eng.newGroup(*view);
        placeImage(g_, *message_, "art/bg_endgame.png", W / 2, H / 2);
        // The picture's panel spans 60 points either side of its centre, darker in its lower part.
        placeText(g_, *message_, messageLines_[0], g_.run.fontName, 40, W / 2, H / 2 - 30, rgb(255, 138, 61));
        placeText(g_, *message_, messageLines_[1], g_.run.fontName2, 18, W / 2, H / 2 + 6, kInk);
        placeText(g_, *message_, messageLines_[2], g_.run.fontName2, 20, W / 2, H / 2 + 36, kInk);
        // The group starts one screen width to the left, slides in for 300 ms, stays 2000 ms and
        // slides out to the right for 300 ms, about 2.6 seconds in all.
        message_->x = -W;
        g_.playSfx("sfx_yay");
        g_.playSfx("sfx_swipe");
        Tween in;
        in.x = 0;
        in.time = 300;
        in.onComplete = [this, W](Node&) {
            // The first timer has fired by now, so its id can be reused, and leave needs to cancel
            // only one. W is captured by value since the local is gone when this runs.
            messageTimer_ = g_.eng.timer(2000, [this, W] {
                g_.playSfx("sfx_swipe");
                Tween out;
                out.x = W;
                out.time = 300;
                // Resetting the pointers tells leave that no message is moving, and clearing the
                // lines makes dump report null again.
                out.onComplete = [this](Node& n) {
                    n.remove();
                    mask_->remove();
                    message_ = nullptr;
                    mask_ = nullptr;
                    messageLines_.clear();
                };
                g_.eng.to(*message_, out);
            });
        };
        g_.eng.to(*message_, in);
    }

    // The single way out. leaving_ is never reset, so a second tap during the change of scene does
    // nothing.
    void leave(const std::string& scene, const std::string& effect, bool intoDay) {
        if (leaving_) return;
        leaving_ = true;
        tabs_.disable();
        home_->enabled = false;
        play_->enabled = false;
        undoBtn_->enabled = false;
        // Timers and running transitions are stopped before the scene changes because their
        // callbacks capture this and use its members.
        g_.eng.cancel(messageTimer_);
        g_.eng.cancel(adTimer_);
        if (message_) g_.eng.cancelTransitions(*message_);
        if (floating_) g_.eng.cancelTransitions(*floating_);
        // Only the play button passes true; the tabs, home and the minigame leave without starting
        // the play clock.
        if (intoDay) startPlayClock(g_);
        g_.eng.gotoScene(scene, effect);
    }

    Game& g_;
    bool leaving_ = false;
    // What was bought since the screen was built; buyItem and undoVisit both work on it.
    ShopVisit visit_;
    std::vector<ShopRow> rows_;
    TabBar tabs_;
    TutorialOverlay tutorial_;
    Ref<Group> listGroup_;
    ScrollList* list_ = nullptr;
    float headerBottom_ = 0, footerTop_ = 0;
    float rowW_ = 320; // a buy row's width, as the list last drew one
    Ref<Text> money_;
    Ref<Text> undoLabel_;
    Ref<Text> floating_;
    Button* undoBtn_ = nullptr;
    Button* home_ = nullptr;
    Button* play_ = nullptr;
    // message_ and mask_ are set only while the end-game message is up.
    Ref<Group> message_;
    Ref<RectShape> mask_;
    std::vector<std::string> messageLines_;
    TimerId messageTimer_, adTimer_;
};

} // namespace

std::unique_ptr<Scene> makeShopScene(Game& g) {
    return std::make_unique<ShopScene>(g);
}

} // namespace hl
