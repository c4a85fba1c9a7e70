// The day's weather as it shows and sounds: the storm clouds, the rain or snow in its own group, and
// the storm's rain sound. The day owns one; it is made when the scene is built and goes with it.
#pragma once

#include "day/rain.h"
#include "platform/core/engine.h"

namespace hl {

class Audio;

class Weather {
  public:
    Weather() = default;
    Weather(const Weather&) = delete;
    Weather& operator=(const Weather&) = delete;

    // The drops' group, made in the day's view when the scene starts building.
    void makeGroup(Engine& eng, Group& view);
    // A day with precipitation: kind 1-2 a storm (clouds over the top of the screen, rain and its
    // sound when `audio` is given), 3 snow. `floor` is the rain floor's distance from the bottom.
    void start(Engine& eng, Group& view, Audio* audio, int kind, float floor, const RandomInt& rnd);
    // The set-up's draw: the day has rain or snow (its kind is drawn when it starts).
    void forecast(bool raining) { raining_ = raining; }
    // The storm is over: the clouds rise out of sight and the frozen drops fade with them; it no
    // longer rains.
    void stormEnd(Engine& eng, Audio* audio);
    // The drops stop where they are (the snow at the end of the day).
    void freeze() { rain_.pause(); }
    // The scene goes: the rain lets go of the engine.
    void stop() { rain_.stop(); }

    // Rain or snow is on for the day (until a storm ends).
    bool raining() const { return raining_; }
    bool falling() const { return rain_.running(); }
    bool soundOn() const { return channel_ >= 0; }
    bool cloudsShowing() const;
    Group* group() const { return group_; }
    Sprite* stormclouds() const { return clouds_; }

  private:
    Rain rain_;
    Ref<Group> group_;
    Ref<Sprite> clouds_;
    int channel_ = -1; // the storm's rain sound
    bool raining_ = false;
};

} // namespace hl
