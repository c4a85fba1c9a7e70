// The scenes around the days, made by the app's scene list under the engine's scene names:
// "title", "intro" and "cast" (the credits).
#pragma once

#include "game/game.h"

#include <memory>

namespace hl {

std::unique_ptr<Scene> makeTitleScene(Game& g);
std::unique_ptr<Scene> makeIntroScene(Game& g);
std::unique_ptr<Scene> makeCastScene(Game& g);

} // namespace hl
