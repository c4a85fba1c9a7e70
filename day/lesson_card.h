// The day's lesson card: one full card at a time, centred over the day. A press plays sfx_step;
// the release takes the card away and then calls what it was shown with. Its touchable name is the
// art file's base name ("tut1").
#pragma once

#include "day/day_facts.h"
#include "day/day_sound.h"
#include "day/layers.h"
#include "platform/core/engine.h"

#include <functional>
#include <string>

namespace hl {

class LessonCard {
  public:
    LessonCard(Engine& eng, const DayLayers& layers, const DayFacts& facts, const DaySound& sound)
        : eng_(eng), layers_(layers), facts_(facts), sound_(sound) {}
    LessonCard(const LessonCard&) = delete;
    LessonCard& operator=(const LessonCard&) = delete;

    // Shows the card of art `path` in place of the one up, if any.
    void show(const std::string& path, std::function<void()> onRelease);
    // Takes the card now up away, if any (no callback).
    void remove();

    bool up() const { return image_ != nullptr; }
    const Image* image() const { return image_; }
    // The art of the card up, "" when none is.
    const std::string& path() const { return path_; }

  private:
    Engine& eng_;
    const DayLayers& layers_;
    const DayFacts& facts_;
    const DaySound& sound_;
    Ref<Image> image_;
    std::string path_;
};

} // namespace hl
