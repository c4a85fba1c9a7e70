#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <filesystem>

namespace hl {

std::string sdlDocumentsFolder() {
    char* p = SDL_GetPrefPath("Hoistling", "hoistling");
    if (!p) return (std::filesystem::temp_directory_path() / "hoistling").string();
    std::string s = p;
    SDL_free(p);
    if (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

bool sdlOpenAddress(const std::string& url, std::string* why) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    if (why) *why = SDL_GetError();
    return false;
}

} // namespace hl
