// The drawing backend over SDL: SDL_image pictures, SDL_ttf text, SDL renderers as canvases
// (a window's, or a software one on a surface offscreen).
#pragma once

#include "platform/core/drawing.h"

namespace hl {

class Fonts;

// The SDL drawing object of this process (what the SDL backends give their engines).
Drawing& sdlDrawing();
// The fonts a drawing object draws texts with: its own for an SDL one, else sdlDrawing()'s.
Fonts& fontsOf(Drawing& d);

} // namespace hl
