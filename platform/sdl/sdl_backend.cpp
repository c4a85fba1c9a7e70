/*
 * Fills a backend record with SDL's input and window parts, as callbacks that build controllers or
 * windows only when called, and wraps SDL's per-user folder and browser calls.
 */
#include "platform/sdl/sdl_backend.h"

#include "platform/sdl/controller.h"
#include "platform/sdl/keyboard.h"
#include "platform/sdl/window.h"

#include <SDL.h>

#include <filesystem>

namespace hl {

std::string sdlDocumentsFolder() {
    char* p = SDL_GetPrefPath("Hoistling", "hoistling");
    if (!p) return (std::filesystem::temp_directory_path() / "hoistling").string();
    // SDL allocated this path, so it is copied before SDL_free releases it.
    std::string s = p;
    SDL_free(p);
    if (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

bool sdlOpenAddress(const std::string& url, std::string* why) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    // `why` may be null; the reason is read at once, before another SDL call can replace it.
    if (why) *why = SDL_GetError();
    return false;
}

void sdlInputAndWindow(Backend& r) {
    r.keyName = keys::canonicalKeyName;
    r.keyAction = keys::actionNamed;
    r.makeControllers = [] { return std::make_unique<pad::Controllers>(); };
    r.runWindow = [](DriverHost& host, const WindowConfig& cfg, const WindowHooks& hooks) {
        return runWindowLoop(host, cfg, hooks);
    };
    r.makeScriptWindow = [] { return std::make_unique<ScriptWindow>(); };
}

} // namespace hl
