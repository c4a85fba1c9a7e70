// What every component of the day shares: the scene builds it with what it needs (its
// constructor says what), it outlives nothing of the scene, and it is never copied (its callbacks
// and its links hold its address).
#pragma once

namespace hl {

class DayPart {
  public:
    DayPart() = default;
    DayPart(const DayPart&) = delete;
    DayPart& operator=(const DayPart&) = delete;

  protected:
    ~DayPart() = default;
};

} // namespace hl
