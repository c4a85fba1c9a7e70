// The game's icon: the generated art/app_icon.png (Benno in a lit lift car), or, for an asset root
// without it, a lift car with a rider in it on a sky-blue tile put together from the other art. Used
// for the window and, written at the usual sizes, for the desktop's icon theme.
#pragma once

#include <string>

struct SDL_Surface;

namespace hl {

// The icon at the largest size the art has (the caller frees it), or null when the art is missing.
SDL_Surface* loadAppIcon(const std::string& assetRoot);

// A size x size RGBA surface (the caller frees it), or null when the art is missing.
SDL_Surface* makeAppIcon(const std::string& assetRoot, int size);

// Writes DIR/<n>x<n>/apps/hoistling.png for the icon theme's sizes; false if any failed.
bool writeIconTheme(const std::string& assetRoot, const std::string& dir);

// The sizes written by writeIconTheme.
inline constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

} // namespace hl
