// Every screen at every display size the game meets: no control or text leaves the screen, and none
// lies over another control or text it does not belong to. A thing belongs to what holds it (a
// control on its panel: nine tenths of it inside the other's box; a label or badge on its control:
// its centre on it). The floor bands and the full-screen cards are the ground the rest stands on,
// so they are nobody's partner. What the player cannot see or reach is left out: a control a tap
// at its centre would not reach (a card or a dialog is over it), a text whose colour shows nowhere
// in a shot of its box. A text's box is its line without the line spacing above and below (a
// sixth of the line's height each), where no glyph stands.
#include "tests/support/legibility.h"
#include "tests/support/screens.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using nlohmann::json;

namespace hl::test {
namespace {

struct Box {
    std::string what;
    double x0, y0, x1, y1;
    double area() const { return std::max(0.0, x1 - x0) * std::max(0.0, y1 - y0); }
};

double overlapArea(const Box& a, const Box& b) {
    const double w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0),
                 h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    return w > 1.5 && h > 1.5 ? w * h : 0;
}

bool isGround(const std::string& touchable) {
    return touchable.rfind("floor.", 0) == 0 || touchable.rfind("tut", 0) == 0 || touchable == "background" ||
           touchable == "leaderboard" || touchable == "statbar";
}

std::string describe(const Box& b) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "%s [%.0f,%.0f %.0fx%.0f]", b.what.c_str(), b.x0, b.y0, b.x1 - b.x0,
                  b.y1 - b.y0);
    return buf;
}

// What is in front: whether the control can be reached, whether the text shows.
struct Seen {
    std::function<bool(const std::string& control)> reachable = [](const std::string&) { return true; };
    std::function<bool(const json& text)> shows = [](const json&) { return true; };
};

bool centreInside(const Box& small, const Box& big) {
    const double cx = (small.x0 + small.x1) / 2, cy = (small.y0 + small.y1) / 2;
    return cx >= big.x0 && cx <= big.x1 && cy >= big.y0 && cy <= big.y1;
}

// The faults of one screen's layout on a W x H content area.
std::vector<std::string> layoutFaults(const json& layout, double W, double H, const Seen& seen = {}) {
    std::vector<Box> boxes;
    std::vector<bool> isText;
    for (auto& [name, t] : layout["touchables"].items()) {
        if (isGround(name) || t.at("alpha").get<double>() < 0.05 || !seen.reachable(name)) continue;
        const double x = t.at("x"), y = t.at("y");
        boxes.push_back({"control " + name, x, y, x + t.at("w").get<double>(), y + t.at("h").get<double>()});
        isText.push_back(false);
    }
    for (const json& t : layout["texts"]) {
        const std::string s = t.at("text");
        if (s.find_first_not_of(" ") == std::string::npos || t.at("alpha").get<double>() < 0.05 ||
            !seen.shows(t))
            continue;
        const double x = t.at("x"), y = t.at("y"), h = t.at("h");
        Box b{"text \"" + s + "\"", x, y + h / 6, x + t.at("w").get<double>(), y + h - h / 6};
        // Rows scrolled wholly out of a list's window are not drawn.
        if (b.x1 <= 0 || b.y1 <= 0 || b.x0 >= W || b.y0 >= H) continue;
        boxes.push_back(b);
        isText.push_back(true);
    }
    std::vector<std::string> faults;
    for (const Box& b : boxes)
        // A pill may tuck its rounded end a few points past the edge, as the title's column does.
        if (b.x0 < -4 || b.y0 < -4 || b.x1 > W + 4 || b.y1 > H + 4)
            faults.push_back(describe(b) + " leaves the screen");
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box &a = boxes[i], &b = boxes[j];
            const double o = overlapArea(a, b);
            if (o <= 0) continue;
            if (o >= 0.9 * std::min(a.area(), b.area())) continue; // one holds the other
            if (isText[i] != isText[j] && centreInside(isText[i] ? a : b, isText[i] ? b : a)) continue;
            faults.push_back(describe(a) + " overlaps " + describe(b));
        }
    return faults;
}

TEST(DisplaySizes, OverlapsAreFoundAndHoldingIsNot) {
    // A label inside its button belongs to it; two buttons that cross do not; a box past the
    // right edge leaves the screen.
    json layout = {
        {"touchables",
         {{"a", {{"x", 10}, {"y", 10}, {"w", 100}, {"h", 40}, {"alpha", 1}}},
          {"b", {{"x", 90}, {"y", 30}, {"w", 100}, {"h", 40}, {"alpha", 1}}},
          {"floor.2", {{"x", 0}, {"y", 0}, {"w", 320}, {"h", 40}, {"alpha", 1}}}}},
        {"texts",
         json::array({{{"text", "A"}, {"x", 20}, {"y", 20}, {"w", 20}, {"h", 14}, {"alpha", 1}},
                      {{"text", "edge"}, {"x", 300}, {"y", 200}, {"w", 40}, {"h", 14}, {"alpha", 1}}})}};
    const auto f = layoutFaults(layout, 320, 568);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_NE(f[0].find("edge"), std::string::npos);
    EXPECT_NE(f[1].find("control a"), std::string::npos);
    EXPECT_NE(f[1].find("control b"), std::string::npos);
}

struct SizeParam {
    int w, h;
};

class DisplaySize : public GameHarness, public ::testing::WithParamInterface<SizeParam> {};

TEST_P(DisplaySize, NothingOverlapsOrLeavesTheScreen) {
    opts.displayW = GetParam().w;
    opts.displayH = GetParam().h;
    std::vector<std::string> faults;
    int screens = 0;
    const std::string shot = (dir / "screen.png").string();
    walkScreens(*this, [&](const std::string& screen) {
        ++screens;
        const json st = state();
        Engine& eng = app->engine();
        const double W = eng.contentWidth(), H = eng.contentHeight();
        ASSERT_TRUE(app->shot(shot));
        SDL_Surface* pic = loadRgba(shot);
        ASSERT_NE(pic, nullptr);
        const double k = pic->w / W;
        Seen seen;
        seen.reachable = [&](const std::string& name) {
            const json& b = st["layout"]["touchables"][name];
            Node* top = eng.hitTest(b["x"].get<float>() + b["w"].get<float>() / 2,
                                    b["y"].get<float>() + b["h"].get<float>() / 2);
            for (Node* n = top; n; n = n->parent())
                if (n->name == name) return true;
            return false;
        };
        seen.shows = [&](const json& t) {
            return showsColour(pic, t["x"].get<double>() * k, t["y"].get<double>() * k,
                               t["w"].get<double>() * k, t["h"].get<double>() * k, parseHex(t["color"]));
        };
        for (const std::string& f : layoutFaults(st["layout"], W, H, seen))
            faults.push_back(screen + ": " + f);
        SDL_FreeSurface(pic);
    });
    EXPECT_EQ(screens, 12);
    std::ostringstream all;
    for (const std::string& f : faults)
        all << "\n  " << f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults at " << GetParam().w << "x" << GetParam().h
                                << ":" << all.str();
}

INSTANTIATE_TEST_SUITE_P(Displays, DisplaySize,
                         ::testing::Values(SizeParam{320, 480}, SizeParam{640, 960}, SizeParam{640, 1136},
                                           SizeParam{750, 1334}, SizeParam{768, 1024}, SizeParam{1242, 2208}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

} // namespace
} // namespace hl::test
