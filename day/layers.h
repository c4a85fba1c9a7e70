// The day's draw order: one group per layer, made once when the scene is built, bottom to top.
// Every node the day shows is made into its layer's group (or moved into it), so the order holds
// from the moment a node exists; inside a layer, the order is where a node is inserted.
#pragma once

#include "platform/core/engine.h"

#include <array>
#include <vector>

namespace hl {

enum class Layer {
    Backdrop,    // the sky's gradients, sun, moon and clouds, the mood's sky layers; what is never raised
    City,        // the city skyline
    Kaiju,       // the kaiju, in front of the city and behind the ground
    Ground,      // the ground and its two decorations
    Floors,      // one group per floor, basement first: the band, the shaft wall, the label plate, the label
    Rooms,       // the mood's rooms and door lights
    Tower,       // the flood, the roof, the billboard
    Adverts,     // the billboard's adverts, the current one on top
    Roof,        // the billboard's grid and the crane
    Catch,       // the fugitive's "gotcha" balloon
    Bird,        // the share bird
    StormClouds, // the storm's clouds
    Flyer,       // the sky flyer
    ShipMask,    // the sky darkening under the alien ship
    Beam,        // the beamed passenger
    Ship,        // the alien ship
    LiftList,    // the lift list's markers, top first
    StatusBar,   // the bar itself
    Bars,        // the good and bad counters' bars and counts
    Counters,    // the score and the clock
    Queues,      // one group per floor, top floor first: each queued rider, balloon and label
    Walkers,     // one group per floor, basement first: riders walking from the lift to their unit
    Cues,        // the shape cues' badges and faces
    Requests,    // the request list's markers
    Lift,        // the cables, the car and Benno
    Emoji,       // the relative's balloon
    Walker,      // the rider walking in
    FloatText,   // the rising "+%i"
    Weather,     // the rain or snow
    Celebration, // the challenge banner
    Card,        // the tutorial card
    Effects,     // short-lived effects over the day: the tap ring, the calm veil
    Panels,      // the panels and the pause picture
    Count
};

class DayLayers {
  public:
    // Makes every layer in `view`, in order, with a group per floor for floors 1..numFloors.
    void build(Engine& eng, Group& view, int numFloors);
    Group& operator[](Layer l) const { return *groups_[static_cast<size_t>(l)]; }
    // Floor f's groups in the per-floor layers (1 basement .. numFloors).
    Group& floor(int f) const { return *floors_[static_cast<size_t>(f)]; }
    Group& queue(int f) const { return *queues_[static_cast<size_t>(f)]; }
    Group& walkers(int f) const { return *walkers_[static_cast<size_t>(f)]; }
    // Puts n among the nodes that are no longer raised, over those already there.
    void sink(Node& n) const { (*this)[Layer::Backdrop].insert(&n); }

  private:
    std::array<Ref<Group>, static_cast<size_t>(Layer::Count)> groups_{};
    std::vector<Ref<Group>> floors_, queues_, walkers_; // [floor]
};

} // namespace hl
