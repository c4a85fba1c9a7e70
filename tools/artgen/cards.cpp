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
    for (int i = 0; i < 2; ++i) {
        cairo_arc(cr, 0, 0, 5 + i * 4, 1.1 * M_PI, 1.9 * M_PI);
        strokeOnly(cr, withAlpha(pal::orange, 0.9 - i * 0.3), 1.2);
    }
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
    cairo_line_to(cr, x1 - std::cos(a - 0.5) * 14, y1 - std::sin(a - 0.5) * 14);
    cairo_line_to(cr, x1 - std::cos(a + 0.5) * 14, y1 - std::sin(a + 0.5) * 14);
    cairo_close_path(cr);
    fillOutline(cr, c, 1.2);
}

void balloonWith(cairo_t* cr, double cx, double cy, const std::string& label, Color fill, double s = 1) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    pathRoundRect(cr, -13, -12, 26, 20, 8);
    cairo_move_to(cr, -3, 7);
    cairo_line_to(cr, 0, 13);
    cairo_line_to(cr, 4, 7);
    fillOutline(cr, fill, 1.2 / s);
    textIn(cr, label, kBodyFont, 14, -13, -12, 26, 20, pal::outline);
    cairo_restore(cr);
}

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

void cardPicture(Canvas& c, const std::string& key, double x, double y, double w, double h) {
    cairo_t* cr = c.cr;
    cairo_save(cr);
    pathRoundRect(cr, x, y, w, h, 10);
    cairo_clip(cr);
    gradientRect(cr, x, y, w, h, hex(0x4875FF), hex(0xFED371));
    const double bw = w - 20, bx = x + 10;
    if (key == "tut1" || key == "tut2" || key == "tut3" || key == "tut4" || key == "tut7") {
        const double top = y + h / 2 - 50;
        const int units[][2] = {{4, 1}, {3, 1}, {1, 1}};
        for (int i = 0; i < 3; ++i)
            band(c, bx, top + i * bw / 8, bw, units[i][0], units[i][1], i);
        const double s = bw / 320.0, fh = bw / 8;
        const double liftX = bx + 84 * s;
        const int liftRow = key == "tut1" || key == "tut2" ? 2 : key == "tut3" ? 0 : 1;
        liftAt(cr, liftX, top + liftRow * fh + 1 * s, s, 1, key == "tut3" || key == "tut4" ? 1 : 0);
        if (key != "tut4") {
            drawRiderFrame(cr, 27, 4, bx + 130 * s, top + 4 * s, s);
            balloonWith(cr, bx + 145 * s, top - 4, "2", pal::white, 0.8);
        } else {
            drawRiderFrame(cr, 27, 16, bx + 180 * s, top + fh + 4 * s, s);
            coin(cr, bx + 200 * s, top + fh - 6, 8, 1);
        }
        if (key == "tut2" || key == "tut4")
            finger(cr, bx + 200 * s, top + (key == "tut2" ? 0.5 : 1.5) * fh, 1.3);
        if (key == "tut7") {
            for (int i = 0; i < 2; ++i) {
                roundRect(cr, x + 8, y + 10 + i * 34, 34, 28, 6, pal::white, true, 1.2);
                textIn(cr, i ? "1" : "3", kHeadFont, 20, x + 8, y + 10 + i * 34, 34, 28, pal::outline);
            }
            arrow(cr, x + 80, y + 30, x + 48, y + 26, pal::orange);
        }
    } else if (key == "tut5") {
        drawRiderFrame(cr, 0, 9, x + w / 2 - 45, y + h / 2 - 55, 3.0);
        star(cr, x + 40, y + 30, 12, pal::gold, 1.2);
        star(cr, x + w - 40, y + 40, 9, pal::gold, 1.2);
    } else if (key == "tut6") {
        liftAt(cr, x + 30, y + h / 2 - 30, 1.6, 2, 3);
        for (int i = 0; i < 3; ++i) {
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
        if (kind) {
            drawRiderFrame(cr, kind, 4, x + w / 2 - (key == "tut_police" ? 80 : 45), y + h / 2 - 55, 3.0);
            if (key == "tut_police") drawRiderFrame(cr, 7, 8, x + w / 2 + 5, y + h / 2 - 55, 3.0);
            if (key == "tut_vip") heart(cr, x + w - 40, y + 30, 12, pal::pink, 1.2);
        } else if (key == "tut_chopper") {
            Canvas f = c;
            cairo_save(cr);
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
                cairo_translate(cr, x + 14 + i * (w - 28) / 3, y + h / 2 - 35);
                f.w = 70, f.h = 70;
                drawUiArt(f, i == 0 ? "upgrade_speed3" : i == 1 ? "upgrade_cap3" : "upgrade_features3");
                cairo_restore(cr);
            }
        } else if (key == "tut_collection") {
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
    pathRoundRect(cr, x, y, w, h, 10);
    strokeOnly(cr, pal::outline, 1.5);
}

void drawCard(Canvas& c, const std::string& key) {
    cairo_t* cr = c.cr;
    const Card& card = cardTexts().at(key);
    cairo_rectangle(cr, 0, 0, c.w, c.h);
    fillOnly(cr, withAlpha(pal::black, 0.55));
    // The panel keeps inside the 480-point screen even on the tall card, so the card works on both.
    const double ph = std::min(c.h - 40, 440.0), px = 14, py = (c.h - ph) / 2, pw = c.w - 28;
    dropShadow(cr, px, py, pw, ph, 18, 4, 0.4);
    pathRoundRect(cr, px, py, pw, ph, 18);
    fillShaded(cr, pal::cream, py + ph - 12, 2);
    roundRect(cr, px + 10, py + 12, pw - 20, 44, 12, pal::orange, true, 1.5);
    textIn(cr, card.heading, kHeadFont, 30, px + 10, py + 12, pw - 20, 44, pal::white, 1.2);
    cardPicture(c, key, px + 16, py + 68, pw - 32, ph * 0.42);
    const double ty = py + 76 + ph * 0.42;
    text(cr, card.body, kBodyFont, 17, c.w / 2, ty, pal::outline, Align::Center, pw - 40);
    textIn(cr, "TAP TO CONTINUE", kHeadFont, 16, px, py + ph - 36, pw, 24, pal::teal);
}

void comicPanel(Canvas& c, int n) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    const Color bg[] = {hex(0xFFE29A), hex(0xBDE7F5), hex(0xFFD6D6), hex(0xC8F0D8)};
    pathRoundRect(cr, 2, 2, w - 4, h - 4, 6);
    fillOnly(cr, bg[n - 1]);
    cairo_save(cr);
    pathRoundRect(cr, 2, 2, w - 4, h - 4, 6);
    cairo_clip(cr);
    auto speech = [&](double x, double y, double bw, const std::string& s, double tailX) {
        pathRoundRect(cr, x, y, bw, 26, 12);
        cairo_move_to(cr, tailX - 5, y + 25);
        cairo_line_to(cr, tailX, y + 36);
        cairo_line_to(cr, tailX + 6, y + 25);
        fillOutline(cr, pal::white, 1.5);
        textIn(cr, s, kBodyFont, 13, x + 4, y, bw - 8, 26, pal::outline);
    };
    switch (n) {
    case 1: { // the alarm clock rings
        ball(cr, 60, 62, 28, pal::red, true, 2);
        ball(cr, 60, 62, 22, pal::white, true, 1.5);
        line(cr, 60, 62, 60, 46, pal::outline, 2.5);
        line(cr, 60, 62, 72, 66, pal::outline, 2.5);
        ball(cr, 38, 34, 8, pal::gold, true, 1.5);
        ball(cr, 82, 34, 8, pal::gold, true, 1.5);
        for (int i = 0; i < 3; ++i) {
            cairo_arc(cr, 60, 62, 34 + i * 6, -0.9, -0.3);
            strokeOnly(cr, pal::outline, 1.5);
        }
        drawRiderFrame(cr, 0, 5, 150, 18, 2.3);
        speech(110, 8, 96, "RIIING!", 130);
        textIn(cr, "7:00", kHeadFont, 26, 196, 50, 80, 40, pal::red, 1, pal::white);
        break;
    }
    case 2: { // Benno hurries to the tower
        for (int i = 0; i < 4; ++i)
            roundRect(cr, 190, 8 + i * 24, 80, 22, 2,
                      hex(std::vector<uint32_t>{0xDDE6EE, 0xFFE4EC, 0xF3E3C3, 0xEADBC8}[i]), true, 1);
        drawRiderFrame(cr, 0, 1, 60, 20, 2.3);
        for (int i = 0; i < 3; ++i)
            line(cr, 20 + i * 4, 50 + i * 10, 50, 50 + i * 10, pal::outline, 1.5);
        speech(100, 8, 90, "I'm late!", 112);
        break;
    }
    case 3: { // riders wait at a stuck lift
        liftAt(cr, 20, 30, 1.6, 1, 0);
        textIn(cr, "?", kHeadFont, 40, 20, 26, 58, 60, pal::red, 1.5, pal::white);
        for (int i = 0; i < 5; ++i)
            drawRiderFrame(cr, 21 + i * 5, 8 + (i % 4), 90 + i * 36, 34, 1.9);
        speech(110, 4, 80, "Hey!", 130);
        speech(196, 4, 76, "Lift?!", 220);
        break;
    }
    default: { // Benno takes the controls
        liftAt(cr, 160, 20, 1.9, 2, 3);
        drawRiderFrame(cr, 0, 10, 70, 16, 2.4);
        speech(8, 6, 112, "Going up!", 100);
        star(cr, 250, 20, 10, pal::gold, 1.2);
        break;
    }
    }
    cairo_restore(cr);
    pathRoundRect(cr, 2, 2, w - 4, h - 4, 6);
    strokeOnly(cr, pal::outline, 3);
}

} // namespace

bool drawCardArt(Canvas& c, const std::string& name) {
    std::string key = name;
    if (key.size() > 4 && key.compare(key.size() - 4, 4, "_ip4") == 0) key.resize(key.size() - 4);
    if (cardTexts().count(key)) return drawCard(c, key), true;
    const int n = numberAfter(name, "panel");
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
