// The tower's surroundings: skies, suns, moons, clouds, skylines, grounds, decorations, the roof,
// billboard and crane, the shafts and lift cars, the weather and the sky visitors.
#include "art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace artgen {

namespace {

// Substring search over the whole name, so the theme word may stand anywhere. The tests run in
// order and the first hit wins. The result, 0 for a name with none of the three words, is the
// theme number that the drawing functions below compare against; a new theme needs a number here
// and a look at each of those comparisons.
int themeOf(const std::string& name) {
    if (name.find("halloween") != std::string::npos) return 1;
    if (name.find("christmas") != std::string::npos) return 2;
    if (name.find("space") != std::string::npos) return 3;
    return 0;
}
// Walks back from the end while it sees digits, then converts that tail: "bg_moon3" stops at index
// 7 and gives 3. Digits followed by other characters don't count, and a name that doesn't end in a
// digit gives 0, which the callers then receive as an ordinary phase or variant.
int trailingNumber(const std::string& name) {
    size_t i = name.size();
    // The cast matters because isdigit is undefined for a negative char other than EOF, which a
    // non-ASCII byte can be.
    while (i > 0 && std::isdigit(static_cast<unsigned char>(name[i - 1])))
        --i;
    return i < name.size() ? std::atoi(name.c_str() + i) : 0;
}

// Paints from back to front: rays, disk, then either a highlight or a face. Later parts cover the
// edges of earlier ones, so the order of the calls is part of the picture.
void sun(Canvas& c, int theme) {
    cairo_t* cr = c.cr;
    const double cx = c.w / 2, cy = c.h / 2;
    const Color body = theme == 1   ? hex(0xFF8A1F)
                       : theme == 2 ? hex(0xFFF3B0)
                       : theme == 3 ? hex(0xFF5A36)
                                    : hex(0xFFD23F);
    // Twelve triangles, 30 degrees apart. Their base corners lie at radius 25, the same as the
    // disk drawn afterwards, so the disk hides the inner edges and only the tips out to 38 show.
    // The 0.12 radian half-angle makes each base about 6 units wide.
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        cairo_move_to(cr, cx + std::cos(a - 0.12) * 25, cy + std::sin(a - 0.12) * 25);
        cairo_line_to(cr, cx + std::cos(a) * 38, cy + std::sin(a) * 38);
        cairo_line_to(cr, cx + std::cos(a + 0.12) * 25, cy + std::sin(a + 0.12) * 25);
        cairo_close_path(cr);
        fillOutline(cr, lighter(body, 0.2));
    }
    ball(cr, cx, cy, 25, body);
    // The plain sun gets its shine and leaves here, so the code further down can take it that the
    // theme is 1, 2 or 3.
    if (theme == 0) {
        pathCircle(cr, cx - 8, cy - 8, 6);
        fillOnly(cr, withAlpha(pal::white, 0.35));
        return;
    }
    // Themed suns wear a face.
    if (theme == 1) {
        for (double s : {-1.0, 1.0}) {
            cairo_move_to(cr, cx + s * 9 - 5, cy - 2);
            cairo_line_to(cr, cx + s * 9, cy - 10);
            cairo_line_to(cr, cx + s * 9 + 5, cy - 2);
            cairo_close_path(cr);
            fillOnly(cr, hex(0x3A1A00));
        }
        // The mouth starts at its upper left corner and then crosses 26 units in six equal steps,
        // alternating 14 and 9 below the centre. The jagged lower edge comes from that
        // alternation; closing the path leads back from the last point to the corner.
        cairo_move_to(cr, cx - 13, cy + 5);
        for (int i = 0; i <= 6; ++i)
            cairo_line_to(cr, cx - 13 + i * 26 / 6.0, cy + ((i % 2) ? 9 : 14));
        cairo_close_path(cr);
        fillOnly(cr, hex(0x3A1A00));
    } else {
        for (double s : {-1.0, 1.0})
            ball(cr, cx + s * 8, cy - 4, 2.5, pal::outline, false);
        // Cairo's y axis points down, so angles from 0.2 to 0.8 pi pass through the bottom of the
        // circle and give a smile. cairo_arc first draws a line from the current point if there is
        // one, so the path must be empty at this point.
        cairo_arc(cr, cx, cy + 3, 9, 0.2 * M_PI, 0.8 * M_PI);
        strokeOnly(cr, pal::outline, 2);
        for (double s : {-1.0, 1.0}) {
            pathEllipse(cr, cx + s * 14, cy + 4, 4, 2.5);
            fillOnly(cr, withAlpha(pal::pink, 0.7));
        }
        // Drawn after the face and disk so that it sits on top. The white band spans cy - 20 to cy
        // - 13 and covers the red cloth's lower edge at cy - 16.
        if (theme == 2) {
            // A Christmas hat.
            cairo_move_to(cr, cx - 20, cy - 16);
            cairo_curve_to(cr, cx - 10, cy - 40, cx + 12, cy - 38, cx + 30, cy - 28);
            cairo_line_to(cr, cx + 18, cy - 16);
            cairo_close_path(cr);
            fillOutline(cr, pal::red, 1.5);
            roundRect(cr, cx - 22, cy - 20, 42, 7, 3, pal::white);
            ball(cr, cx + 30, cy - 28, 4, pal::white);
        }
    }
}

// The lit part of a moon in phase k (1 crescent, 2 half, 3 gibbous, 4 full), lit from the right.
void pathMoonPhase(cairo_t* cr, double cx, double cy, double r, int k) {
    // Only builds the path; the caller fills, strokes or clips it. The new sub-path keeps the
    // first arc from being joined by a line to whatever point was current before. A k below 4
    // other than 1 or 2, such as the 0 from a name without digits, takes the gibbous shape.
    cairo_new_sub_path(cr);
    if (k >= 4) {
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        cairo_close_path(cr);
        return;
    }
    // The outer edge runs from the top through the right side to the bottom. The code after it has
    // to lead from the bottom back to the top, which decides the directions of the inner arcs.
    cairo_arc(cr, cx, cy, r, -M_PI / 2, M_PI / 2);
    if (k == 2) {
        cairo_line_to(cr, cx, cy - r);
    } else {
        // The inner edge is half an ellipse, made by squashing a unit circle. For a crescent it
        // returns through the right, cutting the half disk down: with r = 19 it leaves 8.55 to 19
        // at mid-height. For a gibbous moon it returns through the left and adds 10.45 beyond the
        // centre.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, r * (k == 1 ? 0.45 : 0.55), r);
        if (k == 1)
            cairo_arc_negative(cr, 0, 0, 1, M_PI / 2, -M_PI / 2);
        else
            cairo_arc(cr, 0, 0, 1, M_PI / 2, 3 * M_PI / 2);
        // Points already in the path keep their place when the scale is undone, and a stroke made
        // afterwards gets an even pen instead of a squashed one.
        cairo_restore(cr);
    }
    cairo_close_path(cr);
}

// Layers are laid down in order: glow, faint full disk, lit part, shading and craters clipped to
// the lit part, then the theme's extras without the clip. k is the phase that pathMoonPhase
// understands, and it also sets the glow's strength and the position of some extras.
void moon(Canvas& c, int theme, int k) {
    cairo_t* cr = c.cr;
    const double cx = c.w / 2, cy = c.h / 2, r = 19;
    const Color body = theme == 1 ? hex(0xFFE8A3) : theme == 3 ? hex(0xC3A6FF) : hex(0xF7F3DC);
    // A soft glow, stronger the fuller the moon.
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx + (4 - k) * 3, cy, r * 0.8, cx, cy, r * 1.55);
    // Gives 0.26 for phase 1 and 0.50 for phase 4. The gradient's inner circle is also shifted by
    // 3 units for each phase short of full, 9 to the right for a crescent, so the glow leans
    // towards the lit side.
    const double ga = 0.18 + 0.08 * k;
    cairo_pattern_add_color_stop_rgba(glow, 0, body.r, body.g, body.b, ga);
    cairo_pattern_add_color_stop_rgba(glow, 1, body.r, body.g, body.b, 0);
    cairo_set_source(cr, glow);
    // Paints the whole canvas. Beyond the gradient's outer circle cairo repeats the last stop,
    // whose alpha is 0, so the rest of the picture stays as it was.
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    // The unlit disk shows faintly, so every phase still reads as a moon.
    pathCircle(cr, cx, cy, r);
    fillOnly(cr, withAlpha(mix(body, hex(0x1E2A5A), 0.7), 0.35));
    pathCircle(cr, cx, cy, r);
    strokeOnly(cr, withAlpha(pal::outline, 0.35), 1);
    // The lit part with its craters and a lighter rim.
    pathMoonPhase(cr, cx, cy, r, k);
    fillOutline(cr, body, 1.2);
    cairo_save(cr);
    // The same outline is built again to act as the clip. Everything up to the matching restore is
    // confined to the lit part; without that restore the bat, hat and ring would be cut off too.
    pathMoonPhase(cr, cx, cy, r, k);
    cairo_clip(cr);
    {
        // Rounded volume: lighter towards the light, a little darker at the far edge.
        cairo_pattern_t* vol =
            cairo_pattern_create_radial(cx + r * 0.35, cy - r * 0.35, r * 0.2, cx, cy, r * 1.1);
        // The white highlight has faded out by 0.7 of the way, and from there a faint dark tint
        // grows towards the rim, so the two effects don't overlap.
        cairo_pattern_add_color_stop_rgba(vol, 0, 1, 1, 1, 0.25);
        cairo_pattern_add_color_stop_rgba(vol, 0.7, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(vol, 1, 0.2, 0.15, 0.3, 0.18);
        cairo_set_source(cr, vol);
        cairo_paint(cr);
        cairo_pattern_destroy(vol);
    }
    // Offsets from the centre and a radius. They are the same for each phase, and the clip decides
    // what shows: on a half moon, which begins at cx, the craters at -4 and -9 end at -0.5 and
    // -6.5 and so vanish.
    const double craters[][3] = {{6, -7, 4}, {11, 6, 3}, {-4, 8, 3.5}, {-9, -4, 2.5}, {1, 1, 2}};
    for (auto& cr3 : craters) {
        ball(cr, cx + cr3[0], cy + cr3[1], cr3[2], darker(body, 0.1), false);
        pathCircle(cr, cx + cr3[0] + 0.6, cy + cr3[1] + 0.6, cr3[2] * 0.7);
        fillOnly(cr, withAlpha(darker(body, 0.2), 0.5));
    }
    pathCircle(cr, cx + r * 0.3, cy - r * 0.3, r * 0.35);
    fillOnly(cr, withAlpha(pal::white, 0.25));
    cairo_restore(cr);
    // The bat moves 2 units right per phase, from cx at phase 1 to cx + 6 at phase 4. The clip is
    // gone by now, so its wings may cross into the unlit part.
    if (theme == 1) { // a bat flits across
        const double bx = cx - 2 + k * 2, by = cy + 4;
        cairo_move_to(cr, bx - 12, by + 2);
        cairo_curve_to(cr, bx - 8, by - 6, bx - 3, by - 2, bx, by + 2);
        cairo_curve_to(cr, bx + 3, by - 2, bx + 8, by - 6, bx + 12, by + 2);
        cairo_curve_to(cr, bx + 6, by, bx + 2, by + 5, bx, by + 4);
        cairo_curve_to(cr, bx - 2, by + 5, bx - 6, by, bx - 12, by + 2);
        fillOnly(cr, hex(0x1A1022));
    }
    if (theme == 2) {
        if (k >= 3) { // a sleepy face under a Christmas hat on the round moon
            // Centres the face on the lit area. A gibbous moon spans from about -10.5 to 19 around
            // cx, with its middle near 4.3, hence the shift of 5; the full moon needs none.
            const double fx = cx + (k == 3 ? 5 : 0);
            for (double s : {-1.0, 1.0}) {
                cairo_arc(cr, fx + s * 6, cy - 2, 2, 0.1 * M_PI, 0.9 * M_PI);
                strokeOnly(cr, pal::outline, 1.2);
            }
            cairo_arc(cr, fx, cy + 4, 5, 0.2 * M_PI, 0.8 * M_PI);
            strokeOnly(cr, pal::outline, 1.3);
            cairo_move_to(cr, fx - 14, cy - 12);
            cairo_curve_to(cr, fx - 5, cy - 28, fx + 9, cy - 25, fx + 20, cy - 20);
            cairo_line_to(cr, fx + 12, cy - 10);
            cairo_close_path(cr);
            fillOutline(cr, pal::red, 1.2);
            roundRect(cr, fx - 15, cy - 14, 28, 5, 2.5, pal::white, true, 1);
            ball(cr, fx + 20, cy - 20, 3, pal::white);
        } else {
            // Thin phases have no room for a face, so two small stars go on the left, over the
            // unlit side.
            star(cr, cx - 12, cy - 12, 3.5, hex(0xFFF3A0), 0.6);
            star(cr, cx - 6, cy + 12, 2.5, hex(0xFFF3A0), 0.6);
        }
    }
    if (theme == 3) { // a ringed planet
        // The ring's front half passes in front of the globe.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, -0.35);
        cairo_scale(cr, 28, 5.5);
        // The angles 0 to pi trace the lower half of the flattened circle, the half nearer the
        // viewer. Clearing the path first avoids a line from an older point to the arc. The ring
        // reaches 28 from the centre and so sticks out past the globe's 19.
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, M_PI);
        cairo_restore(cr);
        // The path survives the restore, so this stroke has an even width although the shape was
        // scaled 28 by 5.5. The same curve is stroked again in gold at 2.4, which leaves 0.9 of
        // dark edge on either side.
        strokeOnly(cr, pal::outline, 4.2);
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, -0.35);
        cairo_scale(cr, 28, 5.5);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, M_PI);
        cairo_restore(cr);
        strokeOnly(cr, hex(0xFFC93C), 2.4);
    }
}

void cloud(Canvas& c, int theme) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    const Color body = theme == 1 ? hex(0xB9A7D0) : theme == 3 ? hex(0xF2A07B) : pal::white;
    // Centre x, centre y and size as fractions of the picture, with the size taken from the width
    // times 0.75. On an 80 by 40 canvas the second puff wants radius 18, but its centre is 16.8
    // below the top, so the cap of centre minus 2 reduces it to 14.8.
    const double puffs[][3] = {
        {0.28, 0.62, 0.22}, {0.45, 0.42, 0.3}, {0.66, 0.5, 0.26}, {0.8, 0.66, 0.17}, {0.17, 0.72, 0.15}};
    // Outline pass, then fill, so the puffs merge into one shape.
    // A puff stays inside the picture, outline and all: a cut one shows a flat top.
    for (auto& p : puffs)
        pathCircle(cr, p[0] * w, p[1] * h, std::min(p[2] * w * 0.75, p[1] * h - 2));
    pathRoundRect(cr, w * 0.1, h * 0.55, w * 0.8, h * 0.35, h * 0.17);
    cairo_set_line_width(cr, 2);
    setColor(cr, pal::outline);
    // Preserving the path lets the fill use the same shapes. The fill then covers the inner half
    // of the 2-unit stroke and the lines between the puffs, leaving about 1 unit of outline around
    // the whole.
    cairo_stroke_preserve(cr);
    setColor(cr, body);
    cairo_fill(cr);
    pathRoundRect(cr, w * 0.12, h * 0.7, w * 0.76, h * 0.18, h * 0.09);
    fillOnly(cr, darker(body, 0.1));
    if (theme == 2) {
        for (int i = 0; i < 6; ++i)
            ball(cr, w * (0.2 + i * 0.12), h * 0.95, 1.5, pal::white, true, 0.6);
    }
}

// ---- skylines: three layers of silhouettes, far to near, each with its roof details and windows.

struct SkyPalette {
    // The first three are wall colours, picked by layer in cityBlock. lit is for windows and
    // lamps. snow is read only for theme 2, so the other palettes put a zero there as filler.
    Color far, mid, near, lit, snow;
};

SkyPalette skyPalette(int theme) {
    switch (theme) {
    case 1:
        return {hex(0x6A4A8C), hex(0x4A2E6B), hex(0x2E1A45), hex(0xFFB347), hex(0)};
    case 2:
        return {hex(0xB8CCE6), hex(0x8FA8CC), hex(0x667FA8), hex(0xFFE29A), hex(0xFFFFFF)};
    case 3:
        return {hex(0xC0605A), hex(0x8A3A4A), hex(0x5A2440), hex(0x7FF0E0), hex(0)};
    default:
        return {hex(0x9DB0D4), hex(0x6C7FA8), hex(0x4A5A82), hex(0xFFE9A0), hex(0)};
    }
}

// Lays a grid of 3 by 4 panes, spaced 6 across and 8 down, between a wall's top and its base. One
// random number is drawn per pane, so a change to the spacing or to a wall's size shifts all
// random choices that follow in the same skyline.
void windows(cairo_t* cr, Rng& rng, double x, double top, double w, double base, Color lit, Color dark,
             double chance) {
    // The margins keep panes inside the wall. A block 20 wide gets columns at 3.5 and 9.5, as 15.5
    // fails the test against 15. A wall 12 high or less gets no rows at all.
    for (double wy = top + 6; wy < base - 6; wy += 8)
        for (double wx = x + 3.5; wx < x + w - 5; wx += 6) {
            cairo_rectangle(cr, wx, wy, 3, 4);
            fillOnly(cr, rng.uniform() < chance ? withAlpha(lit, 0.9) : withAlpha(dark, 0.5));
        }
}

// top is the roof line the tower stands on. Since y grows downwards, the parts are placed by
// subtracting from it, up to the tip of the cap at top - 21.
void waterTower(cairo_t* cr, double x, double top, Color col) {
    line(cr, x - 4, top, x - 5, top - 7, col, 1.2);
    line(cr, x + 4, top, x + 5, top - 7, col, 1.2);
    roundRect(cr, x - 6, top - 16, 12, 10, 1.5, col, false);
    cairo_move_to(cr, x - 7, top - 16);
    cairo_line_to(cr, x, top - 21);
    cairo_line_to(cr, x + 7, top - 16);
    cairo_close_path(cr);
    fillOnly(cr, col);
    line(cr, x - 6, top - 12, x + 6, top - 12, lighter(col, 0.15), 0.8);
}

void antenna(cairo_t* cr, double x, double top, double h, Color col, bool light) {
    line(cr, x, top, x, top - h, col, 1.4);
    line(cr, x - 3, top - h * 0.4, x + 3, top - h * 0.4, col, 1);
    if (light) ball(cr, x, top - h - 1, 1.8, pal::red, false);
}

// Draws one building: walls and roof outline as a single filled shape, then windows, then what
// stands on the roof. x and base are its lower left corner, bw and bh its size. layer runs from 0,
// the farthest, to 2 and sets the colour, the share of lit windows and some roof choices.
void cityBlock(cairo_t* cr, Rng& rng, int theme, int layer, double x, double bw, double bh, double base,
               const SkyPalette& p) {
    const Color col = layer == 0 ? p.far : layer == 1 ? p.mid : p.near;
    const double top = base - bh;
    // One draw picks the roof, and each theme reads it in its own way: the city by exact value,
    // Christmas and space by evenness, Halloween by multiples of three. It is drawn whatever the
    // theme, before the windows take their numbers.
    const int roof = rng.pick(6);
    // The body, with crooked walls for Halloween.
    const double tilt = theme == 1 ? rng.range(-5, 5) : 0;
    cairo_move_to(cr, x, base);
    cairo_line_to(cr, x + tilt, top);
    if (theme == 1 || theme == 2) {
        // The gable's point lies 0.45 of the width above the walls. It leans 1.4 times as far as
        // they do because it is higher: a tilt of 5 moves the wall tops by 5 and the point by 7.
        // The snow line further down repeats this formula and has to follow it.
        cairo_line_to(cr, x + bw / 2 + tilt * 1.4, top - bw * 0.45);
    } else if (theme == 3) {
        // Both control points are 0.65 of the width above the walls, but a cubic curve reaches
        // only three quarters of that height, 0.4875 of the width. That is why the dish and mast
        // further down start at 0.48: for a width of 40 the dome peaks at 19.5 and they stand at
        // 19.2.
        cairo_curve_to(cr, x, top - bw * 0.65, x + bw, top - bw * 0.65, x + bw, top);
    } else if (roof == 1) { // stepped top
        cairo_line_to(cr, x + bw * 0.2, top);
        cairo_line_to(cr, x + bw * 0.2, top - 8);
        cairo_line_to(cr, x + bw * 0.8, top - 8);
        cairo_line_to(cr, x + bw * 0.8, top);
    } else if (roof == 2 && layer == 0) { // a spire
        // Spires belong to the far layer. A nearer block with the same roof number keeps a flat
        // top here and gets an antenna later instead.
        cairo_line_to(cr, x + bw * 0.35, top);
        cairo_line_to(cr, x + bw * 0.5, top - 22);
        cairo_line_to(cr, x + bw * 0.65, top);
    }
    cairo_line_to(cr, x + bw + tilt, top);
    cairo_line_to(cr, x + bw, base);
    cairo_close_path(cr);
    fillOnly(cr, col);
    // Lit windows, more of them nearer.
    if (theme != 3) {
        // The chance of a lit pane works out as 0.22, 0.34 and 0.46 from the far layer to the near
        // one.
        windows(cr, rng, x, top, bw, base, p.lit, darker(col, 0.2), 0.22 + layer * 0.12);
    } else {
        for (int i = 0; i < 3; ++i) {
            cairo_arc(cr, x + bw * (0.25 + i * 0.25), top - bw * 0.2 + 2, 1.8, 0, 2 * M_PI);
            fillOnly(cr, withAlpha(p.lit, rng.uniform() < 0.6 ? 0.9 : 0.3));
        }
        // Glass highlight on the dome.
        cairo_arc(cr, x + bw / 2, top, bw * 0.38, M_PI * 1.15, M_PI * 1.45);
        strokeOnly(cr, withAlpha(pal::white, 0.35), 1.6);
        windows(cr, rng, x, top + 2, bw, base, p.lit, darker(col, 0.2), 0.3);
    }
    // Roof details.
    if (theme == 0) {
        if (roof == 0 || roof == 3) waterTower(cr, x + bw * (roof == 0 ? 0.3 : 0.7), top, col);
        // The height varies between 12 and 22. The red lamp goes on the far layer alone.
        if (roof == 4 || (roof == 2 && layer > 0))
            antenna(cr, x + bw * 0.5, top, 12 + rng.range(0, 10), col, layer == 0);
        if (roof == 5) {
            roundRect(cr, x + 3, top - 5, 8, 5, 0.5, col, false);
            roundRect(cr, x + bw - 11, top - 4, 7, 4, 0.5, col, false);
        }
    }
    // An open line along both slopes, so the snow lies on the roof without running across the foot
    // of the gable. It starts and ends one unit outside the walls to give a slight overhang.
    if (theme == 2) { // snow on the roofs and a chimney puffing
        cairo_move_to(cr, x - 1 + tilt, top + 1);
        cairo_line_to(cr, x + bw / 2 + tilt * 1.4, top - bw * 0.45);
        cairo_line_to(cr, x + bw + 1 + tilt, top + 1);
        strokeOnly(cr, p.snow, 3.2);
        if (roof % 2 == 0) {
            roundRect(cr, x + bw * 0.7, top - bw * 0.35 - 6, 4, 9, 0.5, col, false);
            roundRect(cr, x + bw * 0.7 - 0.5, top - bw * 0.35 - 7, 5, 2, 1, p.snow, false);
            // The puffs climb 4 and drift 2 to the right at each step, while the radius grows from
            // 1.6 to 2.8 and the opacity falls from 0.6 to 0.3, so the smoke thins as it rises.
            for (int i = 0; i < 3; ++i)
                ball(cr, x + bw * 0.7 + 2 + i * 2, top - bw * 0.35 - 10 - i * 4, 1.6 + i * 0.6,
                     withAlpha(pal::white, 0.6 - i * 0.15), false);
        }
    }
    if (theme == 3 && roof % 2 == 0) {
        // A dish or a mast on the dome.
        const double ax = x + bw / 2, ay = top - bw * 0.48;
        if (roof == 0) {
            line(cr, ax, ay, ax, ay - 8, col, 1.4);
            // The arc goes from the lower right through the bottom and left to the upper left.
            // Closing it draws the straight rim between those ends, so the bowl opens to the upper
            // right.
            cairo_arc(cr, ax + 2, ay - 10, 5, M_PI * 0.25, M_PI * 1.25);
            cairo_close_path(cr);
            fillOnly(cr, col);
        } else {
            antenna(cr, ax, ay, 14, col, true);
        }
    }
    if (theme == 1 && roof % 3 == 0) { // a crooked chimney
        const double chx = x + bw * 0.7 + tilt;
        cairo_move_to(cr, chx, top - bw * 0.2);
        cairo_line_to(cr, chx + 1.5, top - bw * 0.2 - 9);
        cairo_line_to(cr, chx + 5.5, top - bw * 0.2 - 8);
        cairo_line_to(cr, chx + 4, top - bw * 0.15);
        cairo_close_path(cr);
        fillOnly(cr, col);
    }
}

// Builds the scene from back to front: the theme's backdrop, three layers of buildings, then
// foreground pieces. The layout is made for a width of 320, which is written into the hill, the
// mesas and the building loop rather than read from the canvas.
void skyline(Canvas& c, int theme) {
    cairo_t* cr = c.cr;
    // The seed depends on the theme alone, and the draws are used in sequence. Adding, removing or
    // reordering one rng call therefore changes the buildings that come after it.
    Rng rng(77 + theme);
    const double base = c.h;
    const SkyPalette p = skyPalette(theme);
    if (theme == 1) { // a moonlit hill with a lit rim, a haunted house and bare trees on it
        cairo_move_to(cr, 0, base - 40);
        cairo_curve_to(cr, 60, base - 110, 180, base - 150, 320, base - 70);
        cairo_line_to(cr, 320, base);
        cairo_line_to(cr, 0, base);
        cairo_close_path(cr);
        fillOnly(cr, hex(0x3A2556));
        // The hill's upper edge is traced again as an open curve so that the rim light follows the
        // crest but not the sides or bottom. Both copies need the same control points.
        cairo_move_to(cr, 0, base - 40);
        cairo_curve_to(cr, 60, base - 110, 180, base - 150, 320, base - 70);
        strokeOnly(cr, withAlpha(hex(0xFFE8A3), 0.55), 2);
        // The house on the crest.
        const double hx = 150, hy = base - 127;
        // At x = 150 the hill is about 114 above the base, and the house's lower edge is at 115,
        // so it rests on the rim line. Reshaping the curve means moving the house as well.
        cairo_move_to(cr, hx - 16, hy + 12);
        cairo_line_to(cr, hx - 14, hy - 10);
        cairo_line_to(cr, hx - 2, hy - 26);
        cairo_line_to(cr, hx + 6, hy - 12);
        cairo_line_to(cr, hx + 10, hy - 30);
        cairo_line_to(cr, hx + 16, hy - 12);
        cairo_line_to(cr, hx + 18, hy + 12);
        cairo_close_path(cr);
        fillOnly(cr, hex(0x2A1840));
        for (double wx : {-8.0, 4.0})
            roundRect(cr, hx + wx, hy - 6, 4, 5, 1, hex(0xFFB347), false);
        roundRect(cr, hx + 9, hy - 22, 3, 4, 1, hex(0xFFB347), false);
        for (double tx : {70.0, 230.0, 280.0}) {
            // A separate height for each tree, matched to the slope at its x. The trunk runs from
            // 20 below this point to 4 above it, and the branches start close to it.
            const double ty = tx < 100 ? base - 90 : tx < 250 ? base - 115 : base - 95;
            line(cr, tx, ty + 20, tx, ty - 4, hex(0x2A1840), 2.2);
            line(cr, tx, ty + 4, tx - 8, ty - 6, hex(0x2A1840), 1.4);
            line(cr, tx, ty, tx + 7, ty - 9, hex(0x2A1840), 1.4);
            line(cr, tx - 5, ty - 3, tx - 7, ty - 10, hex(0x2A1840), 1);
        }
    }
    if (theme == 3) { // a red planet: far mesas, then craters in the ground
        // The ridge heights come from arithmetic, not from rng, so they take nothing from the
        // random sequence. Points are 40 apart: i = 0 stands 50 above the base, i = 1 adds 2 * 8 +
        // 10 for 76, i = 2 adds 4 * 8 for 82.
        cairo_move_to(cr, 0, base - 50);
        for (int i = 0; i <= 8; ++i)
            cairo_line_to(cr, i * 40, base - 50 - ((i * 37) % 5) * 8 - (i % 2) * 10);
        cairo_line_to(cr, 320, base);
        cairo_line_to(cr, 0, base);
        cairo_close_path(cr);
        fillOnly(cr, hex(0xD9826A));
        // A second, small moon low in the sky.
        ball(cr, 40, 40, 7, hex(0xF2C6A0), false);
        ball(cr, 42, 38, 2, hex(0xE0A878), false);
    }
    // Far to near, so nearer blocks cover the feet of those behind. Heights shrink from 80-140 to
    // 22-55 on the way, which leaves the distant tops visible.
    for (int layer = 0; layer < 3; ++layer) {
        double x = -8 + layer * 9;
        // Fills the row until the right edge is passed, so the last block may run off the picture.
        // A block is at least 20 wide, so x moves on at each turn and the loop ends.
        while (x < 320) {
            const double bw = layer == 2 ? rng.range(26, 44) : rng.range(20, 36);
            const double bh = layer == 0   ? rng.range(80, 140)
                              : layer == 1 ? rng.range(50, 100)
                                           : rng.range(22, 55);
            // Halloween leaves out the far layer because the hill takes its place. The sizes above
            // and the gap below are drawn even so, and those numbers are used up.
            if (theme != 1 || layer > 0) cityBlock(cr, rng, theme, layer, x, bw, bh, base, p);
            // Far blocks stand 4 to 14 apart to let the sky through; the nearer rows close up to
            // gaps of 0 to 5.
            x += bw + rng.range(layer == 0 ? 4 : 0, layer == 0 ? 14 : 5);
        }
    }
    if (theme == 2) { // a big Christmas tree with baubles and a star
        const double tx = 250;
        roundRect(cr, tx - 3, base - 12, 6, 12, 1, hex(0x6D4C2E), false);
        // Four tiers, from the widest at the bottom. Half-widths are 26, 21, 16 and 11, and each
        // tier starts 17 above the last but is 28 tall, so it overlaps the one below by 11. The
        // top ends at base - 89, where the star is placed.
        for (int i = 0; i < 4; ++i) {
            cairo_move_to(cr, tx - 26 + i * 5, base - 10 - i * 17);
            cairo_line_to(cr, tx, base - 38 - i * 17);
            cairo_line_to(cr, tx + 26 - i * 5, base - 10 - i * 17);
            cairo_close_path(cr);
            fillOutline(cr, hex(0x2E7D4F), 1.2);
            cairo_move_to(cr, tx - 24 + i * 5, base - 11 - i * 17);
            cairo_line_to(cr, tx + 24 - i * 5, base - 11 - i * 17);
            strokeOnly(cr, pal::white, 2);
        }
        const uint32_t baubles[] = {0xE63946, 0xFFC93C, 0x4D96FF, 0xF15BB5};
        // The integer division i / 3 puts the baubles in rows of three, 17 apart, with a single
        // one on top. Spread shrinks by 0.18 a row: i = 4 gives fmod(52, 32) = 20, times 0.82 is
        // 16.4, so it hangs 0.4 right of the trunk in the second row.
        for (int i = 0; i < 10; ++i)
            ball(cr, tx - 16 + std::fmod(i * 13.0, 32) * (1 - (i / 3) * 0.18), base - 16 - (i / 3) * 17, 2,
                 hex(baubles[i % 4]), true, 0.6);
        star(cr, tx, base - 90, 7, pal::gold, 1);
        // Snow drifts along the bottom.
        for (int i = 0; i < 9; ++i)
            ellipseShape(cr, i * 40 + 10, base, 26, 6, pal::white, false);
    }
    if (theme == 3) { // domes near the ground with a tube between them, and craters
        // Half circles standing on the base line, since the angles from pi to two pi cover the
        // upper side. They come after the buildings and are partly transparent, so the blocks
        // behind shimmer through.
        for (double dx : {60.0, 200.0}) {
            cairo_arc(cr, dx, base, 22, M_PI, 2 * M_PI);
            cairo_close_path(cr);
            fillOutline(cr, withAlpha(hex(0xBDE7F5), 0.75), 1.2);
            cairo_arc(cr, dx, base, 17, M_PI * 1.15, M_PI * 1.45);
            strokeOnly(cr, withAlpha(pal::white, 0.7), 2);
            roundRect(cr, dx - 6, base - 8, 12, 8, 2, hex(0x7FF0E0), false);
        }
        // The tube runs from 82 to 178, exactly from the right edge of the first dome (60 + 22) to
        // the left edge of the second (200 - 22). The three sets of numbers belong together.
        roundRect(cr, 82, base - 8, 96, 6, 3, hex(0xB0BEC5), true, 1);
        for (double dx : {120.0, 280.0})
            ellipseShape(cr, dx, base - 2, 14, 3, hex(0x7A2E2A), false);
    }
}

// y = 0 is the street line and the earth goes down from there. The pavement takes the top 6 units,
// and its 20-unit joints are laid for a width of 320.
void ground(Canvas& c, int theme) {
    cairo_t* cr = c.cr;
    const Color top = theme == 1   ? hex(0x3E5C3A)
                      : theme == 2 ? hex(0xF4F8FF)
                      : theme == 3 ? hex(0xC0553A)
                                   : hex(0x7CC36E);
    gradientRect(cr, 0, 0, c.w, c.h, top, darker(top, 0.3));
    // Pavement along the street line.
    cairo_rectangle(cr, 0, 0, c.w, 6);
    fillOnly(cr, theme == 3 ? hex(0x8A3A2A) : hex(0xB8B2A8));
    for (int i = 0; i < 16; ++i)
        line(cr, i * 20, 0, i * 20, 6, hex(0x9A948A), 0.8);
    line(cr, 0, 6, c.w, 6, pal::outline, 1);
    // A fixed seed per theme scatters the 40 marks. Their y starts at 10, which keeps their anchor
    // points below the pavement and its dark edge at 6.
    Rng rng(5 + theme);
    for (int i = 0; i < 40; ++i) {
        const double x = rng.range(0, c.w), y = rng.range(10, c.h);
        if (theme == 3)
            ellipseShape(cr, x, y, rng.range(3, 9), rng.range(1.5, 3), darker(top, 0.2), false);
        else if (theme == 2)
            ball(cr, x, y, 1.5, hex(0xDDE8F5), false);
        else
            line(cr, x, y, x + 1.5, y - 3, darker(top, 0.2), 1);
    }
    if (theme == 1)
        for (int i = 0; i < 3; ++i) { // gravestones
            roundRect(cr, 30 + i * 110, 20, 14, 16, 6, hex(0x9E9E9E));
            line(cr, 34 + i * 110, 27, 40 + i * 110, 27, hex(0x616161), 1);
        }
}

// Each piece is built upwards from the canvas's lower edge, so it stands on the ground wherever
// the picture is placed by that edge. Some x positions are fixed and others follow the width,
// which matters if a piece's canvas size changes.
void decoration(Canvas& c, int n) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h, cx = w / 2;
    switch (n) {
    case 1: // tree
        roundRect(cr, cx - 3, h - 16, 6, 16, 2, hex(0x8D6E63));
        ball(cr, cx, h - 30, 13, hex(0x52B788));
        ball(cr, cx - 6, h - 22, 8, hex(0x40916C));
        break;
    case 2: // bench
        roundRect(cr, 2, h - 16, w - 4, 5, 2, hex(0xC49A6C));
        roundRect(cr, 2, h - 24, w - 4, 5, 2, hex(0xC49A6C));
        line(cr, 6, h - 11, 6, h, pal::outline, 2);
        line(cr, w - 6, h - 11, w - 6, h, pal::outline, 2);
        break;
    case 3: // hydrant
        roundRect(cr, cx - 5, h - 18, 10, 18, 3, pal::red);
        roundRect(cr, cx - 7.5, h - 13, 15, 4, 2, pal::red);
        ball(cr, cx, h - 19, 4, pal::red);
        break;
    case 4: // street lamp
        line(cr, cx, h, cx, 8, hex(0x37474F), 2.5);
        roundRect(cr, cx - 5, 2, 10, 8, 3, hex(0x37474F));
        ball(cr, cx, 10, 3, hex(0xFFF3A0));
        break;
    case 5: // bush
        ball(cr, 12, h - 10, 10, hex(0x40916C));
        ball(cr, 27, h - 11, 11, hex(0x52B788));
        for (int i = 0; i < 3; ++i)
            ball(cr, 10 + i * 9, h - 12, 1.8, pal::pink, false);
        break;
    case 6: // post box
        roundRect(cr, cx - 8, h - 30, 16, 30, 6, pal::red);
        roundRect(cr, cx - 5, h - 23, 10, 2.5, 1, hex(0x2B2233), false);
        break;
    case 7: // bin
        roundRect(cr, cx - 10, h - 30, 20, 30, 3, hex(0x2E7D4F));
        roundRect(cr, cx - 12, h - 33, 24, 5, 2, hex(0x1B5E20));
        break;
    case 8: // flowers
        for (int i = 0; i < 3; ++i) {
            line(cr, 4 + i * 6, h, 4 + i * 6, h - 10, hex(0x2E7D4F), 1.2);
            // The stalks are 6 apart, and the loop count has to match the three colours in the
            // list, which is indexed directly.
            ball(cr, 4 + i * 6, h - 12, 3, hex(std::vector<uint32_t>{0xF15BB5, 0xFFC93C, 0x9B5DE5}[i]));
        }
        break;
    case 9: // scooter
        ball(cr, 8, h - 6, 5, hex(0x333333));
        ball(cr, w - 8, h - 6, 5, hex(0x333333));
        roundRect(cr, 8, h - 16, w - 16, 8, 4, pal::teal);
        line(cr, w - 10, h - 14, w - 6, h - 28, pal::outline, 2);
        break;
    case 10: // bus stop sign
        line(cr, cx, h, cx, 10, hex(0x607D8B), 2);
        ball(cr, cx, 10, 9, hex(0x4D96FF));
        textIn(cr, "BUS", kHeadFont, 10, cx - 9, 1, 18, 18, pal::white);
        break;
    // Takes each number that has no case of its own, so 0 or 11 gives a rock, not an empty
    // picture.
    default: // rock
        ellipseShape(cr, cx, h - 9, w / 2 - 2, 9, hex(0x9E9E9E));
        break;
    }
}

// Stacked from the bottom up with an overlap of one unit: the ledge ends at 19 on a slab that
// starts at 18, and the tank and the vent end at 13 on a ledge that starts at 12. The overlap
// leaves no gap between the parts.
void roof(Canvas& c) {
    cairo_t* cr = c.cr;
    roundRect(cr, 0, 18, c.w, 12, 2, hex(0x6D6775));
    roundRect(cr, 4, 12, c.w - 8, 7, 2, hex(0x8A8494));
    // A water tank and vents.
    roundRect(cr, 262, 0, 26, 13, 3, hex(0xA1887F));
    line(cr, 264, 4, 286, 4, hex(0x6D4C41), 1);
    roundRect(cr, 20, 4, 12, 9, 2, hex(0x90A4AE));
    ball(cr, 26, 4, 4, hex(0xB0BEC5));
}

void billboardFrame(Canvas& c) {
    cairo_t* cr = c.cr;
    // The posts begin at y = 80, behind the board that is drawn next and reaches down to 89, so
    // their tops and the upper end of the brace are hidden. The board has to come after them.
    line(cr, 30, 80, 30, c.h, hex(0x546E7A), 3);
    line(cr, 100, 80, 100, c.h, hex(0x546E7A), 3);
    line(cr, 30, 92, 100, 84, hex(0x546E7A), 1.5);
    roundRect(cr, 1, 1, c.w - 2, 88, 4, hex(0x37474F));
    roundRect(cr, 5, 5, c.w - 10, 80, 2, hex(0x263238), false);
    for (int i = 0; i < 4; ++i)
        ball(cr, 20 + i * 30, 2, 2, hex(0xFFF3A0), true, 0.6);
}

// Draws one advert for the billboard in one of two states: on show, with a sparkle moving across,
// or leaving, with its text sliding down and fading. The background stays still and solid in both.
void advert(Canvas& c, int n, int frame) {
    cairo_t* cr = c.cr;
    struct Ad {
        const char* head;
        const char* line;
        uint32_t bg, ink;
    };
    static const Ad ads[] = {
        {"MIPPO COLA", "Fizz up!", 0xE63946, 0xFFFFFF},
        {"LIFT 5000", "Going up?", 0x2EC4B6, 0x2B2233},
        {"FROYO!", "Yoghurt Shop", 0xFFB3D1, 0x2B2233},
        {"SKY NEWS 9", "All ups, no downs", 0x4D96FF, 0xFFFFFF},
        {"BENNO'S", "Bellhop school", 0xFFC93C, 0x2B2233},
        {"PIZZA TOWER", "It leans a little", 0xFF8A3D, 0xFFFFFF},
        {"ZEN DEN", "Breathe in...", 0x9B5DE5, 0xFFFFFF},
        {"PAGE TURNER", "Read more!", 0x52B788, 0xFFFFFF},
        {"VISIT HOISTLING", "Mind the doors", 0x3A3050, 0xFFC93C},
    };
    // Adverts count from 1 and wrap round: 9 takes the last entry and 10 the first again. The 9 is
    // the length of the table, so a new entry needs a new divisor here or it won't be reached.
    const Ad& ad = ads[(n - 1) % 9];
    const bool exiting = frame >= 4;
    // From frame 4 on the text drops 20 units a frame and loses 0.22 of its opacity: 20 and 0.78
    // at frame 4, 40 and 0.56 at frame 5. The translation is set after the background is filled,
    // so only the text moves.
    const double shift = exiting ? (frame - 3) * 20.0 : 0;
    const double alpha = exiting ? 1.0 - (frame - 3) * 0.22 : 1.0;
    cairo_rectangle(cr, 0, 0, c.w, c.h);
    fillOnly(cr, hex(ad.bg));
    cairo_save(cr);
    cairo_translate(cr, 0, shift);
    textIn(cr, ad.head, kHeadFont, 22, 4, 10, c.w - 8, 34, withAlpha(hex(ad.ink), alpha), 0.8,
           withAlpha(pal::outline, alpha));
    textIn(cr, ad.line, kBodyFont, 11, 4, 46, c.w - 8, 20, withAlpha(hex(ad.ink), alpha));
    cairo_restore(cr);
    // A sparkle travels across while it is on show.
    if (!exiting) star(cr, 14 + frame * 30, 10 + (frame % 2) * 55, 4, withAlpha(pal::white, 0.9), 0.6);
}

// Everything hangs on mx, the mast's centre line, and on jibY and jibH, the arm's upper edge and
// depth. Change those and the mast, cab, trolley and load follow, but the arm's own ends at 4 and
// 170 are fixed numbers.
void crane(Canvas& c, int frame) {
    cairo_t* cr = c.cr;
    const double mx = 40, base = c.h, mastW = 16, jibY = 16, jibH = 9;
    const Color yellow = hex(0xFFD23F), shade = hex(0xE0A800);
    // The mast: two chords with a lattice, a thick outline so it reads against any sky.
    for (int i = 0; i < 10; ++i) {
        // Ten cells of 12 units climb 120 from the base, each with one diagonal and one crossbar.
        // They come before the uprights, which then cover the bars' ends.
        const double y = base - i * 12;
        line(cr, mx - mastW / 2, y, mx + mastW / 2, y - 12, shade, 1.6);
        line(cr, mx - mastW / 2, y - 12, mx + mastW / 2, y - 12, shade, 1.2);
    }
    for (double s : {-1.0, 1.0}) {
        // The same line twice, dark at 4.2 and yellow at 2.6, leaves a border of 0.8 on both
        // sides. Drawn the other way round, the yellow would disappear.
        line(cr, mx + s * mastW / 2, base, mx + s * mastW / 2, jibY + jibH, pal::outline, 4.2);
        line(cr, mx + s * mastW / 2, base, mx + s * mastW / 2, jibY + jibH, yellow, 2.6);
    }
    // The jib and counter-jib as a truss.
    roundRect(cr, 4, jibY, 166, 2.6, 1, yellow, true, 1);
    roundRect(cr, 4, jibY + jibH - 2.6, 166, 2.6, 1, yellow, true, 1);
    // Sixteen up-and-down pairs of struts, 10.2 wide, run from 6 to 169.2 and so just fill the
    // arm, which spans 4 to 170.
    for (int i = 0; i < 16; ++i) {
        const double x = 6 + i * 10.2;
        line(cr, x, jibY + jibH - 1.5, x + 5.1, jibY + 1.5, shade, 1.3);
        line(cr, x + 5.1, jibY + 1.5, x + 10.2, jibY + jibH - 1.5, shade, 1.3);
    }
    // The tower head with its ties, the counterweights and the driver's cab.
    cairo_move_to(cr, mx - 5, jibY);
    cairo_line_to(cr, mx, 1);
    cairo_line_to(cr, mx + 5, jibY);
    cairo_close_path(cr);
    fillOutline(cr, yellow, 1.2);
    line(cr, mx, 2, 8, jibY, pal::outline, 1.2);
    line(cr, mx, 2, 166, jibY, pal::outline, 1.2);
    for (int i = 0; i < 3; ++i)
        roundRect(cr, 6 + i * 7, jibY + jibH, 6.5, 12, 1, hex(0x78909C), true, 1);
    roundRect(cr, mx + mastW / 2 - 1, jibY + jibH, 18, 14, 2.5, hex(0x4D96FF), true, 1);
    roundRect(cr, mx + mastW / 2 + 3, jibY + jibH + 2.5, 11, 6, 1.5, hex(0xBDE7F5), true, 0.8);
    // A warning light on top that blinks.
    ball(cr, mx, 2, 2.4, frame % 2 ? pal::red : hex(0xFFB3B3), true, 0.8);
    // The trolley and hook run along the jib frame by frame, carrying a bundle of steel beams.
    const double tx = 80 + frame * 14, drop = 48 + std::sin(frame) * 6, hy = jibY + jibH + drop;
    roundRect(cr, tx - 6, jibY + jibH - 1, 12, 5, 1.5, hex(0x546E7A), true, 1);
    line(cr, tx - 1.5, jibY + jibH + 3, tx - 1.5, hy - 6, pal::outline, 1.2);
    line(cr, tx + 1.5, jibY + jibH + 3, tx + 1.5, hy - 6, pal::outline, 1.2);
    roundRect(cr, tx - 3.5, hy - 7, 7, 5, 1.5, pal::orange, true, 1);
    line(cr, tx, hy - 2, tx - 12, hy + 4, pal::outline, 1);
    line(cr, tx, hy - 2, tx + 12, hy + 4, pal::outline, 1);
    for (int i = 0; i < 2; ++i)
        roundRect(cr, tx - 16, hy + 4 + i * 5, 32, 5, 1, hex(0xC0392B), true, 1);
    for (int i = 0; i < 2; ++i)
        line(cr, tx - 14, hy + 6.5 + i * 5, tx + 14, hy + 6.5 + i * 5, darker(hex(0xC0392B), 0.3), 0.8);
}

// The frame number holds both the action and its step, four frames to an action: 0-3 stand, 4-7
// stand and blink, 8-11 fly, 12-15 sing. Frame 13 is thus action 3, step 1. Higher numbers show
// the plain standing bird.
void bird(Canvas& c, int frame) {
    cairo_t* cr = c.cr;
    const int anim = frame / 4, step = frame % 4;
    const double cx = 15, cy = 22 + (anim == 2 ? (step % 2 ? -3 : 0) : 0);
    const Color blue = hex(0x4DB6F7);
    if (anim == 2) { // flying: wings up and down
        // Odd steps raise the wings and, through cy, lift the body by 3; even steps lower both.
        // The wings are drawn first so that the body covers where they join.
        const double wy = (step % 2) ? -9 : 5;
        for (double s : {-1.0, 1.0}) {
            cairo_move_to(cr, cx, cy - 2);
            cairo_curve_to(cr, cx + s * 6, cy + wy, cx + s * 12, cy + wy, cx + s * 14, cy + wy * 0.8);
            cairo_line_to(cr, cx + s * 3, cy + 2);
            cairo_close_path(cr);
            fillOutline(cr, lighter(blue, 0.2));
        }
    }
    ellipseShape(cr, cx, cy, 8, 7, blue);
    ball(cr, cx - 4, cy - 7, 5.5, blue);
    if (anim != 2) ellipseShape(cr, cx + 2, cy + 1, 5, 3.5, lighter(blue, 0.25), true, 0.8);
    // A single closed-eye frame out of the four, frame 5, so the blink is short.
    const bool blink = anim == 1 && step == 1;
    if (blink)
        line(cr, cx - 7.5, cy - 8, cx - 4.5, cy - 8, pal::outline, 1);
    else
        ball(cr, cx - 6, cy - 8, 1.2, pal::outline, false);
    // The beak opens on the even steps, frames 12 and 14. The lower half and the musical note
    // appear with it.
    const bool open = anim == 3 && step % 2 == 0;
    cairo_move_to(cr, cx - 9, cy - 7);
    cairo_line_to(cr, cx - 14, cy - (open ? 8 : 6));
    cairo_line_to(cr, cx - 9, cy - 5);
    fillOutline(cr, pal::orange, 0.7);
    if (open) {
        cairo_move_to(cr, cx - 9, cy - 5);
        cairo_line_to(cr, cx - 13, cy - 3);
        cairo_line_to(cr, cx - 9, cy - 4);
        fillOutline(cr, pal::orange, 0.7);
        textIn(cr, "\u266A", kBodyFont, 10, 0, 0, 12, 12, pal::outline);
    }
    // In flight the legs are left out, just as the folded wing was above.
    if (anim != 2) {
        line(cr, cx - 2, cy + 7, cx - 2, cy + 11, pal::orange, 1.2);
        line(cr, cx + 2, cy + 7, cx + 2, cy + 11, pal::orange, 1.2);
    }
}

// The start of the name picks the craft and its trailing number the variant, which changes a
// colour, the number of animals or the rider. Two poses are enough, so most tests only ask whether
// frame is zero. The last branch takes whatever the earlier prefixes didn't, which from
// drawSceneryArt means the alien ship.
void flyer(Canvas& c, const std::string& name, int frame) {
    cairo_t* cr = c.cr;
    const int variant = trailingNumber(name);
    if (startsWith(name, "bg_chopper")) {
        // The same blue helicopter whichever of the two comes (the tutorial card shows one of
        // them); only the tail's colour tells them apart.
        const Color body = hex(0x4D96FF), tail = variant == 1 ? pal::red : pal::gold;
        // The tail boom goes first and runs to x = 50, ten units under the cabin that starts at
        // 40, so the two join without a gap.
        line(cr, 20, 30, 50, 30, darker(body, 0.2), 5);
        roundRect(cr, 2, 24, 18, 6, 2, tail);
        roundRect(cr, 40, 22, 48, 26, 12, body);
        roundRect(cr, 66, 26, 18, 12, 5, hex(0xBDE7F5));
        line(cr, 48, 52, 86, 52, pal::outline, 2);
        line(cr, 55, 48, 55, 52, pal::outline, 1.5);
        line(cr, 80, 48, 80, 52, pal::outline, 1.5);
        line(cr, 64, 22, 64, 14, pal::outline, 2);
        // The rotor blurs in two positions.
        const double span = frame == 0 ? 46 : 30;
        pathEllipse(cr, 64, 13, span, 2.2);
        fillOnly(cr, withAlpha(pal::outline, 0.75));
        line(cr, 6 + (frame ? 2 : -2), 20, 6 - (frame ? 2 : -2), 34, pal::outline, 1.5);
        textIn(cr, "VIP", kHeadFont, 10, 42, 30, 22, 12, pal::white);
    } else if (startsWith(name, "bg_ship")) {
        // A ghost ship: a curved hull with glowing portholes, tattered sails that flap, a wisp of
        // green mist beneath and a little ghost waving from the deck.
        const double bob = frame ? 1.5 : 0;
        // In the second pose bob adds 1.5 to the y of each part of the ship, and the whole vessel
        // dips as one. A new part has to add it too, or it will stay behind while the rest moves.
        const Color hull = hex(0x4A3A5A), glowC = hex(0x9BE37A);
        for (int i = 0; i < 4; ++i)
            ellipseShape(cr, 22 + i * 20, 57 + bob - (i % 2), 12, 3.5, withAlpha(glowC, 0.35), false);
        line(cr, 40, 38 + bob, 40, 6 + bob, pal::outline, 2.2);
        line(cr, 66, 38 + bob, 66, 2 + bob, pal::outline, 2.2);
        const double flap = frame ? 3 : 0;
        // Two sails from one recipe: the rear mast at 40 with a sail 18 by 22, then the mast at 66
        // with a larger one of 22 by 28.
        for (int m = 0; m < 2; ++m) {
            const double mx = m ? 66 : 40, top = (m ? 4 : 9) + bob, hgt = m ? 28 : 22, wid = m ? 22 : 18;
            cairo_move_to(cr, mx + 1, top);
            // flap moves only the two control points. The sail's corners stay where they are and
            // its belly swells by 3 in the second pose.
            cairo_curve_to(cr, mx + wid * 0.6 + flap, top + 2, mx + wid + flap, top + hgt * 0.4,
                           mx + wid * 0.9, top + hgt);
            for (int k = 0; k < 4; ++k) // the torn lower edge
                cairo_line_to(cr, mx + wid * 0.9 - (k + 0.5) * wid * 0.22, top + hgt - (k % 2 ? 0 : 4));
            cairo_line_to(cr, mx + 1, top + hgt);
            cairo_close_path(cr);
            fillOutline(cr, withAlpha(hex(0xD8E8D0), variant == 1 ? 0.9 : 0.75), 1.2);
            pathCircle(cr, mx + wid * 0.45, top + hgt * 0.45, 2);
            fillOnly(cr, withAlpha(hull, 0.6));
        }
        // A ragged flag with a skull-less, friendly ghost face.
        cairo_move_to(cr, 66, 2 + bob);
        cairo_line_to(cr, 80 + flap, 4 + bob);
        cairo_line_to(cr, 76 + flap, 7 + bob);
        cairo_line_to(cr, 80 + flap, 10 + bob);
        cairo_line_to(cr, 66, 10 + bob);
        cairo_close_path(cr);
        fillOutline(cr, hex(0x2A1840), 0.8);
        // The hull with planks and portholes.
        cairo_move_to(cr, 4, 34 + bob);
        cairo_line_to(cr, 100, 34 + bob);
        cairo_curve_to(cr, 96, 48 + bob, 88, 54 + bob, 78, 54 + bob);
        cairo_line_to(cr, 24, 54 + bob);
        cairo_curve_to(cr, 14, 54 + bob, 8, 46 + bob, 4, 34 + bob);
        cairo_close_path(cr);
        fillShaded(cr, hull, 47 + bob, 1.5);
        for (double py : {40.0, 46.0})
            line(cr, 10, py + bob, 96, py + bob, darker(hull, 0.25), 0.9);
        roundRect(cr, 2, 31 + bob, 100, 4, 2, lighter(hull, 0.15), true, 1);
        // Adding the frame to the index swaps the lit and dim portholes from one pose to the next:
        // 0 and 2 glow in frame 0, 1 and 3 in frame 1.
        for (int i = 0; i < 4; ++i) {
            const bool lit = (i + frame) % 2 == 0;
            ball(cr, 26 + i * 17, 44 + bob, 3, lit ? glowC : darker(glowC, 0.3), true, 0.8);
        }
        // The little ghost on deck waves.
        const double gx = 88, gy = 24 + bob;
        cairo_move_to(cr, gx - 5, gy + 8);
        cairo_curve_to(cr, gx - 6, gy - 6, gx + 6, gy - 6, gx + 5, gy + 8);
        cairo_line_to(cr, gx + 2.5, gy + 6);
        cairo_line_to(cr, gx, gy + 8);
        cairo_line_to(cr, gx - 2.5, gy + 6);
        cairo_close_path(cr);
        fillOutline(cr, hex(0xF8F8FF), 1);
        for (double sx : {-1.8, 1.8})
            ball(cr, gx + sx, gy - 0.5, 0.9, pal::outline, false);
        // The arm is stroked dark and then thinner in white to get an outline. Its hand end is
        // raised by 3 in the second pose, and that makes the wave.
        line(cr, gx + 5, gy + 2, gx + 9, gy - (frame ? 3 : 0), pal::outline, 2.4);
        line(cr, gx + 5, gy + 2, gx + 9, gy - (frame ? 3 : 0), hex(0xF8F8FF), 1.2);
    } else if (startsWith(name, "bg_sleigh")) {
        // Variant 1 has two animals in front, other variants one. Index 0 is the leader at the far
        // left and gets the red nose.
        for (int i = 0; i < (variant == 1 ? 2 : 1); ++i) {
            // Front and back legs swing in opposite directions, and the sign flips between the
            // poses, which reads as a gallop.
            const double rx = 8 + i * 20, leg = frame ? 3 : -3;
            ellipseShape(cr, rx + 8, 28, 8, 5, hex(0xA0693C), true, 0.8);
            ball(cr, rx + 1, 22, 4, hex(0xA0693C), true, 0.8);
            ball(cr, rx - 2, 22, 1.6, i == 0 ? pal::red : hex(0x3A2A1A), false);
            line(cr, rx + 3, 30, rx + 3 + leg, 38, pal::outline, 1.4);
            line(cr, rx + 13, 30, rx + 13 - leg, 38, pal::outline, 1.4);
            line(cr, rx + 1, 18, rx - 2, 12, hex(0x6D4C2E), 1.2);
        }
        line(cr, 44, 30, 56, 36, pal::outline, 1);
        roundRect(cr, 56, 28, 40, 18, 6, pal::red);
        cairo_move_to(cr, 52, 50);
        cairo_curve_to(cr, 60, 54, 90, 54, 100, 46);
        strokeOnly(cr, pal::gold, 2);
        drawRiderFrame(cr, 64, 4 + frame, 64, 4, 0.75);
        roundRect(cr, 84, 20, 10, 10, 2, pal::gold, true, 0.7);
    } else { // alien craft
        const Color hull = variant == 1 ? hex(0x9BE37A) : hex(0xB388FF);
        // Glass first, then the rider, then the hull, whose top edge at 25 lies above the glass's
        // lower edge at 40. The hull hides the bottom of both, so the rider seems to sit inside.
        pathEllipse(cr, 52, 26, 20, 14);
        fillOutline(cr, withAlpha(hex(0xBDE7F5), 0.85));
        drawRiderFrame(cr, 18 + variant, 4, 40, 8, 0.7);
        ellipseShape(cr, 52, 36, 46, 11, hull);
        for (int i = 0; i < 5; ++i)
            ball(cr, 16 + i * 18, 38, 2.5, (i + frame) % 2 ? pal::gold : hex(0xFFFDE0), true, 0.6);
    }
}

// Painted from the back: beam, core, rings and sparkles, then dome, rider, hull and lamps. The
// hull pieces hide the beam's start, and the beam stretches to whatever height the canvas has.
void mothership(Canvas& c, int frame) {
    cairo_t* cr = c.cr;
    const double cx = c.w / 2;
    // A bright beam under the ship, fading to the ground, with rings of light sliding down it; a dome
    // on top, and rim lights chasing round over four frames.
    {
        cairo_pattern_t* beam = cairo_pattern_create_linear(0, 166, 0, c.h);
        cairo_pattern_add_color_stop_rgba(beam, 0, 0.85, 1.0, 0.65, 0.85);
        cairo_pattern_add_color_stop_rgba(beam, 0.6, 0.85, 1.0, 0.7, 0.55);
        cairo_pattern_add_color_stop_rgba(beam, 1, 0.95, 1.0, 0.85, 0.15);
        cairo_move_to(cr, cx - 28, 166);
        cairo_line_to(cr, cx + 28, 166);
        cairo_line_to(cr, cx + 74, c.h);
        cairo_line_to(cr, cx - 74, c.h);
        cairo_close_path(cr);
        cairo_set_source(cr, beam);
        cairo_fill(cr);
        cairo_pattern_destroy(beam);
        // A bright core.
        cairo_move_to(cr, cx - 10, 166);
        cairo_line_to(cr, cx + 10, 166);
        cairo_line_to(cr, cx + 26, c.h);
        cairo_line_to(cr, cx - 26, c.h);
        cairo_close_path(cr);
        fillOnly(cr, withAlpha(pal::white, 0.35));
        for (int i = 0; i < 3; ++i) {
            // The rings are a third of the way apart, and four frames move them on by exactly a
            // third. At frame 4 ring 0 stands where ring 1 was at frame 0, so the loop shows no
            // jump. The half-width below grows from 28 by up to 46, matching the beam's edges at
            // 28 and 74.
            const double t = std::fmod((i + frame / 4.0) / 3.0, 1.0), y = 172 + t * (c.h - 180);
            const double hw = 28 + (y - 166) / (c.h - 166) * 46;
            pathEllipse(cr, cx, y, hw, 4 + t * 4);
            strokeOnly(cr, withAlpha(hex(0xE8FFD0), 0.8 - t * 0.5), 2);
        }
        for (int i = 0; i < 6; ++i) {
            // The remainder keeps the sparkles within 40 of the centre and between y = 190 and
            // 285. Different multipliers for x and y spread them, and the frame shifts them by 7
            // and 23.
            const double sx = cx - 40 + std::fmod(i * 29.0 + frame * 7, 80),
                         sy = 190 + std::fmod(i * 41.0 + frame * 23, 95);
            star(cr, sx, sy, 2.4, withAlpha(pal::white, 0.9), 0.4);
        }
    }
    pathEllipse(cr, cx, 86, 70, 58);
    fillOutline(cr, withAlpha(hex(0xBDE7F5), 0.9), 2);
    // Comes between the glass and the hull: the hull's top at 96 covers the dome's lower part,
    // which reaches down to 144, and whatever of the rider is below that edge.
    drawRiderFrame(cr, 18, 4 + frame, cx - 30, 50, 2.0);
    ellipseShape(cr, cx, 130, 130, 34, hex(0x8E9AAF), true, 2);
    ellipseShape(cr, cx, 150, 80, 20, hex(0x6C7A91), true, 2);
    // Sixteen lamps along the lower front of the rim. The angle goes from 0 to pi, so x sweeps
    // from 116 left of centre to 116 right, and y sags from 132 to 146 in the middle.
    for (int i = 0; i < 16; ++i) {
        const double a = M_PI * (i / 15.0);
        const double x = cx - std::cos(a) * 116, y = 132 + std::sin(a) * 14;
        // Every fourth lamp is lit: 0, 4, 8 and 12 in frame 0, then 3, 7, 11 and 15 in frame 1.
        // The pattern moves one lamp to the left per frame and repeats after four.
        const bool lit = (i + frame) % 4 == 0;
        ball(cr, x, y, lit ? 6 : 4.5, lit ? pal::gold : hex(0xFFF3A0), true, 1.2);
    }
    // Drawn last, over the beam's top edge at y = 166, so the light seems to come out of this
    // hatch.
    ellipseShape(cr, cx, 166, 30, 8, hex(0x9BE37A), true, 1.5);
}

// n counts from 1 and splits into two runs of three, each reduced to a step from 0 to 2. The feet
// stay fixed near the canvas's bottom, while the body, head and arms are placed from top, which
// moves with lift.
void kaiju(Canvas& c, int n) {
    cairo_t* cr = c.cr;
    // Frames 1-3 walk, 4-6 rise with arms up and roar.
    const bool rise = n >= 4;
    const int step = rise ? n - 4 : n - 1;
    // Rising lifts the body by 0, 6 and 12. In the walk the middle step lowers it by 3, giving a
    // small bounce as the legs pass.
    const double lift = rise ? step * 6 : (step == 1 ? -3 : 0);
    const double cx = 90, feet = c.h - 2;
    const Color skin = hex(0x5CB85C), belly = hex(0xD9F2B4);
    // Tail.
    cairo_move_to(cr, cx + 20, feet - 50);
    cairo_curve_to(cr, cx + 70, feet - 40, cx + 85, feet - 10, cx + 88, feet - 4);
    cairo_curve_to(cr, cx + 60, feet - 10, cx + 40, feet - 20, cx + 20, feet - 30);
    fillOutline(cr, skin, 2);
    // Legs.
    const double sw = rise ? 0 : (step - 1) * 10;
    // The legs take opposite signs of sw: at step 0 they are 10 further apart, at step 2 they have
    // moved inwards and overlap. While rising sw is 0 and they stand still.
    roundRect(cr, cx - 34 + sw, feet - 55, 26, 55, 10, skin, true, 2);
    roundRect(cr, cx + 6 - sw, feet - 55, 26, 55, 10, skin, true, 2);
    // Body and spikes.
    const double top = 60 - lift;
    // The spikes start at cx + 34, inside the body's edge at cx + 40. The body painted after them
    // hides their open bases.
    for (int i = 0; i < 5; ++i) {
        const double y = top + 18 + i * 22;
        cairo_move_to(cr, cx + 34, y);
        cairo_line_to(cr, cx + 52, y + 6);
        cairo_line_to(cr, cx + 36, y + 16);
        fillOutline(cr, hex(0x2E7D4F), 1.5);
    }
    // The height takes top back out, so the lower end is at feet - 30 whatever the lift. The body
    // stretches as the creature rises and doesn't come away from its legs.
    pathRoundRect(cr, cx - 40, top + 10, 80, feet - top - 40, 34);
    fillShaded(cr, skin, feet - 80, 2);
    pathEllipse(cr, cx - 4, top + 80, 24, 48);
    fillOutline(cr, belly, 1.5);
    for (int i = 0; i < 4; ++i)
        line(cr, cx - 22, top + 50 + i * 18, cx + 14, top + 50 + i * 18, darker(belly, 0.15), 1.2);
    // Head.
    const double hy = top - 10;
    ellipseShape(cr, cx - 10, hy + 10, 34, 26, skin, true, 2);
    for (double s : {-1.0, 1.0}) {
        ball(cr, cx - 10 + s * 14, hy + 2, 7, pal::white, true, 1.5);
        ball(cr, cx - 12 + s * 14, hy + 3, 3.5, pal::outline, false);
    }
    // The open mouth with four teeth, 8 units apart, belongs to frame 6 alone; the other frames
    // keep the closed smile and its one fang.
    if (rise && step == 2) { // roaring
        pathEllipse(cr, cx - 12, hy + 24, 16, 10);
        fillOutline(cr, hex(0x7A1E1E), 1.5);
        for (int i = 0; i < 4; ++i) {
            cairo_move_to(cr, cx - 24 + i * 8, hy + 15);
            cairo_line_to(cr, cx - 20 + i * 8, hy + 21);
            cairo_line_to(cr, cx - 16 + i * 8, hy + 15);
            fillOnly(cr, pal::white);
        }
    } else {
        cairo_arc(cr, cx - 12, hy + 18, 10, 0.15 * M_PI, 0.85 * M_PI);
        strokeOnly(cr, pal::outline, 2);
        cairo_move_to(cr, cx - 18, hy + 26);
        cairo_line_to(cr, cx - 15, hy + 31);
        cairo_line_to(cr, cx - 12, hy + 26);
        fillOnly(cr, pal::white);
    }
    // Arms: swinging when walking, up when rising.
    for (double s : {-1.0, 1.0}) {
        const double ax = cx - 10 + s * 40, ay = top + 40;
        // s mirrors the arms. While walking the hands move out from the shoulders by 0, 6 and 12
        // over the three steps; while rising they go out by 10, 14 and 18 and, in the next line,
        // up by 30, 40 and 50.
        const double hx = rise ? ax + s * (10 + step * 4) : ax + s * 6 + (step - 1) * 6 * s;
        const double hy2 = rise ? ay - 30 - step * 10 : ay + 34;

        // Dark at 15, then skin at 12, leaves a 1.5 border. The hand comes last and covers the end
        // of the limb.
        line(cr, ax, ay, hx, hy2, pal::outline, 15);
        line(cr, ax, ay, hx, hy2, skin, 12);
        ball(cr, hx, hy2, 8, skin, true, 2);
    }
}

// A dark strip along the top joins the clouds into one mass. The clouds drift 2.5 a frame, and the
// two lightning frames are drawn over them at a fixed place.
void stormClouds(Canvas& c, int frame) {
    cairo_t* cr = c.cr;
    const double drift = frame * 2.5;
    gradientRect(cr, 0, 0, c.w, 30, withAlpha(hex(0x3A3F55), 0.9), withAlpha(hex(0x3A3F55), 0.6));
    for (int i = 0; i < 9; ++i) {
        // The remainder sends a cloud that leaves on the right back to the left. At frame 4 the
        // drift is 10, so cloud 8 goes from 352 to 362, wraps to 2 and, less 20, stands at -18,
        // with its centre outside the picture.
        const double x = std::fmod(i * 44 + drift, 360) - 20;
        ball(cr, x, 26 + (i % 3) * 6, 22 + (i % 2) * 6, hex(0x4E546E), false);
        ball(cr, x + 18, 34 + (i % 2) * 4, 16, hex(0x5D6480), false);
    }
    if (frame == 3 || frame == 4) { // lightning
        cairo_move_to(cr, 200, 40);
        cairo_line_to(cr, 190, 52);
        cairo_line_to(cr, 197, 52);
        cairo_line_to(cr, 186, 64);
        cairo_line_to(cr, 204, 48);
        cairo_line_to(cr, 196, 48);
        cairo_close_path(cr);
        fillOutline(cr, hex(0xFFF3A0), 0.8);
    }
}

// The surface is a sine wave between y = 3 and 9, with the space down to the canvas's bottom
// filled below it. A frame is an eighth of a turn, so the wave repeats after eight frames.
void flood(Canvas& c, int frame) {
    cairo_t* cr = c.cr;
    const double ph = frame * M_PI / 4;
    cairo_move_to(cr, 0, c.h);
    // Points 4 units apart are close enough to look smooth, since a whole wave is about 126 long.
    // The 20.0 keeps the division in floating point; with an integer there the surface would turn
    // into steps.
    for (int x = 0; x <= 320; x += 4)
        cairo_line_to(cr, x, 6 + 3 * std::sin(x / 20.0 + ph));
    cairo_line_to(cr, 320, c.h);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, c.h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.35, 0.7, 0.9);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.15, 0.4, 0.7);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    strokeOnly(cr, pal::outline, 1);
    // Short arcs over the top of a circle serve as foam. They move 6 to the right per frame and
    // wrap at 320, at three depths below the surface.
    for (int i = 0; i < 8; ++i) {
        const double x = std::fmod(i * 43 + frame * 6, 320);
        cairo_arc(cr, x, 12 + (i % 3) * 4, 4, 1.1 * M_PI, 1.9 * M_PI);
        strokeOnly(cr, withAlpha(pal::white, 0.8), 1.2);
    }
}

} // namespace

// Draws one car in a box about 36 by 38 with its corner at (x, y). features is cumulative: the
// thresholds below add trim on top of what lower levels have, while the body colour changes at 2
// and 4. load sets how many heads show in the window.
void drawLiftCar(cairo_t* cr, double x, double y, int features, int load) {
    // Models: 0-1 plain steel, 2-3 brass, 4-5 glass and chrome; each level adds trim and light.
    const Color body = features <= 1 ? hex(0x9EA7AD) : features <= 3 ? hex(0xD4A373) : hex(0xCFE3EC);
    roundRect(cr, x + 1, y + 1, 34, 36, 4, body, true, 1.2);
    if (features >= 1) roundRect(cr, x + 1, y + 1, 34, 4, 2, darker(body, 0.15), false);
    // The window with the riders' heads.
    roundRect(cr, x + 5, y + 7, 26, 18, 3, features >= 5 ? hex(0xFFF6C8) : hex(0x6C8A9A), true, 0.9);
    if (features >= 4) {
        for (int i = 0; i < 3; ++i)
            line(cr, x + 8 + i * 6, y + 23, x + 14 + i * 6, y + 9, withAlpha(pal::white, 0.5), 1);
    }
    // Loads 0, 1 and 2 show that many heads, and any other value shows 4. Four is also the size of
    // both colour tables, so a larger crowd would need more entries.
    const int heads = load == 0 ? 0 : load == 1 ? 1 : load == 2 ? 2 : 4;
    const uint32_t skins[] = {0xF2C6A0, 0x9C6B43, 0xFFDFC4, 0xC68652};
    const uint32_t hairs[] = {0x2B1D14, 0xE8C872, 0x5A3A22, 0x1A1A1A};
    for (int i = 0; i < heads; ++i) {
        // Four heads stand at 9, 15, 21 and 27, and with a radius of 3.4 the last ends at 30.4,
        // just inside the window's edge at 31. One head moves to 12, and two spread out to 9 and
        // 18.
        const double hx = x + 9 + i * 6 + (heads == 1 ? 3 : 0) + (heads == 2 ? i * 3 : 0),
                     hy = y + 19 - (i % 2) * 2;
        ball(cr, hx, hy, 3.4, hex(skins[i]), true, 0.8);
        // The upper half of a circle set slightly higher than the head makes the hair. Filling
        // closes the half circle along its straight side.
        cairo_arc(cr, hx, hy - 0.8, 3.3, M_PI, 2 * M_PI);
        fillOnly(cr, hex(hairs[i]));
    }
    // Doors below the window, and the level's trim.
    line(cr, x + 18, y + 26, x + 18, y + 37, pal::outline, 1);
    if (features >= 2) roundRect(cr, x + 3, y + 27, 30, 2, 1, pal::gold, false);
    if (features >= 3) ball(cr, x + 18, y + 4, 1.8, features >= 5 ? hex(0xFFFDE0) : pal::gold, true, 0.6);
    if (features >= 5) {
        star(cr, x + 6, y + 4, 2, pal::gold, 0.5);
        star(cr, x + 30, y + 4, 2, pal::gold, 0.5);
    }
}

// Matches the name against the pictures this code can draw and calls the one function for it. It
// returns true once something has been drawn, and false with the canvas untouched when no test
// fits. The comma form runs the drawing call first and then yields true.
bool drawSceneryArt(Canvas& c, const std::string& name) {
    const int theme = themeOf(name);
    cairo_t* cr = c.cr;
    if (startsWith(name, "bg_sun")) return sun(c, theme), true;
    if (startsWith(name, "bg_moon")) return moon(c, theme, trailingNumber(name)), true;
    if (startsWith(name, "bg_cloud")) return cloud(c, theme), true;
    // Whole names here, not prefixes. The theme has already been read from the same name, and
    // "bg_city" contains none of the theme words, so it gets theme 0.
    if (name == "bg_city" || name == "bg_halloween" || name == "bg_christmas" || name == "bg_space")
        return skyline(c, theme), true;
    if (startsWith(name, "bg_ground")) return ground(c, theme), true;
    if (startsWith(name, "bit")) return decoration(c, numberAfter(name, "bit")), true;
    if (name == "tower_top") return roof(c), true;
    if (name == "tower_bboard") return billboardFrame(c), true;
    if (startsWith(name, "tower_bboard_ad"))
        return advert(c, numberAfter(name, "tower_bboard_ad"), c.frame), true;
    if (name == "tower_bboard_grid") {
        for (double x = 0; x <= c.w; x += 4)
            line(cr, x, 0, x, c.h, pal::black, 0.6);
        for (double y = 0; y <= c.h; y += 4)
            line(cr, 0, y, c.w, y, pal::black, 0.6);
        return true;
    }
    if (name == "tower_crane") return crane(c, c.frame), true;
    if (name == "twitter") return bird(c, c.frame), true;
    if (startsWith(name, "bg_chopper") || startsWith(name, "bg_ship") || startsWith(name, "bg_sleigh") ||
        startsWith(name, "bg_alienship"))
        return flyer(c, name, c.frame), true;
    if (name == "bg_mothership") return mothership(c, c.frame), true;
    if (startsWith(name, "kaiju")) return kaiju(c, numberAfter(name, "kaiju")), true;
    if (name == "bg_stormclouds") return stormClouds(c, c.frame), true;
    if (name == "flood") return flood(c, c.frame), true;
    int s = 0;
    // sscanf reports 1 as soon as the number is read, so the underscore isn't checked by this
    // test. Shaft 1 and 2 have their own wall colour, and other numbers share the third.
    if (std::sscanf(name.c_str(), "shaft%d_", &s) == 1) {
        const Color wall = s == 1 ? hex(0x8E9AA3) : s == 2 ? hex(0xB98B4E) : hex(0xA9D6E5);
        if (name.find("_wall") != std::string::npos) {
            cairo_rectangle(cr, 0, 0, c.w, c.h);
            fillOnly(cr, darker(wall, 0.35));
            // The rails start one unit above the picture and end one below. Their top and bottom
            // outlines fall outside, so tiles stacked on each other show no line at the joint.
            roundRect(cr, 0.5, -1, 5, c.h + 2, 0, wall, true, 0.8);
            roundRect(cr, c.w - 5.5, -1, 5, c.h + 2, 0, wall, true, 0.8);
            for (double y : {6.0, 20.0, 34.0}) {
                ball(cr, 3, y, 1, lighter(wall, 0.3), false);
                ball(cr, c.w - 3, y, 1, lighter(wall, 0.3), false);
            }
            line(cr, 16, 0, 16, c.h, hex(0x3A3440), 1);
            line(cr, 24, 0, 24, c.h, hex(0x3A3440), 1);
            if (s == 3) {
                cairo_rectangle(cr, 6, 0, c.w - 12, c.h);
                fillOnly(cr, withAlpha(hex(0xD6F3FF), 0.25));
                line(cr, 8, c.h - 4, 14, 4, withAlpha(pal::white, 0.5), 1.2);
            }
        } else {
            // Cables whose marks run down over four frames.
            const bool top = name.find("cont2") == std::string::npos;
            // Without "_wall" the name means a moving part. top is false when the name holds
            // "cont2"; it decides the direction the marks travel and whether the wheel at the
            // upper end is drawn.
            cairo_rectangle(cr, 6, 0, c.w - 12, c.h);
            fillOnly(cr, darker(wall, 0.35));
            for (double x : {16.0, 24.0}) {
                line(cr, x, 0, x, c.h, hex(0x3A3440), 1.6);
                for (int i = 0; i < 3; ++i) {
                    // Marks are 7 apart and move 1.75 a frame, so four frames make one full
                    // spacing and the loop joins up. They go down when top is set and up
                    // otherwise. fmod keeps the sign of its input, hence the added 21: mark 0 at
                    // frame 3 going up is -5.25 + 21 = 15.75, less 1 is 14.75.
                    const double y = std::fmod(i * 7 + c.frame * (top ? 1.75 : -1.75) + 21, 21) - 1;
                    line(cr, x, y, x, y + 2, lighter(wall, 0.4), 1.6);
                }
            }
            if (top) {
                roundRect(cr, 8, 1, 24, 6, 2, wall, true, 0.8);
                ball(cr, 20, 4, 2.5, darker(wall, 0.2), true, 0.6);
            }
        }
        return true;
    }
    int f = 0;
    char loadName[16] = {0};
    // Both the number and the word must be read for a match. The width of 15 leaves room for the
    // terminating zero in the 16-byte buffer.
    if (std::sscanf(name.c_str(), "lift%d_%15s", &f, loadName) == 2) {
        const std::string l = loadName;
        // "active" is the empty car; a word not listed here counts as full and shows four heads.
        const int load = l == "active" ? 0 : l == "33full" ? 1 : l == "66full" ? 2 : 3;
        drawLiftCar(cr, 0, 0, f, load);
        return true;
    }
    return false;
}

} // namespace artgen
