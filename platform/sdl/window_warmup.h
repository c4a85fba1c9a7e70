// The window system's slow first steps, taken ahead on a worker thread while the game sets itself
// up: with OpenGL under X11, loading the GL driver and everything it links (where the GL is drawn by
// the CPU, tens of milliseconds of library loading that would otherwise sit between the window and
// its first frame).
#pragma once

#include <string>

namespace hl {

// Starts it once, for a window with that render driver ("" as the window picks it); nothing where
// it would not help (no X display, another video or render driver) or when
// HOISTLING_WINDOW_WARMUP=0.
void warmUpWindowSystem(const std::string& renderer);
// Waits until it is done (the window calls this before making its renderer).
void awaitWindowWarmUp();
// Mesa's CPU-drawn GL fans each flush out to a thread per core; the game's frames repaint only what
// changed, so beyond two threads the hand-offs cost more than they save. A value the user set is
// kept. Set before any thread could read the environment.
void limitRasteriserThreads();

} // namespace hl
