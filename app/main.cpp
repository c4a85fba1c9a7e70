// hoistling: the game in a window, or a scenario on the headless backend.
#include "app/app.h"
#include "app/options.h"
#include "platform/core/backend.h"
#include "platform/core/driver.h"
#include "platform/core/startup_trace.h"

#include <filesystem>
#include <system_error>

namespace {

// The asset root defaults to assets/ beside the executable (the build tree), or, for an installed
// game, share/hoistling/assets beside its bin folder.
std::string defaultAssets(const char* argv0) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) exe = std::filesystem::absolute(argv0, ec);
    const std::filesystem::path beside = exe.parent_path() / "assets";
    const std::filesystem::path installed =
        exe.parent_path().parent_path() / "share" / "hoistling" / "assets";
    if (!std::filesystem::is_directory(beside, ec) && std::filesystem::is_directory(installed, ec))
        return installed.string();
    return beside.string();
}

} // namespace

int main(int argc, char** argv) {
    hl::startupMark("main");
    int exitCode = 0;
    auto opts = hl::parseOptions(argc, argv, &exitCode);
    if (!opts) return exitCode;
    if (opts->assets.empty()) opts->assets = defaultAssets(argc > 0 ? argv[0] : "hoistling");
    if (!opts->writeIcons.empty()) {
        const hl::Backend& desktop = hl::platformBackend(false);
        return desktop.writeIconTheme && desktop.writeIconTheme(opts->assets, opts->writeIcons) ? 0 : 1;
    }

    hl::App app(*opts);
    if (!opts->script.empty()) {
        if (opts->headless) return hl::runScript(app, opts->script);
        // The same commands in a real window in real time.
        if (!app.openScriptWindow()) {
            app.engine().log("Couldn't open a window for the script; --headless runs it without one");
            return 1;
        }
        int code = hl::runScript(app, opts->script);
        // Closing the window ends the script as a quit would.
        if (app.ended()) app.quit();
        return code;
    }
    if (opts->headless) {
        // Without a script: start up once, then leave (a smoke run).
        app.start();
        app.wait(hl::Engine::kFrameMs);
        app.quit();
        return 0;
    }
    return app.runWindow();
}
