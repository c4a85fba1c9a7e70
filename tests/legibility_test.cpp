// Every text a player is meant to read, read as a player would: big enough and with enough contrast
// (the rule and the measure are in tests/support/legibility.h). The texts drawn into the art come
// from the generator's own list; the texts the game sets on screen come from the driver's layout
// over a shot of each screen.
#include "tests/support/legibility.h"
#include "tests/support/screens.h"

#include "tests/support/game_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace hl::test {
namespace {

// What one text measured, as a line for the failure message; empty when it keeps the rule.
std::string fault(const std::string& where, const std::string& text, double size, Rgb ink,
                  std::optional<double> bg) {
    char buf[256];
    if (size + 1e-6 < kMinTextSize) {
        std::snprintf(buf, sizeof buf, "%s \"%s\": %.1f pt", where.c_str(), text.c_str(), size);
        return buf;
    }
    if (!bg) return "";
    const double cr = contrastRatio(luminance(ink), *bg);
    if (cr + 1e-6 >= neededContrast(size)) return "";
    std::snprintf(buf, sizeof buf, "%s \"%s\" (%.0f pt): contrast %.2f, needs %.1f", where.c_str(),
                  text.c_str(), size, cr, neededContrast(size));
    return buf;
}

TEST(Legibility, ContrastFollowsTheWcagFigures) {
    // Black on white is 21:1, equal colours 1:1, and the game's orange on white fails body text.
    EXPECT_NEAR(contrastRatio(luminance(parseHex("#000000")), luminance(parseHex("#ffffff"))), 21.0, 1e-6);
    EXPECT_NEAR(contrastRatio(luminance(parseHex("#2ec4b6")), luminance(parseHex("#2ec4b6"))), 1.0, 1e-6);
    EXPECT_LT(contrastRatio(luminance(parseHex("#ff8a3d")), luminance(parseHex("#ffffff"))), 3.0);
    // The background is the median of the box without the text's pixels: a box mostly white with
    // a black stroke through it reads as white, whatever the stroke's share.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 10, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    SDL_Rect stroke{0, 3, 20, 4};
    SDL_FillRect(s, &stroke, SDL_MapRGBA(s->format, 0, 0, 0, 255));
    auto bg = backgroundLuminance(s, 0, 0, 20, 10, parseHex("#000000"));
    ASSERT_TRUE(bg.has_value());
    EXPECT_NEAR(*bg, 1.0, 1e-6);
    // Clear pixels say nothing about what lies behind.
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 0));
    EXPECT_FALSE(backgroundLuminance(s, 0, 0, 20, 10, parseHex("#000000")).has_value());
    SDL_FreeSurface(s);
    // A text below 10 points fails whatever its colours.
    EXPECT_FALSE(fault("x", "tiny", 9.5, parseHex("#000000"), 1.0).empty());
    EXPECT_TRUE(fault("x", "body", 12, parseHex("#000000"), 1.0).empty());
    EXPECT_FALSE(fault("x", "pale", 12, parseHex("#2ec4b6"), luminance(parseHex("#fff6e0"))).empty());
    EXPECT_TRUE(fault("x", "heading", 20, parseHex("#b4501a"), luminance(parseHex("#fff6e0"))).empty());
}

// The generator's list: every text drawn into a picture, against the pixels of the _2x file.
TEST(Legibility, TextsDrawnIntoTheArtCanBeRead) {
    const fs::path root = HOISTLING_ASSET_ROOT;
    std::ifstream in(root / "art_texts.json");
    ASSERT_TRUE(in) << "the generator writes art_texts.json into the asset root";
    const json list = json::parse(in);
    ASSERT_GT(list.size(), 100u);
    std::string lastFile;
    SDL_Surface* pic = nullptr;
    std::vector<std::string> faults;
    size_t measured = 0;
    for (const json& t : list) {
        const std::string file = t.at("file");
        if (file != lastFile) {
            if (pic) SDL_FreeSurface(pic);
            pic = loadRgba((root / file).string());
            lastFile = file;
        }
        ASSERT_NE(pic, nullptr) << file;
        const double k = 2; // the _2x file: two pixels a point
        const Rgb ink = parseHex(t.at("color"));
        std::optional<double> bg;
        if (t.value("outlineWidth", 0.0) >= 0.99)
            bg = luminance(parseHex(t.at("outline")));
        else
            bg = backgroundLuminance(pic, t.at("x").get<double>() * k, t.at("y").get<double>() * k,
                                     t.at("w").get<double>() * k, t.at("h").get<double>() * k, ink);
        measured += bg.has_value();
        const std::string f = fault(file, t.at("text"), t.at("size"), ink, bg);
        if (!f.empty()) faults.push_back(f);
    }
    if (pic) SDL_FreeSurface(pic);
    // Nearly every text stands on paint of its own picture; the check must have seen them.
    EXPECT_GT(measured * 10, list.size() * 8);
    std::ostringstream all;
    for (const std::string& f : faults)
        all << "\n  " << f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " texts break the rule:" << all.str();
}

// The game's own texts, screen by screen at 640 x 1136, against a shot of the same frame. A text whose
// colour shows nowhere in its box is covered by something in front of it (a panel, a card) and is
// not what the player reads there; texts drawn at less than half opacity are decoration.
struct ScreenTexts : GameHarness {};

TEST_F(ScreenTexts, EveryScreenCanBeRead) {
    std::vector<std::string> faults;
    size_t judged = 0;
    int screens = 0;
    const fs::path shot = dir / "screen.png";
    walkScreens(*this, [&](const std::string& screen) {
        ++screens;
        const json st = state();
        ASSERT_TRUE(app->shot(shot.string())) << screen;
        SDL_Surface* pic = loadRgba(shot.string());
        ASSERT_NE(pic, nullptr) << screen;
        const double k = pic->w / 320.0; // pixels a content point
        for (const json& t : st["layout"]["texts"]) {
            const std::string text = t.at("text");
            if (text.find_first_not_of(" ") == std::string::npos || t.at("alpha").get<double>() < 0.5)
                continue;
            const double x = t.at("x").get<double>() * k, y = t.at("y").get<double>() * k,
                         w = t.at("w").get<double>() * k, h = t.at("h").get<double>() * k;
            const Rgb ink = parseHex(t.at("color"));
            if (!showsColour(pic, x, y, w, h, ink)) continue;
            ++judged;
            const std::string f =
                fault(screen, text, t.at("size"), ink, backgroundLuminance(pic, x, y, w, h, ink));
            if (!f.empty()) faults.push_back(f);
        }
        SDL_FreeSurface(pic);
    });
    EXPECT_EQ(screens, 12);
    EXPECT_GT(judged, 60u);
    std::ostringstream all;
    for (const std::string& f : faults)
        all << "\n  " << f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " texts break the rule:" << all.str();
}

} // namespace
} // namespace hl::test
