// The window loop's pause in a page: until the browser's frame callback at which the next frame
// is due. Frames follow the display's callbacks rather than the loop's own deadline, which drifts
// against them: on a 60 Hz display every other callback (a callback counts once 3/4 of a frame
// has passed since the last one taken). A hidden tab gets no frame callbacks, so there a timer
// stands in (the suspended game still hears the lifecycle's events).
#include "platform/backend.h"

#include <emscripten.h>

EM_ASYNC_JS(void, hl_wait_frame, (double ms), {
    await new Promise(function(done) {
        const wake = function(at) {
            Module.hlLastFrame = at;
            // The measurements (tests/web/measure.mjs) read when each frame began.
            if (Module.hlFrameStarts) Module.hlFrameStarts.push(at);
            done();
        };
        if (document.hidden) {
            setTimeout(
                function() { wake(performance.now()); }, Math.max(0, ms));
            return;
        }
        const last = Module.hlLastFrame || 0;
        const tick = function(at) {
            if (at - last >= 25 || document.hidden)
                wake(at);
            else
                requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
    });
});

namespace hl {

void waitForFrame(double ms) {
    hl_wait_frame(ms);
}

} // namespace hl
