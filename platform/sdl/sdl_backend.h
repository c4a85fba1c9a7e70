// The desktop backend's record (SDL's per-user folder and browser, POSIX files, libcurl on a
// worker thread), and the SDL calls the page's backend shares with it.
#pragma once

#include "platform/core/backend.h"

#include <string>

namespace hl {

// The desktop window's backend.
const Backend& sdlBackend();

// SDL's per-user folder for the game, without its closing slash (the temporary folder's
// "hoistling" when SDL has none).
std::string sdlDocumentsFolder();
// Opens an address with the system's browser; false with SDL's reason.
bool sdlOpenAddress(const std::string& url, std::string* why);
// SDL_mixer's channels and music (the backend record's sound device).
std::unique_ptr<SoundDevice> makeMixerSound(const AudioOptions& opts, LogFn log);
// The parts the desktop and the page share: SDL's key table, its game controllers, its window.
void sdlInputAndWindow(Backend& r);

} // namespace hl
