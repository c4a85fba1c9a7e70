/*
 * Draws flat-coloured shapes and legible text on a cairo context. Shape helpers leave a path in
 * the context, and the fill or stroke helpers paint and consume it, so a path has to be followed
 * at once by its paint call. Text goes through a Pango layout: it is built and raised to a minimum
 * size, measured, placed, checked for contrast against the pixels already painted, optionally
 * recorded, then painted. Because of that check, backgrounds must be drawn before the text that
 * stands on them. The recording list, file name and scale are per-thread state set by recordTexts,
 * and the scale also feeds the size and contrast rules.
 */
#include "draw.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <pango/pangocairo.h>
#include <utility>
#include <vector>

namespace artgen {

// Takes 0xRRGGBB and ignores the top byte; opacity comes from a alone. 0xFFD84D gives 1.0, 0.847,
// 0.302.
Color hex(uint32_t rgb, double a) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, a};
}
// Linear in each channel, alpha included. t is not clamped, so values outside 0 to 1 overshoot the
// two colours.
Color mix(Color a, Color b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color lighter(Color c, double t) {
    return mix(c, {1, 1, 1, c.a}, t);
}
// Moves toward a dark tone that keeps more blue than green, so shadows turn slightly purple
// instead of grey. t is doubled: 0.5 already reaches the dark tone, and 0.18 goes 36% of the way,
// turning white into about (0.80, 0.77, 0.82).
Color darker(Color c, double t) {
    return mix(c, {c.r * 0.45, c.g * 0.35, c.b * 0.5, c.a}, t * 2.0);
}
Color withAlpha(Color c, double a) {
    return {c.r, c.g, c.b, a};
}

void setColor(cairo_t* cr, Color c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void pathRoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the corner radius to half the shorter side so the arcs cannot overlap: a 40 by 10 box
    // asked for radius 8 gets 5.
    r = std::min(r, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}
void pathCircle(cairo_t* cr, double cx, double cy, double r) {
    // Starts a fresh subpath; otherwise the arc would be joined by a straight line to the current
    // point.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
}
// A unit circle drawn under a scaled matrix. The matrix is restored before anything is stroked, so
// the outline keeps an even width instead of being stretched with the shape. Both radii must be
// nonzero, since cairo rejects a scale of zero.
void pathEllipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// Paints the current path in up to three layers: the base colour, a darker band from y = shadeFrom
// downward, and the outline on top. A shadeFrom of NaN leaves the band out. The path is empty
// afterwards in every case.
void fillShaded(cairo_t* cr, Color c, double shadeFrom, double lineWidth, bool outline) {
    cairo_path_t* path = cairo_copy_path(cr);
    setColor(cr, c);
    cairo_fill_preserve(cr);
    if (!std::isnan(shadeFrom)) {
        cairo_save(cr);
        // Clipping keeps the oversized band inside the shape, but it also consumes the path, and
        // cairo's save and restore do not bring a path back. The copy taken at the start is
        // therefore appended again for the outline.
        cairo_clip(cr);
        setColor(cr, darker(c, 0.18));
        cairo_rectangle(cr, -10000, shadeFrom, 20000, 20000);
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_new_path(cr);
        cairo_append_path(cr, path);
    }
    if (outline) {
        setColor(cr, pal::outline);
        cairo_set_line_width(cr, lineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        cairo_new_path(cr);
    }
    cairo_path_destroy(path);
}
void fillOutline(cairo_t* cr, Color c, double lineWidth) {
    fillShaded(cr, c, NAN, lineWidth, true);
}
void fillOnly(cairo_t* cr, Color c) {
    setColor(cr, c);
    cairo_fill(cr);
}
// The line width, round cap and round join stay set on the context after the call, so a caller
// that needs another cap has to set it again.
void strokeOnly(cairo_t* cr, Color c, double lineWidth) {
    setColor(cr, c);
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r, Color c, bool outline,
               double lineWidth) {
    pathRoundRect(cr, x, y, w, h, r);
    // The darker band covers the bottom 30% of the box.
    fillShaded(cr, c, y + h * 0.7, lineWidth, outline);
}
void ball(cairo_t* cr, double cx, double cy, double r, Color c, bool outline, double lineWidth) {
    pathCircle(cr, cx, cy, r);
    fillShaded(cr, c, cy + r * 0.45, lineWidth, outline);
}
void ellipseShape(cairo_t* cr, double cx, double cy, double rx, double ry, Color c, bool outline,
                  double lineWidth) {
    pathEllipse(cr, cx, cy, rx, ry);
    fillShaded(cr, c, cy + ry * 0.45, lineWidth, outline);
}
void line(cairo_t* cr, double x0, double y0, double x1, double y1, Color c, double width) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    strokeOnly(cr, c, width);
}
void gradientRect(cairo_t* cr, double x, double y, double w, double h, Color top, Color bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_rectangle(cr, x, y, w, h);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the source pattern, so the local one can be dropped
    // here.
    cairo_pattern_destroy(p);
}
// A plain offset copy of the box without blur. It has to be painted before the box it belongs to,
// or it would cover it.
void dropShadow(cairo_t* cr, double x, double y, double w, double h, double r, double dy, double alpha) {
    pathRoundRect(cr, x, y + dy, w, h, r);
    fillOnly(cr, withAlpha(pal::outline, alpha));
}

namespace {
// Device pixels per picture point. It is used for text sizing and contrast even when no list is
// being recorded.
thread_local double gRecordScale = 1;

// How many of the picture's points one user unit of cr is now (painters scale their canvas).
double pointsPerUnit(cairo_t* cr) {
    // Only the vertical unit is measured, so under uneven scaling the result follows text height.
    // With the canvas at 2 pixels a unit and a record scale of 2, one unit is one point.
    double dx = 0, dy = 1;
    cairo_user_to_device_distance(cr, &dx, &dy);
    return std::hypot(dx, dy) / gRecordScale;
}

// Relative luminance as WCAG defines it: the sRGB channels are made linear, then weighted. Alpha
// is ignored.
double relLum(Color c) {
    auto lin = [](double x) { return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
// The WCAG contrast ratio, from 1 for equal luminance to 21 for black on white. The order of the
// arguments does not matter.
double contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The colour already painted under a device box: the pixel of median luminance among the opaque
// ones in the box grown by an eighth of its height, or nothing over clear pixels.
std::optional<Color> paintedUnder(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_surface_t* target = cairo_get_target(cr);
    // Pixels can be read directly only from an image surface; other targets are treated like clear
    // ground. The flush that follows makes pending drawing visible in the pixel data.
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return std::nullopt;
    cairo_surface_flush(target);
    const unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target), W = cairo_image_surface_get_width(target),
              H = cairo_image_surface_get_height(target);
    const double pad = (y1 - y0) / 8;
    const int ax = std::max(0, static_cast<int>(x0 - pad)), ay = std::max(0, static_cast<int>(y0 - pad));
    const int bx = std::min(W, static_cast<int>(x1 + pad + 1)),
              by = std::min(H, static_cast<int>(y1 + pad + 1));
    std::vector<std::pair<double, Color>> px;
    for (int y = ay; y < by; ++y)
        for (int x = ax; x < bx; ++x) {
            // Reads a pixel as cairo's 32-bit native-endian ARGB, whose colours are premultiplied
            // by alpha. Dividing by alpha restores the straight colour, and skipping pixels below
            // half opacity also keeps that division away from zero.
            const uint32_t v = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
            const double a = ((v >> 24) & 255) / 255.0;
            if (a < 0.5) continue;
            const Color c{((v >> 16) & 255) / 255.0 / a, ((v >> 8) & 255) / 255.0 / a, (v & 255) / 255.0 / a,
                          1};
            px.emplace_back(relLum(c), c);
        }
    const size_t box = static_cast<size_t>(std::max(1, (bx - ax) * (by - ay)));
    // Under a tenth of solid pixels counts as clear ground. As box is at least 1, an empty list
    // also returns here, before the median is taken from it.
    if (px.size() * 10 < box) return std::nullopt;
    // A median gives a colour that is really on the canvas, where an average could blend two areas
    // into one that is not. A partial sort is enough to find it.
    std::nth_element(px.begin(), px.begin() + static_cast<long>(px.size() / 2), px.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return px[px.size() / 2].second;
}

// The corners of a layout's ink box drawn at (x, y), in device pixels.
void inkCorners(cairo_t* cr, const PangoRectangle& ink, double x, double y, double& x0, double& y0,
                double& x1, double& y1) {
    // Pango measures in units of 1/PANGO_SCALE. Only two opposite corners are transformed, and a
    // flipped canvas can swap them, so callers take the minimum and maximum themselves.
    x0 = x + static_cast<double>(ink.x) / PANGO_SCALE;
    y0 = y + static_cast<double>(ink.y) / PANGO_SCALE;
    x1 = x0 + static_cast<double>(ink.width) / PANGO_SCALE;
    y1 = y0 + static_cast<double>(ink.height) / PANGO_SCALE;
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
}

// What a text needs to be read where it is drawn: a light text on a mid or light ground gets the
// house outline round its glyphs; a darker one is darkened until it stands out. Headings of 18
// points and more need 3:1, other text 4.5:1.
void makeLegible(cairo_t* cr, PangoLayout* layout, double x, double y, double size, Color& c,
                 double& outlineWidth, Color& outline, std::optional<Color>& ground) {
    // Factor from user units to picture points. An outline of 1.0 / k is thus one point wide at
    // any canvas scale.
    const double k = pointsPerUnit(cr);
    // Well above the rule's figure: the soft edges of small glyphs pull the ground they stand on
    // toward their own colour.
    const double need = (size * k >= 18 ? 3.0 : 4.5) * 1.35;
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    double x0, y0, x1, y1;
    inkCorners(cr, ink, x, y, x0, y0, x1, y1);
    ground = paintedUnder(cr, std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    if (outlineWidth * k >= 1.0) {
        // Read against its outline; an outline too close to the text turns to the house one.
        if (contrast(relLum(c), relLum(outline)) < need) outline = pal::outline;
        if (outlineWidth * k < 1.0) outlineWidth = 1.0 / k;
        return;
    }
    if (!ground) {
        // Over clear pixels anything may show through in the game: a light text takes the outline.
        if (relLum(c) > 0.4) {
            outline = pal::outline;
            outlineWidth = 1.0 / k;
        }
        return;
    }
    const double lg = relLum(*ground);
    if (contrast(relLum(c), lg) >= need) return;
    // Light text keeps its colour if the house outline contrasts enough with it; only otherwise is
    // the colour itself shifted below.
    if (relLum(c) > lg && contrast(relLum(c), relLum(pal::outline)) >= need) {
        outline = pal::outline;
        outlineWidth = 1.0 / k;
        return;
    }
    // The smallest shift toward white or black that is enough; the side the text already leans to
    // first. Failing both, the text takes the house outline.
    const Color from = c;
    const bool lightFirst = relLum(c) > lg;
    for (const Color& toward : {lightFirst ? pal::white : pal::black, lightFirst ? pal::black : pal::white})
        for (int i = 1; i <= 20; ++i) {
            const Color t = mix(from, toward, i / 20.0);
            if (contrast(relLum(t), lg) >= need) {
                c = t;
                return;
            }
        }
    // Small text gets here on mid grounds: against pure white and black, both fail for luminance
    // between about 0.123 and 0.254. The colour is still the original one, and dark text takes a
    // white outline instead of the house one.
    outline = relLum(c) > 0.3 ? pal::outline : pal::white;
    outlineWidth = 1.0 / k;
}

// Builds the layout used for both measuring and painting, so the two agree. The caller owns the
// result and must release it with g_object_unref. A wrap of 0 or less leaves lines unwrapped.
PangoLayout* makeLayout(cairo_t* cr, const std::string& s, const char* family, double size, double wrap,
                        Align align) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoContext* ctx = pango_layout_get_context(layout);
    pango_cairo_context_set_resolution(ctx, 72); // one point per user unit
    cairo_font_options_t* fo = cairo_font_options_create();
    // Unhinted metrics and outlines let text scale evenly, so its measured width holds at
    // different canvas scales.
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(ctx, fo);
    cairo_font_options_destroy(fo);
    // The context was changed after the layout was created, and the layout has to be told so that
    // it does not use stale settings.
    pango_layout_context_changed(layout);
    PangoFontDescription* fd = pango_font_description_from_string(family);
    // No text below the smallest size a player can read, however a painter scaled its canvas.
    const double pt = pointsPerUnit(cr) * size;
    // The raised size lands exactly on the minimum: at half a point per unit, it becomes twice
    // kMinTextPoints. The test for zero avoids dividing by it.
    if (pt > 0 && pt < kMinTextPoints) size *= kMinTextPoints / pt;
    pango_font_description_set_absolute_size(fd, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, fd);
    pango_font_description_free(fd);
    if (wrap > 0) {
        pango_layout_set_width(layout, static_cast<int>(wrap * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    }
    pango_layout_set_alignment(layout, align == Align::Center  ? PANGO_ALIGN_CENTER
                                       : align == Align::Right ? PANGO_ALIGN_RIGHT
                                                               : PANGO_ALIGN_LEFT);
    pango_layout_set_text(layout, s.c_str(), -1);
    return layout;
}
thread_local std::vector<DrawnText>* gRecord = nullptr;
thread_local std::string gRecordFile;

// Adds the layout's ink box, in the picture's own points, to the list being recorded.
void recordLayout(cairo_t* cr, PangoLayout* layout, double x, double y, double size, Color c,
                  double outlineWidth, Color outline, std::optional<Color> ground) {
    if (!gRecord) return;
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    // Text without ink, such as spaces, leaves no entry.
    if (ink.width <= 0 || ink.height <= 0) return;
    double x0, y0, x1, y1;
    inkCorners(cr, ink, x, y, x0, y0, x1, y1);
    // Device pixels back to the picture's points: the file is drawn at gRecordScale pixels a point.
    const double px = gRecordScale;
    double sx = 0, sy = size;
    cairo_user_to_device_distance(cr, &sx, &sy);
    DrawnText t;
    t.file = gRecordFile;
    t.text = pango_layout_get_text(layout);
    t.x = std::min(x0, x1) / px;
    t.y = std::min(y0, y1) / px;
    t.w = std::abs(x1 - x0) / px;
    t.h = std::abs(y1 - y0) / px;
    t.size = std::hypot(sx, sy) / px;
    t.color = c;
    // The same factor that turns the size into points is applied to the outline, so both are
    // stored in one unit.
    t.outlineWidth = outlineWidth * std::hypot(sx, sy) / px / size;
    t.outline = outline;
    t.ground = ground;
    gRecord->push_back(std::move(t));
}

void paintLayout(cairo_t* cr, PangoLayout* layout, double x, double y, double size, Color c,
                 double outlineWidth, Color outline) {
    // The size as laid out: a size below the smallest was raised when the layout was made.
    size = pango_font_description_get_size(pango_layout_get_font_description(layout)) /
           static_cast<double>(PANGO_SCALE);
    std::optional<Color> ground;
    // Has to run before any glyph is painted, as it samples the canvas beneath them, and before
    // recording, so that the list holds the colours and outline actually used.
    makeLegible(cr, layout, x, y, size, c, outlineWidth, outline, ground);
    recordLayout(cr, layout, x, y, size, c, outlineWidth, outline, ground);
    cairo_move_to(cr, x, y);
    if (outlineWidth > 0) {
        pango_cairo_layout_path(cr, layout);
        setColor(cr, outline);
        // The stroke is centred on the glyph edge and the fill then covers its inner half, so
        // twice the width leaves outlineWidth showing outside.
        cairo_set_line_width(cr, outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        // Stroking clears the current point, so the text position has to be set again.
        cairo_move_to(cr, x, y);
    }
    setColor(cr, c);
    pango_cairo_show_layout(cr, layout);
}
} // namespace

// Applies to the calling thread until the next call. The list is not owned and must outlive the
// recording; null stops it. The scale still matters then, because text sizes and contrast limits
// are computed from it.
void recordTexts(std::vector<DrawnText>* list, const std::string& file, double scale) {
    gRecord = list;
    gRecordFile = file;
    gRecordScale = scale;
}

// Draws with y as the top of the layout and returns its logical height, which lets a caller stack
// the next block below. The height already includes wrapping and any raise to the minimum size.
double text(cairo_t* cr, const std::string& s, const char* family, double size, double x, double y, Color c,
            Align align, double wrap, double outlineWidth, Color outline) {
    PangoLayout* layout = makeLayout(cr, s, family, size, wrap, align);
    int pw = 0, ph = 0;
    pango_layout_get_size(layout, &pw, &ph);
    double w = static_cast<double>(pw) / PANGO_SCALE, h = static_cast<double>(ph) / PANGO_SCALE;
    double left = x;
    if (wrap > 0) {
        // The layout aligns within its wrap width; x names the box's left, centre or right.
        if (align == Align::Center) left = x - wrap / 2;
        if (align == Align::Right) left = x - wrap;
    } else {
        if (align == Align::Center) left = x - w / 2;
        if (align == Align::Right) left = x - w;
    }
    paintLayout(cr, layout, left, y, size, c, outlineWidth, outline);
    g_object_unref(layout);
    return h;
}

// The logical width, including side spacing, of the unwrapped text. Text under the minimum size is
// measured at its raised size, as it would be drawn.
double textWidth(cairo_t* cr, const std::string& s, const char* family, double size) {
    PangoLayout* layout = makeLayout(cr, s, family, size, 0, Align::Left);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    g_object_unref(layout);
    return static_cast<double>(logical.width) / PANGO_SCALE;
}

void textFit(cairo_t* cr, const std::string& s, const char* family, double size, double x, double y, double w,
             double h, Color c, double outlineWidth, Color outline) {
    const double tw = textWidth(cr, s, family, size);
    // Shrinks in proportion to leave one unit free on each side: text 200 wide at size 20 in a
    // width of 102 drops to size 10. The minimum size still applies later, so very long text can
    // stay wider than w.
    if (tw > w - 2) size *= (w - 2) / tw;
    // The box is widened by 20 on both sides, which keeps the centre but stops a small rounding
    // difference from wrapping the last word.
    textIn(cr, s, family, size, x - 20, y, w + 40, h, c, outlineWidth, outline);
}

void textIn(cairo_t* cr, const std::string& s, const char* family, double size, double x, double y, double w,
            double h, Color c, double outlineWidth, Color outline) {
    PangoLayout* layout = makeLayout(cr, s, family, size, w, Align::Center);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    // Centre on the ink so capitals sit in the middle of buttons.
    double inkTop = static_cast<double>(ink.y) / PANGO_SCALE,
           inkH = static_cast<double>(ink.height) / PANGO_SCALE;
    // Subtracting inkTop cancels the gap above the glyphs. With y = 100, h = 40, ink height 20 and
    // inkTop 5, the layout starts at 105 and the ink fills 110 to 130, the middle of the box.
    double top = y + (h - inkH) / 2 - inkTop;
    paintLayout(cr, layout, x, top, size, c, outlineWidth, outline);
    g_object_unref(layout);
}

void star(cairo_t* cr, double cx, double cy, double r, Color c, double lineWidth) {
    for (int i = 0; i < 10; ++i) {
        // Starts at the top point and turns 36 degrees a step, alternating between outer points
        // and inner corners at 0.45 of the radius.
        double a = -M_PI / 2 + i * M_PI / 5;
        double rr = (i % 2 == 0) ? r : r * 0.45;
        if (i == 0)
            cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
        else
            cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    cairo_close_path(cr);
    fillShaded(cr, c, cy + r * 0.3, lineWidth);
}
void heart(cairo_t* cr, double cx, double cy, double s, Color c, double lineWidth) {
    // Runs from the bottom tip over the left lobe to the notch, then back down the mirrored right
    // lobe. The outline reaches 0.9 s below cy, while the notch lies 0.35 s above it.
    cairo_move_to(cr, cx, cy + s * 0.9);
    cairo_curve_to(cr, cx - s * 1.4, cy - s * 0.1, cx - s * 0.6, cy - s * 1.1, cx, cy - s * 0.35);
    cairo_curve_to(cr, cx + s * 0.6, cy - s * 1.1, cx + s * 1.4, cy - s * 0.1, cx, cy + s * 0.9);
    cairo_close_path(cr);
    fillShaded(cr, c, cy + s * 0.3, lineWidth);
}
void coin(cairo_t* cr, double cx, double cy, double r, double lineWidth) {
    ball(cr, cx, cy, r, pal::gold, true, lineWidth);
    pathCircle(cr, cx, cy, r * 0.68);
    // The ring scales with the coin but never gets thinner than 1 unit: radius 10 gives 1.2, while
    // radius 5 would give 0.6 and gets 1.
    strokeOnly(cr, darker(pal::gold, 0.3), std::max(1.0, r * 0.12));
    // A yen-like mark: a Y with two bars.
    double s = r * 0.42;
    cairo_move_to(cr, cx - s, cy - s);
    cairo_line_to(cr, cx, cy);
    cairo_line_to(cr, cx + s, cy - s);
    // Moving without drawing starts a new subpath, so the separate strokes of the mark share one
    // strokeOnly call and one colour.
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx, cy + s * 1.2);
    cairo_move_to(cr, cx - s * 0.7, cy + s * 0.2);
    cairo_line_to(cr, cx + s * 0.7, cy + s * 0.2);
    strokeOnly(cr, darker(pal::gold, 0.45), std::max(1.0, r * 0.16));
}

} // namespace artgen
