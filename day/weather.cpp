#include "day/weather.h"

#include "platform/core/services.h"

namespace hl {

void Weather::makeGroup(Engine& eng, Group& view) {
    group_ = eng.newGroup(view);
}

void Weather::start(Engine& eng, Group& view, Audio* audio, int kind, float floor, const RandomInt& rnd) {
    if (kind <= 2) {
        if (audio) channel_ = audio->play("sfx_rain", -1, -1);
        auto sheet = eng.newImageSheet("art/bg_stormclouds.png", 320, 64, 8);
        clouds_ = eng.newSprite(view, sheet, {Sequence{"storm", 1, 8, {}, 1000, 0, false}});
        anchor::TopCenter(*clouds_);
        clouds_->x = eng.contentWidth() / 2;
        clouds_->y = 0;
        clouds_->alpha = 0.75f;
        clouds_->setSequence("storm");
        clouds_->play();
    }
    if (group_) rain_.start(eng, *group_, kind <= 2 ? stormRain(floor) : snowRain(floor), rnd);
}

void Weather::stormEnd(Engine& eng, Audio* audio) {
    raining_ = false;
    if (clouds_) {
        Tween up;
        up.y = -clouds_->height();
        up.time = 2000;
        eng.to(*clouds_, up);
    }
    rain_.pause();
    // A paused rain keeps its drops where they stopped; once the storm is over they would hang in
    // the sky for the rest of the day, so they fade out with the clouds.
    if (group_) {
        Tween fade;
        fade.alpha = 0;
        fade.time = 2000;
        eng.to(*group_, fade);
    }
    if (channel_ >= 0 && audio) audio->stop(channel_);
    channel_ = -1;
}

bool Weather::cloudsShowing() const {
    const Sprite* c = clouds_;
    return c && !c->removed() && c->visible && c->contentBounds().yMax > 0;
}

} // namespace hl
