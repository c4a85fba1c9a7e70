// Texts through SDL_ttf: the font files found by family name, the fonts opened at each pixel size,
// and the strings measured for layout. One belongs to each drawing object and closes its fonts when
// that goes.
#pragma once

#include "platform/core/display.h"
#include "platform/core/drawing.h"

#include <map>
#include <string>
#include <unordered_map>
#include <utility>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace hl {

class Fonts {
  public:
    Fonts() = default;
    ~Fonts(); // closes the fonts opened, and lets go of SDL_ttf
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Font lookup by family name ("Ackbar", "SuplexmentaryComicNC") in the asset root's fonts/,
    // falling back to the system's fonts through fontconfig.
    void setAssetRoot(const std::string& root);
    // Whether a root was given (until then a renderer takes its engine's).
    bool assetRootSet() const { return rootSet_; }
    // The font of a family at a pixel size; null when none can be opened.
    TTF_Font* open(const std::string& family, int pixelSize);
    // White glyphs on transparent (the colour is applied as a colour mod when drawn, so colour
    // changes cost nothing), at ppp pixels a point. Null for an empty string.
    SDL_Surface* rasterise(const std::string& text, const std::string& family, float size, float wrapPoints,
                           Align align, float ppp);
    // A text as it would be drawn (points), for layout and hit tests.
    TextMetrics measure(const std::string& text, const std::string& font, float size, float wrapWidth);
    // Fonts open now (each family file at each pixel size).
    size_t openCount() const { return fonts_.size(); }

  private:
    const std::string& fontFile(const std::string& family);
    std::string root_ = "assets";
    bool rootSet_ = false;
    bool started_ = false;                        // holds a start of SDL_ttf
    std::map<std::string, std::string> resolved_; // family name -> font file, once per asset root
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::unordered_map<std::string, TextMetrics> memo_;
};

} // namespace hl
