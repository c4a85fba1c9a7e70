/*
 * Ties each engine scene name to a function that builds the scene, and gives the engine these
 * functions rather than finished scenes.
 */
#include "app/scene_list.h"

#include "day/day_scene.h"
#include "front/scenes.h"
#include "manage/scenes.h"

namespace hl {

void registerGameScenes(Engine& eng, Game& g) {
    using Factory = std::unique_ptr<Scene> (*)(Game&);
    const std::pair<const char*, Factory> scenes[] = {
        {"game", [](Game& game) -> std::unique_ptr<Scene> { return std::make_unique<DayScene>(game); }},
        {"lift", makeWorkshopScene},
        {"tower", makePlannerScene},
        {"upgrade", makeShopScene},
        {"minigame", makeMinigameScene},
        {"title", makeTitleScene},
        {"intro", makeIntroScene},
        {"cast", makeCastScene},
        {"demo", makeDemoScene},
    };
    // The table is local, so make is copied into the lambda; g is held by reference and must
    // outlive the engine's use of it.
    for (const auto& [name, make] : scenes)
        eng.registerScene(name, [&g, make = make] { return make(g); });
}

} // namespace hl
