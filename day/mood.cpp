#include "day/mood.h"

#include "day/day_scene.h"

#include <algorithm>

namespace hl {

struct MoodExtra {
    RectShape* gloom = nullptr;
    RectShape* soften = nullptr;
    RectShape* rooms = nullptr;
    std::vector<RectShape*> windows;
    MoodTargets shown{-1, -1, -1, -1, -1};
};

namespace {

constexpr int kFadeMs = 2000; // as the sky's own stages fade

MoodExtra& extra(DayScene& d) {
    if (!d.moodExtra) d.moodExtra = std::make_shared<MoodExtra>();
    return *d.moodExtra;
}

void fadeTo(DayScene& d, Node* n, float alpha) {
    if (!n) return;
    d.eng.cancelTransitions(*n);
    Tween t;
    t.alpha = alpha;
    t.time = kFadeMs;
    d.eng.to(*n, t);
}

// The clouds take the night's blue: white by day, half way at dusk.
void tintClouds(DayScene& d, float night) {
    const Color c{1 - 0.55f * night, 1 - 0.5f * night, 1 - 0.35f * night, 1};
    for (Cloud& cl : d.scenery.clouds)
        if (cl.image) cl.image->setFillColor(c);
}

bool storming(const DayScene& d) {
    return d.makeitRain && d.precipitation != 3;
}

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

void buildMood(DayScene& d) {
    MoodExtra& x = extra(d);
    Engine& eng = d.eng;
    // Over the sky (its gradients, sun, moon and clouds), under everything else.
    x.gloom = eng.newRect(*d.view, d.W, d.H);
    anchor::TopLeft(*x.gloom);
    x.gloom->fill = rgb(34, 40, 56);
    x.soften = eng.newRect(*d.view, d.W, d.H);
    anchor::TopLeft(*x.soften);
    x.soften->setGradient(rgb(72, 117, 255), rgb(254, 211, 113, 0));
    // Over the rooms: the whole stack of bands, and a warm light in each unit's doorway.
    const int n = static_cast<int>(d.tower.floors.size()) - 1;
    const float h = d.tower.floorht;
    if (n >= 1) {
        const float top = floorY(d, n) - h / 2, bottom = floorY(d, 1) + h / 2;
        x.rooms = eng.newRect(*d.view, d.tower.floorW, bottom - top);
        x.rooms->x = d.W / 2;
        x.rooms->y = (top + bottom) / 2;
        x.rooms->fill = rgb(16, 24, 64);
        for (int f = 1; f <= n; ++f) {
            // A unit's glass door stands under its sign in the band's last 80 points; the car park
            // has none.
            if (f < static_cast<int>(d.floorTable.size()) && d.floorTable[f].type == 0) continue;
            RectShape* w = eng.newRect(*d.view, 30, h / 2 + 2);
            w->x = d.W / 2 + d.tower.floorW / 2 - 43;
            w->y = floorY(d, f) + h / 4 - 1;
            w->fill = rgb(255, 214, 120);
            w->cornerRadius = 3;
            x.windows.push_back(w);
        }
    }
    for (Node* node : std::vector<Node*>{x.gloom, x.soften, x.rooms})
        if (node) node->alpha = 0;
    for (RectShape* w : x.windows)
        w->alpha = 0;
    // Straight to the start's look, without a fade.
    const MoodTargets t = moodTargets(d.skyCtr, storming(d), d.precipitation == 3);
    x.gloom->alpha = t.gloom;
    x.soften->alpha = t.soften;
    if (x.rooms) x.rooms->alpha = t.rooms;
    for (RectShape* w : x.windows)
        w->alpha = t.windows;
    tintClouds(d, t.night);
    x.shown = t;
}

void updateMood(DayScene& d) {
    if (!d.moodExtra) return;
    MoodExtra& x = *d.moodExtra;
    const MoodTargets t = moodTargets(d.skyCtr, storming(d), d.precipitation == 3);
    if (t.gloom != x.shown.gloom) fadeTo(d, x.gloom, t.gloom);
    if (t.soften != x.shown.soften) fadeTo(d, x.soften, t.soften);
    if (t.rooms != x.shown.rooms) fadeTo(d, x.rooms, t.rooms);
    if (t.windows != x.shown.windows)
        for (RectShape* w : x.windows)
            fadeTo(d, w, t.windows);
    if (t.night != x.shown.night) tintClouds(d, t.night);
    x.shown = t;
}

std::vector<Node*> moodRoomLayers(const DayScene& d) {
    std::vector<Node*> v;
    if (!d.moodExtra) return v;
    if (d.moodExtra->rooms) v.push_back(d.moodExtra->rooms);
    for (RectShape* w : d.moodExtra->windows)
        v.push_back(w);
    return v;
}

} // namespace hl
