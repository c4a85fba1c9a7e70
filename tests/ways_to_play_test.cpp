// The player's own ways to play: shape cues beside the colour cues, calmer motion, and how both are
// remembered. The colour-vision check measures the busy day's shot as a player with each of the
// three kinds of colour blindness would see it.
#include "day/cues.h"
#include "day/day_scene.h"
#include "day/lift.h"
#include "day/scoring.h"
#include "day/sky_visitors.h"
#include "game/preferences.h"
#include "platform/sdl/texture.h"
#include "support/game_fixture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cmath>
#include <cstdio>

namespace hl {
namespace {

using nlohmann::json;

// Whether an image shows the art file `art` ("art/x.png"), at either resolution.
bool shows(const Node* n, const std::string& art) {
    if (n->kind() != NodeKind::Image) return false;
    const auto& tex = static_cast<const Image*>(n)->texture;
    if (!tex) return false;
    const std::string base = art.substr(0, art.size() - 4);
    return tex->path == art || tex->path == base + "_2x.png";
}

struct WaysToPlay : test::GameHarness {
    DayScene* d = nullptr;

    void startDay(int numDays, bool arrivals) {
        startApp();
        for (const char* k : test::kEveryLesson)
            app->set(k, 1);
        app->set("numDays", numDays);
        app->set("valCapacity", 5);
        app->gotoScene("game");
        d = dynamic_cast<DayScene*>(app->engine().scene());
        ASSERT_NE(d, nullptr);
        if (!arrivals) command("arrivals", {"off"});
        tap("button_play");
    }

    // Five passengers, one of each meaning the markers give: plain, impatient, fed up, relative, case.
    void boardOneOfEachMeaning() {
        // The lift waits a floor up while the riders queue on the ground floor, each as long as its
        // meaning needs (a game minute every 100 ms): fed up after 2T, impatient after T.
        const int T = d->tuning.T;
        ASSERT_EQ(d->lift.floorTapped(3), TapResult::Moved);
        spawn(2, 1, 23);
        wait(100 * T);
        spawn(2, 4, 22);
        wait(100 * (T + 1));
        spawn(2, 3, 21);
        spawn(2, 3, 3);
        spawn(2, 4, 5);
        ASSERT_EQ(d->lift.floorTapped(2), TapResult::Moved);
        wait(3000);
        ASSERT_EQ(d->lift.passengers().size(), 5u);
        for (const Rider& p : d->lift.passengers()) {
            const bool waitedRight = p.type == 21   ? p.patience <= T
                                     : p.type == 22 ? p.patience > T && p.patience <= 2 * T
                                     : p.type == 23 ? p.patience > 2 * T
                                                    : true;
            ASSERT_TRUE(waitedRight) << "kind " << p.type << " waited " << p.patience;
        }
    }

    std::vector<std::string> markerCues() {
        std::vector<std::string> out;
        for (const ListMarker& m : d->lift.liftList())
            out.push_back(m.cue && !m.cue->removed() ? m.cueArt : "");
        return out;
    }

    int shownImages(const std::string& art) {
        int n = 0;
        std::vector<Node*> stack{d->view};
        while (!stack.empty()) {
            Node* x = stack.back();
            stack.pop_back();
            if (!x->visible) continue;
            if (x->kind() == NodeKind::Group)
                for (Node* c : static_cast<Group*>(x)->children())
                    stack.push_back(c);
            else if (shows(x, art))
                ++n;
        }
        return n;
    }
};

TEST_F(WaysToPlay, ShapeCuesMarkEveryColourMeaningAndFollowTheChoiceAtOnce) {
    opts.shapeCues = true;
    startDay(5, false);
    boardOneOfEachMeaning();
    // The markers in list order, matched with the meaning each passenger has.
    for (size_t i = 0; i < d->lift.passengers().size(); ++i)
        EXPECT_EQ(markerCues()[i], markerCueArt(*d, d->lift.passengers()[i])) << i;
    std::vector<std::string> kinds = markerCues();
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<std::string>{"", "art/cue_angry.png", "art/cue_case.png",
                                               "art/cue_impatient.png", "art/cue_relative.png"}));
    EXPECT_EQ(shownImages("art/cue_happy.png"), 1);
    EXPECT_EQ(shownImages("art/cue_sad.png"), 1);

    // Queued riders: a badge on each impatient one, none on the patient. The full lift stays at the
    // ground floor meanwhile, its passengers' markers growing impatient as they wait too.
    auto impatientMarkers = [&] {
        const auto cues = markerCues();
        return static_cast<int>(std::count(cues.begin(), cues.end(), "art/cue_impatient.png"));
    };
    spawn(3, 2, 24);
    wait(100 * (d->tuning.T + 2));
    spawn(3, 2, 25);
    wait(100);
    ASSERT_GT(d->riders.queue(3)[0].patience, d->tuning.T);
    ASSERT_LE(d->riders.queue(3)[1].patience, d->tuning.T);
    EXPECT_EQ(shownImages("art/cue_impatient.png"), impatientMarkers() + 1) << "one badge";
    wait(100 * (d->tuning.T + 2));
    ASSERT_GT(d->riders.queue(3)[1].patience, d->tuning.T);
    EXPECT_EQ(shownImages("art/cue_impatient.png"), impatientMarkers() + 2);

    // Switched off: every symbol goes at once, also while the day is paused; and back.
    d->pause.setPaused(true);
    toggleShapeCues(app->game());
    for (const std::string& c : markerCues())
        EXPECT_EQ(c, "");
    for (const char* art :
         {"art/cue_impatient.png", "art/cue_happy.png", "art/cue_sad.png", "art/cue_relative.png"})
        EXPECT_EQ(shownImages(art), 0) << art;
    toggleShapeCues(app->game());
    EXPECT_EQ(shownImages("art/cue_impatient.png"), impatientMarkers() + 2);
    EXPECT_EQ(shownImages("art/cue_happy.png"), 1);
}

// A queue on the floor below holds its balloons up over the riders above: an impatient rider's
// badge must leave every balloon's floor readable, in its queue place and the ones beside it.
TEST_F(WaysToPlay, ImpatienceBadgesLeaveTheBalloonsBelowReadable) {
    opts.shapeCues = true;
    startDay(5, false);
    for (int place = 0; place < 3; ++place) {
        spawn(4, 2, 24);
        spawn(3, 1, 25);
    }
    // They wait until every one of them is impatient.
    wait(100 * (d->tuning.T + 2));
    for (int f : {3, 4})
        for (const Rider& r : d->riders.queue(f))
            ASSERT_GT(r.patience, d->tuning.T);
    const json layout = state()["layout"];
    std::vector<json> badges, glyphs;
    for (const json& im : layout["images"])
        if (im["image"] == "art/cue_impatient.png" && im["x"].get<float>() < 200) badges.push_back(im);
    for (const json& t : layout["texts"])
        if ((t["text"] == "G" || t["text"] == "B") && t["color"] == "#000000") glyphs.push_back(t);
    ASSERT_EQ(badges.size(), 6u);
    ASSERT_EQ(glyphs.size(), 6u);
    for (const json& b : badges)
        for (const json& t : glyphs) {
            const float bx = b["x"], by = b["y"], bw = b["w"], bh = b["h"];
            const float tx = t["x"], ty = t["y"], tw = t["w"], th = t["h"];
            const bool overlap = bx < tx + tw && tx < bx + bw && by < ty + th && ty < by + bh;
            EXPECT_FALSE(overlap) << "badge " << b.dump() << " covers " << t.dump();
        }
}

TEST_F(WaysToPlay, TodaysGameDrawsNoCueAndWritesNoKey) {
    startDay(5, false);
    boardOneOfEachMeaning();
    for (const std::string& c : markerCues())
        EXPECT_EQ(c, "");
    EXPECT_EQ(shownImages("art/cue_happy.png"), 0);
    json store = state()["store"];
    EXPECT_FALSE(store.contains(kCuesKey));
    EXPECT_FALSE(store.contains(kReduceMotionKey));
}

TEST_F(WaysToPlay, ChoicesAreRememberedKeptByANewGameAndLeaveTheRandomSequenceAlone) {
    // A start-up that remembers the command line's choices draws the same numbers as one that
    // has nothing to remember.
    startApp();
    std::mt19937 plain = app->game().run.rng;
    app->deleteSave();
    opts.shapeCues = true;
    opts.reduceMotion = true;
    startApp();
    EXPECT_TRUE(app->game().run.rng == plain);
    EXPECT_EQ(state()["saved"][kCuesKey], "shapes");
    EXPECT_EQ(state()["saved"][kReduceMotionKey], 1);

    // Without the options the next run plays as stored; the key's toggle is remembered too.
    opts.shapeCues.reset();
    opts.reduceMotion.reset();
    startApp();
    EXPECT_TRUE(app->game().run.prefs.shapeCues);
    EXPECT_TRUE(app->game().run.prefs.reduceMotion);
    toggleReduceMotion(app->game());
    EXPECT_EQ(state()["saved"][kReduceMotionKey], 0);

    // A new game deletes the save but keeps them, as it keeps the sound choice.
    newGame(app->game());
    json saved = state()["saved"];
    EXPECT_EQ(saved[kCuesKey], "shapes");
    EXPECT_EQ(saved[kReduceMotionKey], 0);
    EXPECT_FALSE(saved.contains("numDays"));

    // A command line option says what it wants; an unknown value is refused.
    const char* bad[] = {"hoistling", "--cues", "stripes"};
    int rc = 0;
    EXPECT_FALSE(parseOptions(3, const_cast<char**>(bad), &rc));
    EXPECT_EQ(rc, 2);
}

// ---- calmer motion ---------------------------------------------------------------------------

struct KaijuRun {
    json day, progress;
    std::mt19937 rng;
    bool viewMoved = false;
    double veilPeak = 0;
};

KaijuRun playKaijuDay(bool reduceMotion) {
    test::TempDir tmp;
    GameOptions o = test::makeHeadlessOptions(tmp.path, 7);
    if (reduceMotion) o.reduceMotion = true;
    KaijuRun out;
    {
        App app(o);
        app.start();
        for (const char* k : test::kEveryLesson)
            app.set(k, 1);
        app.set("numDays", 11); // the first kaiju day
        app.set("tutorials.firstKaiju", 0);
        app.gotoScene("game");
        EXPECT_TRUE(test::tapTouchable(app.engine(), "button_play"));
        auto* d = dynamic_cast<DayScene*>(app.engine().scene());
        // A steady player: the lift visits every floor in turn while riders come and go.
        for (int i = 0; i < 400 && d == dynamic_cast<DayScene*>(app.engine().scene()); ++i) {
            if (i % 10 == 0) test::tapTouchable(app.engine(), "floor." + std::to_string(1 + (i / 10) % 4));
            app.wait(250);
            if (d->view->x != 0 || d->view->y != 0) out.viewMoved = true;
            for (Node* n : test::drawOrder(*d->view))
                if (n->kind() == NodeKind::Rect && n->alpha > 0.05f && n->alpha < 0.3f)
                    out.veilPeak = std::max(out.veilPeak, double(n->alpha));
        }
        json s = app.state();
        out.day = s["day"];
        out.progress = s["progress"];
        out.rng = app.game().run.rng;
    }
    return out;
}

TEST(CalmerMotion, AKaijuDayGoesTheSameWithoutTheShakes) {
    KaijuRun full = playKaijuDay(false), calm = playKaijuDay(true);
    ASSERT_TRUE(full.day.is_object());
    EXPECT_TRUE(full.viewMoved) << "the kaiju shook the day";
    EXPECT_FALSE(calm.viewMoved) << "calmer motion moves nothing";
    EXPECT_GT(calm.veilPeak, 0.1) << "the shake's dimming shows instead";
    EXPECT_GT(full.day["score"].get<int>(), 0) << "a day that was played";
    EXPECT_GT(full.day["clock"].get<int>(), 17 * 60) << "past the kaiju and closing time";
    EXPECT_EQ(full.day, calm.day);
    EXPECT_EQ(full.progress, calm.progress);
    EXPECT_TRUE(full.rng == calm.rng) << "the same random draws";
}

TEST_F(WaysToPlay, CalmerIntroFadesStraightPanelsInTheSameTime) {
    std::vector<double> fullTimes, calmTimes;
    for (bool calm : {false, true}) {
        opts.reduceMotion = calm;
        startApp();
        ASSERT_EQ(state()["scene"], "intro");
        float maxTilt = 0, maxScale = 1;
        double t = 0;
        std::vector<double>& times = calm ? calmTimes : fullTimes;
        int panel = 0;
        while (state()["scene"] == "intro" && t < 20000) {
            wait(50);
            t += 50;
            json intro = state()["intro"];
            if (!intro.is_object()) break;
            int now = intro["panel"];
            if (now != panel) times.push_back(t), panel = now;
            for (Node* n : app->engine().scene()->view->children()) {
                maxTilt = std::max(maxTilt, std::abs(n->rotation));
                maxScale = std::max(maxScale, n->xScale);
            }
        }
        times.push_back(t);
        if (calm) {
            EXPECT_EQ(maxTilt, 0);
            EXPECT_EQ(maxScale, 1);
        } else {
            EXPECT_GE(maxTilt, 5);
            EXPECT_GT(maxScale, 4);
        }
    }
    EXPECT_EQ(fullTimes, calmTimes) << "timings stay";
}

TEST_F(WaysToPlay, CalmerTitleSignFadesOncePerBurstAndRestsWhereItWould) {
    for (bool calm : {false, true}) {
        opts.reduceMotion = calm;
        startApp();
        app->set("numDays", 3);
        app->gotoScene("title");
        std::vector<Node*> signs;
        for (Node* n : app->engine().scene()->view->children())
            if (shows(n, "art/bg_billboard1.png") || shows(n, "art/bg_billboard2.png")) signs.push_back(n);
        ASSERT_EQ(signs.size(), 2u);
        int swaps = 0;
        bool was = signs[0]->visible && signs[0]->alpha > 0.5f;
        for (int i = 0; i < 51; ++i) {
            wait(100);
            bool is = signs[0]->visible && signs[0]->alpha > 0.5f;
            swaps += is != was;
            was = is;
        }
        EXPECT_EQ(swaps, calm ? 1 : 19);
        EXPECT_FALSE(signs[0]->visible && signs[0]->alpha > 0.5f) << "rests on the other image";
    }
}

// ---- colour-vision check -------------------------------------------------------------------

// Machado, Oliveira and Fernandes (2009), full severity, on linear RGB.
using Mat = std::array<std::array<double, 3>, 3>;
const std::pair<const char*, Mat> kVision[] = {
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

double toLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// sRGB bytes seen through m, as CIE L*a*b* (D65).
std::array<double, 3> seenLab(const uint8_t* px, const Mat& m) {
    double lin[3] = {toLinear(px[0] / 255.0), toLinear(px[1] / 255.0), toLinear(px[2] / 255.0)};
    double s[3];
    for (int i = 0; i < 3; ++i)
        s[i] = std::clamp(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2], 0.0, 1.0);
    double X = (0.4124 * s[0] + 0.3576 * s[1] + 0.1805 * s[2]) / 0.95047;
    double Y = 0.2126 * s[0] + 0.7152 * s[1] + 0.0722 * s[2];
    double Z = (0.0193 * s[0] + 0.1192 * s[1] + 0.9505 * s[2]) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return {116 * f(Y) - 16, 500 * (f(X) - f(Y)), 200 * (f(Y) - f(Z))};
}

// The mean CIE76 difference, pixel by pixel, of two equal boxes of the shot as seen through m.
double meanDifference(SDL_Surface* s, SDL_Rect a, SDL_Rect b, const Mat& m) {
    double sum = 0;
    const auto* px = static_cast<const uint8_t*>(s->pixels);
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            auto la = seenLab(px + (a.y + y) * s->pitch + (a.x + x) * 3, m);
            auto lb = seenLab(px + (b.y + y) * s->pitch + (b.x + x) * 3, m);
            sum += std::sqrt((la[0] - lb[0]) * (la[0] - lb[0]) + (la[1] - lb[1]) * (la[1] - lb[1]) +
                             (la[2] - lb[2]) * (la[2] - lb[2]));
        }
    return sum / (a.w * a.h);
}

// The worst pair of meanings, under the worst of the three simulations, of the busy day's shot.
double worstPair(WaysToPlay& t, const std::string& shotFile, std::string* which) {
    DayScene& d = *t.d;
    EXPECT_TRUE(t.app->shot(shotFile));
    SDL_Surface* raw = IMG_Load(shotFile.c_str());
    EXPECT_NE(raw, nullptr);
    if (!raw) return 0;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(raw);
    const float k = float(s->w) / d.W;
    // Each marker's pointed left end, where the symbol sits, and a slice of its body; the floor
    // label in its middle is left out. The two counters: face and the start of the bar.
    struct Box {
        std::string meaning;
        SDL_Rect r;
    };
    std::vector<Box> boxes;
    for (size_t i = 0; i < d.lift.liftList().size(); ++i) {
        Bounds b = d.lift.liftList()[i].image->contentBounds();
        std::string m = markerCueArt(d, d.lift.passengers()[i]);
        boxes.push_back({m.empty() ? "plain" : m,
                         {int((b.xMin - 8) * k), int(b.yMin * k), int(16 * k), int(b.height() * k)}});
    }
    for (const RectShape* bar : {d.status.goodBar(), d.status.badBar()})
        boxes.push_back({bar == d.status.goodBar() ? "satisfied" : "dissatisfied",
                         {int((bar->x - 14) * k), int((bar->y - 2) * k), int(16 * k), int(14 * k)}});
    double worst = 1e9;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            // Only pairs of the same family are told apart: markers with markers, counters with counters.
            bool counterI = boxes[i].meaning.find("satisfied") != std::string::npos;
            bool counterJ = boxes[j].meaning.find("satisfied") != std::string::npos;
            if (counterI != counterJ) continue;
            for (const auto& [name, m] : kVision) {
                double dE = meanDifference(s, boxes[i].r, boxes[j].r, m);
                if (dE < worst) {
                    worst = dE;
                    *which = boxes[i].meaning + " / " + boxes[j].meaning + " (" + name + ")";
                }
            }
        }
    SDL_FreeSurface(s);
    return worst;
}

TEST_F(WaysToPlay, BusyDayMeaningsStayApartUnderThreeKindsOfColourBlindness) {
    for (bool shapes : {false, true}) {
        opts.shapeCues = shapes;
        startDay(5, false);
        boardOneOfEachMeaning();
        for (int i = 0; i < 20; ++i) {
            d->scoring.count(true);
            d->scoring.count(false);
        }
        wait(100);
        std::string which;
        double worst = worstPair(*this, (dir / "busy.png").string(), &which);
        std::printf("colour-vision check, shape cues %s: worst pair %s, mean dE76 %.1f\n",
                    shapes ? "on" : "off", which.c_str(), worst);
        // dE76 about 2.3 is the least difference an eye notices; 20 is told apart at a glance.
        if (shapes) {
            EXPECT_GE(worst, 20) << which;
        }
    }
}

} // namespace
} // namespace hl
