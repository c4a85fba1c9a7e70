// Sprites drawn by the engine's renderer against the same copies made with raw SDL calls, on the
// software renderer at 640 x 1136: what the display tree costs over the bare drawing.
//
// Usage: bench_sprites [--quick]
#include "platform/core/engine.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/texture.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace hl;

namespace {

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// A stand-in sheet (4 x 4 frames of 60 x 70 pixels) when the generated art is missing.
std::shared_ptr<ImageSheet> madeSheet(int k) {
    auto tex = std::make_shared<Texture>();
    tex->w = 240;
    tex->h = 280;
    tex->surface = SDL_CreateRGBSurfaceWithFormat(0, 240, 280, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(tex->surface, nullptr, 0);
    for (int f = 0; f < 16; ++f) {
        SDL_Rect body{(f % 4) * 60 + 15, (f / 4) * 70 + 10, 30, 55};
        SDL_FillRect(tex->surface, &body, 0xFF000000u | Uint32(0x402010 * (k + 1) + f * 0x000811));
    }
    auto sh = std::make_shared<ImageSheet>();
    sh->texture = tex;
    sh->frameW = 60;
    sh->frameH = 70;
    sh->numFrames = 16;
    sh->columns = 4;
    sh->pointScale = 0.5f;
    return sh;
}

struct Placed {
    float x, y;
    int sheet, frame;
};

} // namespace

int main(int argc, char** argv) {
    bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const std::vector<int> counts = quick ? std::vector<int>{20} : std::vector<int>{100, 300, 1000};
    const int frames = quick ? 3 : 60;

    Engine eng(EngineConfig{640, 1136, HOISTLING_ASSET_ROOT, true});
    // Rider sheets at the display's resolution, as the day scene has them.
    std::vector<std::shared_ptr<ImageSheet>> sheets;
    bool fromArt = true;
    for (int k = 21; k < 29; ++k) {
        auto sh = eng.newImageSheet("art/man" + std::to_string(k) + "_anim.png", 30, 35, 16);
        if (!sh || !sh->texture) {
            fromArt = false;
            break;
        }
        sheets.push_back(sh);
    }
    if (!fromArt) {
        sheets.clear();
        for (int k = 0; k < 8; ++k)
            sheets.push_back(madeSheet(k));
    }

    auto renderer = Renderer::offscreen(640, 1136);
    if (!renderer) return 1;
    SDL_Renderer* sdl = renderer->sdl();

    std::printf("sprites drawn from %s, %d frames each, software renderer 640x1136\n",
                fromArt ? "the rider sheets" : "stand-in sheets", frames);
    std::printf("%8s %14s %14s %8s %10s\n", "sprites", "engine ms", "raw SDL ms", "ratio", "switches");
    std::mt19937 rng(7);
    for (int n : counts) {
        std::vector<Placed> placed;
        std::uniform_real_distribution<float> px(15, 305), py(20, 548);
        for (int i = 0; i < n; ++i)
            placed.push_back({px(rng), py(rng), int(rng() % sheets.size()), int(rng() % 16)});

        // The engine's tree: one sprite per placement, in a group, under a stage-like root.
        auto root = std::make_unique<Group>(eng);
        Group* layer = eng.newGroup(*root);
        for (const auto& p : placed) {
            Sequence s;
            s.name = "all";
            s.start = 1;
            s.count = 16;
            Sprite* sp = eng.newSprite(*layer, sheets[p.sheet], {s});
            sp->setFrame(p.frame + 1);
            sp->x = p.x;
            sp->y = p.y;
        }

        // Raw SDL: the same textures, source frames and pixel destinations.
        std::vector<SDL_Texture*> texs;
        for (auto& sh : sheets)
            texs.push_back(sh->texture->forRenderer(renderer->textures()));
        auto rawFrame = [&] {
            SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
            SDL_RenderClear(sdl);
            for (const auto& p : placed) {
                const ImageSheet& sh = *sheets[p.sheet];
                SDL_Rect src{(p.frame % sh.columns) * sh.frameW, (p.frame / sh.columns) * sh.frameH,
                             sh.frameW, sh.frameH};
                const float w = sh.frameW * sh.pointScale * 2, h = sh.frameH * sh.pointScale * 2;
                SDL_FRect dst{std::round(p.x * 2 - w / 2), std::round(p.y * 2 - h / 2), w, h};
                SDL_RenderCopyF(sdl, texs[p.sheet], &src, &dst);
            }
        };
        auto engineFrame = [&] { renderer->draw(*root, 320, 568); };

        // One warm-up frame each, then alternate so both see the same cache and clock conditions.
        rawFrame();
        engineFrame();
        double tEngine = 0, tRaw = 0;
        for (int f = 0; f < frames; ++f) {
            double t0 = nowMs();
            engineFrame();
            double t1 = nowMs();
            rawFrame();
            double t2 = nowMs();
            tEngine += t1 - t0;
            tRaw += t2 - t1;
        }
        tEngine /= frames;
        tRaw /= frames;
        std::printf("%8d %14.3f %14.3f %8.2f %10zu\n", n, tEngine, tRaw, tRaw > 0 ? tEngine / tRaw : 0.0,
                    renderer->lastSwitches());
        root.reset();
        eng.step(eng.now() + 1); // frees what the tree left behind
    }
    return 0;
}
