// The legibility rule the game's texts are held to, and how a text's background is measured.
//
// Rule: a text is at least 10 points high (its font size, in content points; at 640 x 1136 a point
// is two pixels), and the contrast ratio of its colour against its background is at least 4.5:1,
// or 3:1 for a heading of 18 points and more (the WCAG figures, from relative luminance).
//
// Background: the median luminance of the pixels of a rendered picture inside the text's box,
// grown by an eighth of its height on every side so there is room around the glyphs, leaving out
// the text's own pixels (those within a small distance of its colour) and clear pixels. A text with
// an outline of at least one point is read against its outline, which is what surrounds each glyph.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

namespace hl::test {

struct Rgb {
    double r = 0, g = 0, b = 0; // 0..1
};

Rgb parseHex(const std::string& hex); // "#rrggbb"
double luminance(Rgb c);              // WCAG relative luminance
double contrastRatio(double la, double lb);

// The median luminance of the background in the box (x, y, w, h, in the surface's pixels), or
// nothing when too few pixels remain to say.
std::optional<double> backgroundLuminance(SDL_Surface* s, double x, double y, double w, double h, Rgb ink);

// Whether pixels of the text's own colour show in the box (it is not covered by something else).
bool showsColour(SDL_Surface* s, double x, double y, double w, double h, Rgb ink);

// The contrast a text of this size needs.
inline double neededContrast(double size) {
    return size >= 18 ? 3.0 : 4.5;
}
inline constexpr double kMinTextSize = 10;

// Loads a PNG as a 32-bit RGBA surface (null when it cannot).
SDL_Surface* loadRgba(const std::string& file);

} // namespace hl::test
