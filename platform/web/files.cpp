// The browser keeps the documents folder in IndexedDB (IDBFS, mounted by the page before the game
// starts). The game's files live in memory; each durable write or delete asks the page to copy the
// folder back to IndexedDB once control returns to the browser (page.js coalesces the requests).
#include "platform/core/services.h"

#include <emscripten.h>

#include <unistd.h>

namespace hl {

FileOps backendFileOps() {
    FileOps o = FileOps::posix();
    o.rename = [](const char* a, const char* b) {
        const int r = ::rename(a, b);
        if (r == 0)
            EM_ASM({
                if (Module.hlFlushSoon) Module.hlFlushSoon();
            });
        return r;
    };
    o.unlink = [](const char* p) {
        const int r = ::unlink(p);
        if (r == 0)
            EM_ASM({
                if (Module.hlFlushSoon) Module.hlFlushSoon();
            });
        return r;
    };
    return o;
}

} // namespace hl
