// The downloaded ticker icon: its size is read from the PNG header and refused past the limit
// before anything is decoded; what is decoded has the size the header gave.
#include "front/message_feed.h"
#include "fuzz/fuzz_support.h"

#include <SDL.h>
#include <SDL_image.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    int w = 0, h = 0;
    if (!hl::pngHeaderSize(bytes, &w, &h)) return 0;
    FUZZ_CHECK(w > 0 && h > 0, "header %d x %d", w, h);
    if (w > hl::kMaxTickerIconSide || h > hl::kMaxTickerIconSide) return 0; // refused, as the title does
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    FUZZ_CHECK(rw, "rwops");
    SDL_Surface* s = IMG_LoadPNG_RW(rw);
    SDL_RWclose(rw);
    if (s) {
        FUZZ_CHECK(s->w == w && s->h == h, "decoded %d x %d, header %d x %d", s->w, s->h, w, h);
        SDL_FreeSurface(s);
    }
    return 0;
}
