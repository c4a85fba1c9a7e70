// The lift: shaft, cables, car, Benno, floor touches, request memory, trips, stops, loading, the
// lift and request lists and the first-day lessons.
#pragma once

#include "day/day_scene.h"

#include <string>

namespace hl {

// The car image's suffix by load: "_active" empty, "_33full" up to a third of the capacity,
// "_66full" up to two thirds, "_99full" above (exact fractions).
std::string liftLoadSuffix(int load, int capacity);
// Inserts a rider into the passenger list: by destination, highest first; equal destinations keep
// their boarding order.
void insertPassenger(std::vector<Rider>& passengers, const Rider& r);
// What a counted tap on a floor did.
enum class TapResult { Ignored, Moved, Remembered, Refused, Silent };

// Built with the day: the shaft walls with their labels, the cables, the car and Benno.
void buildLift(DayScene& d);
// A touch on floor n's band (the scenery gives each band this listener).
bool floorTouch(DayScene& d, int floor, Node& band, const TouchEvent& e);
// The tap's effect (release on a floor band that counts).
TapResult floorTapped(DayScene& d, int floor);
// Starts a trip; refused while the day is paused outside tutorial mode (returns false).
bool moveToFloor(DayScene& d, int floor);
// A trip ended (also run by the fugitive catch).
void liftArrival(DayScene& d);
// The loading timer's step.
void loadingStep(DayScene& d);
void startLoadingTimer(DayScene& d);
void stopLoadingTimer(DayScene& d);
// Redraws the lift list (passengers; sfx_step per marker when boarding) and the request list
// (remembered floors, sfx_step per marker). Every marker pops in.
void redrawLiftList(DayScene& d, bool withSound = true);
void redrawRequestList(DayScene& d);
// Tints of the lift list by patience (the minute tick).
void refreshLiftListTints(DayScene& d);
// Chooses the car image by its load.
void updateLiftImage(DayScene& d);
// The first-day lesson begins (the lesson rider joined the queue on floor 4).
void beginFirstDayLesson(DayScene& d);

} // namespace hl
