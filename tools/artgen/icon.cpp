// The app icon: Benno grinning out of a lit lift car on a teal tile. Shapes are big and few so
// the picture still reads when the desktop shows it at 16 pixels.
#include "art.h"

#include <cmath>

namespace artgen {

namespace {

void appIcon(Canvas& c) {
    cairo_t* cr = c.cr;
    const double n = std::min(c.w, c.h);
    const double u = n / 256.0; // everything below is laid out on a 256-point grid
    const double ow = 8 * u;    // the house outline, bold enough to survive shrinking

    // The tile: teal sky, lighter at the top, with a soft sun glow behind the car.
    const double inset = 6 * u, side = n - 2 * inset, radius = 54 * u;
    pathRoundRect(cr, inset, inset, side, side, radius);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, inset, 0, inset + side);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0x6F / 255.0, 0xE0 / 255.0, 0xD4 / 255.0);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0x1E / 255.0, 0x9E / 255.0, 0x93 / 255.0);
    cairo_set_source(cr, sky);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(sky);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    cairo_pattern_t* glow = cairo_pattern_create_radial(128 * u, 118 * u, 10 * u, 128 * u, 118 * u, 130 * u);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.96, 0.82, 0.55);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.96, 0.82, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    // The shaft's guide rails either side, a hint of the tower.
    for (double x : {30 * u, 226 * u})
        line(cr, x, 0, x, n, withAlpha(pal::outline, 0.18), 10 * u);
    cairo_restore(cr);

    // The cable from the top edge to the car.
    line(cr, 128 * u, inset, 128 * u, 40 * u, pal::outline, 10 * u);

    // The car: orange with a darker lower band.
    const double cx = 44 * u, cy = 36 * u, cw = 168 * u, ch = 196 * u;
    pathRoundRect(cr, cx, cy, cw, ch, 26 * u);
    fillShaded(cr, pal::orange, cy + ch * 0.78, ow);

    // The window, warmly lit, with Benno filling it.
    const double wx = cx + 18 * u, wy = cy + 32 * u, ww = cw - 36 * u, wh = 124 * u, wr = 18 * u;
    pathRoundRect(cr, wx, wy, ww, wh, wr);
    cairo_pattern_t* lit = cairo_pattern_create_linear(0, wy, 0, wy + wh);
    cairo_pattern_add_color_stop_rgb(lit, 0, 1, 0.97, 0.80);
    cairo_pattern_add_color_stop_rgb(lit, 1, 1, 0.83, 0.45);
    cairo_set_source(cr, lit);
    cairo_fill(cr);
    cairo_pattern_destroy(lit);
    cairo_save(cr);
    pathRoundRect(cr, wx, wy, ww, wh, wr);
    cairo_clip(cr);
    // Head radius 40: the cap's top sits just inside the frame, the jacket runs out below it.
    drawBennoFace(cr, 128 * u, wy + 76 * u, 40 * u, 2);
    // A glint across the glass.
    cairo_move_to(cr, wx + ww - 34 * u, wy);
    cairo_line_to(cr, wx + ww - 18 * u, wy);
    cairo_line_to(cr, wx + ww - 50 * u, wy + wh);
    cairo_line_to(cr, wx + ww - 66 * u, wy + wh);
    cairo_close_path(cr);
    fillOnly(cr, withAlpha(pal::white, 0.28));
    cairo_restore(cr);
    pathRoundRect(cr, wx, wy, ww, wh, wr);
    strokeOnly(cr, pal::outline, ow * 0.85);

    // The doors' seam below the window and a gold up-arrow lamp on the sill.
    line(cr, 128 * u, wy + wh + 4 * u, 128 * u, cy + ch - 4 * u, pal::outline, 6 * u);
    for (double s : {-1.0, 1.0})
        ball(cr, 128 * u + s * 16 * u, cy + ch - 24 * u, 5 * u, darker(pal::orange, 0.35), false);
    cairo_move_to(cr, 128 * u, wy - 26 * u);
    cairo_line_to(cr, 140 * u, wy - 12 * u);
    cairo_line_to(cr, 116 * u, wy - 12 * u);
    cairo_close_path(cr);
    fillOnly(cr, pal::gold);

    // The tile's outline last, over the car's edges where they meet it.
    pathRoundRect(cr, inset, inset, side, side, radius);
    strokeOnly(cr, pal::outline, ow);
}

} // namespace

bool drawIconArt(Canvas& c, const std::string& name) {
    if (name != "app_icon") return false;
    appIcon(c);
    return true;
}

} // namespace artgen
