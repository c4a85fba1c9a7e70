// The day's sound effects: on or off by the sfx flag as it was when the day was built.
#pragma once

#include "game/game.h"
#include "platform/core/services.h"

#include <string>

namespace hl {

class DaySound {
  public:
    explicit DaySound(Game& g) : g_(g) {}
    void switchOn(bool on) { on_ = on; }
    bool on() const { return on_; }
    // The audio service while the effects are on, else null.
    Audio* audio() const { return on_ ? g_.svc.audio.get() : nullptr; }
    // Plays name once; its channel, or -1 when nothing plays.
    int play(const std::string& name) const {
        Audio* a = audio();
        return a ? a->play(name, -1, 0) : -1;
    }

  private:
    Game& g_;
    bool on_ = false;
};

} // namespace hl
