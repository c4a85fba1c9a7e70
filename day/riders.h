// The Mippozens: the arrival step, the walk-in, the queues and their balloons.
#pragma once

#include "day/day_scene.h"

#include <string>
#include <vector>

namespace hl {

// The label every floor of the day carries: "B", "G", then the floor number less 1.
std::string floorLabel(int floor);

// The arrival step, run by the arrival timer (and once by the alien ship's landing).
void arrivalStep(DayScene& d);
// A rider of the draft's kind is made walking in from the street, placed and sent to its queue.
void makeArrivingWalker(DayScene& d, const ArrivalDraft& draft);
// The rider joins its floor's queue at (x, y) plus its place: at the end of the walk-in
// (fromWalker: the walker goes and doneWalking is set), or put there directly (the driver's spawn).
void joinQueue(DayScene& d, int floor, Rider r, float x, float y, bool fromWalker);
// Riders boarded from the front of floor's queue (already taken off it): their figures go and the
// others move up as many places.
void closeUpQueue(DayScene& d, int floor, std::vector<Rider>& boarded);

// Queue place i (0 = front) of a floor, in points.
float queueX(const DayScene& d, int place);
// Door x of the unit on every floor: the screen centre plus half the floor's width minus 80.
float unitDoorX(const DayScene& d);

// Makes a queued rider's figure with its balloon and label at place i.
void makeQueueFigure(DayScene& d, Rider& r, int floor, int place, bool popBalloon);
// Removes a rider's figure, balloon and label.
void removeRiderFigures(Rider& r);

} // namespace hl
