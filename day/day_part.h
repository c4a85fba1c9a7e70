// What every component of the day shares: it belongs to one day scene, which builds it with the
// scene and outlives nothing of it, and it is never copied (its callbacks hold its address).
#pragma once

namespace hl {

class DayScene;

class DayPart {
  public:
    explicit DayPart(DayScene& d) : d_(d) {}
    DayPart(const DayPart&) = delete;
    DayPart& operator=(const DayPart&) = delete;

  protected:
    ~DayPart() = default;
    DayScene& d_;
};

} // namespace hl
