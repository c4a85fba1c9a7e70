/*
 * Puts the score, clock and counters along the top of the screen and keeps them current. build
 * makes the bar, the score and the clock; before it has run, calls to update those texts do
 * nothing. The counters and the rising fare are made on demand and do not need build. The time and
 * the pause notice share one text, so the later call wins.
 */
#include "day/status_bar.h"

#include "day/day_facts.h"
#include "day/layers.h"
#include "day/scoring.h"
#include "game/game.h"
#include "model/clock_face.h"
#include "platform/core/widgets.h"

namespace hl {

void StatusBar::build(int score) {
    Engine& eng = eng_;
    // The score on the left, the clock on the right.
    Image* bar = eng.newImageRectNoDimensions(layers_[Layer::StatusBar], "art/statbar.png");
    anchor::TopCenter(*bar);
    bar->x = facts_.W / 2;
    bar->y = 0;
    bar->name = "statbar";
    ControlDef pause;
    pause.onRelease = [this] { released_(); };
    makeControl(*bar, std::move(pause));
    bar_ = bar;
    const float barMid = bar->height() / 2;
    score_ = eng.newText(layers_[Layer::Counters], std::to_string(score), run_.fontName, 22);
    anchor::CenterLeft(*score_);
    score_->x = 30;
    score_->y = barMid + 1;
    clock_ = eng.newText(layers_[Layer::Counters], "7:00AM", run_.fontName, 22);
    anchor::CenterRight(*clock_);
    clock_->x = facts_.W - 27; // clear of the clock icon at the bar's right end
    clock_->y = barMid + 1;
}

void StatusBar::showCounters(const DayTally& tally) {
    // Beside the clock and the score, at the middle of the status bar.
    constexpr float left = 132, top = 4, h = 10;
    Group& layer = layers_[Layer::Bars];
    // Position and colour are set only when a shape is made; later calls change just its length,
    // its count and the count's x. A length of 20 puts the count at 132 + 20 + 1 = 153.
    auto counter = [&](Ref<RectShape>& rect, Ref<Text>& text, int len, int count, float y, Color c) {
        if (!rect) {
            rect = eng_.newRect(layer, 0, h);
            anchor::TopLeft(*rect);
            rect->x = left;
            rect->y = y;
            rect->fill = c;
        }
        rect->setSize(static_cast<float>(len), h);
        // At length 0 the bar is hidden, but its count still shows at x 133.
        rect->visible = len > 0;
        if (!text) {
            text = eng_.newText(layer, "0", run_.fontName, 10);
            anchor::CenterLeft(*text);
            text->color = {1, 1, 1, 1};
            text->y = y + h / 2;
        }
        text->setText(std::to_string(count));
        text->x = left + len + 1;
    };
    counter(goodBar_, goodText_, tally.graphglength, tally.graphgood, top, rgb(82, 183, 136));
    counter(badBar_, badText_, tally.graphblength, tally.graphbad, top + h + 1, rgb(230, 57, 70));
}

void StatusBar::showScore(int score) {
    if (score_) score_->setText(std::to_string(score));
}

void StatusBar::showClock(int minute) {
    if (!clock_) return;
    clock_->setText(clockText(minute));
    // Undoes the yellow that showPaused leaves on the same text.
    clock_->color = {1, 1, 1, 1};
}

void StatusBar::showPaused() {
    if (!clock_) return;
    clock_->setText("PAUSED");
    clock_->color = rgb(0xFF, 0xE0, 0x3C);
}

void StatusBar::riseFare(int total, float x, float y) {
    // A fare asked for while another is still rising is dropped, not queued.
    if (fare_) return;
    Text* t = eng_.newText(layers_[Layer::FloatText], "+" + std::to_string(total), run_.fontName2, 22);
    // Money green: white is lost on the pale floor bands and their signs.
    t->color = rgb(0x2E, 0x9E, 0x5B);
    t->x = x;
    t->y = y;
    fare_ = t;
    Tween tw;
    tw.y = y - 50;
    tw.time = 500;
    tw.onComplete = [this](Node& n) {
        // Clearing the reference lets the next fare rise.
        if (fare_ == &n) fare_ = nullptr;
        n.remove();
    };
    eng_.to(*t, tw);
}

float StatusBar::height() const {
    // Also covers a call before build, when there is no bar yet.
    return bar_ && bar_->height() > 0 ? bar_->height() : 30;
}

} // namespace hl
