// Compiled as app/ is, with its include root and what its libraries hand on: the engine's core
// builds; a backend's header or SDL's own must not (the game reaches the platform only through
// platform/core).
#if defined(WRONG_WAY_BACKEND)
#include "platform/sdl/window.h"
#elif defined(WRONG_WAY_SDL)
#include <SDL.h>
#else
#include "platform/core/backend.h"
#endif

int appLayerProbe() {
    return 0;
}
