#include "day/rain.h"

#include <cmath>

namespace hl {

namespace {
constexpr const char* kDropName = "rainDrop";
constexpr float kPi = 3.14159265358979f;
} // namespace

RainOptions stormRain(float floor) {
    return {.angle = 85, .speed = 1, .floor = floor, .length = 10, .width = 1, .alpha = 0.5f};
}

RainOptions snowRain(float floor) {
    return {.angle = 90, .speed = 0.5f, .floor = floor, .length = 3, .width = 3, .alpha = 0.75f};
}

Rain::~Rain() {
    stop();
}

void Rain::start(Engine& eng, Group& group, const RainOptions& opts, const RandomInt& rnd) {
    // A rain of the scene now running is stopped; one left by an earlier scene (or engine) went
    // with it, so its handler is only forgotten.
    if (eng_ == &eng && scene_ == eng.scene())
        stop();
    else
        forget();
    eng_ = &eng;
    scene_ = eng.scene();
    group_ = &group;
    const float h = eng.contentHeight();
    const float w = eng.contentWidth();
    const float rad = opts.angle * kPi / 180.f;
    const float dir = opts.toRight ? 1.f : -1.f;
    // cos(90 degrees) is not exactly 0 in floats; snow must fall straight down.
    float c = std::cos(rad);
    if (std::fabs(c) < 1e-6f) c = 0;
    rainFloor_ = h - opts.floor;
    dx_ = dir * opts.length * c * opts.speed;
    dy_ = opts.length * opts.speed;
    const Color col = rgb(opts.color, opts.color, opts.color);
    for (int i = 1; i <= opts.count; ++i) {
        const int r = rnd(1, static_cast<int>(h) + 100);
        const float x = 10.f * i - dir * w * c;
        const float y = -50.f - static_cast<float>(r);
        Line* l = eng.newLine(group, {{0, 0}, {dir * opts.length * c, opts.length}});
        l->x = x;
        l->y = y;
        l->name = kDropName;
        l->strokeWidth = opts.width;
        l->alpha = opts.alpha;
        l->color = col;
        drops_.push_back({l, x, y});
    }
    resume();
}

void Rain::step() {
    if (!group_ || group_->removed()) return;
    // Only the drops still in the group move; anything else the group holds is left alone.
    const auto& kids = group_->children();
    size_t at = 0;
    for (Drop& d : drops_) {
        bool present = at < kids.size() && kids[at] == d.line;
        for (size_t i = 0; !present && i < kids.size(); ++i)
            if (kids[i] == d.line) {
                present = true;
                at = i;
            }
        ++at;
        if (!present || d.line->name != kDropName) continue;
        if (d.line->y < rainFloor_) {
            d.line->x += dx_;
            d.line->y += dy_;
        } else {
            d.line->x = d.startX;
            d.line->y = d.startY;
        }
    }
}

void Rain::pause() {
    if (handler_ >= 0 && eng_) eng_->removeFrameListener(handler_);
    handler_ = -1;
}

void Rain::resume() {
    if (!eng_ || handler_ >= 0) return;
    handler_ = eng_->addFrameListener([this](double) { step(); });
}

void Rain::stop() {
    pause();
    forget();
}

void Rain::forget() {
    handler_ = -1;
    drops_.clear();
    group_ = nullptr;
    eng_ = nullptr;
    scene_ = nullptr;
}

} // namespace hl
