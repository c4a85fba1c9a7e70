// The drawing backend over SDL: SDL_image pictures, SDL_ttf text, SDL renderers as canvases
// (a window's, or a software one on a surface offscreen).
#pragma once

#include "platform/core/drawing.h"

namespace hl {

Drawing& sdlDrawing();

} // namespace hl
