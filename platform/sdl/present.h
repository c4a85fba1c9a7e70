// Showing a frame in the window. Where OpenGL is drawn by the CPU (Mesa's software rasteriser
// under X11) and the GL can copy part of the back buffer to the window, the back buffer is never
// swapped: it keeps its pixels, each frame repaints only what changed, and only those rectangles
// are copied out. SDL's software renderer draws into the window's own surface, which keeps its
// pixels too: the same there. Anywhere else a frame is drawn whole and presented as usual.
#pragma once

#include <SDL.h>

#include <vector>

namespace hl {

class Engine;

// Where the content goes in a window's output of outW x outH pixels. While the output's shape
// (width over height) is within 15 % of the display's, all of it: the content is stretched, as it
// is across phones of near shapes. Beyond that, the largest rectangle of the display's shape,
// centred, with bars beside it or above and below it, so nothing is drawn out of shape.
SDL_Rect contentViewport(int outW, int outH, int displayW, int displayH);
// The bars' colour: the dark warm outline every scene's art is drawn with.
constexpr SDL_Color kBarColor{0x2b, 0x22, 0x33, 0xff};

class WindowPresenter {
  public:
    // ---- the engine's frames: the one way play and script runs put a frame on screen ----
    // Takes the window's renderer for eng's frames (partial ones where they pay).
    void start(SDL_Window* win, SDL_Renderer* ren, Engine& eng);
    // Places eng's content in the window's output (contentViewport) for the next draw.
    void prepare(Engine& eng);
    // Draws eng's current frame and shows it; now and then all of it, in case the window system
    // lost what it showed.
    void frame(Engine& eng);
    // Shows what a frame drawn elsewhere (a screenshot's) painted.
    void shown(Engine& eng);
    // A window event: it is drawn afresh, and whole for a while when its size may change.
    void windowEvent(const SDL_WindowEvent& ev, Engine& eng);
    // Reads what the window shows from the window system, into an ARGB8888 surface of the
    // renderer's output size; null where it cannot be asked (no X11) or refuses.
    SDL_Surface* readWindow(SDL_Window* win);

    // ---- the parts ----
    // Looks at the window's renderer; true when partial frames can be shown there.
    // HOISTLING_WHOLE_FRAMES=1 in the environment turns them off (for comparing).
    bool attach(SDL_Window* win, SDL_Renderer* ren);
    void detach();
    bool partial() const { return copy_ != nullptr || surfaceWin_ != nullptr || canvas_; }
    // Shows the frame just drawn: the rectangles it painted (output pixels), or all of it.
    void present(const std::vector<SDL_Rect>& painted);
    // Copies the whole back buffer out (the window system may have lost what it showed).
    void refresh();
    // The window is changing size or was shown again: the next few frames are swapped whole
    // while the window system and the GL settle on its size.
    void hold(int frames);
    // True once after a frame was swapped rather than copied: the back buffer's pixels are no
    // longer known, so the next frame must be drawn whole.
    bool swapped();
    // Hands what the renderer has issued to the GL and waits until it is drawn (see
    // Renderer::setStateBudget).
    void finish();

  private:
    using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int w, int h);
    SDL_Renderer* ren_ = nullptr;
    void* display_ = nullptr;
    unsigned long window_ = 0;
    CopySubBuffer copy_ = nullptr;
    SDL_Window* surfaceWin_ = nullptr; // SDL's software renderer: its window surface keeps its pixels
    void (*glFinish_)() = nullptr;
    bool canvas_ = false; // a page's WebGL canvas that keeps its pixels between frames
    int held_ = 0;
    bool swapped_ = false;
    int sinceRefresh_ = 0;
    // The output size last checked against the X window's own, and whether the two agreed.
    int checkedW_ = -1, checkedH_ = -1;
    bool sizesAgree_ = true;
    bool windowMatchesOutput(int w, int h);
    static constexpr int kRefreshFrames = 60;
    static constexpr int kSettleFrames = 15; // half a second of whole frames after a size change
};

} // namespace hl
