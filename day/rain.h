// The rain effect: streaks (or flakes) that fall on a fixed cycle, moved once per frame.
//
// start() fills the drops' group and registers the frame handler; pause() only removes the handler
// (the drops freeze where they are), resume() registers it again. The day's weather owns its rain,
// so a later day never touches an engine or group that has gone.
#pragma once

#include "platform/core/engine.h"

#include <functional>
#include <vector>

namespace hl {

struct RainOptions {
    float angle = 45;     // degrees from the horizontal
    bool toRight = false; // false: the drops lean to the left
    float speed = 0.5f;   // share of `length` a drop falls each frame
    float floor = 0;      // distance of the rain floor from the bottom of the screen
    float length = 100;   // points
    float width = 1;      // points
    float alpha = 0.1f;
    int color = 255; // grey level
    int count = 50;
};

// The day's two presets; `floor` is the screen height less the ground picture's top edge.
RainOptions stormRain(float floor);
RainOptions snowRain(float floor);

// A whole number from lo to hi, both included (the day passes its shared generator: d.rnd).
using RandomInt = std::function<int(int lo, int hi)>;

// One rain. Tests drive step() directly.
class Rain {
  public:
    Rain() = default;
    ~Rain();
    Rain(const Rain&) = delete;
    Rain& operator=(const Rain&) = delete;

    void start(Engine& eng, Group& group, const RainOptions& opts, const RandomInt& rnd);
    void pause();
    void resume();
    void stop();
    bool running() const { return handler_ >= 0; }

    // One frame of movement (the frame handler).
    void step();

    // The rain floor in content points (the screen height less `floor`).
    float rainFloor() const { return rainFloor_; }
    float dx() const { return dx_; }
    float dy() const { return dy_; }
    size_t drops() const { return drops_.size(); }
    const Scene* scene() const { return scene_; }
    // Drops every reference without touching the engine.
    void forget();

  private:
    struct Drop {
        Ref<Line> line;
        float startX, startY;
    };
    Engine* eng_ = nullptr;
    Ref<Group> group_;
    const Scene* scene_ = nullptr; // the scene current when it started
    std::vector<Drop> drops_;
    float rainFloor_ = 0, dx_ = 0, dy_ = 0;
    int handler_ = -1;
};

} // namespace hl
