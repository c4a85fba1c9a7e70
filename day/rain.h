// The rain effect: one rain (or snow) at a time, moved per frame.
//
// Owned by the panels/scenery work (declarations first written with the day's core; change a
// signature here and the core follows).
#pragma once

namespace hl {

class Engine;
class Group;

struct RainOptions {
    float angle = 45;     // degrees
    bool toRight = false; // drops lean to the left unless set
    float speed = 0.5f;
    float floor = 0; // distance of the rain floor from the bottom of the screen
    float length = 100;
    float width = 1;
    float alpha = 0.1f;
    int color = 255; // grey level
    int count = 50;
};

void rainNew(Engine& eng, Group& group, const RainOptions& opts);
void rainPause();
void rainResume();

} // namespace hl
