// The day's lesson card: one picture at a time in the card layer, centred on the screen. A press on
// it plays sfx_step; the release takes it away and calls what it was shown with. Only the card
// changes it; the others ask whether one is up.
#pragma once

#include "platform/core/engine.h"

#include <functional>
#include <string>

namespace hl {

class DayLayers;

class LessonCard {
  public:
    using Sound = std::function<void(const std::string&)>;
    LessonCard(Engine& eng, const DayLayers& layers, Sound sound)
        : eng_(eng), layers_(layers), sound_(std::move(sound)) {}
    LessonCard(const LessonCard&) = delete;
    LessonCard& operator=(const LessonCard&) = delete;

    // Where a card's centre goes (the middle of the content area, set when the day is built).
    void place(float x, float y) { x_ = x, y_ = y; }
    // Shows the card at `path` in place of any other; its touchable name is the art file's base
    // name ("tut1").
    void show(const std::string& path, std::function<void()> onRelease);
    // Takes the card now up away, if any (no callback).
    void remove();

    bool up() const { return image_ != nullptr; }
    const Image* image() const { return image_; }
    // The art of the card now up ("" when none).
    const std::string& path() const { return path_; }

  private:
    Engine& eng_;
    const DayLayers& layers_;
    Sound sound_;
    float x_ = 0, y_ = 0;
    Ref<Image> image_;
    std::string path_;
};

} // namespace hl
