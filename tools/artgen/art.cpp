/*
 * Turns an asset name into a picture: drawAsset offers the name to the painters in a fixed order
 * and stops at the first that returns true. When none knows it, drawFallback draws a labelled
 * card.
 */
#include "art.h"

#include <cstdio>
#include <cstdlib>

namespace artgen {

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

int numberAfter(const std::string& s, const char* prefix) {
    if (!startsWith(s, prefix)) return -1;
    const char* p = s.c_str() + std::char_traits<char>::length(prefix);
    // Without a digit atoi would give 0, not -1. Text after the number is ignored: "man12_anim"
    // after "man" gives 12.
    if (*p < '0' || *p > '9') return -1;
    return std::atoi(p);
}

namespace {
// A plain labelled card, for any name no painter knows; the asset test still sees the right size.
void drawFallback(Canvas& c, const std::string& name) {
    // Warns for the first frame at scale 1 only, not for each frame and size.
    if (c.frame == 0 && c.scale == 1) std::fprintf(stderr, "artgen: no painter for %s\n", name.c_str());
    roundRect(c.cr, 1, 1, c.w - 2, c.h - 2, std::min(8.0, c.h / 4), pal::cream);
    textIn(c.cr, name, kBodyFont, std::max(6.0, std::min(12.0, c.h / 3)), 2, 2, c.w - 4, c.h - 4,
           pal::outline);
}
} // namespace

void drawAsset(Canvas& c, const std::string& name) {
    if (drawRiderArt(c, name)) return;
    if (drawFloorArt(c, name)) return;
    if (drawSceneryArt(c, name)) return;
    if (drawUiArt(c, name)) return;
    if (drawCardArt(c, name)) return;
    if (drawIconArt(c, name)) return;
    if (drawCueArt(c, name)) return;
    drawFallback(c, name);
}

} // namespace artgen
