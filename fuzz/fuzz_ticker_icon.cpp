// The downloaded ticker icon, through the title's own decoder: a header past the size limit is
// refused before decoding, and whatever is decoded has the size its header gave.
#include "front/message_feed.h"
#include "fuzz/fuzz_support.h"
#include "platform/sdl/sdl_drawing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    int w = 0, h = 0;
    const bool header = hl::pngHeaderSize(bytes, &w, &h);
    std::string why;
    hl::Drawing& drawing = hl::sdlDrawing();
    auto t = hl::decodeTickerIcon(drawing, bytes, &why);
    if (!t) {
        FUZZ_CHECK(!why.empty(), "a refusal says why");
        return 0;
    }
    FUZZ_CHECK(header, "decoded without a PNG header");
    FUZZ_CHECK(w <= hl::kMaxTickerIconSide && h <= hl::kMaxTickerIconSide, "decoded %d x %d past the limit",
               w, h);
    const int tw = drawing.width(*t), th = drawing.height(*t);
    FUZZ_CHECK(tw == w && th == h, "decoded %d x %d, header %d x %d", tw, th, w, h);
    return 0;
}
