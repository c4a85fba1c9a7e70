#include "day/layers.h"

#include "day/day_scene.h"

#include <initializer_list>
#include <vector>

namespace hl {

void restack(DayScene& d) {
    auto up = [](Node* n) {
        if (n && !n->removed() && n->parent()) n->toFront();
    };
    auto upAll = [&](std::initializer_list<Node*> nodes) {
        for (Node* n : nodes)
            up(n);
    };
    auto upMarkers = [&](std::vector<ListMarker>& list) {
        for (auto& m : list)
            upAll({m.image, m.label, m.cue});
    };
    upAll({d.scenery.city, d.sky.kaiju().image, d.scenery.ground, d.scenery.bit1, d.scenery.bit2});
    for (size_t f = 1; f < d.tower.floors.size() || f < d.lift.shaftWalls_.size(); ++f) {
        if (f < d.tower.floors.size()) up(d.tower.floors[f]);
        if (f < d.lift.shaftWalls_.size()) up(d.lift.shaftWalls_[f]);
        if (f < d.lift.shaftChips_.size()) up(d.lift.shaftChips_[f]);
        if (f < d.lift.shaftLabels_.size()) up(d.lift.shaftLabels_[f]);
    }
    for (Node* n : d.mood.roomLayers())
        up(n);
    // The bands span the whole width: the water must stand in front of them to be seen at all.
    upAll({d.scenery.flood, d.tower.towertop, d.tower.bboard});
    for (size_t i = 1; i < d.tower.bboardads.size(); ++i)
        up(d.tower.bboardads[i]);
    if (d.adCtr >= 1 && d.adCtr < static_cast<int>(d.tower.bboardads.size())) up(d.tower.bboardads[d.adCtr]);
    upAll({d.tower.grid, d.tower.crane, d.visitors.fugitive().text, d.tower.bird, d.weather.stormclouds(),
           d.sky.flyer().image, d.sky.ship().alienmask, d.sky.ship().beam, d.sky.ship().image});
    upMarkers(d.lift.liftList_);
    upAll({d.scenery.statbar, d.goodBar, d.goodText, d.badBar, d.badText, d.scenery.scoreText,
           d.scenery.clockText});
    for (int f = static_cast<int>(d.riders.queues_.size()) - 1; f >= 1; --f)
        for (auto& r : d.riders.queues_[f])
            upAll({r.figure, r.balloon, r.destfloor});
    for (size_t f = 1; f < d.riders.walkers_.size(); ++f)
        for (auto& w : d.riders.walkers_[f])
            up(w.figure);
    d.cues.sync();
    upMarkers(d.lift.requestList_);
    upAll({d.lift.cableTop_, d.lift.cableBottom_, d.lift.image_, d.lift.benno_, d.lift.emoji_,
           d.riders.walker_.figure, d.floatText});
    if (d.makeitRain || d.precipitation == 3) up(d.weather.group());
    upAll({d.challenges.celebration().ccText, d.card, d.panels.pausePicture, d.panels.group});
}

} // namespace hl
