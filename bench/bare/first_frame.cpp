// The start-up floor: a bare SDL program that shows the game's first title frame. It opens a window
// with the game's settings (size, flags, hints, renderer), decodes the picture files that frame
// draws one after another, draws the frame's copies and fills, presents once and leaves. Linked
// with SDL and SDL_image only, so nothing of the game's start-up is in it.
//
// Usage: bench_bare_first_frame FRAME_FILE
//   FRAME_FILE is what bench_window writes from the game's first frame, one item a line:
//     window W H FLAGS RENDERER
//     hint NAME VALUE        (an SDL hint as the game had it set)
//     env NAME VALUE         (an environment setting the game made before its window)
//     copy FILE SX SY SW SH DX DY DW DH R G B A
//     fill R G B A X Y W H
// Prints the monotonic clock (ms, the clock bench_window reads when it starts this program) when
// the frame has been presented, then the time the decodes took alone and how many files.
#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// A copy of a file's pixels, or a fill (no file), in the frame's order.
struct Op {
    std::string file;
    SDL_Rect src{};
    SDL_FRect dst{};
    SDL_Color col{};
};

SDL_Color color(std::istream& in) {
    int r = 255, g = 255, b = 255, a = 255;
    in >> r >> g >> b >> a;
    return {Uint8(r), Uint8(g), Uint8(b), Uint8(a)};
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FRAME_FILE\n", argv[0]);
        return 2;
    }
    int w = 0, h = 0;
    Uint32 flags = 0;
    std::string renderer;
    std::vector<Op> ops;
    std::vector<std::string> order; // the files, in the order the frame first draws them
    std::ifstream in(argv[1]);
    for (std::string line; std::getline(in, line);) {
        std::istringstream s(line);
        std::string what;
        s >> what;
        if (what == "window") {
            s >> w >> h >> flags >> renderer;
        } else if (what == "hint" || what == "env") {
            std::string name, value;
            s >> name >> value;
            if (what == "hint")
                SDL_SetHint(name.c_str(), value.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        } else if (what == "copy") {
            Op c;
            s >> c.file >> c.src.x >> c.src.y >> c.src.w >> c.src.h >> c.dst.x >> c.dst.y >> c.dst.w >>
                c.dst.h;
            c.col = color(s);
            bool seen = false;
            for (const auto& f : order)
                seen = seen || f == c.file;
            if (!seen) order.push_back(c.file);
            ops.push_back(c);
        } else if (what == "fill") {
            Op f;
            f.col = color(s);
            s >> f.dst.x >> f.dst.y >> f.dst.w >> f.dst.h;
            ops.push_back(f);
        }
    }
    if (w <= 0 || h <= 0) {
        std::fprintf(stderr, "%s: no window line\n", argv[1]);
        return 2;
    }

    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    SDL_Window* win =
        SDL_CreateWindow("Hoistling", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!win) return 1;
    int driver = -1;
    for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && renderer == info.name) driver = i;
    }
    SDL_Renderer* ren = SDL_CreateRenderer(win, driver, 0);
    if (!ren) return 1;

    const double d0 = nowMs();
    std::map<std::string, SDL_Surface*> pixels;
    for (const auto& f : order)
        pixels[f] = IMG_Load(f.c_str());
    const double decodeMs = nowMs() - d0;

    std::map<std::string, SDL_Texture*> textures;
    for (auto& [file, surface] : pixels) {
        textures[file] = surface ? SDL_CreateTextureFromSurface(ren, surface) : nullptr;
        SDL_FreeSurface(surface);
    }
    SDL_SetRenderDrawBlendMode(ren, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
    SDL_RenderClear(ren);
    for (const Op& op : ops) {
        if (op.file.empty()) {
            SDL_SetRenderDrawColor(ren, op.col.r, op.col.g, op.col.b, op.col.a);
            SDL_RenderFillRectF(ren, &op.dst);
        } else if (SDL_Texture* t = textures[op.file]) {
            SDL_SetTextureColorMod(t, op.col.r, op.col.g, op.col.b);
            SDL_SetTextureAlphaMod(t, op.col.a);
            SDL_RenderCopyF(ren, t, &op.src, &op.dst);
        }
    }
    SDL_RenderPresent(ren);
    std::printf("%.3f %.2f %zu\n", nowMs(), decodeMs, order.size());
    std::fflush(stdout);

    for (auto& [file, t] : textures)
        if (t) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
