// The desktop and headless backends' choices where the web backend differs (platform/web).
#include "platform/core/backend.h"
#include "platform/core/services.h"

#include <SDL.h>

namespace hl {

FileOps backendFileOps() {
    return FileOps::posix();
}

void waitForFrame(double ms) {
    if (ms >= 1) SDL_Delay(static_cast<Uint32>(ms));
}

void awaitAsset(const std::string&) {}

} // namespace hl
