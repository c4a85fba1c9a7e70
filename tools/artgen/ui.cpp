// Buttons, tabs, panels, bars, icons and the management screens' furniture.
#include "art.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

namespace artgen {

namespace {

// The size test comes first because the sizes are unsigned: for a name shorter than the suffix the
// subtraction would wrap to a huge offset and compare would throw. An empty suffix matches every
// string.
bool endsWith(const std::string& s, const char* suffix) {
    const size_t n = std::char_traits<char>::length(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// A chunky pill with a drop shadow; pressed: darker, 2 points lower, no shadow.
void pill(Canvas& c, Color col, bool pressed, const std::string& label, double size = 0) {
    // The body is the same height in both states and only its top moves, from 1 to 3. Its lower
    // edge therefore goes from c.h - 3 to c.h - 1 and stays on the canvas when pressed. Anything a
    // caller draws on top has to make the same 2-point move itself.
    cairo_t* cr = c.cr;
    // The ends are full half circles only while the body is at most 24 points high; above that the
    // corner radius stays at 12.
    const double w = c.w - 2, h = c.h - 4, r = std::min(h / 2, 12.0);
    const double y = pressed ? 3 : 1;
    if (!pressed) dropShadow(cr, 1, 1, w, h, r, 2, 0.35);
    const Color body = pressed ? darker(col, 0.22) : col;
    pathRoundRect(cr, 1, y, w, h, r);
    fillShaded(cr, body, y + h * 0.62, 1.2);
    // The gloss is a translucent white strip over the upper third, laid on after the body and
    // before the label so that the lettering stays at full strength. Pressing dims it from 0.28 to
    // 0.12.
    pathRoundRect(cr, 4, y + 2, w - 6, h * 0.35, r * 0.6);
    fillOnly(cr, withAlpha(pal::white, pressed ? 0.12 : 0.28));
    // An empty label leaves the pill blank. A size of 0 means the size follows the height: a
    // canvas 34 points high gives h = 30 and 18.6-point text, and 24 is the ceiling for taller
    // ones. The text box uses y, so the label sinks with the body.
    if (!label.empty())
        textIn(cr, label, kHeadFont, size > 0 ? size : std::min(h * 0.62, 24.0), 1, y, w, h, pal::white, 1.0);
}

// Draws a box from the back forwards: shadow, filled body, then a thin orange rule 4 points inside
// the edge. Callers in this file that pass y = 2 and a height of c.h - 6 leave 4 points free under
// the box, against 2 at the top.
void panelBox(cairo_t* cr, double x, double y, double w, double h, double r, Color fill, double lw = 1.5) {
    dropShadow(cr, x, y, w, h, r, 3, 0.3);
    pathRoundRect(cr, x, y, w, h, r);
    fillShaded(cr, fill, y + h - 8, lw);
    // The inner rule has a smaller radius so that its corners follow the outer ones; the floor of
    // 2 keeps it positive for boxes with a small r.
    pathRoundRect(cr, x + 4, y + 4, w - 8, h - 8, std::max(2.0, r - 3));
    strokeOnly(cr, withAlpha(pal::orange, 0.6), 1);
}

// A padlock sized by s around (cx, cy). The shackle's ends lie on the top edge of the body, cy -
// 0.2 s, so the body must be drawn after the shackle to cover the joint. The whole shape runs from
// about 0.7 s above the centre to 0.8 s below it.
void lockShape(cairo_t* cr, double cx, double cy, double s) {
    cairo_arc(cr, cx, cy - s * 0.2, s * 0.45, M_PI, 2 * M_PI);
    strokeOnly(cr, pal::outline, s * 0.22);
    // The same arc is traced again with a thinner grey stroke, which leaves the dark one showing
    // as a rim on both sides. With s = 18 the strokes are about 4 and 2.2 points wide, so the rim
    // is about 0.9 each side. Angles from pi to 2 pi are the upper half, because y grows
    // downwards.
    cairo_arc(cr, cx, cy - s * 0.2, s * 0.45, M_PI, 2 * M_PI);
    strokeOnly(cr, hex(0xB0BEC5), s * 0.12);
    roundRect(cr, cx - s * 0.65, cy - s * 0.2, s * 1.3, s, s * 0.2, pal::gold, true, 1.2);
    ball(cr, cx, cy + s * 0.25, s * 0.14, pal::outline, false);
}

// A clock with fixed hands: the long one points straight up and the short one just below the
// three. Ticks and hands are proportions of r, but their line widths are fixed, so a small face
// looks heavier.
void clockFace(cairo_t* cr, double cx, double cy, double r) {
    ball(cr, cx, cy, r, pal::white, true, 1.5);
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        // Each tick is a short radial stroke from 0.8 r to 0.92 r, which keeps it clear of the
        // rim. Twelve steps of pi / 6 close the circle.
        line(cr, cx + std::cos(a) * r * 0.8, cy + std::sin(a) * r * 0.8, cx + std::cos(a) * r * 0.92,
             cy + std::sin(a) * r * 0.92, pal::outline, 1);
    }
    line(cr, cx, cy, cx, cy - r * 0.6, pal::outline, 2);
    line(cr, cx, cy, cx + r * 0.45, cy + r * 0.1, pal::outline, 2);
}

// A hand giving a thumbs-up, drawn on a 40-point square scaled by k.
void thumbsUp(cairo_t* cr, double k) {
    // The scale applies to line widths as well as coordinates, so the hand keeps its proportions
    // at any k. Save and restore keep that scale from reaching whatever the caller draws next.
    cairo_save(cr);
    cairo_scale(cr, k, k);
    // The cuff, then the fist with its four folded fingers, then the thumb standing up.
    roundRect(cr, 7, 18, 7, 15, 1.5, hex(0x2B2233), true, 1);
    pathRoundRect(cr, 13, 18, 18, 15, 3);
    fillOutline(cr, pal::white, 1.2);
    // Three lines divide the 15-point fist into four fingers of 3.75 points each, at y = 21.75,
    // 25.5 and 29.25.
    for (int i = 1; i < 4; ++i)
        line(cr, 24, 18 + i * 3.75, 31, 18 + i * 3.75, hex(0x2B2233), 1);
    // The thumb comes after the fist and its base reaches down to 18.5 and 19, just below the
    // fist's top edge at 18, so its white fill covers that edge and the two shapes join.
    cairo_move_to(cr, 14, 19);
    cairo_line_to(cr, 18, 11);
    cairo_curve_to(cr, 19, 6, 25, 6, 24, 11);
    cairo_line_to(cr, 23, 18.5);
    cairo_close_path(cr);
    fillOutline(cr, pal::white, 1.2);
    cairo_restore(cr);
}

// The coloured plate behind most icons. The corner radius is a fifth of the width, so a 40-point
// icon gets corners of 8.
void iconBase(Canvas& c, Color col) {
    roundRect(c.cr, 1, 1, c.w - 2, c.h - 2, c.w * 0.2, col, true, 1.2);
}

// Draws the icon called name and returns true, or returns false with nothing painted, which lets
// drawUiArt go on to its own names. Many branches use fixed coordinates that suit a 40-point
// plate, while icon_fb and icon_share scale by c.w / 40. The last four pictures have no plate and
// size themselves mainly for small canvases.
bool drawIcon(Canvas& c, const std::string& name) {
    cairo_t* cr = c.cr;
    const double cx = c.w / 2, cy = c.h / 2;
    if (name == "news_general") {
        iconBase(c, pal::cream);
        roundRect(cr, 8, 9, 24, 22, 2, pal::white);
        roundRect(cr, 11, 12, 18, 5, 1, pal::red, false);
        for (int i = 0; i < 4; ++i)
            line(cr, 11, 21 + i * 2.5, 29, 21 + i * 2.5, hex(0x9E9E9E), 1);
    } else if (name == "icon_bennostip") {
        iconBase(c, hex(0xFFE29A));
        drawBennoFace(cr, cx, cy + 2, 11, 2);
    } else if (name == "icon_flood") {
        iconBase(c, hex(0xBDE7F5));
        for (int k = 0; k < 3; ++k) {
            cairo_move_to(cr, 5, 18 + k * 7);
            // Each wave is a polyline sampled every 2 points. Dividing by 3.0 keeps the sine's
            // argument fractional; integer division would turn the curve into steps. For k = 0 and
            // x = 5 the sine is about 0.995, so y is about 20.
            for (int x = 5; x <= 35; x += 2)
                cairo_line_to(cr, x, 18 + k * 7 + 2 * std::sin(x / 3.0));
            strokeOnly(cr, hex(0x1E6FB5), 2);
        }
        ball(cr, 30, 9, 4, hex(0x4FC3F7));
    } else if (name == "icon_kaiju") {
        iconBase(c, hex(0xFFD6D6));
        ellipseShape(cr, cx, cy + 4, 13, 11, hex(0x5CB85C), true, 1.2);
        // The factor s mirrors the eyes about the centre line, so both sides share one set of
        // offsets.
        for (double s : {-1.0, 1.0}) {
            ball(cr, cx + s * 5, cy + 1, 3.2, pal::white, true, 0.8);
            ball(cr, cx + s * 5, cy + 1.5, 1.5, pal::outline, false);
        }
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, cx - 8 + i * 8, cy - 5);
            cairo_line_to(cr, cx - 4 + i * 8, cy - 12);
            cairo_line_to(cr, cx + i * 8, cy - 5);
            fillOutline(cr, hex(0x2E7D4F), 0.8);
        }
        // From 0.15 pi to 0.85 pi the arc passes through the bottom of the circle, since y grows
        // downwards, and so makes a smile. The faces in balloon_emoji use the same angles.
        cairo_arc(cr, cx, cy + 7, 5, 0.15 * M_PI, 0.85 * M_PI);
        strokeOnly(cr, pal::outline, 1.2);
    } else if (name == "icon_newsflash") {
        iconBase(c, hex(0xFFD23F));
        // A megaphone.
        cairo_move_to(cr, 10, 16);
        cairo_line_to(cr, 26, 9);
        cairo_line_to(cr, 26, 31);
        cairo_line_to(cr, 10, 24);
        cairo_close_path(cr);
        fillOutline(cr, pal::red, 1.2);
        // The grip goes on after the horn so that it covers the horn's narrow left end.
        roundRect(cr, 6, 15, 6, 10, 2, hex(0x37474F));
        for (int i = 0; i < 2; ++i) {
            cairo_arc(cr, 28, 20, 5 + i * 4, -0.6, 0.6);
            strokeOnly(cr, pal::outline, 1.2);
        }
    } else if (name == "icon_skpt") {
        iconBase(c, hex(0xD6F0EC));
        star(cr, cx, cy, 14, pal::gold, 1.2);
        textIn(cr, "+1", kHeadFont, 12, 0, 6, c.w, c.h - 8, pal::outline);
    } else if (name == "icon_newfloor") {
        iconBase(c, hex(0xE3DDF7));
        // The storeys stack upwards, i = 0 at y = 24 and i = 2 at y = 8, so the orange one is the
        // newest at the top. A height of 7 in steps of 8 leaves a 1-point gap between them.
        for (int i = 0; i < 3; ++i)
            roundRect(cr, 8, 24 - i * 8, 20, 7, 1, i == 2 ? pal::orange : hex(0xB0BEC5), true, 0.8);
        ball(cr, 30, 12, 6, pal::green, true, 1);
        textIn(cr, "+", kHeadFont, 14, 24, 5, 12, 14, pal::white);
    } else if (name == "icon_ad") {
        iconBase(c, hex(0x37474F));
        roundRect(cr, 6, 9, 28, 20, 3, hex(0x4D96FF));
        cairo_move_to(cr, 16, 13);
        cairo_line_to(cr, 26, 19);
        cairo_line_to(cr, 16, 25);
        cairo_close_path(cr);
        fillOutline(cr, pal::white, 1);
    } else if (name == "icon_fb") {
        // "Like us": a thumbs-up, in the game's own colours.
        iconBase(c, pal::teal);
        thumbsUp(cr, c.w / 40.0);
    } else if (name == "icon_share") {
        // Post the day: three linked dots, the common share sign.
        iconBase(c, hex(0x4D96FF));
        const double k = c.w / 40.0;
        // The three centres are given on a 40-point grid and scaled by k, as are the line width
        // and the dot radius. The links are drawn before the dots so that the dots cover the line
        // ends.
        const double ax = 12 * k, ay = 20 * k, bx = 27 * k, by = 11 * k, ex = 27 * k, ey = 29 * k;
        line(cr, ax, ay, bx, by, pal::white, 3 * k);
        line(cr, ax, ay, ex, ey, pal::white, 3 * k);
        for (auto [px, py] : {std::pair{ax, ay}, std::pair{bx, by}, std::pair{ex, ey}})
            ball(cr, px, py, 5 * k, pal::white, true, 1);
    } else if (name == "icon_twitter") {
        iconBase(c, hex(0x4DB6F7));
        // The copy can be given another size and frame without changing c, while both draw through
        // the same cairo context and so share the transform set below. A 30 by 35 picture scaled
        // by 1.1 and moved 3 points right ends at x = 36 and y = 38.5, inside a 40-point plate.
        // Frame 0 keeps the icon still.
        Canvas b = c;
        cairo_save(cr);
        cairo_translate(cr, 3, 0);
        cairo_scale(cr, 1.1, 1.1);
        b.w = 30, b.h = 35, b.frame = 0;
        drawSceneryArt(b, "twitter");
        cairo_restore(cr);
    } else if (name == "icon_mg") {
        iconBase(c, hex(0xF15BB5));
        for (int i = 0; i < 3; ++i)
            roundRect(cr, 11, 27 - i * 8, 18, 7, 1,
                      hex(std::vector<uint32_t>{0x52B788, 0x4D96FF, 0xFFC93C}[i]), true, 0.8);
        star(cr, cx, 7, 5, pal::gold, 0.8);
    } else if (name == "mippoyen") {
        coin(cr, cx, cy, c.w / 2 - 1, 1);
    } else if (name == "love") {
        heart(cr, cx, cy, c.w * 0.36, pal::red, 1);
    } else if (name == "gift") {
        roundRect(cr, 2, 7, 16, 12, 1.5, pal::teal, true, 1);
        roundRect(cr, 1, 5, 18, 4, 1, lighter(pal::teal, 0.2), true, 1);
        line(cr, cx, 5, cx, 19, pal::red, 2.5);
        cairo_arc(cr, cx - 3, 4, 2.5, 0, 2 * M_PI);
        cairo_arc(cr, cx + 3, 4, 2.5, 0, 2 * M_PI);
        strokeOnly(cr, pal::red, 1.2);
    } else if (name == "skillpt") {
        star(cr, cx, cy + 0.5, c.w / 2 - 0.5, pal::gold, 0.8);
    } else {
        return false;
    }
    return true;
}

// Draws the picture of booster k on a coloured disc. The disc's colour and the switch are two
// separate lists and must be kept in step when a booster is added. Any k other than 1, 2 or 3 gets
// the pink disc with the rider and heart.
void boosterPicture(Canvas& c, int k) {
    cairo_t* cr = c.cr;
    const Color bg = k == 1 ? pal::teal : k == 2 ? hex(0x4D96FF) : k == 3 ? pal::green : pal::pink;
    ball(cr, c.w / 2, c.h / 2, c.w / 2 - 3, bg, true, 1.5);
    switch (k) {
    case 1:
        drawRiderFrame(cr, 24, 4, 8, 12, 0.9);
        drawRiderFrame(cr, 33, 4, 24, 12, 0.9);
        textIn(cr, "+2", kHeadFont, 16, 30, 4, 24, 18, pal::white, 1);
        break;
    case 2:
        clockFace(cr, c.w / 2, c.h / 2 + 2, 16);
        textIn(cr, "+3H", kHeadFont, 13, 28, 2, 30, 16, pal::white, 1);
        break;
    case 3:
        coin(cr, c.w / 2 - 4, c.h / 2 + 4, 13, 1.2);
        textIn(cr, "x2", kHeadFont, 18, 28, 4, 28, 20, pal::white, 1);
        break;
    default:
        drawRiderFrame(cr, 12, 4, 14, 10, 1.1);
        heart(cr, 44, 14, 6, pal::red, 1);
        break;
    }
}

// Draws one upgrade step as a lift car with marks for its level. Anything other than "features" or
// "speed" is treated as capacity. Level 5 gets a golden plate instead of cream, and the number
// goes on last so that it lies over the car and the marks.
void trackPicture(Canvas& c, const std::string& which, int level) {
    cairo_t* cr = c.cr;
    roundRect(cr, 1, 1, c.w - 2, c.h - 2, 10, level == 5 ? hex(0xFFE29A) : pal::cream, true, 1.2);
    if (which == "features") {
        // Here the level goes to drawLiftCar itself, so no extra marks are added around the car.
        // Each branch restores the context before the shared number is drawn, because that is
        // placed in canvas coordinates.
        cairo_save(cr);
        cairo_translate(cr, 12, 8);
        cairo_scale(cr, 1.3, 1.3);
        drawLiftCar(cr, 0, 0, level, 0);
        cairo_restore(cr);
    } else if (which == "speed") {
        cairo_save(cr);
        cairo_translate(cr, 24, 12);
        drawLiftCar(cr, 0, 0, 2, 1);
        cairo_restore(cr);
        // One orange streak per level, each 7 points higher and starting 3 points further right
        // than the last, all ending at x = 18. Level 3 gives starts at (6, 58), (9, 51) and (12,
        // 44).
        for (int i = 0; i < level; ++i)
            line(cr, 6 + i * 3, 58 - i * 7, 18, 58 - i * 7, pal::orange, 2);
        for (int i = 0; i < level; ++i)
            line(cr, 64, 14 + i * 8, 64, 20 + i * 8, pal::teal, 2);
    } else {
        cairo_save(cr);
        cairo_translate(cr, 17, 12);
        cairo_scale(cr, 1.0, 1.0);
        // The last argument rises in coarser steps than the level: 0 stays 0, levels 1 and 2 give
        // 1, 3 and 4 give 2, and 5 or more gives 3. The green dots beside the car show the exact
        // level.
        drawLiftCar(cr, 0, 0, 1, level == 0 ? 0 : level <= 2 ? 1 : level <= 4 ? 2 : 3);
        cairo_restore(cr);
        for (int i = 0; i < level; ++i)
            ball(cr, 60, 60 - i * 9, 3, pal::green, true, 0.8);
    }
    textIn(cr, std::to_string(level), kHeadFont, 13, c.w - 20, c.h - 20, 16, 16, pal::outline);
}

} // namespace

// Paints the picture called name on c and returns true, or returns false with nothing painted if
// the name is not one of this file's. The tests run in order: icons, names that may end in "_dn",
// exact names, then numbered ones. From button_minus on, the exact tests use the full name, so a
// "_dn" form has to be handled before that point.
bool drawUiArt(Canvas& c, const std::string& name) {
    cairo_t* cr = c.cr;
    if (drawIcon(c, name)) return true;
    // The suffix selects the second state and base is the name without it: "button_play_dn"
    // becomes base "button_play" with dn set, so one table entry serves both pictures.
    const bool dn = endsWith(name, "_dn");
    const std::string base = dn ? name.substr(0, name.size() - 3) : name;

    // Labelled pill buttons.
    static const std::map<std::string, std::pair<std::string, uint32_t>> buttons = {
        {"button_play", {"PLAY", 0x52B788}},
        {"button_close", {"CONTINUE", 0xFF8A3D}},
        {"upgrade_btn_home", {"HOME", 0x4D96FF}},
        {"upgrade_btn_play", {"PLAY", 0x52B788}},
        {"mg_button_back", {"BACK", 0x4D96FF}},
        {"mg_button_go", {"GO!", 0x52B788}},
        {"title_btn_play", {"PLAY", 0x52B788}},
        {"title_btn_continue", {"CONTINUE", 0x52B788}},
        {"title_btn_newgame", {"NEW GAME", 0xFF8A3D}},
        {"title_btn_sound_on", {"SOUND: ON", 0x2EC4B6}},
        {"title_btn_sound_off", {"SOUND: OFF", 0x90A4AE}},
        {"title_btn_gamecenter", {"LEADERBOARD", 0x9B5DE5}},
        {"title_btn_credits", {"CREDITS", 0x4D96FF}},
        {"button_buy", {"", 0x52B788}},
        {"button_free", {"", 0xF15BB5}},
        {"button_mg", {"", 0xFF8A3D}},
        {"ui_alert_button", {"", 0x2EC4B6}},
    };
    auto it = buttons.find(base);
    if (it != buttons.end()) {
        pill(c, hex(it->second.second), dn, it->second.first);
        return true;
    }
    if (base == "upgrade_btn_undo") {
        pill(c, hex(0xE63946), dn, "");
        // The same 2-point drop that pill gives a pressed body, added to every y of the arrow so
        // that it moves with the button.
        const double y = dn ? 2 : 0;
        // Drawn in the negative direction, the arc starts at the lower right, passes over the top
        // and ends at the left, a sweep of 216 degrees. It ends about 5.6 points left of the
        // centre and 3.5 above it, inside the triangle that forms the arrowhead.
        cairo_arc_negative(cr, c.w / 2 + 2, c.h / 2 - 1 + y, 8, 0.3 * M_PI, -0.9 * M_PI);
        strokeOnly(cr, pal::white, 2.5);
        cairo_move_to(cr, c.w / 2 - 11, c.h / 2 - 8 + y);
        cairo_line_to(cr, c.w / 2 - 3, c.h / 2 - 5 + y);
        cairo_line_to(cr, c.w / 2 - 10, c.h / 2 + y);
        cairo_close_path(cr);
        fillOnly(cr, pal::white);
        return true;
    }
    if (startsWith(base, "tab_")) {
        // The current tab bright; the others (_dn) darker and lower.
        const std::string label = base == "tab_store"      ? "STORE"
                                  : base == "tab_upgrades" ? "UPGRADES"
                                                           : "COLLECTION";
        const double y = dn ? 4 : 1;
        // The box is 8 points taller than the canvas so that its lower corners fall outside. With
        // y = 1 the 9-point corners begin exactly at c.h, which gives a tab with a flat foot that
        // meets the page below.
        pathRoundRect(cr, 2, y, c.w - 4, c.h + 8, 9);
        fillShaded(cr, dn ? darker(pal::teal, 0.25) : pal::orange, c.h + 2, 1.2);
        textIn(cr, label, kHeadFont, 17, 2, y, c.w - 4, c.h - y - 2,
               dn ? withAlpha(pal::white, 0.8) : pal::white, dn ? 0 : 1);
        return true;
    }
    if (name == "button_minus" || name == "button_plus") {
        ball(cr, c.w / 2, c.h / 2, c.w / 2 - 1.5, name == "button_plus" ? pal::green : pal::red, true, 1.2);
        // Both signs share the horizontal bar; the plus adds an upright one of the same inset.
        line(cr, 9, c.h / 2, c.w - 9, c.h / 2, pal::white, 3);
        if (name == "button_plus") line(cr, c.w / 2, 9, c.w / 2, c.h - 9, pal::white, 3);
        return true;
    }
    if (name == "button_posttweet" || name == "button_postfb") {
        Canvas ic = c;
        // Both names are ones drawIcon knows, so the result is true. The icon takes this button's
        // canvas size, and button_postfb shows the share sign.
        return drawIcon(ic, name == "button_posttweet" ? "icon_twitter" : "icon_share");
    }
    if (name == "statbar") {
        gradientRect(cr, 0, 0, c.w, c.h, withAlpha(hex(0x2B2233), 0.85), withAlpha(hex(0x3A3050), 0.85));
        line(cr, 0, c.h - 1, c.w, c.h - 1, pal::orange, 2);
        coin(cr, 14, c.h / 2, 9, 1);
        clockFace(cr, c.w - 14, c.h / 2, 9);
        return true;
    }
    // The comma operator runs panelBox, which returns nothing, and then yields true as the
    // function's result. The upgrade and booster lines further down use the same form.
    if (name == "bg_popup") return panelBox(cr, 2, 2, c.w - 4, c.h - 6, 16, pal::cream, 2), true;
    if (name == "ui_alert_panel" || name == "ui_share_panel" || name == "ui_leaderboard") {
        panelBox(cr, 2, 2, c.w - 4, c.h - 6, 14, pal::cream, 2);
        roundRect(cr, 2, 2, c.w - 4, 30, 14, pal::orange, true, 1.5);
        // The title bar is a rounded box, so its two lower corners would show cream notches. This
        // plain strip squares them off, inset a point at each side to spare the outline, and the
        // line drawn next restores the bar's lower edge.
        cairo_rectangle(cr, 3, 20, c.w - 6, 11);
        fillOnly(cr, pal::orange);
        line(cr, 2, 32, c.w - 2, 32, pal::outline, 1.5);
        const char* title = name == "ui_share_panel"   ? "SHARE"
                            : name == "ui_leaderboard" ? "LEADERBOARD"
                                                       : "HOISTLING";
        textIn(cr, title, kHeadFont, 20, 2, 3, c.w - 4, 28, pal::white, 1);
        // Ten numbered rows of 32 points at a pitch of 38. The last starts at 44 + 9 * 38 = 386
        // and ends at 418, so the panel has to be taller than that for all ten to fit.
        if (name == "ui_leaderboard")
            for (int i = 0; i < 10; ++i) {
                roundRect(cr, 12, 44 + i * 38, c.w - 24, 32, 6, i % 2 ? pal::white : lighter(pal::teal, 0.75),
                          true, 0.8);
                textIn(cr, std::to_string(i + 1), kHeadFont, 16, 16, 44 + i * 38, 24, 32, pal::orange);
            }
        return true;
    }
    if (name == "ui_achievement_banner") {
        panelBox(cr, 2, 2, c.w - 4, c.h - 6, 14, hex(0x3A3050), 1.5);
        star(cr, 30, c.h / 2 - 1, 18, pal::gold, 1.2);
        text(cr, "ACHIEVEMENT UNLOCKED", kHeadFont, 14, 58, 10, pal::gold);
        return true;
    }
    if (name == "panel") {
        pathRoundRect(cr, 1, 1, c.w - 2, c.h - 2, 10);
        fillOutline(cr, pal::white, 1.2);
        pathRoundRect(cr, 1, 1, c.w - 2, 20, 10);
        fillOnly(cr, withAlpha(pal::teal, 0.25));
        return true;
    }
    if (name == "inst_pause") {
        roundRect(cr, 1, 5, c.w - 2, c.h - 6, 8, pal::gold, true, 1);
        // The pointer is left open at its base, so the outline runs only along its two slopes. Its
        // fill reaches y = 6, just past the plate's top edge at 5, and hides that edge so that
        // pointer and plate read as one shape.
        cairo_move_to(cr, c.w - 16, 6);
        cairo_line_to(cr, c.w - 11, 0.5);
        cairo_line_to(cr, c.w - 6, 6);
        fillOutline(cr, pal::gold, 1);
        textIn(cr, "TAP TO PAUSE", kHeadFont, 12, 3, 5, c.w - 6, c.h - 6, pal::outline);
        return true;
    }
    if (name == "pausegame") {
        panelBox(cr, 2, 2, c.w - 4, c.h - 6, 14, pal::cream, 1.5);
        for (double x : {24.0, 36.0})
            roundRect(cr, x, 26, 8, 36, 3, pal::orange, true, 1.2);
        textIn(cr, "PAUSED", kHeadFont, 34, 56, 12, c.w - 66, 44, pal::orange, 1);
        textIn(cr, "Tap the top bar to go on", kBodyFont, 11, 56, 56, c.w - 66, 24, pal::outline);
        return true;
    }
    if (name == "postpanel") {
        pathRoundRect(cr, 1, 1, c.w - 2, c.h - 2, 10);
        fillOutline(cr, pal::white, 1.2);
        // The divider splits the panel into halves, and the headings are centred at one and three
        // quarters of the width, the middle of each half.
        line(cr, c.w / 2, 8, c.w / 2, c.h - 8, withAlpha(pal::outline, 0.3), 1);
        // The headings above the game's own figures: as large as the space above them allows.
        text(cr, "SCORE", kHeadFont, 16, c.w / 4, 2, pal::greenInk, Align::Center);
        text(cr, "RATING", kHeadFont, 16, c.w * 3 / 4, 2, pal::orangeInk, Align::Center);
        return true;
    }
    if (name == "bigpanel") {
        pathRoundRect(cr, 1, 1, c.w - 2, c.h - 2, 12);
        fillOutline(cr, pal::white, 1.2);
        pathRoundRect(cr, 8, 8, 100, c.h - 16, 10);
        fillOnly(cr, withAlpha(pal::gold, 0.25));
        return true;
    }
    if (name == "ccbanner" || name == "mg_banner" || name == "bg_endgame") {
        const bool cc = name == "ccbanner";
        const Color ribbon = cc ? pal::red : name == "mg_banner" ? pal::pink : pal::teal;
        // The ribbon keeps the same margin above and below: a canvas 80 points high gives ccbanner
        // a 52-point ribbon and the other two one of 40.
        const double top = cc ? 14 : 20, hgt = c.h - top * 2;
        // The two ribbon ends, left for 0 and right for 1. They hang 8 points lower than the
        // ribbon and are drawn first, so that the ribbon covers their inner parts and they seem to
        // fold behind it.
        for (double s : {0.0, 1.0}) {
            const double x = s ? c.w - 26 : 2;
            cairo_move_to(cr, x, top + 8);
            cairo_line_to(cr, x + 24, top + 8);
            cairo_line_to(cr, x + 24, top + hgt + 8);
            cairo_line_to(cr, x, top + hgt + 8);
            cairo_line_to(cr, x + (s ? -8 : 8) + (s ? 8 : 0), top + hgt / 2 + 8);
            cairo_close_path(cr);
            fillOutline(cr, darker(ribbon, 0.2), 1.2);
        }
        roundRect(cr, 14, top, c.w - 28, hgt, 6, ribbon, true, 1.5);
        if (cc) textIn(cr, "CHALLENGE COMPLETE!", kHeadFont, 26, 14, top, c.w - 28, hgt, pal::white, 1.2);
        if (name == "bg_endgame") {
            star(cr, 40, c.h / 2, 16, pal::gold, 1.2);
            star(cr, c.w - 40, c.h / 2, 16, pal::gold, 1.2);
        }
        // Five small stars spread evenly from x = 30 to c.w - 30; the odd ones sit 4 points lower,
        // which makes the row zigzag along the top edge.
        for (int i = 0; i < 5; ++i)
            star(cr, 30 + i * (c.w - 60) / 4, top - 2 + (i % 2) * 4, 4, pal::gold, 0.8);
        return true;
    }
    if (name == "collection_bg") {
        gradientRect(cr, 0, 0, c.w, c.h, hex(0x53ECFF), hex(0xFED371));
        // A checkerboard of faint dots: only cells where i + j is even are filled, so neighbouring
        // rows are offset by one 40-point column. The grid reaches x = 300 and y = 540, and a
        // larger canvas would show bare gradient beyond that.
        for (int i = 0; i < 14; ++i)
            for (int j = 0; j < 8; ++j)
                if ((i + j) % 2 == 0)
                    ball(cr, 20 + j * 40, 20 + i * 40, 4, withAlpha(pal::white, 0.25), false);
        return true;
    }
    if (name == "panels" || name == "panels_tall") {
        // The workshop: three track boxes and the booster shelf below.
        const double tall = c.h > 500 ? 1 : 0;
        // The layout follows the canvas height, not the name. Up to 500 points the track boxes
        // start at 96, 178 and 260 and are 74 high; above that they start at 116, 212 and 308 and
        // are 88 high. Anything the game places over these boxes depends on these figures.
        const double top = 96 + tall * 20, step = 82 + tall * 14;
        // Each heading sits inside its box on a plate of the box's own colour, which breaks the inner
        // rule behind it, so no line runs through the letters.
        auto heading = [&](const char* s, double x, double y, Color plate, Color ink, Align align) {
            // The plate is measured from the text, with 4 points to spare at each side, so it fits
            // any heading. For a centred heading x is the middle, so the plate's left edge has to
            // be worked out from the width, while text does its own centring.
            const double w = textWidth(cr, s, kHeadFont, 16);
            const double left = align == Align::Center ? x - w / 2 : x;
            pathRoundRect(cr, left - 4, y - 1, w + 8, 19, 4);
            fillOnly(cr, plate);
            text(cr, s, kHeadFont, 16, x, y, ink, align);
        };
        for (int i = 0; i < 3; ++i) {
            panelBox(cr, 8, top + i * step, c.w - 16, step - 8, 12, pal::cream, 1.5);
            heading(i == 0   ? "SPEED"
                    : i == 1 ? "CAPACITY"
                             : "FEATURES",
                    92, top + i * step + 2, pal::cream, pal::orangeInk, Align::Left);
        }
        // The shelf starts one step below the third box and stops 64 points above the canvas's
        // bottom. In the short layout it starts at 342, so the canvas must be taller than 406 for
        // the shelf to have any height.
        panelBox(cr, 8, top + 3 * step, c.w - 16, c.h - (top + 3 * step) - 64, 12, hex(0xD6F0EC), 1.5);
        heading("BOOSTERS", c.w / 2, top + 3 * step + 2, hex(0xD6F0EC), pal::tealInk, Align::Center);
        return true;
    }
    if (name == "collection_header" || name == "upgrade_header") {
        gradientRect(cr, 0, 0, c.w, c.h, lighter(pal::orange, 0.2), pal::orange);
        line(cr, 0, c.h - 1, c.w, c.h - 1, pal::outline, 2);
        if (name == "collection_header") {
            cairo_save(cr);
            cairo_translate(cr, 10, 5);
            for (int i = 0; i < 3; ++i)
                roundRect(cr, 0, 28 - i * 12, 30, 11, 1,
                          hex(std::vector<uint32_t>{0xB0BEC5, 0xFFC93C, 0x2EC4B6}[i]), true, 1);
            cairo_restore(cr);
        }
        return true;
    }
    if (name == "collection_footer") {
        gradientRect(cr, 0, 0, c.w, c.h, hex(0x3A3050), hex(0x2B2233));
        line(cr, 0, 1, c.w, 1, pal::orange, 2);
        return true;
    }
    if (name == "bg_list") {
        cairo_rectangle(cr, 0, 0, c.w, c.h);
        fillOnly(cr, pal::cream);
        // A 1-point line centred on c.h - 0.5 fills exactly the last row, so the rule between list
        // entries stays sharp instead of blurring over two rows.
        line(cr, 8, c.h - 0.5, c.w - 8, c.h - 0.5, withAlpha(pal::outline, 0.35), 1);
        pathRoundRect(cr, 4, 4, 42, 42, 8);
        fillOnly(cr, withAlpha(pal::orange, 0.15));
        return true;
    }
    if (name == "balloon") {
        // A queued rider's balloon. The game sets the floor's label 10 points above the picture's
        // centre, so the body is drawn round that point and the lower half holds only the tail,
        // pointing down at the rider's head: the label then sits in the middle of the body.
        // A point of clear margin above the body, as every picture keeps at its edges.
        const double cx = c.w / 2, cy = c.h / 2 - 10, bw = c.w - 4, bh = 18;
        pathRoundRect(cr, cx - bw / 2, cy - bh / 2, bw, bh, 8);
        // The tail starts 1.5 points inside the body so that no gap opens between them. It belongs
        // to the same path as the body, so one call fills and outlines both.
        cairo_move_to(cr, cx - 4, cy + bh / 2 - 1.5);
        cairo_line_to(cr, cx + 1, cy + bh / 2 + 6);
        cairo_line_to(cr, cx + 4, cy + bh / 2 - 1.5);
        fillOutline(cr, pal::white, 1.4);
        // A faint last row keeps the picture's painted box its whole size. The software renderer
        // resamples a scaled picture that a repaint's clip cuts through, so one clear in its lower
        // half would come out a shade off when the window repaints it in parts.
        cairo_rectangle(cr, 0, c.h - 1, c.w, 1);
        fillOnly(cr, withAlpha(pal::white, 0.01));
        return true;
    }
    if (name == "balloon_list" || name == "balloon_gotcha") {
        // Speech balloons: white so the game can tint the lift list's markers.
        const double tail = name == "balloon_list" ? 0 : 5;
        // The radius is capped at half the body's height, so the corners cannot overlap on a low
        // balloon. With c.h = 16 and no tail the body is 14 high and the radius 7, which gives
        // round ends.
        pathRoundRect(cr, 1, 1, c.w - 2, c.h - 2 - tail, std::min(10.0, (c.h - tail) / 2 - 1));
        if (tail > 0) {
            cairo_move_to(cr, c.w / 2 - 4, c.h - tail - 1.5);
            cairo_line_to(cr, c.w / 2 - 1, c.h - 1);
            cairo_line_to(cr, c.w / 2 + 4, c.h - tail - 1.5);
        }
        fillOutline(cr, pal::white, 1.2);
        if (name == "balloon_list") {
            cairo_move_to(cr, 1, c.h / 2 - 4);
            cairo_line_to(cr, -3, c.h / 2);
            cairo_line_to(cr, 1, c.h / 2 + 4);
            fillOutline(cr, pal::white, 1);
        }
        // The text box stops at the bottom of the body, leaving the tail out, so the word is
        // centred in the balloon and not in the whole picture.
        if (name == "balloon_gotcha")
            textIn(cr, "GOTCHA!", kHeadFont, 26, 2, 1, c.w - 4, c.h - 7, pal::red, 1.2, pal::white);
        return true;
    }
    if (name == "floor") {
        // The request list's marker: a floor plate with an arrow.
        roundRect(cr, 1, 1, c.w - 2, c.h - 2, 6, pal::white, true, 1.2);
        cairo_move_to(cr, c.w - 8, 5);
        cairo_line_to(cr, c.w - 4, 10);
        cairo_line_to(cr, c.w - 12, 10);
        cairo_close_path(cr);
        fillOnly(cr, withAlpha(pal::teal, 0.7));
        return true;
    }
    if (name == "balloon_emoji") {
        // A relative's happy chatter: a balloon cycling through faces, hearts and notes.
        const int f = c.frame;
        pathRoundRect(cr, 1, 1, c.w - 2, c.h - 8, 10);
        cairo_move_to(cr, c.w - 12, c.h - 8);
        cairo_line_to(cr, c.w - 6, c.h - 1);
        cairo_line_to(cr, c.w - 18, c.h - 8);
        fillOutline(cr, pal::white, 1.2);
        // The body runs from y = 1 to c.h - 7, and this is its middle, so the faces ignore the
        // tail's space below.
        const double cx = c.w / 2, cy = (c.h - 7) / 2 + 0.5;
        // Odd frames lift the content by a point while the balloon itself stays put.
        const double bounce = (f % 2) ? -1 : 0;
        // Each picture lasts two frames, one level and one lifted, so the cycle repeats after 16.
        // Frame 9 gives 9 / 2 = 4, the winking face in its lifted position. Eight steps show seven
        // pictures, as the heart comes up twice.
        switch ((f / 2) % 8) {
        case 0:
        case 4: {
            ball(cr, cx, cy + bounce, 9, pal::gold, true, 1);
            // Cases 0 and 4 share the smiling face; only in the second is the right eye a short
            // line.
            const bool wink = (f / 2) % 8 == 4;
            ball(cr, cx - 3, cy - 2 + bounce, 1.3, pal::outline, false);
            if (wink)
                line(cr, cx + 1.5, cy - 2 + bounce, cx + 4.5, cy - 2 + bounce, pal::outline, 1.2);
            else
                ball(cr, cx + 3, cy - 2 + bounce, 1.3, pal::outline, false);
            cairo_arc(cr, cx, cy + 1 + bounce, 4.5, 0.15 * M_PI, 0.85 * M_PI);
            strokeOnly(cr, pal::outline, 1.3);
            break;
        }
        case 1:
        case 5:
            heart(cr, cx, cy + bounce, 8, pal::red, 1);
            break;
        case 2:
            textIn(cr, "\u266A", kBodyFont, 18, 1, 1 + bounce, c.w - 2, c.h - 9, pal::outline);
            break;
        case 3:
            textIn(cr, "LOL", kHeadFont, 16, 1, 1 + bounce, c.w - 2, c.h - 9, pal::orange);
            break;
        case 6:
            star(cr, cx, cy + bounce, 9, pal::gold, 1);
            break;
        // The remaining step, 7, is the face with hearts for eyes.
        default: {
            ball(cr, cx, cy + bounce, 9, pal::gold, true, 1);
            heart(cr, cx - 3.5, cy - 2 + bounce, 2.2, pal::red, 0.5);
            heart(cr, cx + 3.5, cy - 2 + bounce, 2.2, pal::red, 0.5);
            cairo_arc(cr, cx, cy + 1.5 + bounce, 4, 0.15 * M_PI, 0.85 * M_PI);
            strokeOnly(cr, pal::outline, 1.3);
            break;
        }
        }
        return true;
    }
    int level = -1;
    // The assignment inside the condition keeps the parsed number for the call. A negative result
    // counts as no match and lets the next prefix be tried; level 0 is valid and is drawn.
    if ((level = numberAfter(name, "upgrade_speed")) >= 0) return trackPicture(c, "speed", level), true;
    if ((level = numberAfter(name, "upgrade_cap")) >= 0) return trackPicture(c, "cap", level), true;
    if ((level = numberAfter(name, "upgrade_features")) >= 0) return trackPicture(c, "features", level), true;
    // boosterlock shares the prefix, so it is excluded here; otherwise it would be drawn as a
    // booster and never reach its own branch below. Any other name with this prefix is accepted,
    // even one whose number has no picture of its own.
    if (startsWith(name, "booster") && name != "boosterlock")
        return boosterPicture(c, numberAfter(name, "booster")), true;
    if (name == "boosterlock") {
        ball(cr, c.w / 2, c.h / 2, c.w / 2 - 3, hex(0xB0BEC5), true, 1.5);
        lockShape(cr, c.w / 2, c.h / 2, 18);
        return true;
    }
    if (name == "selector") {
        // The ring is stroked twice on one radius, 6 points dark and then 4 points gold, which
        // leaves a 1-point dark rim inside and out. The radius is 3 short of half the width, so
        // the wider stroke just touches the canvas edge.
        pathCircle(cr, c.w / 2, c.h / 2, c.w / 2 - 3);
        strokeOnly(cr, pal::outline, 6);
        pathCircle(cr, c.w / 2, c.h / 2, c.w / 2 - 3);
        strokeOnly(cr, pal::gold, 4);
        ball(cr, c.w - 12, 12, 9, pal::green, true, 1.2);
        cairo_move_to(cr, c.w - 16, 12);
        cairo_line_to(cr, c.w - 13, 15);
        cairo_line_to(cr, c.w - 8, 9);
        strokeOnly(cr, pal::white, 2);
        return true;
    }
    if (name == "mg_overlay") {
        cairo_rectangle(cr, 0, 0, c.w, c.h);
        // The second rectangle has a negative width: it starts at the right edge of the window and
        // runs left to x = 10. Under the even-odd rule the area inside both rectangles is left
        // unpainted, so the frame has a clear window from y = 50 to c.h - 70.
        cairo_rectangle(cr, c.w - 10, 50, -(c.w - 20), c.h - 120);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        fillOnly(cr, hex(0x9B5DE5));
        // The fill rule is part of the context's state and outlasts the fill, so it is set back to
        // cairo's default before other shapes are drawn.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        pathRoundRect(cr, 10, 50, c.w - 20, c.h - 120, 10);
        strokeOnly(cr, pal::gold, 3);
        // Twelve bulbs down each side, from y = 60 to 456. The right-hand loop swaps the two
        // colours, so bulbs facing each other always differ.
        for (int i = 0; i < 12; ++i)
            ball(cr, 5, 60 + i * 36, 2.5, (i % 2) ? pal::gold : pal::white, true, 0.6);
        for (int i = 0; i < 12; ++i)
            ball(cr, c.w - 5, 60 + i * 36, 2.5, (i % 2) ? pal::white : pal::gold, true, 0.6);
        textIn(cr, "LUCKY LIFT", kHeadFont, 22, 0, c.h - 70, c.w, 20, pal::gold, 1);
        return true;
    }
    if (name == "mg_moneybar") {
        roundRect(cr, 1, 3, c.w - 2, c.h - 6, 14, hex(0x3A3050), true, 1.5);
        coin(cr, 18, c.h / 2, 12, 1.2);
        return true;
    }
    if (name == "mg_price" || name == "mg_price_up") {
        // The "_up" picture is the darker one and sits 2 points lower, the look that pressed pills
        // have. Every y of the tag and its hole takes the shift, and the lower edge still stays 3
        // points inside the canvas.
        const bool up = name == "mg_price_up";
        const double y = up ? 2 : 0;
        cairo_move_to(cr, 14, 3 + y);
        cairo_line_to(cr, c.w - 2, 3 + y);
        cairo_line_to(cr, c.w - 2, c.h - 5 + y);
        cairo_line_to(cr, 14, c.h - 5 + y);
        cairo_line_to(cr, 2, c.h / 2 - 1 + y);
        cairo_close_path(cr);
        fillShaded(cr, up ? darker(pal::gold, 0.2) : pal::gold, c.h - 14, 1.5);
        ball(cr, 14, c.h / 2 - 1 + y, 3, pal::white, true, 1);
        return true;
    }
    if (name == "bg_billboard1" || name == "bg_billboard2") {
        // The title's flashing sign: the bulbs swap between the two images.
        const bool a = name == "bg_billboard1";
        roundRect(cr, 2, 2, c.w - 4, c.h - 4, 10, hex(0x3A3050), true, 2);
        for (int i = 0; i < 18; ++i) {
            // Eighteen bulbs have 17 gaps between them, so dividing by 17 puts the first at x = 10
            // and the last at c.w - 10.
            const double x = 10 + i * (c.w - 20) / 17.0;
            // Comparing the parity with a flips every bulb between the two pictures. For i = 0 the
            // first picture lights the top bulb and not the bottom one, and the second does the
            // reverse. The rows use opposite parity, so each lit bulb faces a dark one.
            ball(cr, x, 7, 2.2, (i % 2 == 0) == a ? pal::gold : hex(0x6B5A70), true, 0.6);
            ball(cr, x, c.h - 7, 2.2, (i % 2 == 1) == a ? pal::gold : hex(0x6B5A70), true, 0.6);
        }
        textIn(cr, "HOISTLING", kHeadFont, 36, 4, 8, c.w - 8, c.h - 16, a ? pal::orange : pal::teal, 1.5,
               pal::white);
        return true;
    }
    if (name == "house_advert") {
        // The backdrop of the tip card: sky, the tower, a few riders; the card itself is the game's.
        gradientRect(cr, 0, 0, c.w, c.h, hex(0x4875FF), hex(0xFED371));
        // From the top down, so no band's edge is drawn over the sign of the one above it.
        for (int i = 4; i >= 0; --i) {
            // The copy tells drawFloorBand it has a band of 320 by 40, while the scale squeezes
            // only the width, to 260 points. Restoring after each floor stops the offsets from
            // adding up.
            Canvas band = c;
            cairo_save(cr);
            // Floor 0 is the lowest, at c.h - 90, and floor 4 the highest, at c.h - 250. The step
            // of 40 equals the band's height, so the floors meet without gaps.
            cairo_translate(cr, 30, c.h - 90 - i * 40);
            cairo_scale(cr, 260.0 / 320.0, 1);
            band.w = 320, band.h = 40;
            // One pair for each floor, indexed by i, so the table and the loop's starting value of
            // 4 have to change together.
            const int units[][2] = {{1, 3}, {3, 1}, {4, 1}, {6, 4}, {9, 1}};
            drawFloorBand(band, units[i][0], units[i][1], i);
            cairo_restore(cr);
        }
        for (int i = 0; i < 4; ++i)
            drawRiderFrame(cr, 21 + i * 7, i, 40 + i * 60, c.h - 50, 1.2);
        return true;
    }
    // No test matched and nothing has been painted, so the canvas is unchanged for the caller.
    return false;
}

} // namespace artgen
