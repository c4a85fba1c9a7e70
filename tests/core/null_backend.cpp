// A backend with no platform at all: nothing is drawn, heard, fetched or opened. The core's own
// tests link it in place of SDL, so the engine's clock, tree, touch and scenes are checked alone.
#include "platform/core/backend.h"

namespace hl {

namespace {

// Pictures are never there; a text is measured as a box of half its size per byte, one size high,
// so layout and hit tests still have something to work on.
class NullDrawing : public Drawing {
  public:
    std::shared_ptr<Texture> load(const std::string&, const std::string&, int&, int&, bool*,
                                  std::string& why) override {
        why = "no drawing backend";
        return nullptr;
    }
    std::shared_ptr<Texture> decodePng(const std::string&, std::string& why) override {
        why = "no drawing backend";
        return nullptr;
    }
    int width(const Texture&) const override { return 0; }
    int height(const Texture&) const override { return 0; }
    const std::string& path(const Texture&) const override { return none_; }
    void prefetch(Texture&) override {}
    void releaseIdle(Texture&, unsigned) override {}
    TextMetrics measureText(const std::string& text, const std::string&, float size, float) override {
        return {0.5f * size * static_cast<float>(text.size()), size};
    }
    std::unique_ptr<Canvas> offscreen(int, int) override { return nullptr; }

  private:
    std::string none_;
};

} // namespace

const Backend& platformBackend(bool) {
    static const Backend b = [] {
        Backend r;
        r.name = "null";
        r.drawing = [] {
            static NullDrawing d;
            return static_cast<Drawing*>(&d);
        };
        return r;
    }();
    return b;
}

void waitForFrame(double) {}

} // namespace hl
