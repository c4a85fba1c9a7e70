// The few calls whose working differs between the backends the game can be linked with: the
// desktop and headless one (backend_native.cpp) and the browser's (platform/web).
#pragma once

#include <string>

namespace hl {

// The window loop's pause until its next frame is due, ms from now (0 or less: due already). The
// desktop sleeps; a page hands control back to the browser until its next frame callback (always,
// since nothing shows and no event arrives until it does).
void waitForFrame(double ms);

// Called with a picture's file path before its pixels are decoded. A page fetches part of the
// game's pictures after the first frame (until then their files hold only the header, with the
// size); one not here yet is waited for, the browser running on meanwhile. Elsewhere every asset is
// there from the start, and this returns at once.
void awaitAsset(const std::string& file);

} // namespace hl
