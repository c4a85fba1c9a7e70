// The lift: shaft, cables, car, Benno, floor touches, request memory, trips, stops, loading, the
// lift and request lists and the first-day lessons.
//
// Sections: rules with a closed form; the lift.
#pragma once

#include "day/day_basics.h"
#include "day/day_events.h"
#include "day/day_part.h"
#include "day/rider.h"
#include "platform/core/engine.h"

#include <functional>
#include <string>
#include <vector>

namespace hl {

class Challenges;
class Cues;
class Panels;
class Riders;
class Scoring;
class StatusBar;
class Tower;

// ---- rules -----------------------------------------------------------------------------------

// The car image's suffix by load: "_active" empty, "_33full" up to a third of the capacity,
// "_66full" up to two thirds, "_99full" above (exact fractions).
std::string liftLoadSuffix(int load, int capacity);
// Inserts a rider into the passenger list: by destination, highest first; equal destinations keep
// their boarding order.
void insertPassenger(std::vector<Rider>& passengers, const Rider& r);
// What a counted tap on a floor did.
enum class TapResult { Ignored, Moved, Remembered, Refused, Silent };

// ---- the lift --------------------------------------------------------------------------------

// One marker of the lift list or the request list.
struct ListMarker {
    Ref<Image> image;
    Ref<Text> label;
    Ref<Image> cue;     // the kind's symbol, with shape cues on
    std::string cueArt; // its art path, "" for none
};

// The day's lift. It owns the car, its passengers, the remembered floors and both lists; the rest
// of the day reads it through the views below and asks things of it through its calls.
//
// What it needs of the day: the pause, the lesson card and the clock (the floor taps, the
// first-day lessons, the loading timer), the riders (boarding, the queues, the walks to the units),
// the scoring (a delivered rider's fare), the events, the cues (the list's symbols), the challenge
// and the panels (when a lesson may come), the status bar (where the list starts) and the tower
// (where floors stand).
struct LiftLinks : DayBasics, DayFlow {
    const Cues& cues;
    Riders& riders;
    const Challenges& challenges;
    const Panels& panels;
    Scoring& scoring;
    const StatusBar& status;
    const Tower& tower;
};

class Lift : public DayPart {
  public:
    explicit Lift(const LiftLinks& links) : d_{links, *this} {}

    // Built with the day: the shaft walls with their labels, the cables, the car and Benno.
    void build();
    // A touch on floor n's band (the scenery gives each band this listener).
    bool floorTouch(int floor, Node& band, const TouchEvent& e);
    // The tap's effect (release on a floor band that counts).
    TapResult floorTapped(int floor);
    // The loading timer's step.
    void loadingStep();
    void stopLoading();
    // Tints of the lift list by patience (the minute tick, the shape-cue choice).
    void refreshListTints();
    // The minute passed: the passengers wait a minute more (the relative and the case riders never
    // grow impatient aboard).
    void passengersWait();
    // The first-day lesson begins, unless it has (the lesson rider joined the queue on floor 4).
    void beginFirstDayLesson();
    // The fugitive catch: the car swells while the pair is held, and when the catch is over the pair
    // gets off here, as at a stop just reached (every floor the player asked for stays).
    void showCatch(bool on);
    void unloadCaseHere();
    // The scene goes: the departure wait ends with it.
    void cancelTimers();
    // -- views --
    int floor() const { return curFloor_; } // the floor it stands at, or travels to
    int load() const { return numPassengers_; }
    int capacity() const { return capacity_; }
    bool doneMoving() const { return doneMoving_; }
    bool doneLoading() const { return doneLoading_; }
    const std::vector<Rider>& passengers() const { return passengers_; } // by destination, highest first
    const std::vector<int>& requests() const { return requests_; }       // remembered floors, oldest first
    const std::string& imagePath() const { return imagePath_; }          // the car's art path now shown
    const Image* car() const { return image_; }
    const Sprite* emoji() const { return emoji_; } // the relative's balloon, while a relative rides
    const std::vector<ListMarker>& liftList() const { return liftList_; } // one per passenger, top first
    float shaftX() const { return shaftX_; }                              // centre of the shaft walls
    // The car's centre height: where it stands now, mid-trip too.
    float carY() const;

    // The links and this component, as the helpers in lift.cpp take them.
    struct Day : LiftLinks {
        Lift& lift;
    };

  private:
    bool moveToFloor(int floor);
    void arrival();
    void startLoading();
    void scheduleDeparture();
    void departNow();
    void redrawLiftList(bool withSound);
    void redrawRequestList();
    void updateImage();
    void pausingCard(const std::string& path, std::function<void()> onRelease);
    void tapFeedback(Node& band, float x, float y, bool refused);
    void popIn(Node& n);
    float firstMarkerY(float markerH) const;
    void tintMarker(const Rider& p, ListMarker& m);

    int curFloor_ = 2;
    int capacity_ = 3;
    int numPassengers_ = 0;
    bool doneMoving_ = true, doneLoading_ = true;
    int lessonStep_ = 0; // first-day lesson: card awaited or shown, 0 none
    std::vector<Rider> passengers_;
    std::vector<int> requests_;
    // display
    Ref<Image> image_;
    std::string imagePath_;
    Ref<Sprite> benno_;
    Ref<Sprite> cableTop_;
    Ref<Sprite> cableBottom_;
    Ref<Sprite> emoji_;
    std::vector<ListMarker> liftList_;
    std::vector<ListMarker> requestList_;
    TransitionId trip_;
    TimerId departure_; // the 200 ms wait before leaving a stop
    float shaftX_ = 0;
    std::vector<Ref<Image>> shaftWalls_;     // [floor]
    std::vector<Ref<Text>> shaftLabels_;     // [floor]
    std::vector<Ref<RectShape>> shaftChips_; // [floor] the dark plate under each label
    Day d_;
};

} // namespace hl
