// The window loop's pause in a page: until the browser's frame callback at which the next frame
// is due. Frames follow the display's callbacks rather than the loop's own deadline, which drifts
// against them: the callback nearest to 1/30 s after the last frame (every other one at 60 Hz,
// every fourth at 120 Hz). A hidden tab gets no frame callbacks, so there a timer
// stands in (the suspended game still hears the lifecycle's events).
#include "platform/core/backend.h"

#include <emscripten.h>

EM_ASYNC_JS(void, hl_wait_frame, (double ms), {
    // How long the frame just done took, from its callback to here (the measurements read it).
    if (Module.hlFrameWork && Module.hlLastFrame)
        Module.hlFrameWork.push(performance.now() - Module.hlLastFrame);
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
        let prev = 0;
        const tick = function(at) {
            // The display's own interval between callbacks, whatever its rate.
            if (prev) Module.hlTickGap = at - prev;
            prev = at;
            const gap = Module.hlTickGap || 1000 / 60;
            if (at - last + gap / 2 >= 1000 / 30 || document.hidden)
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
