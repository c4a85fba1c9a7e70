// Floor bands (320 x 40, six frames) and list icons of every catalogue unit, drawn from the unit
// table: a cut-away room per family with its furniture, a sign and the door on the right.
#include "art.h"
#include "model/unit_table.h"

#include <cmath>
#include <cstdio>

namespace artgen {

namespace {

// Props take their heights by subtracting from this line, so a counter of height 12 starts its
// body at y 22. The band is 40 high, which leaves 6 points under the line for the floor face and
// slab. Signs, windows, shelf tops and many wall pieces use fixed y values instead, so moving this
// constant would shift furniture away from them.
const double kFloorY = 34; // the floor line riders stand on

// The three tones drawRoomShell needs: the wall, the floor face below the floor line and the
// skirting strip just above it. roomFor derives the last two from the wall, while the prize floors
// in drawFloorArt fill in their own set with a darker floor.
struct Room {
    Color wall, floor, trim;
};

// Picks the wall colour from a table by family row and unit column, then darkens it for floor and
// trim, so a new wall colour brings a matching room with it. type indexes the rows directly and
// has to be 0 to 9.
Room roomFor(int type, int unit) {
    static const uint32_t walls[10][5] = {
        {0x9EA7AD, 0x9EA7AD, 0, 0, 0},                      // parking, construction
        {0xEADBC8, 0xC8A27A, 0xD6F0EC, 0xF1E9DA, 0xF6EBD9}, // lobbies 1-5
        {0xDDE6EE, 0xFFE1C6, 0xD9F2E6, 0xE3DDF7, 0xFFF0C2}, // offices
        {0xFFE4EC, 0xE9D3C0, 0xFFF1C9, 0xFFDCC2, 0xDFF3F0}, // food & drink
        {0xF3E3C3, 0xE5ECFF, 0xDDF1D5, 0xDCD6F5, 0xFBE0D0}, // shops
        {0xE1F0F7, 0xDDEBFA, 0xEAF7F5, 0xF3EEDC, 0xE8E1CF}, // services
        {0xD5DCE6, 0xE8F3E0, 0xE6DDF5, 0x4A3A5A, 0x3A3050}, // leisure
        {0xF7F2E8, 0x3A3F4A, 0xEDEDED, 0xF9E3EA, 0xEEDCC8}, // studios
        {0xF6E7D2, 0xD8E4C8, 0xFCE8C8, 0xEAD9EF, 0x2E3A5A}, // homes
        {0x2F6C8F, 0xE9DFCB, 0xD6EFC8, 0x1E2A4A, 0xC9E3D5}, // grand places
    };
    Room r;
    // Units count from 1 and columns from 0. The clamp keeps the column in 0 to 4: unit 0 would
    // give -1 and lands on column 0, and unit 7 lands on column 4.
    const uint32_t w = walls[type][std::max(0, std::min(4, unit - 1))];
    r.wall = hex(w ? w : 0x9EA7AD);
    // This replaces the table's colour for type 0, so recolour those rooms here and not in row 0:
    // unit 0 is a cool grey, other units a warmer one. It has to come before the two lines below,
    // which derive floor and trim from the final wall.
    if (type == 0) r.wall = hex(unit == 0 ? 0x9AA3AB : 0xB9AE9C);
    r.floor = darker(r.wall, 0.35);
    r.trim = darker(r.wall, 0.2);
    // Lobbies 4 and 5 drop the derived tones for a pale floor and a gold strip, so this has to
    // follow the two assignments above.
    if (type == 1 && unit >= 4) r.floor = hex(0xE8E2D6), r.trim = pal::gold;
    return r;
}

// Paints the whole 320 x 40 band opaque from edge to edge, so it has to run before anything else
// in a room. The layers overlap on purpose: wall to y 34, trim over its last 3 points, floor face
// to y 40, then the two slab strips over the ends of both gradients.
void drawRoomShell(cairo_t* cr, const Room& r) {
    gradientRect(cr, 0, 0, 320, kFloorY, lighter(r.wall, 0.12), r.wall);
    cairo_rectangle(cr, 0, kFloorY - 3, 320, 3);
    fillOnly(cr, r.trim);
    gradientRect(cr, 0, kFloorY, 320, 40 - kFloorY, r.floor, darker(r.floor, 0.15));
    // Slab edges: the ceiling above and the floor below are the tower's concrete.
    cairo_rectangle(cr, 0, 0, 320, 2);
    fillOnly(cr, hex(0x5B5560));
    cairo_rectangle(cr, 0, 38.5, 320, 1.5);
    fillOnly(cr, hex(0x4A4450));
    // The floor line comes last because the wall and floor gradients meet at this y and would
    // cover half of its width each if painted after it.
    line(cr, 0, kFloorY, 320, kFloorY, withAlpha(pal::outline, 0.6), 0.8);
}

// Draws the door and the name sign at the right end of the band. It is called after the props, so
// the sign, which spans x 237 to 317 and y 2.2 to 14.2, covers whatever a room has drawn there.
// With glass set, one large pane and a centre bar replace the panels and the knob.
void drawDoor(cairo_t* cr, Color door, const std::string& title, Color sign, bool glass = false) {
    // The unit's door at the right end, where its riders go in.
    roundRect(cr, 262, 14, 30, kFloorY - 14 + 0.5, 3, darker(door, 0.05));
    if (glass) {
        roundRect(cr, 265, 17, 24, 16, 2, withAlpha(hex(0xBDE7F5), 0.9), true, 0.7);
        line(cr, 277, 17, 277, 33, pal::outline, 0.7);
    } else {
        roundRect(cr, 266, 18, 10, 7, 1.5, lighter(door, 0.15), true, 0.6);
        roundRect(cr, 278, 18, 10, 7, 1.5, lighter(door, 0.15), true, 0.6);
        ball(cr, 287.5, 27, 1.2, pal::gold, true, 0.5);
    }
    // Its sign above, with the unit's name, as large as the band allows so it reads at 1x.
    roundRect(cr, 237, 2.2, 80, 12, 3.5, sign, true, 1);
    pathRoundRect(cr, 238.5, 3.2, 77, 3, 1.5);
    fillOnly(cr, withAlpha(pal::white, 0.22));
    // The ink follows the mean of the sign's three channels. Red 0xE63946 averages about 0.47 and
    // gets white text; gold 0xFFC93C averages about 0.67 and gets the dark outline colour. Teal
    // 0x2EC4B6 averages 0.554, just over the limit, so a small change of that colour would flip
    // its ink.
    const Color ink = (sign.r + sign.g + sign.b) / 3 > 0.55 ? pal::outline : pal::white;
    // The size given is a starting point: textFit shrinks long titles until they fit the 78
    // points, which stay one point inside the sign at either end.
    textFit(cr, title, kHeadFont, 13, 238, 2.4, 78, 12, ink);
}

// ---- props --------------------------------------------------------------------------------------

const Color kSkinsForPrints[] = {hex(0xF2C6A0), hex(0x9C6B43), hex(0xE0A878)};

// Fans five leaves around straight up, which is -pi/2 because y grows downwards; the angles spread
// 0.9 radians to both sides. The pot is painted last to hide the lower leaf ends. Heights are
// multiples of s measured from the floor line, so the pot stands on the floor at whatever size is
// asked for.
void plant(cairo_t* cr, double x, double s = 1) {
    for (int i = 0; i < 5; ++i) {
        double a = -M_PI / 2 + (i - 2) * 0.45;
        ellipseShape(cr, x + std::cos(a) * 5 * s, kFloorY - 10 * s + std::sin(a) * 5 * s, 2.4 * s, 4 * s,
                     hex(0x52B788), true, 0.7);
    }
    roundRect(cr, x - 4 * s, kFloorY - 7 * s, 8 * s, 7 * s, 1.5, hex(0xD9825B), true, 0.8);
}

// h is the height of the body alone. The top slab adds 2 points above it and 1.5 at both ends, so
// the default counter has its surface at y 20. Draw staff who stand behind it first, so that the
// counter covers their legs.
void counter(cairo_t* cr, double x, double w, Color c, double h = 12) {
    roundRect(cr, x, kFloorY - h, w, h, 2, c);
    roundRect(cr, x - 1.5, kFloorY - h - 2, w + 3, 3, 1, lighter(c, 0.3), true, 0.8);
}

// Splits the 24 points between y 8 and y 32 into equal rows and fills them with random goods:
// three rows are 8 apart with a 5.5 high opening, two are 12 apart with 9.5. The generator is
// taken by reference, so a second shelf drawn with it continues the sequence and shows different
// goods.
void shelf(cairo_t* cr, double x, double w, int rows, Rng& rng, int kind) {
    // Shelves with goods: books, jars, boxes, socks, plants, gadgets, hats.
    roundRect(cr, x, 6, w, kFloorY - 6, 1.5, hex(0x9C6B43));
    for (int r = 0; r < rows; ++r) {
        double y = 8 + r * ((kFloorY - 10) / rows);
        double hh = (kFloorY - 10) / rows - 2.5;
        cairo_rectangle(cr, x + 1.5, y, w - 3, hh);
        fillOnly(cr, hex(0x6E4B2E));
        double cx = x + 2.5;
        // An item takes three random values in a fixed order: colour, width, height. Adding,
        // dropping or reordering a draw changes the goods that follow, on this shelf and on the
        // next one sharing the generator.
        while (cx < x + w - 4) {
            const Color col = hex(std::vector<uint32_t>{0xE63946, 0x2EC4B6, 0xFFC93C, 0x4D96FF, 0x9B5DE5,
                                                        0xFF8A3D, 0x52B788, 0xF15BB5}[rng.pick(8)]);
            double iw = kind == 0 ? rng.range(2, 3.5) : rng.range(3, 5);
            double ih = kind == 0 ? hh * rng.range(0.7, 1.0) : hh * rng.range(0.5, 0.85);
            // Stops the row before an item would cross the right-hand side of the case. The item's
            // random values are already used up by then, which is harmless because the sequence
            // stays the same on each run.
            if (cx + iw > x + w - 2.5) break;
            if (kind == 2)
                ball(cr, cx + iw / 2, y + hh - ih / 2, ih / 2, col, true, 0.5);
            else
                roundRect(cr, cx, y + hh - ih, iw, ih, kind == 0 ? 0.4 : 1, col, true, 0.5);
            // Kind 0 packs narrow, tall items with a gap of 0.3, the other kinds wider ones with a
            // gap of 1.2. The smallest step is 2.3 points, so the loop is certain to reach the end
            // of the shelf.
            cx += iw + (kind == 0 ? 0.3 : 1.2);
        }
    }
}

// x is the left end of a desk 34 points wide. frame and seed together decide the picture on the
// screen, so the same pair gives the same picture, and desks in one room are passed different
// seeds and shifted frames to keep them from matching.
void deskWithScreen(cairo_t* cr, double x, int frame, Color screen, int seed) {
    roundRect(cr, x, kFloorY - 11, 34, 3, 1, hex(0xB08850), true, 0.8);
    line(cr, x + 3, kFloorY - 8, x + 3, kFloorY, pal::outline, 1.2);
    line(cr, x + 31, kFloorY - 8, x + 31, kFloorY, pal::outline, 1.2);
    roundRect(cr, x + 9, kFloorY - 24, 16, 11, 1.5, hex(0x37474F), true, 0.8);
    // The screen flickers between a few pictures.
    Rng r(seed * 31 + frame);
    // The screen is bright on the frames where frame + seed divides by 3: with seed 21 these are
    // frames 0 and 3. The text lines below start at x + 12 and run 3 to 9 points, so the longest
    // ends at x + 21, inside the screen's edge at x + 23.5.
    const Color s = mix(screen, pal::white, (frame + seed) % 3 == 0 ? 0.45 : 0.1);
    roundRect(cr, x + 10.5, kFloorY - 22.5, 13, 8, 0.8, s, false);
    for (int i = 0; i < 3; ++i)
        line(cr, x + 12, kFloorY - 20.5 + i * 2.3, x + 12 + r.range(3, 9), kFloorY - 20.5 + i * 2.3,
             darker(screen, 0.4), 0.8);
    line(cr, x + 17, kFloorY - 13, x + 17, kFloorY - 11, pal::outline, 1.4);
}

void person(cairo_t* cr, int kind, double x, int frame, double scale = 0.85) {
    // A member of staff standing in the room, idling through the line-up frames.
    drawRiderFrame(cr, kind, 4 + frame % 4, x - 15 * scale, kFloorY - 34 * scale, scale);
}

// A call-centre headset worn on the head of a person drawn by person() at x.
void headset(cairo_t* cr, double x, double scale = 0.85) {
    // These are the offsets person() uses, 15 across and 34 up, plus the head's place within the
    // figure. For x 28 at scale 0.85 the centre comes to about 27.6, 14.0. If person() changes its
    // offsets, or is called with another scale, the headset leaves the head.
    const double hx = x - 15 * scale + 14.5 * scale, hy = kFloorY - 34 * scale + 10.5 * scale,
                 r = 6.3 * scale;
    // From 1.05 pi to 1.95 pi the arc passes over the top of the head, as y grows downwards. It is
    // built twice because stroking uses up the path: first 2.4 wide in the dark colour, then 1.1
    // wide in teal, which leaves a dark edge of 0.65 on both sides.
    cairo_arc(cr, hx, hy, r + 0.7, M_PI * 1.05, M_PI * 1.95);
    strokeOnly(cr, pal::outline, 2.4);
    cairo_arc(cr, hx, hy, r + 0.7, M_PI * 1.05, M_PI * 1.95);
    strokeOnly(cr, pal::teal, 1.1);
    roundRect(cr, hx - r - 1.6, hy - 2, 3.2, 4.4, 1.2, pal::teal, true, 0.7);
    cairo_move_to(cr, hx - r, hy + 1.8);
    cairo_curve_to(cr, hx - r, hy + 4.5, hx - r * 0.6, hy + 5, hx - r * 0.3, hy + 4.8);
    strokeOnly(cr, pal::outline, 1);
    ball(cr, hx - r * 0.25, hy + 4.8, 1.1, pal::red, true, 0.5);
}

// Three puffs run through the same rise, a third of the way apart. t goes from 0 to 1 over six
// frames, so frame 6 would equal frame 0 and the loop has no jump. As t grows a puff climbs up to
// 9 points, widens from 1.2 towards 2.8 and fades from 0.85 towards 0.25.
void steam(cairo_t* cr, double x, double y, int frame) {
    for (int i = 0; i < 3; ++i) {
        double t = std::fmod(frame / 6.0 + i / 3.0, 1.0);
        ball(cr, x + std::sin(t * 6.28) * 1.5, y - t * 9, 1.2 + t * 1.6,
             withAlpha(pal::white, 0.85 - t * 0.6), false);
    }
}

// The star places come from fixed multiples wrapped by fmod, so they hold still between frames and
// only their size changes: a star is large on one frame in three. w has to be above 6 for the wrap
// to work. A day window looks the same on every frame.
void windowFrame(cairo_t* cr, double x, double w, Color sky, int frame, bool night) {
    roundRect(cr, x, 6, w, 20, 2, sky);
    if (night)
        for (int i = 0; i < 6; ++i) {
            double sx = x + 3 + std::fmod(i * 7.3, w - 6), sy = 9 + std::fmod(i * 5.1, 14);
            ball(cr, sx, sy, (i + frame) % 3 == 0 ? 1.2 : 0.7, pal::gold, false);
        }
    line(cr, x + w / 2, 6, x + w / 2, 26, pal::outline, 0.8);
}

// The seat cushion goes on last because it overlaps the lower edge of the back and the inner edges
// of both arms. The arms reach 2 points beyond x and x + w.
void sofa(cairo_t* cr, double x, double w, Color c) {
    roundRect(cr, x, kFloorY - 14, w, 8, 3, c);
    roundRect(cr, x - 2, kFloorY - 10, 5, 10, 2, darker(c, 0.1));
    roundRect(cr, x + w - 3, kFloorY - 10, 5, 10, 2, darker(c, 0.1));
    roundRect(cr, x + 1, kFloorY - 8, w - 2, 6, 2, lighter(c, 0.1));
}

// Shows one of six flat pictures, changing with the frame. Rooms with several screens add an
// offset to frame so that the screens show different pictures at the same moment.
void screenTV(cairo_t* cr, double x, double y, double w, double h, int frame) {
    roundRect(cr, x, y, w, h, 1.5, hex(0x263238));
    const uint32_t pics[] = {0x4D96FF, 0x52B788, 0xFF8A3D, 0xF15BB5, 0xFFC93C, 0x2EC4B6};
    roundRect(cr, x + 1.5, y + 1.5, w - 3, h - 3, 1, mix(hex(pics[frame % 6]), pal::white, 0.2), false);
}

// The plate is 12 high and starts one point above y, so y is not its top edge. Passing lit as
// false darkens the plate and fades the letters; callers can blink a sign with it, as the
// laboratory does, or by passing a changed bg, as the parking exit does.
void sign(cairo_t* cr, double x, double y, double w, const std::string& s, Color bg, Color ink,
          bool lit = true) {
    roundRect(cr, x, y - 1, w, 12, 3, lit ? bg : darker(bg, 0.3), true, 0.9);
    textFit(cr, s, kHeadFont, 12, x, y - 0.8, w, 12, lit ? ink : withAlpha(ink, 0.6));
}

// ---- the families --------------------------------------------------------------------------------

void drawParking(cairo_t* cr, int frame) {
    // The markings step by 40, with an extra 40 from the third on: x is 4, 44, 124, 164, 204, 244.
    // The stretch between 44 and 124 stays unmarked, and the bunting on the prize floors leaves a
    // gap in the same part of the band.
    for (int i = 0; i < 6; ++i)
        line(cr, 4 + i * 40 + (i >= 2 ? 40 : 0), kFloorY, 10 + i * 40 + (i >= 2 ? 40 : 0), 39, hex(0xFFD23F),
             1.2);
    cairo_rectangle(cr, 0, 4, 320, 3);
    fillOnly(cr, hex(0xFFD23F));
    const uint32_t cars[] = {0xE63946, 0x4D96FF, 0x52B788, 0xFFC93C};
    const double xs[] = {8, 126, 168, 210};
    for (int i = 0; i < 4; ++i) {
        if (i == 3) break;
        const double x = xs[i];
        const Color c = hex(cars[i]);
        roundRect(cr, x + 6, kFloorY - 15, 20, 8, 3, c);
        roundRect(cr, x, kFloorY - 10, 34, 8, 3, c);
        roundRect(cr, x + 9, kFloorY - 13.5, 7, 4, 1, hex(0xBDE7F5), true, 0.6);
        roundRect(cr, x + 17, kFloorY - 13.5, 7, 4, 1, hex(0xBDE7F5), true, 0.6);
        ball(cr, x + 7, kFloorY - 2, 3, hex(0x333333));
        ball(cr, x + 27, kFloorY - 2, 3, hex(0x333333));
        // Headlights blink on the car that is pulling out.
        ball(cr, x + 1.5, kFloorY - 7, 1.3, i == 1 && frame % 2 ? hex(0xFFF3A0) : hex(0xFFFFFF), true, 0.5);
    }
    // The ramp to the street and an exit sign.
    cairo_move_to(cr, 240, kFloorY);
    cairo_line_to(cr, 320, 12);
    cairo_line_to(cr, 320, kFloorY);
    cairo_close_path(cr);
    fillOutline(cr, hex(0x8A9299));
    // Each mark sits 15 further right and 4.3 higher than the last, which follows the ramp
    // closely: it climbs 22 points over 80, or about 4.1 for 15. Change both together if the
    // ramp's slope changes.
    for (int i = 0; i < 5; ++i)
        line(cr, 246 + i * 15, kFloorY - 2 - i * 4.3, 252 + i * 15, kFloorY - 3.5 - i * 4.3, hex(0xFFD23F),
             1.5);
    sign(cr, 250, 10, 34, "EXIT", frame % 3 ? pal::green : darker(pal::green, 0.3), pal::white);
}

void drawConstruction(cairo_t* cr, int frame) {
    // Scaffolding, caution tape and a cement mixer whose drum turns.
    for (int i = 0; i < 8; ++i)
        line(cr, 6 + i * 32, 3, 6 + i * 32, kFloorY, hex(0x8D6E63), 1.6);
    line(cr, 0, 14, 320, 14, hex(0x8D6E63), 1.6);
    line(cr, 0, 24, 320, 24, hex(0x8D6E63), 1.6);
    for (int i = 0; i < 8; ++i)
        line(cr, 6 + i * 32, 14, 38 + i * 32, 24, hex(0xA1887F), 1);
    // The clip holds the tape's slanted stripes to a strip from y 17 to 22. It has to be undone by
    // the matching restore before the mixer is drawn, or the mixer and what follows would be cut
    // to that strip.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 17, 320, 5);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 17, 320, 5);
    fillOnly(cr, hex(0xFFD23F));
    // Stripes repeat every 10 points and move 2 to the right per frame, so at frame 5 they have
    // moved by 10. Starting two stripes left of zero keeps the left end of the tape covered at
    // that shift.
    for (int i = -2; i < 40; ++i) {
        cairo_move_to(cr, i * 10 + frame * 2, 22);
        cairo_line_to(cr, i * 10 + 5 + frame * 2, 17);
        cairo_line_to(cr, i * 10 + 10 + frame * 2, 17);
        cairo_line_to(cr, i * 10 + 5 + frame * 2, 22);
        cairo_close_path(cr);
        fillOnly(cr, hex(0x2B2233));
    }
    cairo_restore(cr);
    // Mixer.
    const double mx = 170, my = kFloorY - 13;
    roundRect(cr, mx - 16, kFloorY - 5, 32, 4, 1, hex(0x546E7A));
    ball(cr, mx - 11, kFloorY - 1.5, 2.5, hex(0x333333));
    ball(cr, mx + 11, kFloorY - 1.5, 2.5, hex(0x333333));
    // Moves the origin to the drum's centre and tilts it, so the drum and its ribs are drawn
    // upright around 0, 0. The ribs slide from -12 to 12 and wrap after 24 points, which reads as
    // turning.
    cairo_save(cr);
    cairo_translate(cr, mx, my);
    cairo_rotate(cr, -0.35);
    pathEllipse(cr, 0, 0, 12, 8);
    fillShaded(cr, hex(0xFF8A3D), 3);
    for (int i = 0; i < 3; ++i) {
        double off = std::fmod(frame * 1.4 + i * 8, 24) - 12;
        line(cr, off, -7, off + 4, 7, darker(hex(0xFF8A3D), 0.3), 1.4);
    }
    // The outline is stroked a second time because the ribs were painted over the first one.
    pathEllipse(cr, 0, 0, 12, 8);
    strokeOnly(cr, pal::outline, 1);
    cairo_restore(cr);
    // Bricks and a barrier.
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 4 - r; ++i)
            roundRect(cr, 210 + i * 7 + r * 3.5, kFloorY - 4 - r * 4, 7, 4, 0.6, hex(0xC0392B), true, 0.6);
    roundRect(cr, 250, 18, 60, 6, 1, hex(0xFFFFFF));
    for (int i = 0; i < 6; ++i)
        roundRect(cr, 252 + i * 10, 18, 5, 6, 0, pal::red, false);
    line(cr, 256, 24, 256, kFloorY, pal::outline, 1.5);
    line(cr, 304, 24, 304, kFloorY, pal::outline, 1.5);
    ball(cr, 256, 16, 2, frame % 2 ? hex(0xFFB300) : hex(0xFFE9A0));
    ball(cr, 304, 16, 2, frame % 2 ? hex(0xFFE9A0) : hex(0xFFB300));
    // The worker changes halfway through the loop: frame / 3 is 0 for frames 0 to 2, giving kind
    // 1, and 1 for frames 3 to 5, giving kind 2.
    person(cr, 1 + (frame / 3) % 2, 40, frame);
}

// One function serves the five lobby levels, with level being the unit number. Some fittings build
// up from a level onwards, such as the carpet from 4, while others belong to one level, such as
// the panels of 2 or the screen of 3. It draws its own door at the end, so drawFloorBand returns
// straight after it.
void drawLobby(cairo_t* cr, int level, int frame, const Room& room) {
    if (level >= 2) {
        // Wood panels, then marble with columns.
        for (int i = 0; i < 8; ++i) {
            const double x = 4 + i * 40;
            if (level == 2) roundRect(cr, x, 6, 32, 22, 2, lighter(room.wall, 0.1), true, 0.6);
            if (level >= 4) {
                roundRect(cr, x + 14, 3, 8, kFloorY - 3, 1, level == 5 ? hex(0xFFF4D6) : hex(0xF5F0E8), true,
                          0.8);
                roundRect(cr, x + 12, 3, 12, 3, 1, pal::gold, true, 0.6);
                roundRect(cr, x + 12, kFloorY - 4, 12, 4, 1, pal::gold, true, 0.6);
            }
        }
    }
    if (level == 3) {
        screenTV(cr, 150, 7, 40, 16, frame);
        textIn(cr, "WELCOME", kHeadFont, 10, 150, 8, 40, 14, pal::white);
    }
    if (level >= 4) {
        // A red carpet to the door.
        cairo_rectangle(cr, 120, kFloorY, 200, 3);
        fillOnly(cr, pal::red);
    }
    if (level == 5) {
        // The chandelier twinkles.
        line(cr, 170, 2, 170, 6, pal::gold, 1);
        pathEllipse(cr, 170, 9, 14, 3.5);
        fillOutline(cr, pal::gold, 0.8);
        // A bulb is white when its index plus the frame divides by 3, so the white ones move one
        // bulb to the left with each frame and the pattern repeats after three.
        for (int i = 0; i < 7; ++i) {
            double x = 158 + i * 4;
            ball(cr, x, 13, 1.3, (i + frame) % 3 == 0 ? pal::white : hex(0xFFF3A0), true, 0.4);
        }
    }
    // The reception desk, its clerk and plants.
    const Color desk = level == 1   ? hex(0xB08850)
                       : level == 2 ? hex(0x7A4E2A)
                       : level == 3 ? hex(0xF4F4F4)
                       : level == 4 ? hex(0xE8E2D6)
                                    : hex(0x3A2A4A);
    // The clerk's kind is 24 at level 1 and rises by 3 a level to 36 at level 5. The clerk has to
    // be drawn before the counter, which hides the legs.
    person(cr, 21 + level * 3, 50, frame);
    counter(cr, 28, 44, desk, 13);
    if (level >= 4) roundRect(cr, 28, kFloorY - 9, 44, 2, 0, pal::gold, false);
    // The counter of height 13 has its surface at y 19. The bell's centre at 17.5 with radius 1.8
    // brings its base down to that surface, so it needs to move along if the counter's height
    // changes.
    ball(cr, 60, kFloorY - 16.5, 1.8, pal::gold, true, 0.6); // the desk bell
    plant(cr, 130, level >= 3 ? 1.2 : 1.0);
    if (level >= 2) plant(cr, 230, 1.1);
    if (level == 2) {
        line(cr, 200, kFloorY - 18, 200, kFloorY, pal::outline, 1.2);
        cairo_move_to(cr, 194, kFloorY - 18);
        cairo_line_to(cr, 206, kFloorY - 18);
        cairo_line_to(cr, 203, kFloorY - 25);
        cairo_line_to(cr, 197, kFloorY - 25);
        cairo_close_path(cr);
        fillOutline(cr, frame % 3 ? hex(0xFFE29A) : hex(0xFFF4C8));
    }
    if (level == 1 || level == 3) sofa(cr, 170, 30, level == 1 ? hex(0x7FB3D5) : pal::teal);
    // This local colour hides the function sign() for the rest of the scope, so a call to sign()
    // added below it would not compile unless the variable is renamed.
    const Color sign = level >= 4 ? pal::gold : level == 3 ? pal::teal : pal::cream;
    drawDoor(cr, level >= 4 ? hex(0xE8E2D6) : hex(0xA1887F), "LOBBY", sign, true);
}

} // namespace

// Builds one frame in layers: the shell, the furniture chosen by type and unit, then the door and
// sign. Parking, construction and the lobbies leave early with their own drawing. Of the canvas it
// reads just the cairo context; the frame comes from the argument, not from c.frame, and has to be
// 0 to 5 because the painting studio uses it to index six colours.
void drawFloorBand(Canvas& c, int type, int unit, int frame) {
    cairo_t* cr = c.cr;
    const Room room = roomFor(type, unit);
    drawRoomShell(cr, room);
    if (type == 0) {
        // For type 0, unit 1 is the building site and other units are parking. These bands have no
        // door or name sign, so they return before the title is looked up.
        if (unit == 1)
            drawConstruction(cr, frame);
        else
            drawParking(cr, frame);
        return;
    }
    if (type == 1) {
        drawLobby(cr, unit, frame, room);
        return;
    }
    // Find the unit's title in the table.
    std::string title = "?";
    // A type and unit without a row in the table keep the question mark, which then shows on the
    // door sign.
    for (const hl::UnitRow& r : hl::unitRows())
        if (r.type == type && r.unitID == unit) title = r.title;
    // The seed leaves out the frame, so goods placed with this generator are identical in the six
    // frames and do not jump about during the animation.
    Rng rng(type * 100 + unit);
    // Spreads eight accents over the units: type 3 unit 1 gives 16 % 8 = 0, the first colour, and
    // unit 2 gives the second. The five units of a family fall on neighbouring entries, so their
    // accents differ.
    const Color accent = hex(std::vector<uint32_t>{0xE63946, 0x2EC4B6, 0xFF8A3D, 0x9B5DE5, 0x4D96FF, 0x52B788,
                                                   0xF15BB5, 0xFFC93C}[(type * 5 + unit) % 8]);
    Color signColor = accent;
    // Joins both numbers into one case label, so type 7 unit 3 is case 73. This holds while units
    // have a single digit; type 2 unit 11 would come out as 31 and get another family's room.
    const int key = type * 10 + unit;
    switch (key) {
    // Offices: desks and screens; the sponsored four in their own colours.
    case 21:
    case 22:
    case 23:
    case 24:
    case 25: {
        const Color brand = key == 21   ? hex(0x4D96FF)
                            : key == 22 ? hex(0xE63946)
                            : key == 23 ? hex(0x7B2CBF)
                            : key == 24 ? hex(0x2EC4B6)
                                        : hex(0xFF8A3D);
        signColor = brand;
        // Unit 21 puts a fourth desk where the other offices have their name board and water
        // cooler, so it shows its name on the door sign alone.
        if (key != 21) {
            roundRect(cr, 126, 5, 62, 13, 3, brand);
            textIn(cr, title, kHeadFont, 11, 126, 5, 62, 13, pal::white);
            roundRect(cr, 150, kFloorY - 14, 12, 14, 2, hex(0xBDE7F5)); // water cooler
        } else {
            deskWithScreen(cr, 130, (frame + 4) % 6, brand, key + 2);
        }
        deskWithScreen(cr, 6, frame, brand, key);
        // Shifting by 2 and wrapping at 6 keeps the desk's frame in 0 to 5 while setting its
        // picture apart from the first desk's.
        deskWithScreen(cr, 44, (frame + 2) % 6, brand, key + 1);
        deskWithScreen(cr, 196, (frame + 1) % 6, brand, key + 3);
        // The remainders vary the staff by office: key 21 gives kinds 21 and 31, key 22 gives 22
        // and 32, and key 25 gives 25 and 30. The second person runs two frames ahead so the two
        // do not idle in step.
        person(cr, 21 + key % 7, 28, frame);
        person(cr, 30 + key % 5, 212, frame + 2);
        if (key == 21) {
            // Agents in headsets, a ringing phone on the desk.
            headset(cr, 28);
            headset(cr, 212);
            roundRect(cr, 54, kFloorY - 14.5, 7, 3.5, 1.2, pal::red, true, 0.7);
            if (frame % 2) {
                textIn(cr, "RING!", kHeadFont, 12, 140, 2, 50, 12, pal::red, 0.8, pal::white);
                for (double dx : {-5.0, 5.0})
                    line(cr, 57.5 + dx, kFloorY - 19, 57.5 + dx * 1.4, kFloorY - 22, pal::red, 1);
            }
        }
        plant(cr, 236 - 4, 0.9);
        break;
    }
    // Food and drink.
    case 31: // yoghurt: a soft-serve machine and cups
        // The server comes before the counter, which spans x 130 to 220 and covers the legs. The
        // machine and the cups follow, so that they stand in front of both.
        person(cr, 41, 205, frame);
        counter(cr, 130, 90, hex(0xFF9EC4));
        roundRect(cr, 150, 6, 22, 14, 3, hex(0xF4F4F4));
        for (int i = 0; i < 3; ++i)
            ball(cr, 155 + i * 6, 20, 2, hex(std::vector<uint32_t>{0xFFB3D1, 0xFFF1B3, 0xC8F0D8}[i]));
        for (int i = 0; i < 4; ++i) {
            roundRect(cr, 182 + i * 8, kFloorY - 17, 5, 5, 1, pal::white, true, 0.6);
            ball(cr, 184.5 + i * 8, kFloorY - 18, 2.5,
                 hex(std::vector<uint32_t>{0xFFB3D1, 0xFFF1B3, 0xC8F0D8, 0xD9C2F0}[i]), true, 0.6);
        }
        roundRect(cr, 10, 8, 56, 12, 2, hex(0x3A3050));
        textIn(cr, "FROYO", kHeadFont, 10, 10, 8, 56, 12, frame % 3 ? hex(0xFF9EC4) : pal::white);
        break;
    case 32: // coffee: an espresso machine steaming
        person(cr, 25, 206, frame);
        counter(cr, 126, 96, hex(0x7A4E2A));
        roundRect(cr, 140, kFloorY - 26, 22, 14, 2, hex(0xB0BEC5));
        roundRect(cr, 146, kFloorY - 16, 4, 3, 0.5, hex(0xFFFFFF), true, 0.6);
        steam(cr, 148, kFloorY - 27, frame);
        for (int i = 0; i < 3; ++i)
            roundRect(cr, 172 + i * 10, kFloorY - 18, 6, 6, 1.5, pal::white, true, 0.6);
        // Half a cycle of shift puts these puffs between those of the machine: at frame 0 they are
        // at 1/2, 5/6 and 1/6 of their rise instead of 0, 1/3 and 2/3.
        steam(cr, 185, kFloorY - 19, (frame + 3) % 6);
        roundRect(cr, 12, 7, 56, 14, 2, hex(0x2F2F3A));
        textIn(cr, "COFFEE", kHeadFont, 10, 12, 7, 56, 14, frame % 3 ? pal::white : pal::gold);
        plant(cr, 40, 0.9);
        break;
    case 33: // noodles: bowls and steam
    case 35: // sushi: a conveyor with moving plates
    case 34: // pizza: an oven glowing
        counter(cr, 126, 100, key == 35 ? hex(0xC49A6C) : hex(0xE9D3C0));
        if (key == 35) {
            cairo_rectangle(cr, 126, kFloorY - 15, 100, 3);
            fillOnly(cr, hex(0x78909C));
            for (int i = 0; i < 6; ++i) {
                // Plates sit 17 apart and move 17/6, about 2.8 points, per frame, so a plate
                // covers one spacing in six frames. fmod brings a plate that passes 100 back to
                // the left end of the belt. The division by 6.0 matters: a whole-number division
                // would make the steps uneven.
                double x = 126 + std::fmod(i * 17 + frame * 17 / 6.0 * 1.0, 100);
                roundRect(cr, x, kFloorY - 17, 9, 2.5, 1, pal::white, true, 0.5);
                roundRect(cr, x + 2, kFloorY - 20, 5, 3, 1, i % 2 ? hex(0xFF8A65) : hex(0x2E3A2E), true, 0.5);
            }
        } else if (key == 34) {
            roundRect(cr, 10, 6, 58, 28, 12, hex(0xB0523A));
            roundRect(cr, 22, 16, 34, 14, 6, frame % 2 ? hex(0xFF8A3D) : hex(0xFFB347), true, 0.8);
            ball(cr, 180, kFloorY - 16, 8, hex(0xFFC93C));
            // The remainders scatter the five toppings without random numbers: the x offsets are
            // 0, 7, 5, 3, 1 and the y offsets 0, 5, 3, 1, 6, which keeps their centres on the disc
            // of radius 8 above.
            for (int i = 0; i < 5; ++i)
                ball(cr, 176 + (i * 7) % 9, kFloorY - 19 + (i * 5) % 7, 1.6, pal::red, false);
        } else {
            for (int i = 0; i < 3; ++i) {
                // With y growing downwards, the angles 0 to pi run through the lower half of the
                // circle, which gives a bowl open at the top.
                cairo_arc(cr, 150 + i * 25, kFloorY - 17, 6, 0, M_PI);
                fillOutline(cr, i % 2 ? pal::red : hex(0xF4F4F4));
                steam(cr, 150 + i * 25, kFloorY - 19, (frame + i * 2) % 6);
            }
            for (int i = 0; i < 4; ++i)
                ball(cr, 14 + i * 16, 10, 4, pal::red);
        }
        // Pizza has its cook at x 130, drawn after the counter and so standing in front of it. The
        // other two rooms place kind 31 at x 40, clear of the counter.
        person(cr, key == 34 ? 24 : 31, key == 34 ? 90 + 40 : 40, frame);
        break;
    // Shops.
    case 41:
        shelf(cr, 6, 70, 3, rng, 0), shelf(cr, 126, 60, 3, rng, 0), person(cr, 28, 205, frame);
        break;
    case 42:
        for (int i = 0; i < 10; ++i) {
            // Splits ten garments over two rails: the first five hang at x 10 to 62, 13 apart, the
            // rest at 140 to 188, 12 apart. The rails drawn after the loop run from 4 to 76 and
            // from 124 to 196.
            double x = 10 + i * (i < 5 ? 13 : 12) + (i >= 5 ? 70 : 0);
            line(cr, x, 6, x, 10, pal::outline, 0.6);
            const Color c =
                hex(std::vector<uint32_t>{0xE63946, 0x2EC4B6, 0xFFC93C, 0x9B5DE5, 0xF15BB5}[i % 5]);
            // Neighbouring garments lean opposite ways and swap on each frame. The hook line above
            // uses x without the sway, so the garment swings while the hook stays put.
            double sway = ((i + frame) % 2) ? 0.6 : -0.6;
            cairo_move_to(cr, x - 2.5 + sway, 10);
            cairo_line_to(cr, x + 2.5 + sway, 10);
            cairo_line_to(cr, x + 2.5 + sway, 20);
            cairo_line_to(cr, x + 6 + sway, 22);
            cairo_line_to(cr, x + 5 + sway, 25);
            cairo_line_to(cr, x - 2.5 + sway, 24);
            cairo_close_path(cr);
            fillOutline(cr, c, 0.7);
        }
        line(cr, 4, 6, 76, 6, pal::outline, 1.2);
        line(cr, 124, 6, 196, 6, pal::outline, 1.2);
        counter(cr, 200, 36, hex(0xFFC93C));
        person(cr, 29, 218, frame);
        break;
    case 43:
        for (int i = 0; i < 5; ++i)
            plant(cr, 12 + i * 15, 0.8 + (i % 3) * 0.15);
        for (int i = 0; i < 5; ++i)
            plant(cr, 132 + i * 16, 0.9 + ((i + 1) % 3) * 0.15);
        // The x step repeats every three frames and the y step every two, so together they give
        // six different positions before the path starts again.
        ellipseShape(cr, 200 + (frame % 3) * 3, 10 + (frame % 2) * 2, 2.5, 1.5, pal::gold, true,
                     0.5); // a bee
        break;
    case 44:
        shelf(cr, 6, 70, 2, rng, 1);
        for (int i = 0; i < 3; ++i)
            screenTV(cr, 130 + i * 26, 8, 22, 14, (frame + i) % 6);
        counter(cr, 134, 70, hex(0x37474F));
        person(cr, 36, 220, frame);
        break;
    case 45:
        for (int i = 0; i < 4; ++i) {
            const double x = 14 + i * 18 + (i >= 2 ? 90 : 0);
            line(cr, x, kFloorY, x, kFloorY - 14, pal::outline, 1.2);

            // The one-point lift is worked out the same way here and in the next call. The two
            // pieces have to keep the same condition, or they would separate when the item bobs.
            roundRect(cr, x - 6, kFloorY - 18 - ((i + frame) % 3 == 0 ? 1 : 0), 12, 3, 1.5, accent, true,
                      0.7);
            roundRect(cr, x - 3.5, kFloorY - 24 - ((i + frame) % 3 == 0 ? 1 : 0), 7, 7, 2,
                      hex(std::vector<uint32_t>{0xE63946, 0x4D96FF, 0xFFC93C, 0x52B788}[i]), true, 0.7);
        }
        roundRect(cr, 200, 6, 20, 26, 3, hex(0xBDE7F5));
        person(cr, 33, 178, frame);
        break;
    // Services.
    case 51: {
        roundRect(cr, 140, 6, 30, 20, 3, hex(0xCFEFFF));
        // Barber chair and the striped pole turning.
        roundRect(cr, 144, kFloorY - 12, 22, 5, 2, pal::red);
        line(cr, 155, kFloorY - 7, 155, kFloorY, pal::outline, 1.5);
        // The clip rounds off the slanted stripes at the pole's outline. It is released before the
        // outline itself is stroked, since a clip on that same path would cut away the outer half
        // of the stroke.
        cairo_save(cr);
        pathRoundRect(cr, 14, 6, 8, 24, 3);
        cairo_clip(cr);
        cairo_rectangle(cr, 14, 6, 8, 24);
        fillOnly(cr, pal::white);
        for (int i = -2; i < 8; ++i) {
            double y = 6 + i * 5 + frame * 5 / 6.0;
            cairo_move_to(cr, 14, y);
            cairo_line_to(cr, 22, y - 4);
            cairo_line_to(cr, 22, y - 2);
            cairo_line_to(cr, 14, y + 2);
            cairo_close_path(cr);
            // For i = -1 the remainder is -1, which still counts as true, so the colours keep
            // alternating through the stripes that begin above the pole.
            fillOnly(cr, (i % 2) ? pal::red : hex(0x4D96FF));
        }
        cairo_restore(cr);
        pathRoundRect(cr, 14, 6, 8, 24, 3);
        strokeOnly(cr, pal::outline, 1);
        person(cr, 42, 190, frame);
        person(cr, 23, 45, frame + 1);
        break;
    }
    case 52:
        for (int i = 0; i < 5; ++i) {
            const double x = 8 + i * 24 + (i >= 3 ? 60 : 0);
            roundRect(cr, x, kFloorY - 22, 20, 22, 2, pal::white);
            ball(cr, x + 10, kFloorY - 10, 6.5, hex(0x90A4AE));
            ball(cr, x + 10, kFloorY - 10, 5, hex(0xBDE7F5), true, 0.6);
            // A sixth of a turn per frame makes one full turn in six frames, so the loop closes.
            // Adding i starts the machines at different angles. The load reaches 2.5 + 1.8 = 4.3
            // from the centre, inside the window's radius of 5.
            const double a = frame * M_PI / 3 + i;
            ball(cr, x + 10 + std::cos(a) * 2.5, kFloorY - 10 + std::sin(a) * 2.5, 1.8,
                 hex(std::vector<uint32_t>{0xE63946, 0xFFC93C, 0x4D96FF}[i % 3]), false);
        }
        break;
    case 53:
        roundRect(cr, 140, kFloorY - 14, 40, 6, 3, pal::teal);
        line(cr, 170, kFloorY - 8, 170, kFloorY, pal::outline, 1.5);
        line(cr, 142, kFloorY - 14, 136, kFloorY - 24, pal::outline, 1.2);
        ball(cr, 136, kFloorY - 26, 3, frame % 2 ? hex(0xFFF3A0) : hex(0xFFE082)); // the lamp
        // A smiling tooth sign.
        roundRect(cr, 20, 6, 22, 22, 8, pal::white);
        star(cr, 31, 17, 6, pal::teal, 0.8);
        person(cr, 35, 205, frame);
        break;
    case 54: {
        counter(cr, 180, 50, hex(0x8D6E63));
        // A dog wagging its tail.
        const double dx = 150;
        ellipseShape(cr, dx, kFloorY - 6, 9, 5, hex(0xC49A6C));
        ball(cr, dx - 9, kFloorY - 12, 4.5, hex(0xC49A6C));
        ellipseShape(cr, dx - 11, kFloorY - 15, 2, 3, hex(0x8D6E63), true, 0.6);
        ball(cr, dx - 11, kFloorY - 12, 0.9, pal::outline, false);
        line(cr, dx + 8, kFloorY - 8, dx + 13, kFloorY - 13 + ((frame % 2) ? 3 : 0), hex(0xC49A6C), 2);
        roundRect(cr, 10, 8, 56, 14, 3, pal::white);
        heart(cr, 38, 15, 4, pal::red, 0.7);
        person(cr, 39, 205, frame);
        break;
    }
    case 55:
        ball(cr, 40, 18, 14, hex(0x90A4AE));
        ball(cr, 40, 18, 9, hex(0xB0BEC5));
        for (int i = 0; i < 4; ++i) {
            // Four spokes a quarter turn apart move 30 degrees per frame. After three frames they
            // look as they did at the start, so six frames loop without a jump.
            double a = frame * M_PI / 6 + i * M_PI / 2;
            line(cr, 40, 18, 40 + std::cos(a) * 8, 18 + std::sin(a) * 8, pal::outline, 1.2);
        }
        counter(cr, 130, 90, hex(0xE8E1CF));
        for (int i = 0; i < 5; ++i)
            coin(cr, 150 + i * 5, kFloorY - 14 - (i % 2) * 1.5, 3, 0.6);
        person(cr, 21, 190, frame);
        break;
    // Leisure.
    case 61: {
        // A lifter pressing a barbell up and down.
        const double up = (frame < 3 ? frame : 6 - frame) * 2.5;
        person(cr, 47, 160, 0);
        line(cr, 140, kFloorY - 22 - up, 180, kFloorY - 22 - up, pal::outline, 2);
        roundRect(cr, 138, kFloorY - 27 - up, 5, 10, 1, hex(0x37474F));
        roundRect(cr, 177, kFloorY - 27 - up, 5, 10, 1, hex(0x37474F));
        for (int i = 0; i < 3; ++i)
            roundRect(cr, 10 + i * 20, kFloorY - 8, 14, 8, 2, hex(0x546E7A));
        roundRect(cr, 200, 6, 30, 24, 2, hex(0xBDE7F5));
        break;
    }
    case 62:
        // The mats are 28 wide and 34 apart, so their middles are at x 144, 178 and 212. The two
        // people below stand on the first two; move them if the spacing changes.
        for (int i = 0; i < 3; ++i)
            roundRect(cr, 130 + i * 34, kFloorY - 2, 28, 2.5, 1,
                      hex(std::vector<uint32_t>{0x9B5DE5, 0x2EC4B6, 0xF15BB5}[i]), true, 0.6);
        person(cr, 37, 144, frame);
        person(cr, 45, 178, frame + 2);
        plant(cr, 20, 1.1);
        ball(cr, 60, 14, 7, withAlpha(pal::orange, 0.8));
        break;
    case 63: {
        // Bowling: a polished lane, the pins at the far end, a ball rolling and the score board.
        gradientRect(cr, 20, kFloorY - 1, 220, 5, hex(0xE8C48A), hex(0xC99A5E));
        line(cr, 20, kFloorY + 4, 240, kFloorY + 4, darker(hex(0xC99A5E), 0.3), 0.8);
        for (int i = 0; i < 6; ++i)
            line(cr, 140 + i * 16, kFloorY + 1, 144 + i * 16, kFloorY + 1, hex(0xA87A45), 0.8);
        const bool strike = frame >= 5;
        for (int i = 0; i < 6; ++i) {
            // Pins 0 to 2 form one row at x 26, 31.5 and 37. Pins 3 to 5 repeat the columns, 2.7
            // to the right and 4.5 higher, to stand as a second row behind.
            const int col = i < 3 ? i : i - 3;
            const double px = 26 + col * 5.5 + (i >= 3 ? 2.7 : 0), py = kFloorY - 1 - (i >= 3 ? 4.5 : 0);
            cairo_save(cr);
            cairo_translate(cr, px, py);
            // The origin was moved to the pin's foot, so the pin tips over its base, alternating
            // left and right. The restore at the end of the step keeps one pin's tilt from
            // carrying over to the next.
            if (strike) cairo_rotate(cr, (i % 2 ? 0.9 : -0.7));
            ellipseShape(cr, 0, -4.5, 2.2, 4.5, pal::white, true, 0.7);
            cairo_rectangle(cr, -2, -6.5, 4, 1.1);
            fillOnly(cr, pal::red);
            cairo_restore(cr);
        }
        // The ball runs right to left: x is 214, 180, 146, 112 and 78 for frames 0 to 4. At frame
        // 5 it would be at 44, next to the pins, so it is left out and the pins are drawn falling.
        // Changing the speed means changing the strike frame too.
        const double bx = 214 - frame * 34;
        if (!strike) {
            ball(cr, bx, kFloorY - 4, 4, hex(0x3A3050));
            ball(cr, bx - 1, kFloorY - 5.5, 0.7, pal::white, false);
            ball(cr, bx + 1, kFloorY - 5.5, 0.7, pal::white, false);
        }
        roundRect(cr, 10, 4, 60, 14, 2, hex(0x1A1A22));
        textFit(cr, strike ? "STRIKE!" : "SCORE 120", kHeadFont, 12, 10, 4, 60, 14,
                strike ? pal::gold : hex(0x7FDBDA));
        // The ball return with three balls, and the bowler who threw.
        roundRect(cr, 196, kFloorY - 10, 26, 10, 3, hex(0x546E7A));
        for (int i = 0; i < 3; ++i)
            ball(cr, 201 + i * 8, kFloorY - 12, 3.2,
                 hex(std::vector<uint32_t>{0xE63946, 0x4D96FF, 0x52B788}[i]), true, 0.7);
        person(cr, 38, 180, frame);
        break;
    }
    case 64: {
        // A cinema: the big screen lit by the projector, rows of heads, popcorn at the stand.
        cairo_move_to(cr, 236, 4);
        cairo_line_to(cr, 128, 6);
        cairo_line_to(cr, 128, 24);
        cairo_close_path(cr);
        // The beam is brighter on frames 1 and 4. The opaque screen painted next covers its part
        // left of x 212, so what stays in view is the stretch near its source.
        fillOnly(cr, withAlpha(hex(0xFFF6C8), frame % 3 == 1 ? 0.28 : 0.18));
        roundRect(cr, 126, 3, 86, 22, 2, hex(0x1A1A22));
        {
            const uint32_t scenes[] = {0x4FC3F7, 0xFF8A3D, 0x9B5DE5, 0x52B788, 0xF15BB5, 0xFFC93C};
            const Color sky = hex(scenes[frame % 6]);
            // The picture is a sky with hills and a low sun. The outer hill corners stay at the
            // picture's lower corners while the peaks drift towards each other and the sun moves 3
            // points left per frame, so it seems to play.
            gradientRect(cr, 128, 5, 82, 18, lighter(sky, 0.35), sky);
            cairo_move_to(cr, 128, 23);
            cairo_line_to(cr, 150 + frame * 2, 12);
            cairo_line_to(cr, 170, 19);
            cairo_line_to(cr, 188 - frame, 10);
            cairo_line_to(cr, 210, 23);
            cairo_close_path(cr);
            fillOnly(cr, darker(sky, 0.35));
            ball(cr, 196 - frame * 3, 10, 3, hex(0xFFF3A0), false);
        }
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 7; ++i) {
                const double sx = 130 + i * 12 + row * 6, sy = kFloorY - 6 + row * 0;
                // The second row is shifted by half a seat and holds six heads. A seventh would
                // have its centre at x 212, beyond the last head of the first row at 206.
                if (row == 1 && i > 5) continue;
                ball(cr, sx + 4, sy - 6 - row * 3 + ((i + frame) % 5 == 0 ? -0.7 : 0), 3,
                     hex(std::vector<uint32_t>{0x5A3A22, 0x2B1D14, 0xE8C872, 0xA0522D,
                                               0x1A1A1A}[(i + row) % 5]),
                     true, 0.7);
                if (row == 0) roundRect(cr, sx, sy - 4, 9, 10, 2, hex(0xB3263A), true, 0.8);
            }
        // Popcorn stand and a poster.
        counter(cr, 8, 38, hex(0xE63946), 12);
        for (int i = 0; i < 3; ++i) {
            roundRect(cr, 13 + i * 11, kFloorY - 19, 7, 7, 1, pal::white, true, 0.6);
            for (int k = 0; k < 4; ++k)
                line(cr, 14.5 + i * 11 + k * 1.4, kFloorY - 19, 14.5 + i * 11 + k * 1.4, kFloorY - 12,
                     pal::red, 0.6);
            for (int k = 0; k < 3; ++k)
                ball(cr, 14.5 + i * 11 + k * 2, kFloorY - 20, 1.5, hex(0xFFF3A0), true, 0.4);
        }
        roundRect(cr, 52, 5, 22, 27, 1.5, hex(0x1E2A4A));
        star(cr, 63, 13, 5, pal::gold, 0.6);
        for (int i = 0; i < 3; ++i)
            ball(cr, 57 + i * 6, 25, 2, pal::gold, true, 0.5);
        break;
    }
    case 65:
        for (int i = 0; i < 4; ++i) {
            const double x = 8 + i * 18 + (i >= 3 ? 100 : 0) + (i >= 2 ? 74 : 0);
            roundRect(cr, x, 6, 14, kFloorY - 6, 2,
                      hex(std::vector<uint32_t>{0xE63946, 0x4D96FF, 0x9B5DE5, 0x52B788}[i]));
            screenTV(cr, x + 2, 9, 10, 8, (frame + i * 2) % 6);
            ball(cr, x + 7, 22, 1.5, pal::gold, true, 0.5);
        }
        person(cr, 48, 200, frame);
        break;
    // Studios.
    case 71: {
        line(cr, 150, 8, 144, kFloorY, hex(0x8D6E63), 1.4);
        line(cr, 150, 8, 156, kFloorY, hex(0x8D6E63), 1.4);
        roundRect(cr, 138, 8, 24, 18, 1, pal::white);
        // The painting gains one dab per frame, from one at frame 0 to six at frame 5, then starts
        // again. The list below holds six colours indexed by the dab, so a seventh frame would
        // need a seventh colour.
        const int strokes = 1 + frame;
        for (int i = 0; i < strokes; ++i)
            ball(cr, 143 + (i * 5) % 14, 13 + (i * 3) % 9, 2.2,
                 hex(std::vector<uint32_t>{0xE63946, 0x4D96FF, 0xFFC93C, 0x52B788, 0x9B5DE5, 0xFF8A3D}[i]),
                 false);
        person(cr, 43, 175, frame);
        for (int i = 0; i < 3; ++i)
            roundRect(cr, 10 + i * 22, 8, 18, 14, 1,
                      hex(std::vector<uint32_t>{0xFFE29A, 0xBDE7F5, 0xFFC2D1}[i]));
        break;
    }
    case 72:
        roundRect(cr, 6, 6, 74, 26, 3, hex(0x263238));
        for (int i = 0; i < 8; ++i) {
            // Bars are 3 to 15 high and grow upwards from y 28, because their top is worked out as
            // 28 minus the height. Adding the frame to the sine's angle makes neighbouring bars
            // rise and fall at different moments.
            double hgt = 3 + std::fabs(std::sin(i * 1.3 + frame)) * 12;
            roundRect(cr, 10 + i * 8, 28 - hgt, 5, hgt, 1, (i < 5) ? pal::green : pal::orange, false);
        }
        line(cr, 160, kFloorY, 160, 16, pal::outline, 1.4);
        roundRect(cr, 156, 8, 8, 10, 4, hex(0x90A4AE));
        person(cr, 50, 180, frame);
        sign(cr, 196, 8, 36, "ON AIR", frame % 2 ? pal::red : darker(pal::red, 0.3), pal::white);
        break;
    case 73: {
        // A photo studio: a paper backdrop, two soft boxes, the camera on its tripod, prints on the wall.
        cairo_move_to(cr, 132, 3);
        cairo_line_to(cr, 176, 3);
        cairo_line_to(cr, 176, kFloorY - 6);
        cairo_curve_to(cr, 176, kFloorY, 176, kFloorY, 186, kFloorY);
        cairo_line_to(cr, 122, kFloorY);
        cairo_curve_to(cr, 132, kFloorY, 132, kFloorY, 132, kFloorY - 6);
        cairo_close_path(cr);
        // Shading starts at y 28, where the backdrop begins to curve out on to the floor, so the
        // bend reads as a fold in the paper.
        fillShaded(cr, hex(0xBDE7F5), kFloorY - 6, 0.8);
        roundRect(cr, 130, 2, 48, 3, 1.5, hex(0x546E7A), true, 0.7);
        // person() takes the frame modulo 4 and adds 4, so passing 8 gives rider frame 4 and
        // passing 1 gives rider frame 5. The model therefore holds one pose and changes it only on
        // frame 2, the frame of the flash that also lights the soft boxes and the camera.
        person(cr, 44, 154, frame == 2 ? 8 : 1);
        for (double lx : {124.0, 188.0}) {
            line(cr, lx, 14, lx, kFloorY, pal::outline, 1);
            line(cr, lx, kFloorY, lx - 4, kFloorY, pal::outline, 1);
            line(cr, lx, kFloorY, lx + 4, kFloorY, pal::outline, 1);
            cairo_move_to(cr, lx - 6, 4);
            cairo_line_to(cr, lx + 6, 4);
            cairo_line_to(cr, lx + 3, 14);
            cairo_line_to(cr, lx - 3, 14);
            cairo_close_path(cr);
            fillOutline(cr, frame == 2 ? hex(0xFFFDE0) : hex(0xF4F4F4), 0.8);
        }
        roundRect(cr, 200, 13, 16, 11, 2, hex(0x37474F));
        roundRect(cr, 203, 10.5, 6, 3, 1, hex(0x37474F), true, 0.6);
        ball(cr, 206, 18.5, 3.6, hex(0x90CAF9), true, 0.7);
        ball(cr, 205, 17.5, 1, pal::white, false);
        ball(cr, 213, 15, 1, frame == 2 ? pal::gold : pal::red, false);
        line(cr, 208, 24, 202, kFloorY, pal::outline, 1);
        line(cr, 208, 24, 214, kFloorY, pal::outline, 1);
        line(cr, 208, 24, 208, kFloorY, pal::outline, 1);
        person(cr, 30, 228, frame);
        // Prints pinned on the wall.
        for (int i = 0; i < 3; ++i) {
            const double px = 8 + i * 24, py = 7 + (i % 2) * 3;
            roundRect(cr, px, py, 18, 14, 1, pal::white, true, 0.8);
            const uint32_t tones[] = {0x4FC3F7, 0xFFB74D, 0xA5D6A7};
            roundRect(cr, px + 1.8, py + 1.8, 14.4, 10.4, 0.5, hex(tones[i]), false);
            ball(cr, px + 9, py + 6, 2.6, kSkinsForPrints[i], false);
            ball(cr, px + 9, py, 1.2, pal::red, true, 0.5);
        }
        // The flash star sits on the camera's small light at 213, 15. The veil then whitens the
        // whole room by a quarter, down to the floor line, so it has to come after the props. The
        // door and its sign are drawn later and stay at full colour.
        if (frame == 2) {
            star(cr, 213, 15, 6, hex(0xFFFDE0), 0.6);
            cairo_rectangle(cr, 0, 2, 320, 32);
            fillOnly(cr, withAlpha(pal::white, 0.25));
        }
        break;
    }
    case 74:
        line(cr, 124, 18, 238, 18, hex(0x8D6E63), 1.6);
        roundRect(cr, 6, 6, 72, 26, 2, hex(0xDDEAF2));
        // Calls drawRiderFrame directly because person() can reach just rider frames 4 to 7, and
        // these figures switch between 4 and 10. Neighbours are in opposite poses. Their y of 4 is
        // about a point higher than person() would place them at this scale.
        for (int i = 0; i < 3; ++i)
            drawRiderFrame(cr, 40 + i * 3, (frame + i) % 2 ? 10 : 4, 140 + i * 30, kFloorY - 30, 0.85);
        break;
    case 75: {
        roundRect(cr, 150, kFloorY - 8, 30, 8, 2, hex(0x90A4AE));
        // The clay is 7, 8 or 9 wide in turn. Its x is worked out from the width so that it swells
        // evenly around 165, the middle of the wheel.
        const double w = 7 + (frame % 3);
        roundRect(cr, 165 - w / 2, kFloorY - 18, w, 10, 3, hex(0xC26A45));
        for (int i = 0; i < 4; ++i)
            roundRect(cr, 12 + i * 16, 12, 10, 10, 4,
                      hex(std::vector<uint32_t>{0xC26A45, 0x9C6B43, 0xE0A878, 0x8D6E63}[i]));
        line(cr, 6, 22, 76, 22, hex(0x6E4B2E), 1.5);
        person(cr, 30, 200, frame);
        break;
    }
    // Homes.
    case 81:
        sofa(cr, 134, 40, hex(0x7FB3D5));
        screenTV(cr, 190, 10, 28, 18, frame);
        windowFrame(cr, 10, 50, hex(0xBDE7F5), frame, false);
        plant(cr, 70, 0.9);
        break;
    case 82:
        roundRect(cr, 130, 10, 40, 24, 1, hex(0x8D6E63));
        roundRect(cr, 132, 12, 36, 5, 2, hex(0x4D96FF), true, 0.6);
        roundRect(cr, 132, 24, 36, 5, 2, hex(0xE63946), true, 0.6);
        for (int i = 0; i < 4; ++i)
            roundRect(cr, 184 + (i % 2) * 2, kFloorY - 3 - i * 3, 18, 3, 0.5, hex(0xE0C9A6), true, 0.6);
        screenTV(cr, 16, 10, 26, 16, frame);
        textIn(cr, "Zzz", kBodyFont, 10, 148, -1, 34, 13, withAlpha(pal::outline, frame % 2 ? 0.9 : 0.4));
        break;
    case 83:
        roundRect(cr, 134, kFloorY - 12, 60, 4, 1, hex(0xB08850));
        line(cr, 140, kFloorY - 8, 140, kFloorY, pal::outline, 1.2);
        line(cr, 188, kFloorY - 8, 188, kFloorY, pal::outline, 1.2);
        person(cr, 26, 150, frame, 0.7);
        person(cr, 35, 176, frame + 1, 0.7);
        steam(cr, 164, kFloorY - 13, frame);
        ellipseShape(cr, 164, kFloorY - 13, 5, 2, pal::white, true, 0.6);
        for (int i = 0; i < 3; ++i)
            roundRect(cr, 10 + i * 22, 8, 16, 12, 1,
                      hex(std::vector<uint32_t>{0xFFC2D1, 0xFFE29A, 0xC8F0D8}[i]));
        break;
    case 84: {
        sofa(cr, 140, 50, hex(0xB57EDC));
        const uint32_t cats[] = {0xFF8A3D, 0x3A3A3A, 0xD0D0D0, 0xE8C872, 0x8D6E63};
        for (int i = 0; i < 5; ++i) {
            // Cats 0 to 2 sit on the sofa at x 140, 158 and 176. Cats 3 and 4 lie on the floor,
            // half a step across at 149 and 167, and are painted later so they pass in front.
            const double x = 140 + (i % 3) * 18 + (i >= 3 ? 9 : 0), y = i >= 3 ? kFloorY - 2 : kFloorY - 16;
            ellipseShape(cr, x, y - 3, 5, 3.5, hex(cats[i]), true, 0.7);
            ball(cr, x - 5, y - 6, 3, hex(cats[i]), true, 0.7);
            cairo_move_to(cr, x - 7.5, y - 8);
            cairo_line_to(cr, x - 7, y - 11);
            cairo_line_to(cr, x - 5, y - 9);
            fillOutline(cr, hex(cats[i]), 0.6);
            line(cr, x + 5, y - 3, x + 8, y - 7 + (((frame + i) % 2) ? 2 : 0), hex(cats[i]), 1.4);
        }
        roundRect(cr, 12, 8, 50, 16, 2, hex(0xFFE29A));
        textIn(cr, "MEOW", kHeadFont, 10, 12, 8, 50, 16, hex(0xB57EDC));
        break;
    }
    case 85:
        windowFrame(cr, 124, 112, hex(0x1E2A4A), frame, true);
        sofa(cr, 20, 46, hex(0xF4F4F4));
        roundRect(cr, 198, kFloorY - 14, 26, 14, 2, hex(0x3A2A4A));
        ball(cr, 205, kFloorY - 18, 3, pal::gold);
        break;
    // Grand places.
    case 91:
        roundRect(cr, 124, 4, 112, 29, 3, hex(0x4FC3F7));
        for (int i = 0; i < 4; ++i) {
            // Odd fish swim right and even ones left, 5 points per frame. fmod keeps the sign of
            // its argument, so 120 is added to keep it positive: fish 0 at frame 5 gives -25 + 120
            // = 95 and re-enters at the right end, x 225.
            const double fx = 130 + std::fmod(i * 29 + frame * (i % 2 ? 5 : -5) + 120, 100), fy = 11 + i * 5;
            const Color col = hex(std::vector<uint32_t>{0xFF8A3D, 0xFFC93C, 0xF15BB5, 0xE63946}[i]);
            ellipseShape(cr, fx, fy, 4, 2.5, col, true, 0.6);
            // The tail goes on the side the fish swims away from, so this test has to agree with
            // the direction chosen for fx.
            cairo_move_to(cr, fx + (i % 2 ? -4 : 4), fy);
            cairo_line_to(cr, fx + (i % 2 ? -7 : 7), fy - 2.5);
            cairo_line_to(cr, fx + (i % 2 ? -7 : 7), fy + 2.5);
            cairo_close_path(cr);
            fillOutline(cr, col, 0.6);
        }
        // Bubbles climb 4 points per frame and wrap after 24, which is six frames of travel, so
        // the loop closes exactly. The multiple of i starts them at different heights.
        for (int i = 0; i < 3; ++i)
            ball(cr, 140 + i * 40, 30 - std::fmod(frame * 4 + i * 7, 24), 1.3, withAlpha(pal::white, 0.8),
                 true, 0.4);
        for (int i = 0; i < 4; ++i)
            ellipseShape(cr, 128 + i * 30, 33, 6, 2.5, hex(0xE0C9A6), false);
        person(cr, 27, 40, frame);
        break;
    case 92:
        // A vintage cage lift on show behind a rope.
        roundRect(cr, 150, 4, 34, 30, 2, hex(0xD4A373));
        for (int i = 0; i < 6; ++i)
            line(cr, 153 + i * 5.6, 6, 153 + i * 5.6, 32, hex(0x7A4E2A), 1);
        for (double px : {134.0, 200.0}) {
            line(cr, px, kFloorY, px, kFloorY - 12, pal::gold, 1.6);
            ball(cr, px, kFloorY - 13, 1.8, pal::gold, true, 0.6);
        }
        cairo_move_to(cr, 134, kFloorY - 11);
        // The control points, 4 above the floor, pull the rope down between its ends at 11 above
        // it; the middle hangs 5.75 above the floor. It is drawn after the cage so that it passes
        // in front.
        cairo_curve_to(cr, 150, kFloorY - 4, 184, kFloorY - 4, 200, kFloorY - 11);
        strokeOnly(cr, pal::red, 1.4);
        for (int i = 0; i < 2; ++i)
            roundRect(cr, 14 + i * 32, 8, 24, 16, 1, hex(0xFFF6E0));
        person(cr, 29, 218, frame);
        break;
    case 93:
        for (int i = 0; i < 6; ++i)
            plant(cr, 10 + i * 13, 1.0 + (i % 2) * 0.3);
        for (int i = 0; i < 4; ++i)
            plant(cr, 136 + i * 26, 1.2 + (i % 2) * 0.2);
        {
            const double bx = 150 + frame * 12, by = 12 + ((frame % 2) ? -2 : 2);
            ellipseShape(cr, bx - 2.5, by, 2.5, 3.5, hex(0xF15BB5), true, 0.5);
            ellipseShape(cr, bx + 2.5, by, 2.5, 3.5, hex(0xF15BB5), true, 0.5);
        }
        break;
    case 94:
        // Twelve stars keep fixed places, scattered by wrapping multiples of their index. On each
        // frame the three whose index plus frame divides by 4 are drawn large.
        for (int i = 0; i < 12; ++i)
            star(cr, 8 + std::fmod(i * 37.0, 230), 6 + std::fmod(i * 13.0, 20),
                 (i + frame) % 4 == 0 ? 2.4 : 1.4, pal::gold, 0.4);
        cairo_save(cr);
        // The tube is drawn around the point where it rests on its stand, so the tilt turns it
        // about that joint. The two legs start from the same point and would need to move with it.
        cairo_translate(cr, 170, kFloorY - 14);
        cairo_rotate(cr, -0.5);
        roundRect(cr, -16, -4, 32, 8, 3, hex(0xB0BEC5));
        cairo_restore(cr);
        line(cr, 170, kFloorY - 14, 162, kFloorY, pal::outline, 1.4);
        line(cr, 170, kFloorY - 14, 178, kFloorY, pal::outline, 1.4);
        person(cr, 66, 204, frame);
        break;
    case 95:
        counter(cr, 130, 90, hex(0x90A4AE));
        for (int i = 0; i < 4; ++i) {
            const double fx = 142 + i * 20;
            const Color col = hex(std::vector<uint32_t>{0x52B788, 0xF15BB5, 0x4FC3F7, 0xFFC93C}[i]);
            cairo_move_to(cr, fx - 2, kFloorY - 26);
            cairo_line_to(cr, fx + 2, kFloorY - 26);
            cairo_line_to(cr, fx + 6, kFloorY - 14);
            cairo_line_to(cr, fx - 6, kFloorY - 14);
            cairo_close_path(cr);
            fillOutline(cr, withAlpha(col, 0.85), 0.8);
            // The operators run left to right, so the height is ((frame + i) % 3) * 2: bubbles
            // step through 0, 2 and 4 points above the flask's neck while swinging a point to
            // either side.
            ball(cr, fx + ((frame + i) % 2 ? 1 : -1), kFloorY - 28 - (frame + i) % 3 * 2, 1.5,
                 withAlpha(col, 0.8), true, 0.4);
        }
        person(cr, 27, 40, frame);
        sign(cr, 10, 6, 40, "DANGER", pal::gold, pal::outline, frame % 2 == 0);
        break;
    // A unit without furniture here still gets its shell, sign and door, so a new row in the table
    // produces a usable band before its props are written.
    default:
        break;
    }
    // Chooses a door that stands out from the wall. 0x1E2A4A averages about 0.19, so its door is a
    // lighter tint; pale walls, above 0.45, get a darker one. The door goes on after the props,
    // and types 3 and 4 have glass.
    const double lum = (room.wall.r + room.wall.g + room.wall.b) / 3;
    const Color door = lum < 0.45 ? lighter(room.wall, 0.35) : darker(room.wall, 0.25);
    drawDoor(cr, door, title, signColor, type == 3 || type == 4);
}

// Decides from the name alone what to draw: a band for tower_T_U, an icon for icon_T_U or a prize
// floor for mg_floorN. False means the name matched none of these and nothing was drawn, so the
// canvas is untouched.
bool drawFloorArt(Canvas& c, const std::string& name) {
    int t = -1, u = -1;
    // This name has to be tested first. It also fits the pattern below, with 1 and 1 read and the
    // rest ignored, and would then be drawn at c.frame instead of the fixed frame 0.
    if (name == "tower_1_1_1") {
        drawFloorBand(c, 1, 1, 0);
        return true;
    }
    // sscanf counts the numbers it reads and ignores what follows them, so a longer name beginning
    // with two numbers passes too. That is why names containing bboard are excluded explicitly.
    if (std::sscanf(name.c_str(), "tower_%d_%d", &t, &u) == 2 && name.find("bboard") == std::string::npos &&
        name != "tower_top" && name != "tower_crane") {
        drawFloorBand(c, t, u, c.frame);
        return true;
    }
    if (std::sscanf(name.c_str(), "icon_%d_%d", &t, &u) == 2) {
        // The icon shows the heart of the unit's room at full size, framed.
        double focus = 170;
        // focus is the x in the band that lands in the middle of the 40-point icon. With 170, the
        // window shows about x 151 to 189. The tests run in order and a later one overrides an
        // earlier one, so the special cases have to stay below the general rule.
        if (t == 0) focus = u == 0 ? 150 : 170;
        // Once the exclusions are applied, this covers the lobbies and units 1, 2, 3 and 5 of
        // types 3 and 5. Unit 4 of those two keeps 170, and type 5 unit 2 is moved again further
        // down.
        if (t == 1 || (t >= 3 && t <= 9 && (u == 1 || u == 2 || u == 3 || u == 5) && t != 4 && t != 6 &&
                       t != 7 && t != 8 && t != 9))
            focus = 45;
        if (t == 2) focus = 24;
        if (t == 4) focus = 40;
        if (t == 5 && u == 2) focus = 30;
        if ((t == 6 && u == 1) || (t == 6 && u == 2)) focus = 162;
        if (t == 6 && u == 3) focus = 40;
        if (t == 6 && u == 5) focus = 20;
        if (t == 7) focus = u == 2 ? 40 : u == 4 ? 170 : 160;
        if (t == 8) focus = u == 1 ? 200 : u == 4 ? 160 : u == 5 ? 150 : u == 2 ? 150 : 164;
        if (t == 9) focus = u == 3 ? 40 : 170;
        roundRect(c.cr, 0.5, 0.5, 39, 39, 7, pal::cream, true);
        cairo_save(c.cr);
        // The clip is set before the translation, so it stays fixed to the icon while the band
        // slides beneath it: a focus of 24 moves the band 4 points to the left.
        pathRoundRect(c.cr, 1.5, 1.5, 37, 37, 6);
        cairo_clip(c.cr);
        cairo_translate(c.cr, 20 - focus, 0);
        // The copy shares the same cairo context, so the clip and shift still apply to the band.
        // Just its size fields differ, which leaves the caller's canvas unchanged.
        Canvas band = c;
        band.w = 320, band.h = 40;
        drawFloorBand(band, t, u, 0);
        cairo_restore(c.cr);
        // The frame is stroked after the restore so that the clip does not cut it. Its 1.2 width
        // spans 0.4 to 1.6 from the edge and covers the band's cut edge at 1.5.
        pathRoundRect(c.cr, 1, 1, 38, 38, 6.5);
        strokeOnly(c.cr, pal::outline, 1.2);
        return true;
    }
    if (startsWith(name, "mg_floor")) {
        // The prize tower's floors: each reads as its prize.
        const int n = numberAfter(name, "mg_floor");
        static const char* const labels[] = {"EXTRA TIME", "BONUS ROUND", "150",    "+2 CAPACITY", "300",
                                             "x2 YENS",    "450",         "BUNDLE", "MORE VIPS"};
        const uint32_t colors[] = {0x4D96FF, 0xF15BB5, 0x52B788, 0xFF8A3D, 0x52B788,
                                   0x9B5DE5, 0x52B788, 0xFFC93C, 0xFF5FA2};
        // Floors count from 1 and the lists from 0, so floor 3 takes index 2: the label 150 on
        // green. The labels and colours are matched by position and have to be reordered together.
        const Room room{hex(colors[(n - 1) % 9]), darker(hex(colors[(n - 1) % 9]), 0.4),
                        darker(hex(colors[(n - 1) % 9]), 0.2)};
        drawRoomShell(c.cr, room);
        // Bunting along the ceiling, then a big prize plate that reads at 1x.
        for (int i = 0; i < 14; ++i) {
            const double bx = 6 + i * 22;
            // Flags are 22 apart, and this leaves out the two at x 94 and 116, keeping the ceiling
            // clear between the gift on the left and the plate on the right.
            if (bx > 76 && bx < 122) continue;
            cairo_move_to(c.cr, bx, 2);
            cairo_line_to(c.cr, bx + 10, 2);
            cairo_line_to(c.cr, bx + 5, 9);
            cairo_close_path(c.cr);
            fillOutline(c.cr, i % 2 ? pal::gold : pal::white, 0.7);
        }
        dropShadow(c.cr, 126, 4, 188, 30, 8, 2, 0.25);
        roundRect(c.cr, 126, 4, 188, 30, 8, pal::cream, true, 1.2);
        // These are the floors labelled 150, 300 and 450, which show a coin where the others show
        // a star. The test uses the floor number, so it has to be updated if the labels change
        // places.
        const bool money = n == 3 || n == 5 || n == 7;
        if (money)
            coin(c.cr, 144, 19, 10, 1);
        else
            star(c.cr, 144, 19, 11, pal::gold, 1);
        // Starts at 24 points and shrinks until the label fits 152 points, which begins right of
        // the coin or star and ends 4 points short of the plate's right edge.
        textFit(c.cr, labels[(n - 1) % 9], kHeadFont, 24, 158, 4.5, 152, 30,
                darker(hex(colors[(n - 1) % 9]), 0.35));
        // A gift box on the left of the floor, the prize waiting to be won.
        roundRect(c.cr, 22, 16, 26, 18, 2, hex(colors[(n - 1) % 9]), true, 1);
        roundRect(c.cr, 20, 12, 30, 6, 2, lighter(hex(colors[(n - 1) % 9]), 0.2), true, 1);
        // The ribbon runs from the lid's top to the floor and is painted after box and lid, so it
        // crosses both. It is centred on x 35, the middle of the box, and the two loops of the bow
        // are placed 4 points either side of that same x.
        cairo_rectangle(c.cr, 33, 12, 4, 22);
        fillOnly(c.cr, pal::gold);
        for (double s : {-1.0, 1.0}) {
            pathEllipse(c.cr, 35 + s * 4, 9.5, 4, 2.6);
            fillOutline(c.cr, pal::gold, 0.8);
        }
        return true;
    }
    return false;
}

} // namespace artgen
