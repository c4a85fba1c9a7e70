// Tutorial cards, first-time cards, the intro's comic panels and the day-one intro text: each a
// heading, a few words in the game's fonts and a picture of the gesture or the situation.
#include "art.h"

#include <cmath>
#include <map>

namespace artgen {

namespace {

void finger(cairo_t* cr, double x, double y, double s) {
    // A pointing hand whose fingertip is at x, y.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    // Cairo's y axis points down, so 1.1 pi to 1.9 pi is the upper arc: two ripples above the
    // fingertip, radius 5 at 0.9 opacity and radius 9 at 0.6.
    for (int i = 0; i < 2; ++i) {
        cairo_arc(cr, 0, 0, 5 + i * 4, 1.1 * M_PI, 1.9 * M_PI);
        strokeOnly(cr, withAlpha(pal::orange, 0.9 - i * 0.3), 1.2);
    }
    // Finger, palm and cuff overlap by a few units (0..15, 10..25, 23..30), and each later piece
    // covers the lower edge of the one before.
    roundRect(cr, -3, 0, 6, 15, 3, hex(0xF2C6A0), true, 1);
    roundRect(cr, -5, 10, 15, 15, 5, hex(0xF2C6A0), true, 1);
    roundRect(cr, -5, 23, 15, 7, 2, pal::teal, true, 1);
    cairo_restore(cr);
}

void arrow(cairo_t* cr, double x0, double y0, double x1, double y1, Color c) {
    const double a = std::atan2(y1 - y0, x1 - x0);
    line(cr, x0, y0, x1 - std::cos(a) * 8, y1 - std::sin(a) * 8, pal::outline, 6);
    line(cr, x0, y0, x1 - std::cos(a) * 8, y1 - std::sin(a) * 8, c, 4);
    cairo_move_to(cr, x1, y1);
    // The barbs lie 14 from the tip at 0.5 radians to either side, about 12 back along the shaft.
    // That is behind the shaft's end at 8, so the head covers it.
    cairo_line_to(cr, x1 - std::cos(a - 0.5) * 14, y1 - std::sin(a - 0.5) * 14);
    cairo_line_to(cr, x1 - std::cos(a + 0.5) * 14, y1 - std::sin(a + 0.5) * 14);
    cairo_close_path(cr);
    fillOutline(cr, c, 1.2);
}

// Fixed in size: x is the tail end, the tip is 14 to its left, and y is the middle line.
void arrowLeft(cairo_t* cr, double x, double y) {
    cairo_move_to(cr, x, y - 3);
    cairo_line_to(cr, x - 8, y - 3);
    cairo_line_to(cr, x - 8, y - 6);
    cairo_line_to(cr, x - 14, y);
    cairo_line_to(cr, x - 8, y + 6);
    cairo_line_to(cr, x - 8, y + 3);
    cairo_line_to(cr, x, y + 3);
    cairo_close_path(cr);
    fillOutline(cr, pal::orange, 1);
}

// The point of the tail is 13 * s below cy, not at (cx, cy). In liftLesson cy is -5 and s is 0.75,
// so it ends at 4.75, at the top of the rider drawn from y 4.
void balloonWith(cairo_t* cr, double cx, double cy, const std::string& label, Color fill, double s = 1) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    pathRoundRect(cr, -13, -12, 26, 20, 8);
    cairo_move_to(cr, -3, 7);
    cairo_line_to(cr, 0, 13);
    cairo_line_to(cr, 4, 7);
    // The scale multiplies the stroke as well, so the width is divided by s: at 0.75 it is set to
    // 1.6 and comes out as 1.2 in the caller's units.
    fillOutline(cr, fill, 1.2 / s);
    textIn(cr, label, kBodyFont, 14, -13, -12, 26, 20, pal::outline);
    cairo_restore(cr);
}

// Draws a floor in its own 320 x 40 units, shrunk or stretched to width w; the height follows as w
// / 8. The canvas is copied so that the new size reaches the painter without changing the
// caller's.
void band(Canvas& c, double x, double y, double w, int type, int unit, int frame = 0) {
    Canvas b = c;
    cairo_save(c.cr);
    cairo_translate(c.cr, x, y);
    cairo_scale(c.cr, w / 320.0, w / 320.0);
    b.w = 320, b.h = 40;
    drawFloorBand(b, type, unit, frame);
    cairo_restore(c.cr);
}

void liftAt(cairo_t* cr, double x, double y, double s, int features, int load) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    drawLiftCar(cr, 0, 0, features, load);
    cairo_restore(cr);
}

struct Card {
    const char* heading;
    const char* body;
};

// The keys are also the asset names that drawCardArt accepts, so a new entry becomes a card at
// once. It needs a branch in cardPicture as well, or its picture is the bare sky gradient. The map
// is built on the first call and kept, so the references handed out stay valid.
const std::map<std::string, Card>& cardTexts() {
    static const std::map<std::string, Card> cards = {
        {"tut1",
         {"WELCOME ABOARD!", "A rider is waiting on floor 3. The balloon says where they want to go."}},
        {"tut2", {"TAP THE FLOOR", "Tap the rider's floor and the lift goes straight there."}},
        {"tut3", {"ALL ABOARD", "When the lift stops, waiting riders step in, first come, first served."}},
        {"tut4",
         {"DELIVERED!", "Riders get out at their floor and pay you in Mippo Yens. Quick trips pay best!"}},
        {"tut5", {"YOU'RE THE OPERATOR", "Keep the queues short and the riders happy. The day is yours!"}},
        {"tut6",
         {"THE LIFT LIST",
          "The balloons on the right show where your passengers are going. Red means hurry!"}},
        {"tut7",
         {"REMEMBER FLOORS", "Tap more floors: the list on the left keeps them in order, oldest first."}},
        {"tut8",
         {"END OF THE DAY", "After closing time nobody new arrives. Empty the tower to finish the day!"}},
        {"tut_vip", {"VIPS ARE PINK!", "VIPs tip well but hate waiting. Take them first!"}},
        {"tut_relative",
         {"A RELATIVE!", "Family rides along with you for a while. Take them where they want, no rush."}},
        {"tut_police",
         {"STOP, THIEF!",
          "A masked thief is loose! Get a police officer and the thief into the lift together."}},
        {"tut_chopper", {"HELICOPTER!", "A chopper drops VIPs on the roof. They start on the top floor."}},
        {"tut_twitter", {"SHARE YOUR DAY", "Tap the little bird on the roof to share your score."}},
        {"tut_upgrade",
         {"LIFT WORKSHOP",
          "Put skill points on speed, capacity and features. Arm boosters for the next day."}},
        {"tut_collection",
         {"TOWER PLANNER", "Choose which unit stands on each floor with the + and - buttons."}},
        {"tut_store",
         {"UPGRADE SHOP",
          "Buy skill points, new floors, a grander lobby and new units. UNDO takes it back."}},
    };
    return cards;
}

// A close-up of three floors around the shaft for the first-day lessons: the lift glows so the eye
// finds it first, the rider and the finger say what to do.
void liftLesson(Canvas& c, const std::string& key, double x, double y, double w, double h) {
    cairo_t* cr = c.cr;
    const double left = 58, span = 196; // the part of each band that shows
    // Bands are 320 wide but only 58..254 is to show, so s stretches those 196 units over w. The
    // three floors, each fh high on the card, end 4 points above the bottom of the picture.
    const double s = w / span, fh = 40 * s, top = y + h - 3 * fh - 4;
    // Floor type and unit for each band, top floor first.
    const int units[][2] = {{4, 1}, {3, 2}, {1, 2}};
    // A cloud or two in the sky above the tower.
    for (int i = 0; i < 2; ++i) {
        const double cx = x + w * (0.68 - i * 0.45), cy = y + 14 + i * 6;
        for (int k = 0; k < 3; ++k)
            ball(cr, cx + (k - 1) * 9, cy + (k == 1 ? -3 : 0), k == 1 ? 8 : 6, pal::white, false);
        // The flat base goes over the three balls and levels their undersides.
        roundRect(cr, cx - 15, cy - 1, 30, 7, 3.5, pal::white, false);
    }
    cairo_save(cr);
    // Moves band x 58 to the picture's left edge. What falls outside on either side is cut by the
    // clip cardPicture has set.
    cairo_translate(cr, x - left * s, top);
    cairo_scale(cr, s, s);
    for (int i = 0; i < 3; ++i) {
        Canvas b = c;
        b.w = 320, b.h = 40;
        cairo_save(cr);
        cairo_translate(cr, 0, i * 40);
        drawFloorBand(b, units[i][0], units[i][1], i);
        // The shaft wall is a 40 x 40 picture laid over the band at x 80. Its shift adds to the
        // floor's, and the one restore below undoes both.
        Canvas wall = c;
        wall.w = 40, wall.h = 40;
        cairo_translate(cr, 80, 0);
        drawSceneryArt(wall, "shaft1_wall");
        cairo_restore(cr);
    }
    // Rows count down from the top, 0 to 2. The rider waits on row 0, so the lift starts at the
    // bottom for tut1, tut2 and tut7, has reached the rider in tut3, and stands on the middle
    // floor, where the rider gets out, in tut4.
    const int liftRow = key == "tut1" || key == "tut2" || key == "tut7" ? 2 : key == "tut3" ? 0 : 1;
    const int load = key == "tut3" || key == "tut4" ? 1 : 0;
    // The glow around the lift.
    cairo_pattern_t* glow =
        cairo_pattern_create_radial(100, liftRow * 40 + 20, 14, 100, liftRow * 40 + 20, 40);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.93, 0.5, 0.9);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.93, 0.5, 0);
    cairo_set_source(cr, glow);
    // The glow fades to nothing at radius 40, which is half this rectangle's height, so no hard
    // edge shows above or below. It is painted over the floors and before the car, which then
    // stands out against it.
    cairo_rectangle(cr, 50, liftRow * 40 - 20, 100, 80);
    cairo_fill(cr);
    // The context holds its own reference to the source pattern; this drops only ours.
    cairo_pattern_destroy(glow);
    drawLiftCar(cr, 82, liftRow * 40 + 1, 1, load);
    pathRoundRect(cr, 80.5, liftRow * 40 - 0.5, 39, 40, 6);
    strokeOnly(cr, pal::orange, 2.2);
    drawRiderFrame(cr, 0, 5, 118, liftRow * 40 + 3, 0.9); // Benno beside his lift
    if (key == "tut4") {
        // Frame 17 is one of the away frames (16-19), so the rider is walking off on the middle
        // floor while the coin and the fare appear.
        drawRiderFrame(cr, 27, 17, 170, 40 + 4, 1);
        coin(cr, 186, 40 + 4, 6, 0.9);
        textIn(cr, "+10", kHeadFont, 12, 192, 40 - 1, 30, 12, pal::green, 0.8, pal::white);
    } else if (key == "tut3") {
        // Just right of the car's frame, which ends at 119.5, with the arrow pointing from the
        // rider to the lift.
        drawRiderFrame(cr, 27, 1, 122, 4, 1);
        arrowLeft(cr, 150, 12);
    } else {
        drawRiderFrame(cr, 27, 4, 134, 4, 1);
        balloonWith(cr, 150, -5, "2", pal::white, 0.75);
    }
    cairo_restore(cr);
    // Drawn after the restore, so the hand keeps its own size instead of growing with s. Band x
    // 200 is turned into card units by hand, and 0.55 * fh puts the fingertip in the top floor.
    if (key == "tut2") finger(cr, x + (200 - left) * s, top + 0.55 * fh, 1.3);
    if (key == "tut7") {
        finger(cr, x + (210 - left) * s, top + 1.5 * fh, 1.1);
        // The floor list: 3 in the upper box and 1 in the lower, with the arrow running left
        // towards them. The finger is on the middle floor, at 1.5 * fh.
        for (int i = 0; i < 2; ++i) {
            roundRect(cr, x + 6, y + 8 + i * 30, 30, 26, 6, pal::white, true, 1.2);
            textIn(cr, i ? "1" : "3", kHeadFont, 20, x + 6, y + 8 + i * 30, 30, 26, pal::outline);
        }
        arrow(cr, x + 80, y + 26, x + 44, y + 22, pal::orange);
    }
}

// Paints inside a rounded box: the clip holds every picture to it, so the branches may draw past
// its edges. The key picks the branch, and the lessons about calling the lift share liftLesson.
void cardPicture(Canvas& c, const std::string& key, double x, double y, double w, double h) {
    cairo_t* cr = c.cr;
    cairo_save(cr);
    pathRoundRect(cr, x, y, w, h, 10);
    cairo_clip(cr);
    gradientRect(cr, x, y, w, h, hex(0x4875FF), hex(0xFED371));
    const double bw = w - 20, bx = x + 10;
    if (key == "tut1" || key == "tut2" || key == "tut3" || key == "tut4" || key == "tut7") {
        liftLesson(c, key, x, y, w, h);
    } else if (key == "tut5") {
        // A rider figure is 30 units wide, so at scale 3 it takes 90 and starts 45 left of the
        // middle.
        drawRiderFrame(cr, 0, 9, x + w / 2 - 45, y + h / 2 - 55, 3.0);
        star(cr, x + 40, y + 30, 12, pal::gold, 1.2);
        star(cr, x + w - 40, y + 40, 9, pal::gold, 1.2);
    } else if (key == "tut6") {
        liftAt(cr, x + 30, y + h / 2 - 30, 1.6, 2, 3);
        for (int i = 0; i < 3; ++i) {
            // Three boxes reading 2, 4 and 6. The last is red with white figures, to go with the
            // card's words about red.
            roundRect(cr, x + w - 50, y + 14 + i * 38, 40, 32, 8, i == 2 ? pal::red : pal::white, true, 1.2);
            textIn(cr, std::to_string(2 + i * 2), kBodyFont, 18, x + w - 50, y + 14 + i * 38, 40, 32,
                   i == 2 ? pal::white : pal::outline);
        }
        arrow(cr, x + 100, y + h / 2, x + w - 58, y + h / 2 - 10, pal::orange);
    } else if (key == "tut8") {
        band(c, bx, y + h - 60, bw, 8, 1);
        cairo_save(cr);
        cairo_translate(cr, x + w / 2, y + 50);
        ball(cr, 0, 0, 30, pal::white, true, 2);
        line(cr, 0, 0, 0, -22, pal::outline, 3);
        line(cr, 0, 0, 18, 8, pal::outline, 3);
        cairo_restore(cr);
        textIn(cr, "5 PM", kHeadFont, 20, x + w / 2 + 36, y + 30, 60, 30, pal::outline);
    } else {
        // The first-time cards show who or what they are about.
        const int kind = key == "tut_vip" ? 12 : key == "tut_relative" ? 3 : key == "tut_police" ? 5 : 0;
        // Kind 0 means that no single rider stands for this card, and the branches below draw a
        // thing instead.
        if (kind) {
            drawRiderFrame(cr, kind, 4, x + w / 2 - (key == "tut_police" ? 80 : 45), y + h / 2 - 55, 3.0);
            // The two figures share the picture: the first moved out to 80 left of the middle, the
            // second from 5 right of it, each 90 wide.
            if (key == "tut_police") drawRiderFrame(cr, 7, 8, x + w / 2 + 5, y + h / 2 - 55, 3.0);
            if (key == "tut_vip") heart(cr, x + w - 40, y + 30, 12, pal::pink, 1.2);
        } else if (key == "tut_chopper") {
            Canvas f = c;
            cairo_save(cr);
            // The chopper's frame is 104 x 62 and is drawn at twice that size, so going back by
            // 104 and 62 centres it. The frame is set to 0 whatever frame the card itself is on.
            cairo_translate(cr, x + w / 2 - 104, y + h / 2 - 62);
            cairo_scale(cr, 2, 2);
            f.w = 104, f.h = 62, f.frame = 0;
            drawSceneryArt(f, "bg_chopper1");
            cairo_restore(cr);
        } else if (key == "tut_twitter") {
            Canvas f = c;
            cairo_save(cr);
            cairo_translate(cr, x + w / 2 - 45, y + h / 2 - 60);
            cairo_scale(cr, 3, 3);
            f.w = 30, f.h = 35, f.frame = 12;
            drawSceneryArt(f, "twitter");
            cairo_restore(cr);
            finger(cr, x + w / 2 + 30, y + h / 2 + 10, 1.5);
        } else if (key == "tut_upgrade") {
            for (int i = 0; i < 3; ++i) {
                Canvas f = c;
                cairo_save(cr);
                // The three icons share w less 14 on each side, one third of it to each, and are
                // drawn at their own size of 70.
                cairo_translate(cr, x + 14 + i * (w - 28) / 3, y + h / 2 - 35);
                f.w = 70, f.h = 70;
                drawUiArt(f, i == 0 ? "upgrade_speed3" : i == 1 ? "upgrade_cap3" : "upgrade_features3");
                cairo_restore(cr);
            }
        } else if (key == "tut_collection") {
            // A band is bw / 8 high, so steps of bw / 8 stack the three floors with neither gap
            // nor overlap.
            for (int i = 0; i < 3; ++i)
                band(c, bx, y + 20 + i * bw / 8, bw, 3 + i, 1, i);
            ball(cr, x + w - 60, y + h - 30, 14, pal::red, true, 1.2);
            line(cr, x + w - 66, y + h - 30, x + w - 54, y + h - 30, pal::white, 3);
            ball(cr, x + w - 26, y + h - 30, 14, pal::green, true, 1.2);
            line(cr, x + w - 32, y + h - 30, x + w - 20, y + h - 30, pal::white, 3);
            line(cr, x + w - 26, y + h - 36, x + w - 26, y + h - 24, pal::white, 3);
        } else if (key == "tut_store") {
            coin(cr, x + w / 2 - 50, y + h / 2, 26, 1.5);
            star(cr, x + w / 2 + 10, y + h / 2 - 10, 22, pal::gold, 1.5);
            heart(cr, x + w / 2 + 60, y + h / 2 + 10, 16, pal::red, 1.5);
        }
    }
    cairo_restore(cr);
    // cairo_clip used up the first path, so the box is traced again. The outline comes after the
    // restore, or the clip would cut away the outer half of its width.
    pathRoundRect(cr, x, y, w, h, 10);
    strokeOnly(cr, pal::outline, 1.5);
}

// The key must be in cardTexts, since at() throws for an unknown one; drawCardArt looks it up
// before calling.
void drawCard(Canvas& c, const std::string& key) {
    cairo_t* cr = c.cr;
    const Card& card = cardTexts().at(key);
    // Dims the whole canvas, so the panel stands out from whatever lies behind the card.
    cairo_rectangle(cr, 0, 0, c.w, c.h);
    fillOnly(cr, withAlpha(pal::black, 0.55));
    // The panel keeps inside the 480-point screen even on the tall card, so the card works on both.
    const double ph = std::min(c.h - 40, 440.0), px = 14, py = (c.h - ph) / 2, pw = c.w - 28;
    // A card 480 high gives a panel of 440 starting at 20; one 568 high keeps the 440 and starts
    // at 64.
    dropShadow(cr, px, py, pw, ph, 18, 4, 0.4);
    pathRoundRect(cr, px, py, pw, ph, 18);
    fillShaded(cr, pal::cream, py + ph - 12, 2);
    roundRect(cr, px + 10, py + 12, pw - 20, 44, 12, pal::orange, true, 1.5);
    textIn(cr, card.heading, kHeadFont, 30, px + 10, py + 12, pw - 20, 44, pal::white, 1.2);
    // With ph at 440 the picture runs from 68 to about 279 in the panel and the body starts 8
    // below it, at about 287. The line at the foot starts at 404, so the body has some 117 points
    // for its lines.
    cardPicture(c, key, px + 16, py + 68, pw - 32, ph * 0.48);
    const double ty = py + 76 + ph * 0.48;
    text(cr, card.body, kBodyFont, 17, c.w / 2, ty, pal::outline, Align::Center, pw - 40);
    textIn(cr, "TAP TO CONTINUE", kHeadFont, 18, px, py + ph - 36, pw, 24, pal::tealInk);
}

// A jagged shout balloon for noises, its point towards (tx, ty).
void shout(cairo_t* cr, double cx, double cy, double rx, double ry, double tx, double ty,
           const std::string& s, double size) {
    // Walks once round an ellipse in 28 half steps, even ones out at 1.18 of the radius and odd
    // ones in at 0.9, which gives the jagged edge.
    const int spikes = 14;
    // Starting in the direction of the target puts the long spike between its own two neighbours,
    // so the outline does not cross itself.
    const double a0 = std::atan2(ty - cy, tx - cx);
    for (int i = 0; i <= spikes * 2; ++i) {
        const double a = a0 + i * M_PI / spikes;
        const bool tip = i % 2 == 0;
        double rr = tip ? 1.18 : 0.9;
        // The first and the last step have the same angle, and both go to the target itself
        // instead of the ellipse: one opens the path there and the other brings it back.
        if (i == 0 || i == spikes * 2) {
            // The point that says who is shouting.
            const double px = tx, py = ty;
            i == 0 ? cairo_move_to(cr, px, py) : cairo_line_to(cr, px, py);
            continue;
        }
        const double px = cx + std::cos(a) * rx * rr, py = cy + std::sin(a) * ry * rr;
        cairo_line_to(cr, px, py);
    }
    cairo_close_path(cr);
    fillOutline(cr, hex(0xFFF3A0), 1.5);
    textIn(cr, s, kHeadFont, size, cx - rx, cy - ry, rx * 2, ry * 2, pal::red, 0.8, pal::white);
}

void speechBalloon(cairo_t* cr, double x, double y, double bw, double bh, const std::string& s, double tailX,
                   double tailY) {
    pathRoundRect(cr, x, y, bw, bh, bh / 2);
    fillOutline(cr, pal::white, 1.5);
    // The tail's root is 9 wide and stays within the straight part of the lower edge. For "Going
    // up!" the tail ends at 82, left of the balloon at 84; 79 is held to 92, so the root is
    // 92..101 and the tail leans out to the left.
    const double bx = std::max(x + 8, std::min(x + bw - 14, tailX - 3));
    cairo_move_to(cr, bx, y + bh - 1.5);
    cairo_line_to(cr, tailX, tailY);
    cairo_line_to(cr, bx + 9, y + bh - 1.5);
    // This fill wipes out the balloon's outline between the two roots, so the tail opens into the
    // body. The stroke that follows leaves its path open at the top, or the line would come back.
    fillOnly(cr, pal::white);
    cairo_move_to(cr, bx, y + bh - 0.6);
    cairo_line_to(cr, tailX, tailY);
    cairo_line_to(cr, bx + 9, y + bh - 0.6);
    strokeOnly(cr, pal::outline, 1.5);
    textIn(cr, s, kBodyFont, 13, x + 4, y, bw - 8, bh, pal::outline);
}

void speedLines(cairo_t* cr, double x, double y, int n, double len) {
    // Each line starts 4 further right than the one above and ends at the same x: with len 30 they
    // are 28, 24, 20 and 16 long. Keep n small enough for the last one to stay longer than 0.
    for (int i = 0; i < n; ++i)
        line(cr, x - len + i * 4, y + i * 7, x - 2, y + i * 7, withAlpha(pal::outline, 0.7), 1.5);
}

// Each panel is painted from back to front in fixed points, not in shares of w and h: the street,
// for one, ends at y 104. A canvas of another size would crop the scene or leave space, not scale
// it.
void comicPanel(Canvas& c, int n) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    cairo_save(cr);
    pathRoundRect(cr, 2, 2, w - 4, h - 4, 6);
    cairo_clip(cr);
    switch (n) {
    case 1: { // dawn in Benno's bedroom: the alarm clock rings him awake
        gradientRect(cr, 0, 0, w, h, hex(0xFFE8C2), hex(0xF6D3A6));
        // The window with the sun coming up over the city.
        roundRect(cr, 16, 12, 62, 48, 3, hex(0xFFFFFF), true, 1.5);
        cairo_save(cr);
        // Holds the sunrise to the window pane.
        cairo_rectangle(cr, 19, 15, 56, 42);
        cairo_clip(cr);
        gradientRect(cr, 19, 15, 56, 42, hex(0xFF9E7A), hex(0xFFE29A));
        ball(cr, 47, 50, 11, hex(0xFFD23F), false);
        // The remainder gives uneven roofs, with tops at 42, 35, 41, 34, 40 and 33. The blocks run
        // on below the pane and the clip cuts them off.
        for (int i = 0; i < 6; ++i)
            roundRect(cr, 19 + i * 10, 42 - (i * 7) % 13, 9, 30, 0.5, hex(0x9C7AA8), false);
        cairo_restore(cr);
        line(cr, 47, 14, 47, 58, pal::white, 2.5);
        line(cr, 18, 36, 76, 36, pal::white, 2.5);
        // The bed, with Benno sitting up under the blanket, wide awake.
        roundRect(cr, 96, 58, 120, 34, 6, hex(0x7FB3D5), true, 1.5);
        roundRect(cr, 92, 40, 10, 56, 4, hex(0x9C6B43), true, 1.5);
        roundRect(cr, 106, 52, 26, 12, 6, pal::white, true, 1.2);
        drawRiderFrame(cr, 0, 5, 104, 22, 1.6);
        // The blanket comes after Benno and hides his lower half, which is what makes him sit in
        // the bed.
        roundRect(cr, 100, 64, 112, 26, 6, hex(0x5E9BD1), true, 1.5);
        for (int i = 0; i < 4; ++i)
            line(cr, 108 + i * 26, 68, 122 + i * 26, 86, withAlpha(pal::white, 0.4), 2);
        // The nightstand and the ringing clock, shaking.
        roundRect(cr, 222, 70, 44, 26, 3, hex(0xB08850), true, 1.5);
        line(cr, 226, 82, 262, 82, darker(hex(0xB08850), 0.3), 1);
        cairo_save(cr);
        // The clock is drawn round its own centre so that it can be tilted about it. The bells
        // come first, and the case covers their inner edges.
        cairo_translate(cr, 244, 56);
        cairo_rotate(cr, -0.15);
        ball(cr, -8, -13, 5, pal::gold, true, 1.2);
        ball(cr, 8, -13, 5, pal::gold, true, 1.2);
        ball(cr, 0, 0, 13, pal::red, true, 1.5);
        ball(cr, 0, 0, 9.5, pal::white, true, 1);
        line(cr, 0, 0, 0, -7, pal::outline, 1.8);
        line(cr, 0, 0, 5, 2, pal::outline, 1.8);
        line(cr, -8, 11, -11, 15, pal::outline, 2);
        line(cr, 8, 11, 11, 15, pal::outline, 2);
        cairo_restore(cr);
        for (int i = 0; i < 2; ++i) {
            // Angles below zero are above the centre: these two arcs ring out to the upper left
            // and upper right, at radius 18 and then 23. They come after the restore, so they do
            // not tilt with the clock.
            cairo_arc(cr, 244, 56, 18 + i * 5, -2.6, -1.9);
            strokeOnly(cr, pal::outline, 1.5);
            cairo_arc(cr, 244, 56, 18 + i * 5, -1.2, -0.5);
            strokeOnly(cr, pal::outline, 1.5);
        }
        shout(cr, 196, 22, 30, 13, 232, 44, "RIIING!", 17);
        speechBalloon(cr, 132, 4, 40, 20, "!!", 122, 30);
        break;
    }
    case 2: { // Benno runs down the street to the tower
        gradientRect(cr, 0, 0, w, h, hex(0x8EC9F5), hex(0xDDF1FF));
        ball(cr, 30, 20, 10, hex(0xFFD23F), false);
        // Houses and trees behind, the pavement in front.
        const uint32_t fronts[] = {0xF4A7B9, 0xFFD59E, 0xA8D8B9, 0xC3B1E1};
        for (int i = 0; i < 4; ++i) {
            // Houses are 34 and 44 high in turn, and each is measured up from the street line at
            // 84, so they share one ground.
            const double bx = 4 + i * 44, bh = 34 + (i % 2) * 10;
            roundRect(cr, bx, 84 - bh, 40, bh, 2, hex(fronts[i]), true, 1.2);
            for (int k = 0; k < 2; ++k)
                roundRect(cr, bx + 6 + k * 16, 84 - bh + 8, 10, 9, 1.5, hex(0xBDE7F5), true, 0.8);
            // The roof overhangs the 40-wide front by 2 on each side and rises 12 above it.
            cairo_move_to(cr, bx - 2, 84 - bh);
            cairo_line_to(cr, bx + 20, 84 - bh - 12);
            cairo_line_to(cr, bx + 42, 84 - bh);
            cairo_close_path(cr);
            fillOutline(cr, darker(hex(fronts[i]), 0.25), 1.2);
        }
        cairo_rectangle(cr, 0, 84, w, 20);
        fillOnly(cr, hex(0xB8B2A8));
        line(cr, 0, 84, w, 84, pal::outline, 1.2);
        for (int i = 0; i < 14; ++i)
            line(cr, i * 22, 84, i * 22 - 6, 104, hex(0x9A948A), 1);
        // The tower at the right, with its lobby door open.
        roundRect(cr, 212, 4, 62, 84, 3, hex(0xEADBC8), true, 1.5);
        // Warm and pale windows alternate like a chessboard: a window is warm when its row and
        // column are both even or both odd.
        for (int r = 0; r < 5; ++r)
            for (int k = 0; k < 3; ++k)
                roundRect(cr, 218 + k * 18, 10 + r * 14, 13, 9, 1.5,
                          r % 2 == k % 2 ? hex(0xFFE29A) : hex(0xBDE7F5), true, 0.8);
        // The door and then the sign go over the two lowest rows of windows, so they must come
        // after them.
        roundRect(cr, 230, 72, 26, 16, 2, hex(0x6C8A9A), true, 1.2);
        roundRect(cr, 222, 58, 42, 13, 3, pal::orange, true, 1.2);
        textFit(cr, "LIFT", kHeadFont, 12, 222, 58, 42, 13, pal::white);
        // Benno running, with speed lines and dust puffs.
        cairo_save(cr); // he runs towards the tower, so face right
        // The scale of -1 mirrors the figure about this x. It is 30 * 1.6 = 48 wide, so starting
        // from 158 it fills 110..158, as an unmirrored one drawn at 110 would.
        cairo_translate(cr, 110 + 30 * 1.6, 30);
        cairo_scale(cr, -1, 1);
        drawRiderFrame(cr, 0, 2, 0, 0, 1.6);
        cairo_restore(cr);
        // These end at x 106, just behind him, since he now runs to the right.
        speedLines(cr, 108, 48, 4, 30);
        for (int i = 0; i < 3; ++i)
            ball(cr, 104 - i * 10, 84 - i, 3 + i, withAlpha(pal::white, 0.85 - i * 0.2), true, 0.8);
        speechBalloon(cr, 124, 4, 76, 22, "I'm late!", 136, 34);
        break;
    }
    case 3: { // the lobby: the lift is stuck and the riders are getting cross
        gradientRect(cr, 0, 0, w, h, hex(0xF1E3CF), hex(0xE5D2B8));
        cairo_rectangle(cr, 0, 88, w, 16);
        fillOnly(cr, hex(0xC8A27A));
        line(cr, 0, 88, w, 88, pal::outline, 1.2);
        // The lift doors, shut, an indicator showing dashes and a sign.
        roundRect(cr, 14, 20, 56, 68, 3, hex(0x9EA7AD), true, 1.5);
        roundRect(cr, 19, 26, 46, 62, 2, hex(0xC5CDD2), true, 1);
        // The seam runs down the middle of the doors, which span 19..65.
        line(cr, 42, 26, 42, 88, pal::outline, 1.2);
        roundRect(cr, 26, 6, 32, 12, 3, hex(0x1A1A22), true, 1);
        textFit(cr, "- -", kHeadFont, 12, 26, 6, 32, 12, pal::red);
        roundRect(cr, 22, 46, 40, 14, 2, pal::gold, true, 1.2);
        textFit(cr, "STUCK!", kHeadFont, 12, 22, 46, 40, 14, pal::outline);
        ball(cr, 76, 52, 3, pal::red, true, 1);
        // A crowd, some stamping, some checking the time.
        const int kinds[] = {21, 26, 32, 37, 43, 24};
        // Riders stand 31 apart. Those at even places share frame 6; those at odd places take
        // frames 9, 11 and 9 and stand 2 lower, so the row does not look stamped out.
        for (int i = 0; i < 6; ++i)
            drawRiderFrame(cr, kinds[i], i % 2 ? 8 + (i % 4) : 6, 80 + i * 31, 40 + (i % 2) * 2, 1.45);
        speechBalloon(cr, 86, 4, 58, 22, "Hey!", 104, 36);
        speechBalloon(cr, 150, 4, 58, 22, "Hello?", 160, 38);
        speechBalloon(cr, 214, 4, 60, 22, "Lift?!", 236, 38);
        break;
    }
    // This is panel 4: drawCardArt lets only 1 to 4 through.
    default: { // inside the lift: Benno at the controls with a grin, and off they go
        gradientRect(cr, 0, 0, w, h, hex(0xE8D7A6), hex(0xD4B483));
        for (int i = 0; i < 5; ++i)
            roundRect(cr, 8 + i * 56, 8, 48, 76, 4, withAlpha(lighter(hex(0xE8D7A6), 0.25), 0.8), true, 0.8);
        cairo_rectangle(cr, 0, 90, w, 14);
        fillOnly(cr, hex(0x9C6B43));
        line(cr, 0, 90, w, 90, pal::outline, 1.2);
        // The control panel with glowing buttons, a big lever, and the floor display going up.
        roundRect(cr, 20, 28, 34, 58, 4, hex(0xB0BEC5), true, 1.5);
        // Two columns of four buttons, with only the one at the left of the second row lit.
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 2; ++k)
                ball(cr, 30 + k * 14, 38 + r * 11, 3.6, r == 1 && k == 0 ? pal::gold : hex(0xFFF6E0), true,
                     1);
        roundRect(cr, 24, 8, 26, 16, 3, hex(0x1A1A22), true, 1);
        textFit(cr, "3\u25B2", kHeadFont, 13, 24, 8, 26, 16, pal::green);
        drawRiderFrame(cr, 0, 10, 56, 28, 1.75);
        // Happy riders behind him.
        const int kinds[] = {22, 33, 41, 29};
        // Frames 5 and 7 take turns, and every other rider is 2 lower.
        for (int i = 0; i < 4; ++i)
            drawRiderFrame(cr, kinds[i], 5 + (i % 2) * 2, 150 + i * 30, 36 + (i % 2) * 2, 1.45);
        for (int i = 0; i < 3; ++i)
            heart(cr, 170 + i * 36, 30 - (i % 2) * 6, 4, pal::pink, 1);
        speechBalloon(cr, 84, 4, 88, 22, "Going up!", 82, 32);
        star(cr, 262, 16, 8, pal::gold, 1.2);
        break;
    }
    }
    cairo_restore(cr);
    // Drawn after the restore, so the thick frame is whole and covers the edge of the clipped
    // scene.
    pathRoundRect(cr, 2, 2, w - 4, h - 4, 6);
    strokeOnly(cr, pal::outline, 3);
}

} // namespace

// Knows three sorts of name: the keys of cardTexts, panel1 to panel4, and text_intro. For others
// it returns false and drawAsset goes on to the next painter.
bool drawCardArt(Canvas& c, const std::string& name) {
    std::string key = name;
    // Both "tut1" and "tut1_ip4" lead to the same card, and drawCard fits it to the height of the
    // canvas. The length is tested first, so the subtraction cannot wrap and the key cannot become
    // empty.
    if (key.size() > 4 && key.compare(key.size() - 4, 4, "_ip4") == 0) key.resize(key.size() - 4);
    if (cardTexts().count(key)) return drawCard(c, key), true;
    const int n = numberAfter(name, "panel");
    // numberAfter ignores what follows the digits, so the length of 6 is needed to turn away names
    // such as "panel1x". A name without a number gives -1 and fails the first test.
    if (n >= 1 && n <= 4 && name.size() == 6) return comicPanel(c, n), true;
    if (name == "text_intro") {
        text(c.cr,
             "Tap a floor to send the lift there. Take every rider to the floor on their balloon and earn "
             "Mippo Yens!",
             kBodyFont, 15, c.w / 2, 6, pal::outline, Align::Center, c.w - 10);
        return true;
    }
    return false;
}

} // namespace artgen
