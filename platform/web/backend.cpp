// The page's backend record: IndexedDB-backed files that flush after each durable write, the
// page's fetch for HTTP, SDL's folder and browser calls. A script run on the page's virtual clock
// opens nothing for real.
#include "platform/core/backend.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_drawing.h"

namespace hl {

const Backend& platformBackend(bool headless) {
    static const Backend page = [] {
        Backend r;
        r.name = "page";
        r.headless = false;
        r.documentsFolder = sdlDocumentsFolder;
        r.fileOps = backendFileOps;
        r.openAddress = sdlOpenAddress;
        r.makeNetwork = makeNetwork;
        r.makeSoundDevice = makeMixerSound;
        r.drawing = [] { return &sdlDrawing(); };
        sdlInputAndWindow(r);
        return r;
    }();
    static const Backend script = [] {
        Backend r = page;
        r.name = "page script";
        r.headless = true;
        r.openAddress = nullptr;
        return r;
    }();
    return headless ? script : page;
}

} // namespace hl
