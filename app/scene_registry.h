// Scenes register themselves by name from their own file:
//
//     static SceneRegistrar reg("game", [](Game& g) { return std::make_unique<DayScene>(g); });
//
// The app hands every registered scene to the engine's scene table at start-up.
#pragma once

#include "app/game.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace hl {

using GameSceneFactory = std::function<std::unique_ptr<Scene>(Game&)>;

inline std::map<std::string, GameSceneFactory>& sceneRegistry() {
    static std::map<std::string, GameSceneFactory> table;
    return table;
}

struct SceneRegistrar {
    SceneRegistrar(const std::string& name, GameSceneFactory f) { sceneRegistry()[name] = std::move(f); }
};

} // namespace hl
