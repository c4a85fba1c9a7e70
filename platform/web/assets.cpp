// The part of the game's pictures the page fetches after the first frame (page.js, "later data"):
// until they arrive their files hold only the PNG header, so sizes are known; decoding one before
// it has arrived waits for it, the browser running on meanwhile (ASYNCIFY), and starts the fetch
// when it has not started yet.
#include "platform/core/backend.h"

#include <emscripten.h>

// Cheap while nothing is on its way: the name is only read when the page still waits for files.
EM_JS(int, hl_asset_pending, (const char* file), {
    return Module.hlLaterPending && Module.hlLaterPending.size &&
                   Module.hlLaterPending.has(UTF8ToString(file))
               ? 1
               : 0;
});

EM_ASYNC_JS(void, hl_asset_wait, (), { await Module.hlLoadLater(); });

namespace hl {

void awaitAsset(const std::string& file) {
    if (hl_asset_pending(file.c_str())) hl_asset_wait();
}

} // namespace hl
