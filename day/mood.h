// The day's mood: layers over the sky and the rooms that follow the hour and the weather (a night
// tint with lit doorways, a storm's gloom, a softer afternoon). They only draw: they take no touch,
// change no rule and never draw from the shared random generator, so every rider comes as before.
#pragma once

#include "day/day_facts.h"
#include "day/layers.h"
#include "platform/core/engine.h"

#include <vector>

namespace hl {

class Scenery;
class Tower;

// What the layers aim at for a sky stage (0 dawn .. 5 night) and weather.
struct MoodTargets {
    float night = 0;   // 0 by day, 0.5 at dusk, 1 at night
    float rooms = 0;   // the night tint over the floor bands
    float windows = 0; // the lit doorways
    float gloom = 0;   // the storm's darkening of the sky
    float soften = 0;  // the blue that softens the flat afternoon sky
};
MoodTargets moodTargets(int skyStage, bool storm, bool snow);

// The mood layers of one day: made once the sky, the tower and the weather are built, then faded to
// the clock's and the weather's targets.
class Mood {
  public:
    Mood(Engine& eng, const DayLayers& layers, const DayFacts& facts, const Tower& tower, Scenery& scenery)
        : eng_(eng), layers_(layers), facts_(facts), tower_(tower), scenery_(scenery) {}
    Mood(const Mood&) = delete;
    Mood& operator=(const Mood&) = delete;

    // Makes the layers (after the sky, the tower and the weather are built), as they are at the sky
    // stage with the weather's `raining`.
    void build(int skyStage, bool raining);
    // Follows the sky stage and the weather; fades to new targets over the sky's own fade.
    void update(int skyStage, bool raining);
    // The layers that stand over the floor bands, in order.
    std::vector<Node*> roomLayers() const;

  private:
    MoodTargets targets(int skyStage, bool raining) const;
    void fadeTo(Node* n, float alpha);
    void tintClouds(float night);
    Engine& eng_;
    const DayLayers& layers_;
    const DayFacts& facts_;
    const Tower& tower_;
    Scenery& scenery_;
    Ref<RectShape> gloom_;
    Ref<RectShape> soften_;
    Ref<RectShape> rooms_;
    std::vector<Ref<RectShape>> windows_;
    MoodTargets shown_{-1, -1, -1, -1, -1};
};

} // namespace hl
