// The page's lifecycle and start-up calls over SDL (platform/web/page.h).
#include "platform/web/page.h"

#include "platform/sdl/fonts.h"
#include "platform/sdl/sdl_drawing.h"

#include <SDL.h>
#include <emscripten.h>

// Called back by the page's lifecycle: a hidden tab is an app gone to the background.
extern "C" EMSCRIPTEN_KEEPALIVE void hl_page_visible(int visible) {
    SDL_Event e{};
    e.type = visible ? SDL_APP_DIDENTERFOREGROUND : SDL_APP_WILLENTERBACKGROUND;
    SDL_PushEvent(&e);
}

namespace hl {

void pageAssetRoot(const std::string& root) {
    fontsOf(sdlDrawing()).setAssetRoot(root);
}

} // namespace hl
