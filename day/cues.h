// The day's shape cues: with the player's "shapes" choice, every meaning the day gives by colour
// alone also gets a shape. The lift list's markers show their kind as a symbol (a heart for a
// relative, a star for the police case, "!" impatient, "!!" fed up), an impatient queued rider
// wears a "!" badge, and the satisfaction counters get a happy and a sad face.
#pragma once

#include "day/day_events.h"
#include "day/day_facts.h"
#include "day/layers.h"
#include "game/game.h"
#include "platform/core/engine.h"

#include <string>
#include <vector>

namespace hl {

class Challenges;
class Riders;
class StatusBar;
struct ListMarker;
struct Rider;

// The symbol's art path for a passenger's marker, or "" for a plain one (the tint rule's cases).
std::string markerCueArt(const DayFacts& d, const Rider& p);

// The badges on the impatient queued riders and the faces at the counters of one day.
class Cues : public DayEvents {
  public:
    Cues(Engine& eng, const Game& g, const DayLayers& layers, const DayFacts& facts,
         const Challenges& challenges, const Riders& riders, const StatusBar& status)
        : eng_(eng), g_(g), layers_(layers), facts_(facts), challenges_(challenges), riders_(riders),
          status_(status) {}
    Cues(const Cues&) = delete;
    Cues& operator=(const Cues&) = delete;

    // Puts the symbol on a lift-list marker, or takes it off (cues off, or a plain marker).
    void markerCue(const Rider& p, ListMarker& m) const;

    // Badges and faces as the choice and the queues are now; called by the minute tick and
    // whenever the queues are redrawn.
    void sync();
    void minutePassed() override { sync(); }

  private:
    Image* cueImage(Group& layer, const std::string& art, float scale) const;
    Engine& eng_;
    const Game& g_;
    const DayLayers& layers_;
    const DayFacts& facts_;
    const Challenges& challenges_;
    const Riders& riders_;
    const StatusBar& status_;
    std::vector<Ref<Image>> badges_; // reused from one tick to the next; the spare ones hidden
    Ref<Image> happy_;
    Ref<Image> sad_;
};

} // namespace hl
