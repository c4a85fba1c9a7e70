// The shape cues: small symbols that say by their shape what the game otherwise says by colour
// alone. Each is drawn on a white disc with a dark rim, so it reads over any tint or background.
#include "art.h"

#include <cmath>

namespace artgen {

namespace {

void disc(cairo_t* cr, double cx, double cy, double r, Color fill) {
    pathCircle(cr, cx, cy, r);
    fillOutline(cr, fill, 1.2);
}

// A bold exclamation mark centred on cx: a tapered bar and a dot.
void bang(cairo_t* cr, double cx, double top, double h, Color c) {
    const double w = h * 0.22;
    cairo_move_to(cr, cx - w, top);
    cairo_line_to(cr, cx + w, top);
    cairo_line_to(cr, cx + w * 0.55, top + h * 0.66);
    cairo_line_to(cr, cx - w * 0.55, top + h * 0.66);
    cairo_close_path(cr);
    fillOnly(cr, c);
    pathCircle(cr, cx, top + h * 0.88, w * 0.75);
    fillOnly(cr, c);
}

void face(cairo_t* cr, double cx, double cy, double r, bool happy) {
    // Bright and smiling against dark and frowning: apart by lightness too, whatever the eye.
    disc(cr, cx, cy, r, happy ? hex(0xFFD84D) : hex(0x46526C));
    const Color ink = happy ? pal::outline : pal::white;
    pathCircle(cr, cx - r * 0.36, cy - r * 0.22, r * 0.13);
    fillOnly(cr, ink);
    pathCircle(cr, cx + r * 0.36, cy - r * 0.22, r * 0.13);
    fillOnly(cr, ink);
    cairo_new_path(cr);
    if (happy)
        cairo_arc(cr, cx, cy + r * 0.05, r * 0.5, M_PI * 0.15, M_PI * 0.85);
    else
        cairo_arc_negative(cr, cx, cy + r * 0.62, r * 0.42, -M_PI * 0.2, -M_PI * 0.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    strokeOnly(cr, ink, r * 0.16);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

} // namespace

bool drawCueArt(Canvas& c, const std::string& name) {
    if (!startsWith(name, "cue_")) return false;
    cairo_t* cr = c.cr;
    const double cx = c.w / 2, cy = c.h / 2, r = std::min(c.w, c.h) / 2 - 1;
    if (name == "cue_relative") {
        // Family: a heart.
        disc(cr, cx, cy, r, pal::white);
        heart(cr, cx, cy + r * 0.05, r * 0.55, pal::pink, 0.8);
    } else if (name == "cue_case") {
        // The police case: a badge star on the police's navy.
        disc(cr, cx, cy, r, pal::navy);
        star(cr, cx, cy + r * 0.05, r * 0.72, pal::gold, 0.8);
    } else if (name == "cue_impatient") {
        // Getting impatient: one "!" on red.
        disc(cr, cx, cy, r, pal::red);
        bang(cr, cx, cy - r * 0.62, r * 1.3, pal::white);
    } else if (name == "cue_angry") {
        // Fed up: two "!!" on black.
        disc(cr, cx, cy, r, pal::black);
        bang(cr, cx - r * 0.3, cy - r * 0.62, r * 1.3, pal::white);
        bang(cr, cx + r * 0.3, cy - r * 0.62, r * 1.3, pal::white);
    } else if (name == "cue_happy") {
        face(cr, cx, cy, r, true);
    } else if (name == "cue_sad") {
        face(cr, cx, cy, r, false);
    } else {
        return false;
    }
    return true;
}

} // namespace artgen
