// The desktop backend's choices where the page's differs (platform/web).
#include "platform/core/backend.h"
#include "platform/core/services.h"
#include "platform/sdl/icon.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_drawing.h"
#include "platform/sdl/window_warmup.h"

#include <SDL.h>

namespace hl {

// Builds the one Backend table for the desktop window: entries for files, network, sound, icons
// and drawing are set here, and sdlInputAndWindow is handed the same table before the warm-up
// entry is set.
FileOps backendFileOps() {
    return FileOps::posix();
}

void waitForFrame(double ms) {
    // Fractions are dropped, so 16.7 waits 16 ms and anything under 1 returns at once.
    if (ms >= 1) SDL_Delay(static_cast<Uint32>(ms));
}

const Backend& sdlBackend() {
    // Built on the first call; later calls return the same object.
    static const Backend b = [] {
        Backend r;
        r.name = "window";
        r.headless = false;
        r.documentsFolder = sdlDocumentsFolder;
        r.fileOps = backendFileOps;
        r.openAddress = sdlOpenAddress;
        r.makeNetwork = makeNetwork;
        r.makeSoundDevice = makeMixerSound;
        r.writeIconTheme = writeIconTheme;
        r.drawing = [] { return &sdlDrawing(); };
        sdlInputAndWindow(r);
        r.warmUpWindow = warmUpWindowSystem;
        return r;
    }();
    return b;
}

void awaitAsset(const std::string&) {}

} // namespace hl
