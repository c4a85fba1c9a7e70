// The between-days scenes, made by the app's scene list under the engine's scene names: "lift"
// (the workshop), "tower" (the planner), "upgrade" (the shop) and "minigame".
#pragma once

#include "game/game.h"

#include <memory>

namespace hl {

std::unique_ptr<Scene> makeWorkshopScene(Game& g);
std::unique_ptr<Scene> makePlannerScene(Game& g);
std::unique_ptr<Scene> makeShopScene(Game& g);
std::unique_ptr<Scene> makeMinigameScene(Game& g);

} // namespace hl
