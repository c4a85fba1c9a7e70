// Showing a frame in the window. Where OpenGL is drawn by the CPU (Mesa's software rasteriser
// under X11) and the GL can copy part of the back buffer to the window, the back buffer is never
// swapped: it keeps its pixels, each frame repaints only what changed, and only those rectangles
// are copied out. SDL's software renderer does the same with the window's surface. Anywhere else a
// frame is drawn whole and presented as usual.
#pragma once

#include <SDL.h>

#include <vector>

namespace hl {

class WindowPresenter {
  public:
    // Looks at the window's renderer; true when partial frames can be shown there.
    // HOISTLING_WHOLE_FRAMES=1 in the environment turns them off (for comparing).
    bool attach(SDL_Window* win, SDL_Renderer* ren);
    void detach();
    bool partial() const { return copy_ != nullptr || win_ != nullptr; }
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
    SDL_Window* win_ = nullptr; // the software renderer's window, whose surface is updated in parts
    std::vector<SDL_Rect> rects_;
    void* display_ = nullptr;
    unsigned long window_ = 0;
    CopySubBuffer copy_ = nullptr;
    void (*glFinish_)() = nullptr;
    int held_ = 0;
    bool swapped_ = false;
};

} // namespace hl
