// The painters. Each draws one picture, or one frame of a sheet, into a canvas whose origin is the
// picture's (or frame's) top-left corner and whose size is c.w x c.h points.
#pragma once

#include "app/asset_manifest.h"
#include "draw.h"

#include <string>

namespace artgen {

// Draws the art entry `name` ("man1_anim", "tower_3_1", ...), frame c.frame for sheets.
void drawAsset(Canvas& c, const std::string& name);

// Painters by area; each returns false when the name is not one of its own.
bool drawRiderArt(Canvas& c, const std::string& name);
bool drawFloorArt(Canvas& c, const std::string& name);
bool drawSceneryArt(Canvas& c, const std::string& name);
bool drawUiArt(Canvas& c, const std::string& name);
bool drawCardArt(Canvas& c, const std::string& name);
bool drawIconArt(Canvas& c, const std::string& name);
bool drawCueArt(Canvas& c, const std::string& name);

// Pieces that pictures share: a rider figure (kind, animation frame 0-15, away frames as 16-19),
// Benno's face, a unit's floor band and a lift car.
void drawRiderFrame(cairo_t* cr, int kind, int frame, double x, double y, double scale = 1.0);
void drawBennoFace(cairo_t* cr, double cx, double cy, double r, int mood); // 0 sad, 1 smile, 2 happy
void drawFloorBand(Canvas& c, int type, int unitID, int frame);
void drawLiftCar(cairo_t* cr, double x, double y, int features, int load);

bool startsWith(const std::string& s, const char* prefix);
// Reads the number that follows `prefix` in s, or -1.
int numberAfter(const std::string& s, const char* prefix);

} // namespace artgen
