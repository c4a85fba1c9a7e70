// The few calls whose working differs between the backends the game can be linked with: the
// desktop and headless one (backend_native.cpp) and the browser's (platform/web).
#pragma once

namespace hl {

// The window loop's pause until its next frame is due, ms from now (0 or less: due already). The
// desktop sleeps; a page hands control back to the browser until its next frame callback (always,
// since nothing shows and no event arrives until it does).
void waitForFrame(double ms);

} // namespace hl
