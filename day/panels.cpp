#include "day/panels.h"

#include "day/challenges.h"
#include "day/clock.h"
#include "day/day_scene.h"
#include "day/scenery.h"
#include "day/scoring.h"
#include "day/sky_visitors.h"
#include "game/game_service_calls.h"
#include "game/settings.h"
#include "model/boosters.h"
#include "platform/core/widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hl {

// What the panels keep beyond the shared handles.
struct PanelsExtra {
    Ref<Group> root; // the open panel's objects (removed whole when it closes)
    Button* mainButton = nullptr;
    Ref<Image> twitterBtn;
    Ref<Image> fbBtn;
    Ref<Text> reportScore;
    Ref<Text> message;
    Ref<Text> bonusLine;
    Ref<Image> bonusIcon;
    float columnLeft = 0, columnRight = 0; // the report's message column, right of Benno's face
    bool tallied = false;                  // the report's tally has run
    bool closeShown = false;               // the report's close button is up
    bool leaving = false;                  // the close button was released
    bool sharing = false;                  // a mid-day share is under way
    TimerId share1, share2;
    TimerId riseRemove;
};

const char* const kStoreLink = "https://hoistling.example/app";

namespace {

const Color kInk = rgb(0x2B, 0x22, 0x33);
const Color kRed = rgb(0xE6, 0x39, 0x46);
const Color kGreen = rgb(0x2E, 0x9E, 0x5B);
const Color kYellow = rgb(0xFF, 0xE0, 0x3C);

PanelsExtra& extra(DayScene& d) {
    if (!d.panelsExtra) d.panelsExtra = std::make_shared<PanelsExtra>();
    return *d.panelsExtra;
}

// A panel's main button ("art/button_" + name, pressed "_dn"), centred at (x, y).
Button* panelButton(DayScene& d, Group& root, const std::string& name, float x, float y,
                    std::function<void()> onRelease) {
    ButtonDef def;
    def.image = "art/button_" + name + ".png";
    def.pressed = "art/button_" + name + "_dn.png";
    def.x = x;
    def.y = y;
    def.pressScale = 1.05f;
    def.onRelease = std::move(onRelease);
    return Button::create(d.eng, root, def);
}

Group& panelLayer(DayScene& d) {
    if (!d.panels.group) d.panels.group = d.eng.newGroup(d.layers[Layer::Panels]);
    return *d.panels.group;
}

bool iOS(const DayScene& d) {
    return d.g.run.whichPlatform == "iPhone OS";
}

Text* text(DayScene& d, Group& parent, const std::string& s, const std::string& font, float size, float x,
           float y, Color c = kInk) {
    Text* t = d.eng.newText(parent, s, font, size);
    t->x = x;
    t->y = y;
    t->color = c;
    t->align = Align::Center;
    return t;
}

Image* picture(DayScene& d, Group& parent, const std::string& path, float x, float y) {
    Image* im = d.eng.newImageRectNoDimensions(parent, path);
    im->x = x;
    im->y = y;
    return im;
}

// The mask and the popup background: a panel is open while the mask exists.
Group& openPanel(DayScene& d, const std::string& kind) {
    PanelsExtra& x = extra(d);
    if (x.root) x.root->remove();
    x.root = d.eng.newGroup(panelLayer(d));
    d.panels.kind = kind;
    RectShape* mask = d.eng.newRect(*x.root, d.W, d.H);
    anchor::TopLeft(*mask);
    mask->fill = {0, 0, 0, 160.f / 255.f};
    // The mask takes every touch the panel itself does not.
    mask->onTouch = [](Node&, const TouchEvent&) { return true; };
    d.panels.mask = mask;
    return *x.root;
}

void closePanel(DayScene& d) {
    PanelsExtra& x = extra(d);
    if (x.root) x.root->remove();
    x.root = nullptr;
    x.mainButton = nullptr;
    x.twitterBtn = x.fbBtn = nullptr;
    x.reportScore = x.message = x.bonusLine = nullptr;
    x.bonusIcon = nullptr;
    d.panels.mask = nullptr;
    d.panels.kind.clear();
}

// A still picture that acts as a button: grows while held, acts on a release over it.
void pressable(DayScene&, Image& im, float scale, std::function<void()> onRelease) {
    makeControl(im, growingControl(im, scale, std::move(onRelease)));
}

void showTwitterTutorial(DayScene& d) {
    d.tutorialmode = true;
    showCard(d, "art/tut_twitter.png", [&d]() {
        d.tutorialmode = false;
        startDay(d);
    });
}

void playReleased(DayScene& d) {
    d.playSfx("sfx_step");
    closePanel(d);
    d.tutorialmode = false;
    ProgressRecord& rec = d.g.rec;
    if (iOS(d) && rec.numDays == 2 && rec.tutorials.twitter == 0) {
        rec.tutorials.twitter = 1;
        writeKey(rec, d.g.settings, "tutorials.twitter");
        showTwitterTutorial(d);
        return;
    }
    startDay(d);
}

// ---- the report ----------------------------------------------------------------------------

void showClose(DayScene& d);

void advertCadence(DayScene& d) {
    if (!advanceAdvertCadence(d.g.rec, d.bonusDay, d.g.run.amazonBuild)) return;
    // Not bound to the scene: the advert follows the report even when the player has closed it.
    Adverts* ads = d.g.svc.adverts.get();
    d.panels.advert = d.eng.timer(
        1000, [ads]() { ads->showInterstitial(); }, 1, false);
}

// The money icon stands just right of the bonus line, whose width grows with the number.
void placeBonusIcon(PanelsExtra& x) {
    if (!x.bonusLine || !x.bonusIcon) return;
    x.bonusIcon->x = x.bonusLine->x + x.bonusLine->width() / 2 + 4 + x.bonusIcon->width() / 2;
}

void countUpTick(DayScene& d) {
    PanelsExtra& x = extra(d);
    if (d.tally.bonus < d.panels.bonusTarget) {
        d.playSfx("sfx_pbar");
        d.tally.bonus = bonusStep(d.tally.bonus, d.panels.bonusTarget);
        if (x.bonusLine) x.bonusLine->setText("BONUS:         " + std::to_string(d.tally.bonus));
        placeBonusIcon(x);
        return;
    }
    // Nothing left to add: the bonus is paid and the next challenge opens.
    d.eng.cancel(d.panels.countUp);
    showClose(d);
    d.g.rec.curXP += d.tally.bonus;
    d.g.rec.netWorth += d.tally.bonus;
    d.challenges.advance();
    d.stillProgressing = false;
    advertCadence(d);
}

void runTally(DayScene& d) {
    PanelsExtra& x = extra(d);
    endOfDayTally(d);
    x.tallied = true;
    if (x.reportScore) x.reportScore->setText(std::to_string(d.tally.score));
    if (d.challengeCompleted) {
        int lo = 0, hi = 0;
        if (!d.bonusDay)
            bonusRange(ratingBand(roundedRating(rating(d.tally.graphgood, d.tally.graphbad))), &lo, &hi);
        d.panels.bonusTarget = d.bonusDay ? 0 : d.rnd(lo, hi);
        d.tally.bonus = 0;
        if (x.message && x.root) {
            x.message->setText("Challenge complete!");
            x.message->setWrap(175);
            x.message->visible = true;
            Group& root = *x.root;
            // The wrapped message and the bonus line under it, centred together where the message
            // stood, so the two lines of the message never run into the bonus.
            const float centre = x.message->y;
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
            placeBonusIcon(x);
        }
        d.panels.countUp = d.eng.timer(
            50, [&d]() { countUpTick(d); }, 0);
        return;
    }
    if (x.message) x.message->visible = true;
    showClose(d);
    d.stillProgressing = false;
    advertCadence(d);
}

void showClose(DayScene& d) {
    PanelsExtra& x = extra(d);
    if (x.mainButton) x.mainButton->view()->visible = true;
    x.closeShown = true;
}

void closeReleased(DayScene& d) {
    PanelsExtra& x = extra(d);
    if (x.leaving) return;
    if (d.stillProgressing || !x.closeShown) {
        d.playSfx("sfx_notallowed");
        return;
    }
    x.leaving = true;
    Game& g = d.g;
    d.playSfx("sfx_step");
    // No more floor taps.
    for (Sprite* band : d.tower.floors)
        if (band) band->onTouch = nullptr;
    if (d.bonusDay) {
        closeBonusDay(g.rec, g.settings, g.run.boostersBeforeBonus);
        g.run.boostersBeforeBonus = {};
        g.run.bonuslevel = false;
    } else {
        closeNormalDay(g.rec, g.settings, [&g]() {
            if (g.run.loggedIntoGC) unlockAchievement(g, "XW6", 100);
        });
    }
    if (g.rec.music == 1) {
        auto& audio = *g.svc.audio;
        g.run.availableChannel = audio.play("mus_maintrack", audio.findFreeChannel(), -1);
    }
    g.run.endTime = std::floor(g.svc.system->millis());
    panelsDestroyed(d);
    g.eng.gotoScene("upgrade", "crossfade");
}

void reportShare(DayScene& d) {
    PanelsExtra& x = extra(d);
    d.playSfx("sfx_step");
    // Before the tally the reward would reach the balance twice (once here, once with the score).
    if (!x.tallied || !x.twitterBtn) return;
    d.g.svc.share->share(shareMessage(d.tally.score, ""), "", [&d](bool sent) {
        PanelsExtra& x = extra(d);
        if (!sent || !x.twitterBtn) return;
        d.playSfx("sfx_earnXP");
        addShareReward(d, ShareKind::Report);
        if (x.reportScore) x.reportScore->setText(std::to_string(d.tally.score));
        x.twitterBtn->remove();
        x.twitterBtn = nullptr;
    });
}

void openReport(DayScene& d) {
    Group& root = openPanel(d, "report");
    PanelsExtra& x = extra(d);
    const float cx = d.W / 2, cy = d.H / 2;
    Image* bg = picture(d, root, "art/bg_popup.png", cx, cy);
    const float top = cy - bg->height() / 2;
    const float right = cx + bg->width() / 2;
    const std::string& f1 = d.g.run.fontName;
    const std::string& f2 = d.g.run.fontName2;

    if (iOS(d)) {
        x.twitterBtn = picture(d, root, "art/button_posttweet.png", right - 28, top + 28);
        x.twitterBtn->name = "button_posttweet";
        pressable(d, *x.twitterBtn, 1.1f, [&d]() { reportShare(d); });
        x.fbBtn = picture(d, root, "art/button_postfb.png", right - 72, top + 28);
        x.fbBtn->name = "button_postfb";
        pressable(d, *x.fbBtn, 1.1f, [&d]() { d.playSfx("sfx_step"); });
    }

    text(d, root, d.bonusDay ? "Bonus!" : "Day " + std::to_string(d.g.rec.numDays), f1, 40, cx, top + 52);

    // The day's money on the left, the rating on the right.
    const double r = rating(d.tally.graphgood, d.tally.graphbad);
    Image* post = picture(d, root, "art/postpanel.png", cx, top + 125);
    const float pw = post->width();
    x.reportScore = text(d, root, std::to_string(d.tally.score), f1, 30, cx - pw / 4, post->y);
    text(d, root, ratingText(r), f1, 30, cx + pw / 4, post->y);

    // Benno's face and the message by the band.
    const ReportBand band = reportBand(roundedRating(r), d.bonusDay);
    Image* big = picture(d, root, "art/bigpanel.png", cx, top + 235);
    Image* face = picture(d, root, bandFace(band), big->x - big->width() / 2 + 50, big->y);
    x.columnLeft = face->x + face->width() / 2;
    x.columnRight = big->x + big->width() / 2;
    const auto& msgs = bandMessages(band);
    const std::string msg = msgs[static_cast<size_t>(d.rnd(1, static_cast<int>(msgs.size())) - 1)];
    // Centred in the column beside the face.
    x.message = text(d, root, msg, f2, 22, (x.columnLeft + x.columnRight) / 2, big->y);
    x.message->visible = false;

    x.mainButton = panelButton(d, root, "close", cx, top + bg->height() - 50, [&d]() { closeReleased(d); });
    x.mainButton->view()->visible = false;
    x.closeShown = false;
    d.stillProgressing = true;

    d.panels.tally = d.eng.timer(500, [&d]() { runTally(d); });
}

void finishDay(DayScene& d) {
    Game& g = d.g;
    if (g.run.availableChannel >= 0) g.svc.audio->stop(g.run.availableChannel);
    d.playSfx("sfx_endday");
    if (d.precipitation == 3) d.weather.freeze();
    openReport(d);
}

} // namespace

// ---- the start panel -----------------------------------------------------------------------

void openStartPanel(DayScene& d) {
    d.gamePaused = true;
    Game& g = d.g;
    ProgressRecord& rec = g.rec;
    Group& root = openPanel(d, "start");
    const float cx = d.W / 2, cy = d.H / 2;
    const std::string& f1 = g.run.fontName;
    const std::string& f2 = g.run.fontName2;

    // The pause hint below the right end of the status bar.
    const float barH = d.scenery.statbar ? d.scenery.statbar->height() : 30;
    Image* hint = picture(d, root, "art/inst_pause.png", 0, 0);
    hint->x = d.W - hint->width() / 2 - 4;
    hint->y = barH + hint->height() / 2 + 2;

    Image* bg = picture(d, root, "art/bg_popup.png", cx, cy + 10);
    // On the short screen the popup moves down just enough to leave the hint in view.
    const float hintBottom = hint->y + hint->height() / 2;
    if (bg->y - bg->height() / 2 < hintBottom + 2) bg->y = hintBottom + 2 + bg->height() / 2;
    const float top = bg->y - bg->height() / 2;

    StartPanelInput in;
    in.numDays = rec.numDays;
    in.bonusDay = d.bonusDay;
    in.dayTheme = d.dayTheme;
    in.challenge = rec.challenge;
    in.eventStatus = rec.event.status;
    in.eventType = rec.event.type;
    in.eventUnitID = rec.event.unitID;
    in.floodDay = d.createFlood;
    in.kaijuDay = d.triggerKaiju;
    in.tipDraw = d.rnd(1, 11);
    if (rec.event.status == 1 && !d.bonusDay) in.newsDraw = d.rnd(1, 2);
    const StartPanelText p = startPanelText(in);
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
        text(d, root, p.line1, f2, 16, cx + 22, box->y - 11);
        text(d, root, p.line2, f2, 16, cx + 22, box->y + 11);
    }

    extra(d).mainButton =
        panelButton(d, root, "play", cx, top + bg->height() - 52, [&d]() { playReleased(d); });
}

void startDay(DayScene& d) {
    d.gamePaused = false;
    startDayTimers(d);
    startBillboard(d);
}

// ---- pause ---------------------------------------------------------------------------------

namespace {

// The minute tick, arrival and loading timers and the sky visitors stop or go on together.
void holdDayTimers(DayScene& d, bool held) {
    for (TimerId t : {d.tickTimer, d.arrivalTimer, d.loadingTimer})
        held ? d.eng.pause(t) : d.eng.resume(t);
    d.events.emit(&DayEvents::dayHeld, held);
}

} // namespace

void pauseAll(DayScene& d) {
    if (d.scenery.clockText) {
        d.scenery.clockText->setText("PAUSED");
        d.scenery.clockText->color = kYellow;
    }
    freezeBillboard(d);
    holdDayTimers(d, true);
    if (!d.tutorialmode && !d.panels.pausePicture) {
        Image* p = picture(d, panelLayer(d), "art/pausegame.png", d.W / 2, d.H / 2);
        d.panels.pausePicture = p;
    }
}

void resumeAll(DayScene& d) {
    if (d.panels.pausePicture) d.panels.pausePicture->remove();
    d.panels.pausePicture = nullptr;
    if (d.scenery.clockText) {
        d.scenery.clockText->setText(clockText(d.clock));
        d.scenery.clockText->color = {1, 1, 1, 1};
    }
    thawBillboard(d);
    holdDayTimers(d, false);
}

void togglePause(DayScene& d) {
    if (d.g.rec.tutorials.intro != 1 || d.tutorialmode || d.ccActive || d.panelOpen() || d.ended) return;
    if (extra(d).sharing) return;
    d.playSfx("sfx_step");
    d.gamePaused = !d.gamePaused;
    if (d.gamePaused)
        pauseAll(d);
    else
        resumeAll(d);
}

// ---- the end of the day --------------------------------------------------------------------

void checkEndOfDay(DayScene& d) {
    if (d.clock > d.tuning.closingTime && d.peopleCtr == 0) endOfDay(d);
}

void endOfDay(DayScene& d) {
    if (d.ended) return;
    d.ended = true;
    Engine& eng = d.eng;
    d.gamePaused = true;
    freezeBillboard(d);
    eng.cancel(d.tickTimer);
    eng.cancel(d.loadingTimer);
    eng.cancel(d.arrivalTimer);

    ProgressRecord& rec = d.g.rec;
    if (rec.tutorials.destfloor == 1 && rec.tutorials.firstday == 0) {
        rec.tutorials.firstday = 1;
        writeKey(rec, d.g.settings, "tutorials.firstday");
        d.tutorialmode = true;
        showCard(d, d.shortScreen() ? "art/tut8_ip4.png" : "art/tut8.png", [&d]() {
            d.tutorialmode = false;
            finishDay(d);
        });
        return;
    }
    finishDay(d);
}

bool reportReady(const DayScene& d) {
    return d.panelsExtra && d.panels.kind == "report" && d.panelsExtra->closeShown;
}

void panelsDestroyed(DayScene& d) {
    Engine& eng = d.eng;
    eng.cancel(d.panels.tally);
    eng.cancel(d.panels.countUp);
    if (d.panelsExtra) {
        eng.cancel(d.panelsExtra->share1);
        eng.cancel(d.panelsExtra->share2);
        eng.cancel(d.panelsExtra->riseRemove);
    }
    d.weather.stop();
    // The advert timer is left to run: the interstitial follows the report into the shop.
}

// ---- the mid-day share ---------------------------------------------------------------------

void birdShare(DayScene& d) {
    PanelsExtra& x = extra(d);
    if (d.tally.score <= 0 || !d.tower.bird || x.sharing) return;
    // Refused under a card or a panel and after the end; a paused day or the celebration may share.
    if (d.ended || d.tutorialmode || d.card || d.panelOpen()) return;
    x.sharing = true;
    Engine& eng = d.eng;
    const std::string shot = d.g.svc.files->path(Folder::Temporary, "screenshot.png");
    // The capture comes first, so that neither the pause picture nor the sheet is on it.
    x.share1 = eng.timer(100, [&d, shot]() {
        d.eng.capture(shot);
        d.gamePaused = true;
        pauseAll(d);
        extra(d).share2 = d.eng.timer(100, [&d, shot]() {
            const std::string prefix =
                sharePrefix(d.floodActive, d.kaijuActive, d.visitors.fugitive().active, d.sky.ship().active);
            d.g.svc.share->share(shareMessage(d.tally.score, prefix), shot, [&d](bool sent) {
                PanelsExtra& x = extra(d);
                x.sharing = false;
                if (!sent) {
                    d.gamePaused = false;
                    resumeAll(d);
                    return;
                }
                d.playSfx("sfx_earnXP");
                const int reward = addShareReward(d, ShareKind::MidDay);
                Sprite* bird = d.tower.bird;
                d.tower.bird = nullptr;
                if (bird) {
                    bird->onTouch = nullptr;
                    Text* rise = d.eng.newText(d.layers[Layer::Bird], "+" + std::to_string(reward),
                                               d.g.run.fontName2, 22);
                    rise->x = bird->x;
                    rise->y = bird->y - bird->height();
                    Tween up;
                    up.y = rise->y - 50;
                    up.time = 500;
                    up.onComplete = [](Node& n) { n.remove(); };
                    d.eng.to(*rise, up);
                }
                d.gamePaused = false;
                resumeAll(d);
                if (bird) {
                    bird->setSequence("fly");
                    bird->play();
                    Tween fly;
                    fly.x = -60;
                    fly.y = (d.tower.towertop ? d.tower.towertop->y : bird->y) - 200;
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
        p.challengeHeading = "CHALLENGE " + std::to_string(c.num) + " of 60";
        p.challengeLines = {c.str1};
        if (c.lines >= 2) p.challengeLines.push_back(c.str2);
        if (c.showProgress) p.progress = std::to_string(c.ctr) + "/" + std::to_string(c.limit) + " complete";
    } else {
        p.challengeLines = {"All challenges complete."};
    }

    // The lower box: a newsflash for a new floor or a meetup, else Benno's tip.
    const bool news = !in.bonusDay && (in.eventStatus == 1 || in.eventStatus == 3);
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
    const int t = in.tipDraw < 1 ? 1 : in.tipDraw > 11 ? 11 : in.tipDraw;
    p.icon = "icon_bennostip";
    p.line1 = kTips[t - 1][0];
    p.line2 = kTips[t - 1][1];
    if (in.numDays == 2)
        p.line1 = "Earn Mippo Yens to", p.line2 = "purchase upgrades!";
    else if (in.numDays == 3)
        p.line1 = "Roses are red, VIPs", p.line2 = "are pink.";
    else if (in.numDays == 7)
        p.line1 = "Helicopters carry", p.line2 = "multiple VIPs.";
    if (in.floodDay) p.line1 = "Warning: Expect", p.line2 = "heavy flood today!", p.icon = "icon_flood";
    if (in.kaijuDay) p.line1 = "Warning: Kaiju", p.line2 = "Monster sighted!", p.icon = "icon_kaiju";
    // The themed bonus days, by theme 1..3.
    static const char* const kThemed[3][2] = {{"Help the monsters do", "their shopping!"},
                                              {"Help the elves and", "Santa deliver gifts!"},
                                              {"Best bargains in", "the Universe!"}};
    if (in.bonusDay && in.dayTheme >= 1 && in.dayTheme <= 3)
        p.line1 = kThemed[in.dayTheme - 1][0], p.line2 = kThemed[in.dayTheme - 1][1];
    return p;
}

ReportBand reportBand(double roundedRating, bool bonusDay) {
    if (bonusDay) return kBandBonus;
    const Band b = ratingBand(roundedRating);
    return b == Band::Low ? kBandLow : b == Band::Middle ? kBandMiddle : kBandHigh;
}

std::string bandFace(ReportBand band) {
    return band == kBandLow      ? "art/benno_sad.png"
           : band == kBandMiddle ? "art/benno_smile.png"
                                 : "art/benno_happy.png";
}

const std::vector<std::string>& bandMessages(ReportBand band) {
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
    if (bonusDay || amazonBuild) return false;
    rec.roundCtr += 1;
    if (rec.roundCtr < 2) return false;
    rec.roundCtr = 0;
    return true;
}

std::string shareMessage(int score, const std::string& prefix) {
    return prefix + "Earned " + std::to_string(score) + " Mippo Yens on #Hoistling today! " + kStoreLink;
}

std::string sharePrefix(bool flooded, bool kaiju, bool fugitive, bool alienShip) {
    if (alienShip) return "Alien VIPs! ";
    if (fugitive) return "Thief spotted! ";
    if (kaiju) return "Kaiju in da house! ";
    if (flooded) return "It's flooded! ";
    return "";
}

void closeNormalDay(ProgressRecord& rec, Settings& settings, const std::function<void()>& allArmed) {
    rec.numDays += 1;
    if (allBoostersArmed(rec) && allArmed) allArmed();
    spendBoosters(rec);
    unlockNextBooster(rec, settings);
    rec.boughtAlready.newfloor = 0;
    rec.boughtAlready.lobby = 0;
    rec.boughtAlready.store = 0;
    rec.boughtAlready.ad = 0;
    writeEndOfDay(rec, settings, false);
}

void closeBonusDay(ProgressRecord& rec, Settings& settings, const std::array<int, 5>& setAside) {
    restoreBoostersAfterBonusDay(rec, setAside);
    writeEndOfDay(rec, settings, true);
}

} // namespace hl
