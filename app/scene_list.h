// Every scene of the game by the engine's scene name, handed to the engine at start-up. The list
// is written out here (not gathered from the scenes' own files), so the libraries link as usual.
#pragma once

#include "game/game.h"

#include <memory>

namespace hl {

// The engine's small demonstration scene ("demo").
std::unique_ptr<Scene> makeDemoScene(Game& g);

// Registers every scene with the engine; each is made with g when the engine changes to it.
void registerGameScenes(Engine& eng, Game& g);

} // namespace hl
