// The window loop's pause in a page: until the browser's frame callback at which the next frame
// is due. A hidden tab gets no frame callbacks, so there a timer stands in (the suspended game
// still hears the lifecycle's events).
#include "platform/backend.h"

#include <emscripten.h>

EM_ASYNC_JS(void, hl_wait_frame, (double ms), {
    await new Promise(function(wake) {
        const until = performance.now() + ms;
        if (document.hidden) {
            setTimeout(wake, Math.max(0, ms));
            return;
        }
        // A callback within 4 ms of the deadline is taken: the display's frames rarely land on it.
        const tick = function() {
            if (performance.now() + 4 >= until || document.hidden) wake();
            else requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
    });
});

namespace hl {

void waitForFrame(double ms) { hl_wait_frame(ms); }

} // namespace hl
