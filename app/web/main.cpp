// hoistling in a page, the page's entry (platform/web/web.cmake builds it): the game on the page's
// canvas, or a scenario on the virtual clock (the page's ?script= parameter), whose dumps, shots
// and exit status the page sends back to the loopback server that served it (with ?window, drawn in
// the canvas as a window would). The page (page.js) turns its parameters into the arguments.
// ?busy-day plays the benchmarks' busy day in real time (tests/web/measure.mjs measures it).
#include "app/app.h"
#include "app/options.h"
#include "bench/busy_day.h"
#include "platform/core/driver.h"
#include "platform/web/page.h"

#include <emscripten.h>

#include <cstring>

namespace {
hl::App* theApp = nullptr;
}

// Frames the engine has run so far (the page's tests and its load measurement read it).
extern "C" EMSCRIPTEN_KEEPALIVE double hl_frames() {
    return theApp ? static_cast<double>(theApp->engine().frameCount()) : 0;
}

int main(int argc, char** argv) {
    // The page's own argument, not the game's: taken out before the game's options are read.
    bool busyDay = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--busy-day") == 0) {
            busyDay = true;
            for (int j = i; j < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            break;
        }
    int exitCode = 0;
    auto opts = hl::parseOptions(argc, argv, &exitCode);
    if (!opts) return exitCode;
    if (opts->assets.empty()) opts->assets = "/assets";
    // Fonts are looked up before the first frame is drawn; the page has no system fonts to fall
    // back on, so the asset root must be known from the start.
    hl::pageAssetRoot(opts->assets);

    hl::App app(*opts);
    theApp = &app;
    if (!opts->script.empty()) {
        // Without --headless (the page's ?window), the scenario draws into the page's canvas, and its
        // shots read the canvas back.
        if (!opts->headless && !app.openScriptWindow()) {
            app.engine().log("Couldn't open the canvas for the script");
            EM_ASM({ Module.hlScriptDone($0); }, 1);
            return 1;
        }
        const int code = hl::runScript(app, opts->script);
        app.quit();
        theApp = nullptr;
        EM_ASM({ Module.hlScriptDone($0); }, code);
        return code;
    }
    double loopStart = -1;
    if (busyDay) {
        hl::bench::prepareBusyDay(app);
        hl::bench::playBusyDay(app, loopStart, [] { return emscripten_get_now(); });
        loopStart = emscripten_get_now();
    }
    const int code = app.runWindow();
    theApp = nullptr;
    return code;
}
