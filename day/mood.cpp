#include "day/mood.h"

#include "day/scenery.h"

#include <algorithm>

namespace hl {

namespace {

constexpr int kFadeMs = 2000; // as the sky's own stages fade

} // namespace

MoodTargets moodTargets(int skyStage, bool storm, bool snow) {
    MoodTargets t;
    // Dusk half way, night in full; the rooms never go so dark that a rider cannot be told apart.
    const float night = skyStage >= 5 ? 1.f : skyStage == 4 ? 0.5f : 0.f;
    t.night = night;
    t.rooms = 0.5f * night + (storm ? 0.12f : 0.f);
    t.windows = 0.55f * night;
    t.gloom = storm ? 0.45f : snow ? 0.15f : 0.f;
    // The afternoon's flat orange gets a blue top, as where the day's stages meet.
    t.soften = skyStage == 3 && !storm ? 0.55f : 0.f;
    return t;
}

void Mood::fadeTo(Node* n, float alpha) {
    if (!n) return;
    eng_.cancelTransitions(*n);
    Tween t;
    t.alpha = alpha;
    t.time = kFadeMs;
    eng_.to(*n, t);
}

// The clouds take the night's blue: white by day, half way at dusk.
void Mood::tintClouds(float night) {
    scenery_.tintClouds({1 - 0.55f * night, 1 - 0.5f * night, 1 - 0.35f * night, 1});
}

MoodTargets Mood::targets(int skyStage, bool raining) const {
    const bool snow = facts_.precipitation == 3;
    return moodTargets(skyStage, raining && !snow, snow);
}

void Mood::build(int skyStage, bool raining) {
    const DayFacts& d = facts_;
    Engine& eng = eng_;
    // Over the sky (its gradients, sun, moon and clouds), under everything else.
    gloom_ = eng.newRect(layers_[Layer::Backdrop], d.W, d.H);
    anchor::TopLeft(*gloom_);
    gloom_->fill = rgb(34, 40, 56);
    soften_ = eng.newRect(layers_[Layer::Backdrop], d.W, d.H);
    anchor::TopLeft(*soften_);
    soften_->setGradient(rgb(72, 117, 255), rgb(254, 211, 113, 0));
    // Over the rooms: the whole stack of bands, and a warm light in each unit's doorway.
    const int n = tower_.height();
    const float h = tower_.floorht();
    if (n >= 1) {
        const float top = tower_.floorY(n) - h / 2, bottom = tower_.floorY(1) + h / 2;
        rooms_ = eng.newRect(layers_[Layer::Rooms], tower_.floorW(), bottom - top);
        rooms_->x = d.W / 2;
        rooms_->y = (top + bottom) / 2;
        rooms_->fill = rgb(16, 24, 64);
        for (int f = 1; f <= n; ++f) {
            // A unit's glass door stands under its sign in the band's last 80 points; the car park
            // has none.
            if (f < static_cast<int>(d.floorTable.size()) && d.floorTable[f].type == 0) continue;
            RectShape* w = eng.newRect(layers_[Layer::Rooms], 30, h / 2 + 2);
            w->x = d.W / 2 + tower_.floorW() / 2 - 43;
            w->y = tower_.floorY(f) + h / 4 - 1;
            w->fill = rgb(255, 214, 120);
            w->cornerRadius = 3;
            windows_.push_back(w);
        }
    }
    for (Node* node : std::vector<Node*>{gloom_, soften_, rooms_})
        if (node) node->alpha = 0;
    for (RectShape* w : windows_)
        w->alpha = 0;
    // Straight to the start's look, without a fade.
    const MoodTargets t = targets(skyStage, raining);
    gloom_->alpha = t.gloom;
    soften_->alpha = t.soften;
    if (rooms_) rooms_->alpha = t.rooms;
    for (RectShape* w : windows_)
        w->alpha = t.windows;
    tintClouds(t.night);
    shown_ = t;
}

void Mood::update(int skyStage, bool raining) {
    if (!gloom_) return; // not built yet
    const MoodTargets t = targets(skyStage, raining);
    if (t.gloom != shown_.gloom) fadeTo(gloom_, t.gloom);
    if (t.soften != shown_.soften) fadeTo(soften_, t.soften);
    if (t.rooms != shown_.rooms) fadeTo(rooms_, t.rooms);
    if (t.windows != shown_.windows)
        for (RectShape* w : windows_)
            fadeTo(w, t.windows);
    if (t.night != shown_.night) tintClouds(t.night);
    shown_ = t;
}

std::vector<Node*> Mood::roomLayers() const {
    std::vector<Node*> v;
    if (rooms_) v.push_back(rooms_);
    for (RectShape* w : windows_)
        v.push_back(w);
    return v;
}

} // namespace hl
