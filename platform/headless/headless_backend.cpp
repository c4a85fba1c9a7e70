#include "platform/headless/headless_backend.h"

#include "platform/sdl/sdl_backend.h"

namespace hl {

const Backend& headlessBackend() {
    static const Backend b = [] {
        Backend r = sdlBackend();
        r.name = "headless";
        r.headless = true;
        r.openAddress = nullptr;
        return r;
    }();
    return b;
}

// The desktop build carries both: the same game runs in a window or with --headless.
const Backend& platformBackend(bool headless) {
    return headless ? headlessBackend() : sdlBackend();
}

} // namespace hl
