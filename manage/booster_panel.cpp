/*
 * Shows the four boosters as slots that arm or disarm with a tap, working straight on the game's
 * progress record. build() wires each unlocked slot to release(), which asks slotActionFor() what
 * the tap means and then brings the record, selector, stock count and description line into step.
 * The slots share one description line, so the text slid in last replaces the one before. build()
 * must run before release() or hideDescription(), since both use the pointers it sets.
 */
#include "manage/booster_panel.h"

#include "manage/manage_common.h"
#include "manage/workshop.h"
#include "model/boosters.h"
#include "platform/core/widgets.h"

#include <string>

namespace hl {

namespace {
struct KindTexts {
    const char* line1;
    const char* line2;
    const char* description;
};
// Entry 0 is blank so that a kind, counted from 1, indexes the table directly.
constexpr KindTexts kKinds[5] = {
    {"", "", ""},
    {"Max", "Capacity", "+2 Lift Capacity for one round"},
    {"Extra", "Time", "Extend day for 3 more hours"},
    {"Double", "MippoYens", "Earn x2 Mippo Yens for one round"},
    {"VIP", "Magnet", "Attract more VIPs"},
};
bool validKind(int k) {
    return k >= 1 && k <= 4;
}
} // namespace

std::string boosterLabelLine1(int k) {
    return validKind(k) ? kKinds[k].line1 : "";
}
std::string boosterLabelLine2(int k) {
    return validKind(k) ? kKinds[k].line2 : "";
}
std::string boosterDescription(int k) {
    return validKind(k) ? kKinds[k].description : "";
}

// The armed flag is tested before the stock, so boosters[k] == 1 with a count of 0 still gives
// Disarm, not NoStock.
SlotAction slotActionFor(const ProgressRecord& rec, int k) {
    if (rec.boosters[k] == 1) return SlotAction::Disarm;
    return rec.boosterCtrs[k] > 0 ? SlotAction::Arm : SlotAction::NoStock;
}

void BoosterPanel::build(Game& g, Group& parent, const Layout& lay, Hooks hooks) {
    g_ = &g;
    hooks_ = std::move(hooks);
    const ProgressRecord& rec = g.rec;
    const float W = g.eng.contentWidth();
    const float step = W / 4;
    const std::string& font2 = g.run.fontName2;
    for (int k = 1; k <= 4; ++k) {
        // Centre of quarter k: with W = 320 the step is 80 and the centres are 40, 120, 200 and
        // 280.
        const float cx = step * (k - 1) + step / 2;
        // Each slot in a group of its own, so the shelf can shrink it on a short screen.
        Group* slot = g.eng.newGroup(parent);
        slot->x = cx;
        slot->y = lay.slotY;
        slot->scale(lay.scale);
        placeImage(g, *slot, "art/boosterlock.png", 0, 0);
        // A locked slot gets no button and no texts. Its stock_[k] stays unset, which holds
        // because release(k) is reached only through the button.
        if (k <= rec.numBoosters) {
            ButtonDef def;
            def.image = "art/booster" + std::to_string(k) + ".png";
            def.name = "booster." + std::to_string(k);
            // blocked may be left empty, but sfx is called untested and must be set.
            def.onPress = [this] {
                if (!(hooks_.blocked && hooks_.blocked())) hooks_.sfx("sfx_step");
            };
            def.onRelease = [this, k] {
                if (!(hooks_.blocked && hooks_.blocked())) release(k);
            };
            Button::create(g.eng, *slot, def);
            stock_[k] = placeText(g, parent, countText(rec.boosterCtrs[k]), g.run.fontName, lay.stockSize,
                                  cx + lay.stockDx, lay.stockY, kInk);
            placeText(g, parent, boosterLabelLine1(k), font2, lay.labelSize, cx, lay.label1Y, kInk);
            placeText(g, parent, boosterLabelLine2(k), font2, lay.labelSize, cx, lay.label2Y, kInk);
        }
        selector_[k] = placeImage(g, *slot, "art/selector.png", 0, 0);
        selector_[k]->visible = rec.boosters[k] == 1;
    }
    descY_ = lay.descY;
    desc_ = placeText(g, parent, "", font2, lay.descSize, W + 200, descY_, rgb(24, 110, 108));
    desc_->visible = false;
    // With several boosters armed each call replaces the one before: kinds 1 and 3 armed leave the
    // text of 3.
    for (int k = 1; k <= 4; ++k)
        if (rec.boosters[k] == 1) slideDescriptionIn(k);
}

std::string BoosterPanel::description() const {
    return desc_ && desc_->visible && desc_->x < g_->eng.contentWidth() ? desc_->text() : "";
}

void BoosterPanel::slideDescriptionIn(int k) {
    g_->eng.cancelTransitions(*desc_);
    desc_->setText(boosterDescription(k));
    desc_->visible = true;
    // The start depends on the width of the new text, so setText comes first: at W = 320 and a
    // width of 200 the line runs from 520 to 160.
    desc_->x = g_->eng.contentWidth() + desc_->width();
    Tween tw;
    tw.x = g_->eng.contentWidth() / 2;
    tw.time = 200;
    g_->eng.to(*desc_, tw);
}

void BoosterPanel::stop() {
    if (desc_) g_->eng.cancelTransitions(*desc_);
}

void BoosterPanel::hideDescription() {
    // A slide still running would go on moving x after the line is parked off screen.
    g_->eng.cancelTransitions(*desc_);
    desc_->x = g_->eng.contentWidth() + 200;
    desc_->visible = false;
}

void BoosterPanel::release(int k) {
    ProgressRecord& rec = g_->rec;
    switch (slotActionFor(rec, k)) {
    case SlotAction::Arm:
        hooks_.sfx("sfx_swipe");
        armBooster(rec, k);
        selector_[k]->visible = true;
        slideDescriptionIn(k);
        stock_[k]->setText(countText(rec.boosterCtrs[k]));
        break;
    case SlotAction::NoStock:
        g_->svc.alerts->show("Hoistling",
                             "You have no more stock. Would you like to grab one from the Store?",
                             {"Yes", "No"}, [this](int button) {
                                 // Button 1 is the first label, "Yes"; the record is left as it
                                 // is.
                                 if (button == 1 && hooks_.goToStore) hooks_.goToStore();
                             });
        break;
    case SlotAction::Disarm:
        hideDescription();
        disarmBooster(rec, k);
        selector_[k]->visible = false;
        stock_[k]->setText(countText(rec.boosterCtrs[k]));
        break;
    }
}

} // namespace hl
