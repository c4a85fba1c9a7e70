// Draws the display tree with an SDL renderer: a window's, or an offscreen software one.
#pragma once

#include "platform/core/display.h"
#include "platform/core/drawing.h"

#include <SDL_rect.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;

namespace hl {

class Engine;
class Fonts;
class TextureCache;

class Renderer : public Canvas {
  public:
    // Offscreen: a software renderer on a surface of w x h pixels (headless, screenshots). Texts
    // are drawn with `fonts` (null: those of the SDL drawing object).
    static std::unique_ptr<Renderer> offscreen(int w, int h, Fonts* fonts = nullptr);
    // On a window's renderer (not owned; the textures made on it go with this canvas).
    static std::unique_ptr<Renderer> onWindow(SDL_Renderer* r, Fonts* fonts = nullptr);
    // The same as the engine's canvas, with the fonts of the engine's drawing object.
    static void attach(Engine& eng, SDL_Renderer* r);
    // The engine's canvas as a renderer, and its SDL renderer (null when it has none).
    static Renderer* of(const Engine& eng);
    static SDL_Renderer* sdlOf(const Engine& eng);
    ~Renderer() override;

    SDL_Renderer* sdl() const { return r_; }
    // Draws the stage stretched from content points (cw x ch) to the output's pixel size.
    void draw(Group& stage, float contentW, float contentH) override;
    // The last drawn frame as a PNG file.
    bool savePNG(const std::string& file) override;
    // The output keeps its pixels from one draw to the next (a window's back buffer that is copied
    // out, never swapped): each draw then paints only the parts that changed since the last one.
    // Off by default, when every draw paints the whole output.
    void setPreserved(bool on);
    // Forgets what the output shows (it was exposed or lost), so the next draw paints all of it.
    void invalidate() override;
    // Draws the content into this part of the output (pixels) and paints the rest, the bars, in
    // `bars`; an empty rectangle (the default) is the whole output.
    void setViewport(const SDL_Rect& view, SDL_Color bars);
    // Calls `finish` (which must hand what was issued to the GL and wait for it) after every `changes`
    // changes of texture, blend mode or clip within a draw; 0 never. Mesa's software GL keeps some
    // 64 KB for each such change until its next scene, so a busy frame is handed over in parts.
    void setStateBudget(size_t changes, std::function<void()> finish);
    // On OpenGL, textures drawn only pixel for pixel in a frame are sampled nearest, which reads the
    // same texels as their filter would at a fraction of the cost (on by default); off, every texture
    // keeps the filter it was made with.
    void setExactSampling(bool on);
    // A picture partly under opaque ones drawn after it is drawn in pieces around them where that
    // saves many pixels (on by default; on SDL's software renderer only unscaled copies); off, it is
    // drawn whole or trimmed to one rectangle. The pixels are the same either way.
    void setPieces(bool on);
    // The rectangles the last draw painted, in output pixels.
    const std::vector<SDL_Rect>& damage() const;
    // Texture switches in the last draw (for the benchmarks), and changes of texture, blend mode or
    // clip.
    size_t lastSwitches() const override { return switches_; }
    void outputSize(int& w, int& h) const override;
    size_t lastStateChanges() const { return changes_; }
    void present();
    // The pictures' textures on this renderer, and the fonts its texts are drawn with.
    TextureCache& textures();
    Fonts& fonts();

    // Pixels per content point of the last draw (x, y).
    float pixelsPerPointX() const { return ppx_; }
    float pixelsPerPointY() const { return ppy_; }

    struct State; // scratch buffers and per-draw state (renderer.cpp)

  private:
    Renderer(SDL_Renderer* r, Fonts* fonts);
    SDL_Renderer* r_ = nullptr;
    SDL_Surface* surface_ = nullptr; // offscreen target, owned
    bool owned_ = false;
    size_t switches_ = 0, changes_ = 0;
    size_t budget_ = 0;
    std::function<void()> finish_;
    float ppx_ = 1, ppy_ = 1;
    SDL_Rect view_{0, 0, 0, 0};
    SDL_Color bars_{0, 0, 0, 255};
    std::unique_ptr<State> st_;
};

} // namespace hl
