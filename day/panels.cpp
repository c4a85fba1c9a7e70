/*
 * Builds the day's start panel and end report, and runs the pause and the shares that go with
 * them. A panel hangs under one root group with a mask, so opening one replaces the last, and the
 * shared state holds pointers into it that closePanel clears. Control runs from openStart through
 * playReleased to startDay, then from checkEndOfDay through endOfDay and finishDay to openReport.
 * A chain of timers takes the report on: runTally settles the score, countUpTick pays a
 * challenge's bonus, and then closeReleased may save the day and change the scene. The functions
 * at the end work on plain values and records and draw nothing on screen.
 */
#include "day/panels.h"

#include "day/card.h"
#include "day/challenges.h"
#include "day/clock.h"
#include "day/day_facts.h"
#include "day/day_sound.h"
#include "day/layers.h"
#include "day/pause.h"
#include "day/riders.h"
#include "day/scenery.h"
#include "day/scoring.h"
#include "day/shared_random.h"
#include "day/sky_visitors.h"
#include "day/status_bar.h"
#include "day/visitors.h"
#include "day/weather.h"
#include "game/game_service_calls.h"
#include "game/settings.h"
#include "model/boosters.h"
#include "platform/core/widgets.h"
#include "tower/tower.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hl {

// The tail of the text built by shareMessage, for the report's share and the mid-day share alike.
const char* const kStoreLink = "https://hoistling.example/app";

namespace {

// Ink is what text() uses when no colour is given; red marks the heading of the start panel's
// lower box and green the bonus line.
const Color kInk = rgb(0x2B, 0x22, 0x33);
const Color kRed = rgb(0xE6, 0x39, 0x46);
const Color kGreen = rgb(0x2E, 0x9E, 0x5B);

// A panel's main button ("art/button_" + name, pressed "_dn"), centred at (x, y).
Button* panelButton(const PanelsNeeds& d, Group& root, const std::string& name, float x, float y,
                    std::function<void()> onRelease) {
    // The name "play" gives art/button_play.png and art/button_play_dn.png, so a new button needs
    // both pictures.
    ButtonDef def;
    def.image = "art/button_" + name + ".png";
    def.pressed = "art/button_" + name + "_dn.png";
    def.x = x;
    def.y = y;
    def.pressScale = 1.05f;
    def.onRelease = std::move(onRelease);
    return Button::create(d.eng, root, def);
}

// An exact match on the platform's name. It decides whether the report gets its two posting
// buttons and whether day 2 opens with the extra card.
bool iOS(const PanelsNeeds& d) {
    return d.g.run.whichPlatform == "iPhone OS";
}

Text* text(const PanelsNeeds& d, Group& parent, const std::string& s, const std::string& font, float size,
           float x, float y, Color c = kInk) {
    Text* t = d.eng.newText(parent, s, font, size);
    t->x = x;
    t->y = y;
    t->color = c;
    t->align = Align::Center;
    return t;
}

// No size is passed in: callers read width() and height() from the result and lay out the rest of
// the panel from them.
Image* picture(const PanelsNeeds& d, Group& parent, const std::string& path, float x, float y) {
    Image* im = d.eng.newImageRectNoDimensions(parent, path);
    im->x = x;
    im->y = y;
    return im;
}

// A still picture that acts as a button: grows while held, acts on a release over it.
void pressable(const PanelsNeeds&, Image& im, float scale, std::function<void()> onRelease) {
    makeControl(im, growingControl(im, scale, std::move(onRelease)));
}

} // namespace

// Made on first use and kept when a panel closes, since closePanel removes just the root inside
// it. The pause picture hangs here too, beside the root, so it comes and goes independently of the
// panels.
Group& Panels::panelLayer() {
    const PanelsNeeds& d = n_;
    if (!s_.group) s_.group = d.eng.newGroup(d.layers[Layer::Panels]);
    return *s_.group;
}

// The mask and the popup background: a panel is open while the mask exists.
Group& Panels::openPanel(const std::string& kind) {
    // A root still standing is removed first, so two panels never stack. The caller fills the
    // returned group and sets the state fields for its own texts and buttons.
    const PanelsNeeds& d = n_;
    State& x = s_;
    if (x.root) x.root->remove();
    x.root = d.eng.newGroup(panelLayer());
    s_.kind = kind;
    // Covers the whole screen and is the root's first child; the panel's own pictures are added
    // after it. 160 of 255 is about 63% black, so the day still shows through.
    RectShape* mask = d.eng.newRect(*x.root, d.facts.W, d.facts.H);
    anchor::TopLeft(*mask);
    mask->fill = {0, 0, 0, 160.f / 255.f};
    // The mask takes every touch the panel itself does not.
    mask->onTouch = [](Node&, const TouchEvent&) { return true; };
    mask_ = mask;
    return *x.root;
}

// Removing the root takes the panel's nodes with it, so each pointer into it is cleared as well:
// the share callback, the count-up and placeBonusIcon test these for null before using them.
// Timers are left running here; destroyed() cancels those.
void Panels::closePanel() {
    State& x = s_;
    if (x.root) x.root->remove();
    x.root = nullptr;
    x.mainButton = nullptr;
    x.twitterBtn = x.fbBtn = nullptr;
    x.reportScore = x.message = x.bonusLine = nullptr;
    x.bonusIcon = nullptr;
    mask_ = nullptr;
    s_.kind.clear();
}

void Panels::showTwitterTutorial() {
    const PanelsNeeds& d = n_;
    d.pause.setLesson(true);
    // The day starts from the card's release, not from here. Capturing d by reference outlives
    // this call because d names the member n_, which lasts as long as the Panels object; the other
    // callbacks in this file rely on the same thing.
    d.card.show("art/tut_twitter.png", [this, &d]() {
        d.pause.setLesson(false);
        startDay();
    });
}

// The panel closes and the lesson flag drops before anything else is shown. On day 2 of an iOS
// game whose card has not been seen, startDay waits for the card's release; otherwise it follows
// at once.
void Panels::playReleased() {
    const PanelsNeeds& d = n_;
    d.sound.play("sfx_step");
    closePanel();
    d.pause.setLesson(false);
    ProgressRecord& rec = d.g.rec;
    if (iOS(d) && rec.numDays == 2 && rec.tutorials.twitter == 0) {
        // Marked and written before the card appears, so the card is not offered again if the
        // player leaves while it is up.
        rec.tutorials.twitter = 1;
        writeKey(rec, d.g.settings, "tutorials.twitter");
        showTwitterTutorial();
        return;
    }
    startDay();
}

// ---- the report ----------------------------------------------------------------------------

void Panels::advertCadence() {
    const PanelsNeeds& d = n_;
    // The call itself moves the counter, so it must run once per report. runTally reaches it
    // directly when no challenge was completed, otherwise countUpTick does when the bonus is paid.
    if (!advanceAdvertCadence(d.g.rec, d.facts.bonusDay, d.g.run.amazonBuild)) return;
    // Not bound to the scene: the advert follows the report even when the player has closed it.
    Adverts* ads = d.g.svc.adverts.get();
    // The callback captures the advert service instead of this, because the Panels object may be
    // gone when the second is over. The service has to outlive that second.
    s_.advert = d.eng.timer(
        1000, [ads]() { ads->showInterstitial(); }, 1, false);
}

// The money icon stands just right of the bonus line, whose width grows with the number.
void Panels::placeBonusIcon() {
    State& x = s_;
    if (!x.bonusLine || !x.bonusIcon) return;
    // Both x values are centres, hence the two half widths around a gap of 4. A line at 200 that
    // is 100 wide, with an icon 20 wide, puts the icon at 200 + 50 + 4 + 10 = 264.
    x.bonusIcon->x = x.bonusLine->x + x.bonusLine->width() / 2 + 4 + x.bonusIcon->width() / 2;
}

// Runs every 50 ms until the shown bonus reaches the target. The payout comes on the tick after
// the target is reached, and with a target of 0 on the very first tick.
void Panels::countUpTick() {
    const PanelsNeeds& d = n_;
    State& x = s_;
    if (d.scoring.tally().bonus < s_.bonusTarget) {
        d.sound.play("sfx_pbar");
        // bonusStep has to move the value up to the target, as nothing else ends the count. The
        // icon is placed after the new text is set, because its position depends on the line's new
        // width.
        d.scoring.setBonus(bonusStep(d.scoring.tally().bonus, s_.bonusTarget));
        if (x.bonusLine) x.bonusLine->setText("BONUS:         " + std::to_string(d.scoring.tally().bonus));
        placeBonusIcon();
        return;
    }
    // Nothing left to add: the bonus is paid and the next challenge opens.
    d.eng.cancel(s_.countUp);
    // The timer is cancelled first, so the bonus is added a single time. Until this point
    // stillProgressing makes closeReleased refuse, which keeps the player from leaving with the
    // bonus unpaid.
    showClose();
    d.g.rec.curXP += d.scoring.tally().bonus;
    d.g.rec.netWorth += d.scoring.tally().bonus;
    d.challenges.advance();
    s_.stillProgressing = false;
    advertCadence();
}

void Panels::runTally() {
    const PanelsNeeds& d = n_;
    State& x = s_;
    // Settles the score before anything reads it. The report was drawn with the figure from before
    // this call, so its text is set again below, and the tallied flag opens the report's share.
    d.scoring.endOfDay();
    x.tallied = true;
    if (x.reportScore) x.reportScore->setText(std::to_string(d.scoring.tally().score));
    if (d.challenges.completed()) {
        int lo = 0, hi = 0;
        if (!d.facts.bonusDay)
            bonusRange(
                ratingBand(roundedRating(rating(d.scoring.tally().graphgood, d.scoring.tally().graphbad))),
                &lo, &hi);
        // The bonus is drawn from the range for the rating's band. A bonus day has a target of 0
        // and takes no draw from the shared generator, but still passes through the count-up,
        // which then ends at once.
        s_.bonusTarget = d.facts.bonusDay ? 0 : sharedDraw(d.g, lo, hi);
        d.scoring.setBonus(0);
        if (x.message && x.root) {
            x.message->setText("Challenge complete!");
            x.message->setWrap(175);
            x.message->visible = true;
            Group& root = *x.root;
            // The wrapped message and the bonus line under it, centred together where the message
            // stood, so the two lines of the message never run into the bonus.
            const float centre = x.message->y;
            // Made at 0, 0 because the final places depend on the measured sizes of the wrapped
            // message, this line and the icon.
            x.bonusLine = text(d, root, "BONUS:         0", d.g.run.fontName2, 16, 0, 0, kGreen);
            x.bonusIcon = picture(d, root, "art/mippoyen.png", 0, 0);
            const float msgH = x.message->height();
            const float lineH = std::max(x.bonusLine->height(), x.bonusIcon->height());
            const float block = msgH + 4 + lineH;
            x.message->y = centre - block / 2 + msgH / 2;
            x.bonusLine->y = centre + block / 2 - lineH / 2;
            x.bonusIcon->y = x.bonusLine->y;
            // The line and its icon centred in the column beside the face.
            const float pairW = x.bonusLine->width() + 4 + x.bonusIcon->width();
            x.bonusLine->x = (x.columnLeft + x.columnRight) / 2 - pairW / 2 + x.bonusLine->width() / 2;
            placeBonusIcon();
        }
        // A count of 0 keeps the timer repeating until countUpTick cancels it. The return leaves
        // stillProgressing set, so the close button stays hidden meanwhile.
        s_.countUp = d.eng.timer(
            50, [this]() { countUpTick(); }, 0);
        return;
    }
    // With no challenge completed there is nothing to count: the band's own message appears and
    // the report can be closed straight away.
    if (x.message) x.message->visible = true;
    showClose();
    s_.stillProgressing = false;
    advertCadence();
}

void Panels::showClose() {
    State& x = s_;
    if (x.mainButton) x.mainButton->view()->visible = true;
    // Kept apart from the button's visibility because closeReleased and reportReady ask this flag.
    x.closeShown = true;
}

void Panels::closeReleased() {
    const PanelsNeeds& d = n_;
    State& x = s_;
    // The scene stays up during the crossfade, so a second release can still arrive. Without this
    // test the day would be closed twice and numDays would rise by two.
    if (x.leaving) return;
    if (x.stillProgressing || !x.closeShown) {
        d.sound.play("sfx_notallowed");
        return;
    }
    x.leaving = true;
    Game& g = d.g;
    d.sound.play("sfx_step");
    // No more floor taps.
    d.tower.stopFloorTouches();
    if (d.facts.bonusDay) {
        // The boosters set aside before the bonus day go back into the record, then the stored
        // copy is emptied so that it cannot be restored again later.
        closeBonusDay(g.rec, g.settings, g.run.boostersBeforeBonus);
        g.run.boostersBeforeBonus = {};
        g.run.bonuslevel = false;
    } else {
        // The callback runs inside closeNormalDay, before the boosters are spent, so capturing the
        // local reference g is enough.
        closeNormalDay(g.rec, g.settings, [&g]() {
            if (g.run.loggedIntoGC) unlockAchievement(g, "XW6", 100);
        });
    }
    if (g.rec.music == 1) {
        auto& audio = *g.svc.audio;
        // The channel is remembered so that finishDay can stop this music at the end of a day.
        g.run.availableChannel = audio.play("mus_maintrack", audio.findFreeChannel(), -1);
    }
    g.run.endTime = std::floor(g.svc.system->millis());
    // Pending timers are cancelled before the scene change, so none of them reaches the panel
    // while it fades out.
    destroyed();
    g.eng.gotoScene("upgrade", "crossfade");
}

void Panels::reportShare() {
    const PanelsNeeds& d = n_;
    State& x = s_;
    d.sound.play("sfx_step");
    // Before the tally the reward would reach the balance twice (once here, once with the score).
    if (!x.tallied || !x.twitterBtn) return;
    // The answer comes later, when the panel may have closed or another share may already have
    // been rewarded, so the button is tested again. Removing it on success limits the report to
    // one reward; a share that was not sent leaves it for another try.
    d.g.svc.share->share(shareMessage(d.scoring.tally().score, ""), "", [this, &d](bool sent) {
        State& x = s_;
        if (!sent || !x.twitterBtn) return;
        d.sound.play("sfx_earnXP");
        d.scoring.addShareReward(ShareKind::Report);
        if (x.reportScore) x.reportScore->setText(std::to_string(d.scoring.tally().score));
        x.twitterBtn->remove();
        x.twitterBtn = nullptr;
    });
}

// Lays the report out from the popup's measured top and right edge, with the message and the close
// button hidden. Both are revealed by the tally, which the timer at the end starts.
void Panels::openReport() {
    const PanelsNeeds& d = n_;
    Group& root = openPanel("report");
    State& x = s_;
    const float cx = d.facts.W / 2, cy = d.facts.H / 2;
    Image* bg = picture(d, root, "art/bg_popup.png", cx, cy);
    const float top = cy - bg->height() / 2;
    const float right = cx + bg->width() / 2;
    const std::string& f1 = d.g.run.fontName;
    const std::string& f2 = d.g.run.fontName2;

    if (iOS(d)) {
        // Placed 28 in from the popup's top right corner; the second button stands 44 further
        // left.
        x.twitterBtn = picture(d, root, "art/button_posttweet.png", right - 28, top + 28);
        x.twitterBtn->name = "button_posttweet";
        pressable(d, *x.twitterBtn, 1.1f, [this]() { reportShare(); });
        x.fbBtn = picture(d, root, "art/button_postfb.png", right - 72, top + 28);
        x.fbBtn->name = "button_postfb";
        pressable(d, *x.fbBtn, 1.1f, [&d]() { d.sound.play("sfx_step"); });
    }

    text(d, root, d.facts.bonusDay ? "Bonus!" : "Day " + std::to_string(d.g.rec.numDays), f1, 40, cx,
         top + 52);

    // The day's money on the left, the rating on the right.
    const double r = rating(d.scoring.tally().graphgood, d.scoring.tally().graphbad);
    Image* post = picture(d, root, "art/postpanel.png", cx, top + 125);
    const float pw = post->width();
    // A quarter of the width to either side is the middle of each half: on a panel 240 wide, the
    // money stands 60 left of the centre and the rating 60 right.
    x.reportScore = text(d, root, std::to_string(d.scoring.tally().score), f1, 30, cx - pw / 4, post->y);
    text(d, root, ratingText(r), f1, 30, cx + pw / 4, post->y);

    // Benno's face and the message by the band.
    const ReportBand band = reportBand(roundedRating(r), d.facts.bonusDay);
    // The face and the message follow the rounded rating, as runTally's bonus range does, while
    // the number above is made from the unrounded one.
    Image* big = picture(d, root, "art/bigpanel.png", cx, top + 235);
    Image* face = picture(d, root, bandFace(band), big->x - big->width() / 2 + 50, big->y);
    // The column's edges are kept because runTally needs them later to centre the bonus line and
    // its icon.
    x.columnLeft = face->x + face->width() / 2;
    x.columnRight = big->x + big->width() / 2;
    const auto& msgs = bandMessages(band);
    // The draw counts from 1, the list from 0: three messages give a draw of 1 to 3 and an index
    // of 0 to 2. It is taken from the shared generator even when the list has one entry, so adding
    // or dropping a draw here shifts the later ones.
    const std::string msg = msgs[static_cast<size_t>(sharedDraw(d.g, 1, static_cast<int>(msgs.size())) - 1)];
    // Centred in the column beside the face.
    x.message = text(d, root, msg, f2, 22, (x.columnLeft + x.columnRight) / 2, big->y);
    x.message->visible = false;

    x.mainButton = panelButton(d, root, "close", cx, top + bg->height() - 50, [this]() { closeReleased(); });
    x.mainButton->view()->visible = false;
    x.closeShown = false;
    // Set before the tally timer starts, so a release on the close button is refused until the
    // tally and any count-up are over.
    s_.stillProgressing = true;

    s_.tally = d.eng.timer(500, [this]() { runTally(); });
}

void Panels::finishDay() {
    const PanelsNeeds& d = n_;
    Game& g = d.g;
    // A negative channel means there is no music to stop.
    if (g.run.availableChannel >= 0) g.svc.audio->stop(g.run.availableChannel);
    d.sound.play("sfx_endday");
    // 3 is snow, the same value the mood reads.
    if (d.facts.precipitation == 3) d.weather.freeze();
    openReport();
}

// ---- the start panel -----------------------------------------------------------------------

void Panels::openStart() {
    const PanelsNeeds& d = n_;
    // The day stays paused from here until startDay, which runs after the play button and, on some
    // days, after a card.
    d.pause.setPaused(true);
    Game& g = d.g;
    ProgressRecord& rec = g.rec;
    Group& root = openPanel("start");
    const float cx = d.facts.W / 2, cy = d.facts.H / 2;
    const std::string& f1 = g.run.fontName;
    const std::string& f2 = g.run.fontName2;

    // The pause hint below the right end of the status bar.
    const float barH = d.status.height();
    Image* hint = picture(d, root, "art/inst_pause.png", 0, 0);
    hint->x = d.facts.W - hint->width() / 2 - 4;
    hint->y = barH + hint->height() / 2 + 2;

    Image* bg = picture(d, root, "art/bg_popup.png", cx, cy + 10);
    // On the short screen the popup moves down just enough to leave the hint in view.
    const float hintBottom = hint->y + hint->height() / 2;
    // If the hint ends at 90 and a popup 400 high is centred at 250, its top would be at 50, so it
    // moves to 90 + 2 + 200 = 292 and its top to 92. The top is computed after this, as the
    // panel's contents are placed from it.
    if (bg->y - bg->height() / 2 < hintBottom + 2) bg->y = hintBottom + 2 + bg->height() / 2;
    const float top = bg->y - bg->height() / 2;

    // Collects facts and draws in one plain value, so startPanelText needs neither the engine nor
    // the random generator and gives the same text for the same input.
    StartPanelInput in;
    in.numDays = rec.numDays;
    in.bonusDay = d.facts.bonusDay;
    in.dayTheme = d.facts.dayTheme;
    in.challenge = rec.challenge;
    in.eventStatus = rec.event.status;
    in.eventType = rec.event.type;
    in.eventUnitID = rec.event.unitID;
    in.floodDay = d.facts.createFlood;
    in.kaijuDay = d.sky.kaiju().due;
    // The tip is drawn even on days whose panel will not show it, and before the news draw. The
    // order matters, because both come from the shared generator.
    in.tipDraw = sharedDraw(d.g, 1, 11);
    if (rec.event.status == 1 && !d.facts.bonusDay) in.newsDraw = sharedDraw(d.g, 1, 2);
    const StartPanelText p = startPanelText(in);
    // The bare name, without folder or extension; the picture paths below are built from it.
    rec.event.gfx = p.icon;

    text(d, root, p.title, f1, 44, cx, top + 48);
    if (p.welcome) {
        text(d, root, p.welcomeLines[0], f2, 24, cx, top + 100);
        text(d, root, p.welcomeLines[1], f2, 30, cx, top + 132);
        picture(d, root, "art/text_intro.png", cx, top + 225);
        picture(d, root, "art/" + p.icon + ".png", cx, top + 312);
    } else {
        text(d, root, p.challengeHeading, f1, 22, cx, top + 88);
        picture(d, root, "art/panel.png", cx, top + 132);
        // One line sits on the panel's middle at 132. Two lines go to 121 and 143, 11 above and 11
        // below it.
        if (p.challengeLines.size() == 1) {
            text(d, root, p.challengeLines[0], f2, 18, cx, top + 132);
        } else {
            for (size_t i = 0; i < p.challengeLines.size(); ++i)
                text(d, root, p.challengeLines[i], f2, 18, cx, top + 121 + 22.f * static_cast<float>(i));
        }
        text(d, root, p.progress, f2, 16, cx, top + 178);

        text(d, root, p.boxHeading, f1, 22, cx, top + 212, kRed);
        Image* box = picture(d, root, "art/panel.png", cx, top + 256);
        picture(d, root, "art/" + p.icon + ".png", box->x - box->width() / 2 + 32, box->y);
        // The lines are centred 22 right of the box's middle, which leaves room for the icon at
        // its left end.
        text(d, root, p.line1, f2, 16, cx + 22, box->y - 11);
        text(d, root, p.line2, f2, 16, cx + 22, box->y + 11);
    }

    s_.mainButton = panelButton(d, root, "play", cx, top + bg->height() - 52, [this]() { playReleased(); });
}

void Panels::startDay() {
    const PanelsNeeds& d = n_;
    d.pause.setPaused(false);
    // Started here and not when the panel opens, so the timers wait for the play button and for
    // any card after it.
    d.startTimers();
    d.tower.startBillboard();
}

// ---- pause ---------------------------------------------------------------------------------

void Panels::dayHeld(bool held) {
    // Brings the display in line with the pause. Being told twice that the day is held adds no
    // second picture, since an existing one is kept, and during a lesson none is shown.
    const PanelsNeeds& d = n_;
    if (!held) {
        if (s_.pausePicture) s_.pausePicture->remove();
        s_.pausePicture = nullptr;
    }
    held ? d.status.showPaused() : d.status.showClock(d.clock.minute());
    held ? d.tower.freezeBillboard() : d.tower.thawBillboard();
    if (held && !d.pause.lesson() && !s_.pausePicture)
        s_.pausePicture = picture(d, panelLayer(), "art/pausegame.png", d.facts.W / 2, d.facts.H / 2);
}

void Panels::togglePause() {
    // Ignored without a sound until the intro is done, and during a lesson, a celebration, an open
    // panel or after the day's end.
    const PanelsNeeds& d = n_;
    if (d.g.rec.tutorials.intro != 1 || d.pause.lesson() || d.challenges.celebrating() || open() ||
        d.clock.ended())
        return;
    // birdShare holds the pause itself and releases it when the share answers; a toggle in between
    // would put the two out of step.
    if (s_.sharing) return;
    d.sound.play("sfx_step");
    d.pause.paused() ? d.pause.release() : d.pause.hold();
}

// ---- the end of the day --------------------------------------------------------------------

void Panels::checkEndOfDay() {
    const PanelsNeeds& d = n_;
    // Both conditions are needed: at the closing minute itself the day still runs, and after it
    // the day lasts until the last rider has gone.
    if (d.clock.minute() > d.clock.closingTime() && d.riders.people() == 0) endOfDay();
}

void Panels::endOfDay() {
    const PanelsNeeds& d = n_;
    if (d.clock.ended()) return;
    // The clock is ended before anything else, so a further call returns above and neither the
    // card nor the report opens twice.
    d.clock.end();
    d.pause.setPaused(true);
    d.tower.freezeBillboard();

    ProgressRecord& rec = d.g.rec;
    if (rec.tutorials.destfloor == 1 && rec.tutorials.firstday == 0) {
        // Recorded before the card shows, so this lesson comes once. The report then waits for the
        // card's release instead of opening below it.
        rec.tutorials.firstday = 1;
        writeKey(rec, d.g.settings, "tutorials.firstday");
        d.pause.setLesson(true);
        d.card.show(d.shortScreen() ? "art/tut8_ip4.png" : "art/tut8.png", [this, &d]() {
            d.pause.setLesson(false);
            finishDay();
        });
        return;
    }
    finishDay();
}

bool Panels::reportReady() const {
    return s_.kind == "report" && s_.closeShown;
}

void Panels::destroyed() {
    const PanelsNeeds& d = n_;
    Engine& eng = d.eng;
    // closeReleased comes here when the tally has fired and any count-up has cancelled itself, so
    // cancel is also called for timers that are already over.
    eng.cancel(s_.tally);
    eng.cancel(s_.countUp);
    eng.cancel(s_.share1);
    eng.cancel(s_.share2);
    eng.cancel(s_.riseRemove);
    d.weather.stop();
    // The advert timer is left to run: the interstitial follows the report into the shop.
}

// ---- the mid-day share ---------------------------------------------------------------------

void Panels::birdShare() {
    const PanelsNeeds& d = n_;
    State& x = s_;
    // Without a score there is nothing to tell, and without a bird nothing was tapped. The sharing
    // flag turns down a second tap while the first share is still under way.
    if (d.scoring.tally().score <= 0 || !d.tower.bird() || x.sharing) return;
    // Refused under a card or a panel and after the end; a paused day or the celebration may share.
    if (d.clock.ended() || d.pause.lesson() || d.card.up() || open()) return;
    // Stays set through both timers and the share sheet, until the answer clears it.
    x.sharing = true;
    Engine& eng = d.eng;
    const std::string shot = d.g.svc.files->path(Folder::Temporary, "screenshot.png");
    // The capture comes first, so that neither the pause picture nor the sheet is on it.
    x.share1 = eng.timer(100, [this, &d, shot]() {
        d.eng.capture(shot);
        d.pause.hold();
        // The sheet opens a further 100 ms after the capture and the pause. Both timers have their
        // ids in the state, so destroyed() can stop the chain between its steps.
        s_.share2 = d.eng.timer(100, [this, &d, shot]() {
            const std::string prefix = sharePrefix(d.scenery.flooded(), d.sky.kaiju().active,
                                                   d.visitors.fugitive().active, d.sky.ship().active);
            d.g.svc.share->share(shareMessage(d.scoring.tally().score, prefix), shot, [this, &d](bool sent) {
                // Fetched anew through this: the x of the enclosing call is a local reference and
                // is not captured.
                State& x = s_;
                x.sharing = false;
                // The bird stays on the tower, so the player can try again. Both ways out of this
                // callback release the pause; missing one would leave the day held.
                if (!sent) {
                    d.pause.release();
                    return;
                }
                d.sound.play("sfx_earnXP");
                const int reward = d.scoring.addShareReward(ShareKind::MidDay);
                // Taking the bird from the tower can give null, so it is tested here and again
                // before the flight. The reward is added either way.
                Sprite* bird = d.tower.releaseBird();
                if (bird) {
                    Text* rise = d.eng.newText(d.layers[Layer::Bird], "+" + std::to_string(reward),
                                               d.g.run.fontName2, 22);
                    rise->x = bird->x;
                    // The amount starts one bird's height above the bird's position, rises 50 in
                    // half a second and then removes itself.
                    rise->y = bird->y - bird->height();
                    Tween up;
                    up.y = rise->y - 50;
                    up.time = 500;
                    up.onComplete = [](Node& n) { n.remove(); };
                    d.eng.to(*rise, up);
                }
                d.pause.release();
                if (bird) {
                    bird->setSequence("fly");
                    bird->play();
                    Tween fly;
                    // Ends 60 left of the screen's edge and 200 above the tower's top, or 200
                    // above the bird when there is no top to measure from. The bird removes itself
                    // there.
                    fly.x = -60;
                    fly.y = (d.tower.towertop() ? d.tower.towertop()->y : bird->y) - 200;
                    fly.time = 2000;
                    fly.onComplete = [](Node& n) { n.remove(); };
                    d.eng.to(*bird, fly);
                }
            });
        });
    });
}

// ---- rules with a closed form --------------------------------------------------------------

StartPanelText startPanelText(const StartPanelInput& in) {
    // Later cases overwrite earlier ones, so the order of the tests is their priority. Day 1 and
    // the news return early and skip the rest.
    StartPanelText p;
    p.title = in.bonusDay ? "Bonus!" : "Day " + std::to_string(in.numDays);
    if (in.numDays == 1 && !in.bonusDay) {
        p.welcome = true;
        p.welcomeLines = {"Welcome to", "Hoistling!"};
        p.icon = "news_general";
        return p;
    }

    // The challenge.
    const ChallengeRecord& c = in.challenge;
    if (in.bonusDay) {
        const char* greeting = in.dayTheme == 1   ? "Trick or treat!"
                               : in.dayTheme == 2 ? "Merry Christmas!"
                                                  : "Good luck!";
        p.challengeLines = {greeting};
    } else if (c.num <= 60) {
        // Challenge 12 with 3 of 10 done gives "CHALLENGE 12 of 60" and "3/10 complete". A number
        // above 60 means the list is finished.
        p.challengeHeading = "CHALLENGE " + std::to_string(c.num) + " of 60";
        p.challengeLines = {c.str1};
        if (c.lines >= 2) p.challengeLines.push_back(c.str2);
        if (c.showProgress) p.progress = std::to_string(c.ctr) + "/" + std::to_string(c.limit) + " complete";
    } else {
        p.challengeLines = {"All challenges complete."};
    }

    // The lower box: a newsflash for a new floor or a meetup, else Benno's tip.
    const bool news = !in.bonusDay && (in.eventStatus == 1 || in.eventStatus == 3);
    // Returns before the tips, so on a news day neither a day's own tip nor a flood or kaiju
    // warning is shown.
    if (news) {
        p.boxHeading = "NEWSFLASH!";
        if (in.eventStatus == 1) {
            p.icon = "icon_newsflash";
            if (in.newsDraw == 2) {
                p.line1 = "Tower owner adds a";
                p.line2 = "new floor!";
            } else {
                p.line1 = "New floor begins";
                p.line2 = "construction today!";
            }
        } else {
            // Type 2 with unit 3 gives "icon_2_3" and, through row 3 - 2 = 1, the text "Animation
            // 101 at". Other types and units get the icon name but no text here.
            p.icon = "icon_" + std::to_string(in.eventType) + "_" + std::to_string(in.eventUnitID);
            // The sponsored offices' meetups, by unit 2..5.
            static const char* const kMeetups[4][2] = {{"Game Dev 101 at", "Pelorin today!"},
                                                       {"Animation 101 at", "Quillforge today!"},
                                                       {"Pindle Rendezvoos", "happening today!"},
                                                       {"Vantro members", "meetup today!"}};
            if (in.eventType == 2 && in.eventUnitID >= 2 && in.eventUnitID <= 5)
                p.line1 = kMeetups[in.eventUnitID - 2][0], p.line2 = kMeetups[in.eventUnitID - 2][1];
        }
        return p;
    }

    p.boxHeading = "BENNO'S TIP";
    static const char* const kTips[11][2] = {
        {"Patience is, & will", "always be, a virtue."},
        {"Keep passengers", "happy & you'll be okay."},
        {"Keep queues short to", "get your ratings up."},
        {"Don't forget to use", "your skill points!"},
        {"Skip floors that you", "don't need to stop on."},
        {"Keep in mind, there's", "no way but up."},
        {"Red means people are", "getting impatient."},
        {"Office hours usually", "end at 5pm."},
        {"Where there's a will,", "there's a way."},
        {"Lift Model 5000", "for the win!"},
        {"Place offices on", "lower floors."},
    };
    // Kept within 1 to 11 before it is used as an index: 0 becomes 1 and 12 becomes 11.
    const int t = in.tipDraw < 1 ? 1 : in.tipDraw > 11 ? 11 : in.tipDraw;
    p.icon = "icon_bennostip";
    p.line1 = kTips[t - 1][0];
    p.line2 = kTips[t - 1][1];
    // The commas make both assignments one statement under the if. Days 2, 3 and 7 replace the
    // drawn tip's text and keep its icon.
    if (in.numDays == 2)
        p.line1 = "Earn Mippo Yens to", p.line2 = "purchase upgrades!";
    else if (in.numDays == 3)
        p.line1 = "Roses are red, VIPs", p.line2 = "are pink.";
    else if (in.numDays == 7)
        p.line1 = "Helicopters carry", p.line2 = "multiple VIPs.";
    // These replace the icon too. The kaiju test comes second, so it wins when both are due.
    if (in.floodDay) p.line1 = "Warning: Expect", p.line2 = "heavy flood today!", p.icon = "icon_flood";
    if (in.kaijuDay) p.line1 = "Warning: Kaiju", p.line2 = "Monster sighted!", p.icon = "icon_kaiju";
    // The themed bonus days, by theme 1..3.
    static const char* const kThemed[3][2] = {{"Help the monsters do", "their shopping!"},
                                              {"Help the elves and", "Santa deliver gifts!"},
                                              {"Best bargains in", "the Universe!"}};
    // Changes the text alone; the icon stays as the lines above left it.
    if (in.bonusDay && in.dayTheme >= 1 && in.dayTheme <= 3)
        p.line1 = kThemed[in.dayTheme - 1][0], p.line2 = kThemed[in.dayTheme - 1][1];
    return p;
}

ReportBand reportBand(double roundedRating, bool bonusDay) {
    // A bonus day has its own band whatever the rating, which leads to its single message.
    if (bonusDay) return kBandBonus;
    const Band b = ratingBand(roundedRating);
    return b == Band::Low ? kBandLow : b == Band::Middle ? kBandMiddle : kBandHigh;
}

std::string bandFace(ReportBand band) {
    // The bonus band has no case of its own and takes the happy face with the high band.
    return band == kBandLow      ? "art/benno_sad.png"
           : band == kBandMiddle ? "art/benno_smile.png"
                                 : "art/benno_happy.png";
}

const std::vector<std::string>& bandMessages(ReportBand band) {
    // Static, so the returned reference stays valid after the call. No list may be empty:
    // openReport draws from 1 to the size and subtracts 1.
    static const std::vector<std::string> bonus{"Nice work!"};
    static const std::vector<std::string> low{"Keep trying!", "Oops!", "That's okay."};
    static const std::vector<std::string> middle{"Keep it up!", "Alright!"};
    static const std::vector<std::string> high{"Good job!", "Nice work!", "Fantastic!", "Amazing!",
                                               "Brilliant!"};
    switch (band) {
    case kBandBonus:
        return bonus;
    case kBandLow:
        return low;
    case kBandMiddle:
        return middle;
    default:
        return high;
    }
}

bool advanceAdvertCadence(ProgressRecord& rec, bool bonusDay, bool amazonBuild) {
    // Bonus days and that build return before the counter moves. Otherwise it goes from 0 to 1
    // with no advert, then to 2, which resets it and gives true: an advert after every second
    // counted report.
    if (bonusDay || amazonBuild) return false;
    rec.roundCtr += 1;
    if (rec.roundCtr < 2) return false;
    rec.roundCtr = 0;
    return true;
}

std::string shareMessage(int score, const std::string& prefix) {
    // The prefix brings its own trailing space: "It's flooded! " and 120 give "It's flooded!
    // Earned 120 Mippo Yens" and so on.
    return prefix + "Earned " + std::to_string(score) + " Mippo Yens on #Hoistling today! " + kStoreLink;
}

std::string sharePrefix(bool flooded, bool kaiju, bool fugitive, bool alienShip) {
    // The first match wins, so a flooded day with the kaiju about reads "Kaiju in da house! ".
    if (alienShip) return "Alien VIPs! ";
    if (fugitive) return "Thief spotted! ";
    if (kaiju) return "Kaiju in da house! ";
    if (flooded) return "It's flooded! ";
    return "";
}

void closeNormalDay(ProgressRecord& rec, Settings& settings, const std::function<void()>& allArmed) {
    rec.numDays += 1;
    // Tested before spendBoosters, which uses up what the test looks at. An empty callback is
    // allowed and skipped.
    if (allBoostersArmed(rec) && allArmed) allArmed();
    spendBoosters(rec);
    unlockNextBooster(rec, settings);
    rec.boughtAlready.newfloor = 0;
    rec.boughtAlready.lobby = 0;
    rec.boughtAlready.store = 0;
    rec.boughtAlready.ad = 0;
    // Last, so that the new day number, the boosters and the cleared purchase marks are all in the
    // record when it is written.
    writeEndOfDay(rec, settings, false);
}

void closeBonusDay(ProgressRecord& rec, Settings& settings, const std::array<int, 5>& setAside) {
    // numDays and the purchase marks are left alone, so a bonus day does not count as a day. The
    // boosters go back before the record is written.
    restoreBoostersAfterBonusDay(rec, setAside);
    writeEndOfDay(rec, settings, true);
}

} // namespace hl
