// The drawing seam: what the engine asks of the backend that turns the display tree into pixels.
// The engine never sees a pixel: a picture (Texture) is the backend's own type, known here only by
// name, and a frame goes to a Canvas (a window's renderer or an offscreen surface).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace hl {

class Group;
struct Texture; // the drawing backend's picture: its size, pixels and GPU copy

// Measures of a text as it would be drawn (points), for layout and hit tests.
struct TextMetrics {
    float w = 0, h = 0;
};

// Where frames go.
class Canvas {
  public:
    virtual ~Canvas() = default;
    // Draws the stage stretched from content points (contentW x contentH) to the output's pixels.
    virtual void draw(Group& stage, float contentW, float contentH) = 0;
    // Forgets what the output shows, so the next draw paints all of it.
    virtual void invalidate() = 0;
    // The last drawn frame as a PNG file.
    virtual bool savePNG(const std::string& file) = 0;
    // The output's size in pixels (0 x 0 when unknown).
    virtual void outputSize(int& w, int& h) const = 0;
    // Texture switches in the last draw.
    virtual size_t lastSwitches() const = 0;
};

class Drawing {
  public:
    virtual ~Drawing() = default;

    // -- pictures --
    // A picture of `file`, known to the game as `path`. With w and h already known (from an earlier
    // load) only they are taken; else the PNG header gives them, and anything that is no PNG is
    // decoded now so errors show at once. *fromHeader says the size came from the header alone
    // (worth remembering). Null with the reason in why.
    virtual std::shared_ptr<Texture> load(const std::string& path, const std::string& file, int& w, int& h,
                                          bool* fromHeader, std::string& why) = 0;
    // A picture decoded from a PNG's bytes in memory (a download whose header was checked); null
    // with the reason.
    virtual std::shared_ptr<Texture> decodePng(const std::string& bytes, std::string& why) = 0;
    virtual int width(const Texture& t) const = 0;
    virtual int height(const Texture& t) const = 0;
    // The art path it was loaded from ("" for one made in memory).
    virtual const std::string& path(const Texture& t) const = 0;
    // Starts decoding it ahead of its first draw (a window's worker thread).
    virtual void prefetch(Texture& t) = 0;
    // Lets go of its decoded pixels and GPU copy unless drawn in the last idleFrames frames.
    virtual void releaseIdle(Texture& t, unsigned idleFrames) = 0;

    // -- text --
    virtual TextMetrics measureText(const std::string& text, const std::string& font, float size,
                                    float wrapWidth) = 0;

    // -- output --
    // An offscreen canvas of w x h pixels (headless frames and screenshots); null when none can be made.
    virtual std::unique_ptr<Canvas> offscreen(int w, int h) = 0;
};

} // namespace hl
