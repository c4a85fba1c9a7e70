// The game's icon, put together from its own art: a lift car with a rider in it on a sky-blue
// tile. Used for the window and, written at the usual sizes, for the desktop's icon theme.
#pragma once

#include <string>

struct SDL_Surface;

namespace hl {

// A size x size RGBA surface (the caller frees it), or null when the art is missing.
SDL_Surface* makeAppIcon(const std::string& assetRoot, int size);

// Writes DIR/<n>x<n>/apps/hoistling.png for the icon theme's sizes; false if any failed.
bool writeIconTheme(const std::string& assetRoot, const std::string& dir);

// The sizes written by writeIconTheme.
inline constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

} // namespace hl
