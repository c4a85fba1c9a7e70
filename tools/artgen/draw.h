// Drawing helpers shared by every painter: colours, rounded shapes with the house outline and
// two-tone shading, gradients and text set through Pango. All coordinates are in points; the
// canvas is scaled so that each file is drawn at its own resolution.
#pragma once

#include <cairo.h>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace artgen {

struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};

Color hex(uint32_t rgb, double a = 1);
Color mix(Color a, Color b, double t);
Color lighter(Color c, double t = 0.25);
Color darker(Color c, double t = 0.25);
Color withAlpha(Color c, double a);

// The palette of the game.
namespace pal {
inline const Color outline = {0x2B / 255.0, 0x22 / 255.0, 0x33 / 255.0, 1};
inline const Color cream = {1.0, 0xF6 / 255.0, 0xE0 / 255.0, 1};
inline const Color orange = {1.0, 0x8A / 255.0, 0x3D / 255.0, 1};
inline const Color teal = {0x2E / 255.0, 0xC4 / 255.0, 0xB6 / 255.0, 1};
inline const Color red = {0xE6 / 255.0, 0x39 / 255.0, 0x46 / 255.0, 1};
inline const Color green = {0x52 / 255.0, 0xB7 / 255.0, 0x88 / 255.0, 1};
inline const Color gold = {1.0, 0xC9 / 255.0, 0x3C / 255.0, 1};
inline const Color white = {1, 1, 1, 1};
inline const Color black = {0, 0, 0, 1};
inline const Color pink = {1.0, 0.45, 0.72, 1};
inline const Color navy = {0.16, 0.22, 0.42, 1};
// The accents darkened for small text on light panels (4.5:1 and more on white and cream).
inline const Color greenInk = {0x1E / 255.0, 0x7A / 255.0, 0x4F / 255.0, 1};
inline const Color orangeInk = {0xB4 / 255.0, 0x50 / 255.0, 0x1A / 255.0, 1};
inline const Color tealInk = {0x17 / 255.0, 0x75 / 255.0, 0x6C / 255.0, 1};
} // namespace pal

// A canvas: one cairo context over a surface of w x h points drawn at `scale` pixels per point.
struct Canvas {
    cairo_t* cr = nullptr;
    double w = 0, h = 0; // size in points of the whole picture (or the current frame)
    double scale = 1;    // 1 for base files, 2 for _2x files
    int frame = 0;       // frame index while drawing a sheet
    // The outline width: one pixel at base size, two at double size.
    double lw() const { return 1.0; }
};

void setColor(cairo_t* cr, Color c);

// Paths (they only build the path).
void pathRoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void pathCircle(cairo_t* cr, double cx, double cy, double r);
void pathEllipse(cairo_t* cr, double cx, double cy, double rx, double ry);

// Fills the current path with c, a darker lower band below `shadeFrom` (a y value; NAN for none)
// and strokes it with the outline. The path is consumed.
void fillShaded(cairo_t* cr, Color c, double shadeFrom, double lineWidth = 1.0, bool outline = true);
// Plain fill and outline of the current path (consumed).
void fillOutline(cairo_t* cr, Color c, double lineWidth = 1.0);
void fillOnly(cairo_t* cr, Color c);
void strokeOnly(cairo_t* cr, Color c, double lineWidth = 1.0);

// Shapes with shading: a rounded rectangle whose lower third is darker, a shaded ball.
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r, Color c, bool outline = true,
               double lineWidth = 1.0);
void ball(cairo_t* cr, double cx, double cy, double r, Color c, bool outline = true, double lineWidth = 1.0);
void ellipseShape(cairo_t* cr, double cx, double cy, double rx, double ry, Color c, bool outline = true,
                  double lineWidth = 1.0);
void line(cairo_t* cr, double x0, double y0, double x1, double y1, Color c, double width);
// Vertical gradient fill of a rectangle.
void gradientRect(cairo_t* cr, double x, double y, double w, double h, Color top, Color bottom);
// A soft drop shadow under a rounded rectangle.
void dropShadow(cairo_t* cr, double x, double y, double w, double h, double r, double dy = 2,
                double alpha = 0.3);

// Text. family is "Bebas Neue" (headings, numbers) or "Comic Neue Bold" (panel text).
enum class Align { Left, Center, Right };
inline constexpr const char* kHeadFont = "Bebas Neue";
inline constexpr const char* kBodyFont = "Comic Neue Bold";
// Draws text with its box's top-left (or centre/right by align) at x, y; wraps to `wrap` points when
// above 0. Returns the laid-out height in points.
double text(cairo_t* cr, const std::string& s, const char* family, double size, double x, double y, Color c,
            Align align = Align::Left, double wrap = 0, double outlineWidth = 0,
            Color outline = pal::outline);
// Text centred in the box x, y, w, h (vertically too).
void textIn(cairo_t* cr, const std::string& s, const char* family, double size, double x, double y, double w,
            double h, Color c, double outlineWidth = 0, Color outline = pal::outline);

// Every text a picture draws, as the legibility check reads it: its ink box in the picture's points,
// its size in points, its colour, and its outline when it has one (then the outline is what it is
// read against).
struct DrawnText {
    std::string file, text;
    double x = 0, y = 0, w = 0, h = 0, size = 0;
    Color color;
    double outlineWidth = 0; // in points
    Color outline;
    std::optional<Color> ground; // the colour painted under it before it was drawn
};
// While `list` is set, this thread's text(), textIn() and textFit() add what they draw to it, as
// texts of `file` drawn at `scale` pixels a point. Null stops the recording.
void recordTexts(std::vector<DrawnText>* list, const std::string& file, double scale);

// The smallest text drawn; smaller sizes are raised to it.
inline constexpr double kMinTextPoints = 10;

// The laid-out width of a one-line text.
double textWidth(cairo_t* cr, const std::string& s, const char* family, double size);
// Like textIn on one line, shrinking the size until the text fits the box's width.
void textFit(cairo_t* cr, const std::string& s, const char* family, double size, double x, double y, double w,
             double h, Color c, double outlineWidth = 0, Color outline = pal::outline);

// A five-point star, a heart and a coin, used on many pictures.
void star(cairo_t* cr, double cx, double cy, double r, Color c, double lineWidth = 1.0);
void heart(cairo_t* cr, double cx, double cy, double s, Color c, double lineWidth = 1.0);
void coin(cairo_t* cr, double cx, double cy, double r, double lineWidth = 1.0);

// Small deterministic random numbers, so every run draws the same art.
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
    uint32_t next() {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(s >> 33);
    }
    double uniform() { return next() / 2147483648.0; } // [0, 1)
    double range(double a, double b) { return a + (b - a) * uniform(); }
    int pick(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

} // namespace artgen
