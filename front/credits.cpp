// The credits ("cast"): the makers and a quotation over a slowly living dawn sky.
#include "front/scenes.h"
#include "platform/core/widgets.h"

#include <nlohmann/json.hpp>

namespace hl {
namespace {

struct Quotation {
    const char* line1;
    const char* line2;
    const char* author;
};
// Famous public-domain quotations, each split over two lines.
constexpr Quotation kQuotations[5] = {
    {"The journey of a thousand miles", "begins with one step.", "Lao Tzu"},
    {"Well done is better", "than well said.", "Benjamin Franklin"},
    {"It does not matter how slowly you go", "as long as you do not stop.", "Confucius"},
    {"Well begun", "is half done.", "Aristotle"},
    {"Patience is bitter,", "but its fruit is sweet.", "Jean-Jacques Rousseau"},
};

struct Cloud {
    Ref<Image> img;
    int speed;
};

class CastScene : public Scene {
  public:
    explicit CastScene(Game& g) : g_(g) {}

    void build() override {
        auto& eng = g_.eng;
        const float W = eng.contentWidth(), H = eng.contentHeight(), h = 40;

        // The dawn sky of a normal day, with its sun, clouds, city and ground; no tower.
        auto* sky = eng.newRect(*view, W, H);
        anchor::TopLeft(*sky);
        sky->setGradient(rgb(0x00, 0x00, 0xFF), rgb(0xFE, 0xD3, 0x71));
        sky->name = "background";
        ControlDef leave;
        leave.onPress = [this] { g_.playSfx("sfx_step"); };
        leave.onRelease = [this] { back(); };
        makeControl(*sky, std::move(leave));
        sun_ = eng.newImageRectNoDimensions(*view, "art/bg_sun.png");
        sun_->x = static_cast<float>(g_.random(1, static_cast<int>(W)));
        sun_->y = static_cast<float>(g_.random(1, static_cast<int>(H / 2 - 100)));
        for (int i = 0; i < 3; ++i) {
            int k = g_.random(1, 2);
            Image* c = eng.newImageRectNoDimensions(*view, "art/bg_cloud" + std::to_string(k) + ".png");
            c->x = static_cast<float>(g_.random(1, static_cast<int>(W)));
            c->y = static_cast<float>(g_.random(1, static_cast<int>(H / 2)));
            clouds_.push_back({c, g_.random(1, 3)});
        }
        // On the 480-point screens the names fill the panel from top to bottom, so the sun and the
        // clouds behind it fade back and leave the text a quiet sky to stand on.
        if (H <= 480) {
            sun_->alpha = 0.3f;
            for (auto& cl : clouds_)
                cl.img->alpha = 0.3f;
        }
        // As in the day for a ground floor centred at H/2 + 5h: the street line under it.
        const float street = H / 2 + 5 * h + h / 2;
        auto* city = eng.newImageRectNoDimensions(*view, "art/bg_city.png");
        anchor::BottomCenter(*city);
        city->x = W / 2;
        city->y = street;
        city->alpha = 0.5f;
        auto* ground = eng.newImageRectNoDimensions(*view, "art/bg_ground.png");
        anchor::TopCenter(*ground);
        ground->x = W / 2;
        ground->y = street;

        auto* panel = eng.newRect(*view, W - 20, H - 20);
        anchor::TopLeft(*panel);
        panel->x = 10;
        panel->y = 10;
        panel->fill = {0, 0, 0, 0.5f};

        quote_ = g_.random(1, 5);
        const Quotation& q = kQuotations[quote_ - 1];
        // A pale light blue: the panel's lower part stands over the sky's yellow, and the names
        // must still stand out there.
        const Color white{1, 1, 1, 1}, yellow = rgb(0xFF, 0xE0, 0x4D), blue = rgb(0xC8, 0xEA, 0xFF);
        const std::string& f1 = g_.run.fontName;
        const std::string& f2 = g_.run.fontName2;
        struct Line {
            std::string text;
            const std::string* font;
            float size;
            Color color;
            float gap;
        };
        const Line lines[] = {
            {"Hoistling v" + g_.run.vernum, &f1, 18, white, 18},
            {"by Pelorin", &f2, 18, yellow, 18},
            {"www.pelorin.example", &f2, 18, blue, 36},
            {"Game Design & Dev", &f1, 18, white, 18},
            {"Ilse Marwood", &f2, 18, blue, 18},
            {"Tobias Quenell", &f2, 18, blue, 36},
            {"Music", &f1, 18, white, 18},
            {"Ravi Okonkwo-Lind", &f2, 18, blue, 36},
            {"Thanks to", &f1, 18, white, 18},
            {"Noor Halvorsen", &f2, 16, blue, 16},
            {"Pieter Alcaraz", &f2, 16, blue, 16},
            {"Mei Lindqvist", &f2, 16, blue, 16},
            {"Dario Fennimore", &f2, 16, blue, 16},
            {"Ada Brightwater", &f2, 16, blue, 16},
            {"Pelorin Beta Team", &f2, 16, blue, 16},
            {"SDL", &f2, 16, blue, 36},
            {std::string("\"") + q.line1, &f2, 16, yellow, 16},
            {std::string(q.line2) + "\"", &f2, 16, yellow, 16},
            {std::string("- ") + q.author, &f2, 16, blue, 30},
            {"tap anywhere to go back", &f2, 12, white, 0},
        };
        float top = H / 2 - 210;
        for (const Line& l : lines) {
            Text* t = eng.newText(*view, l.text, *l.font, l.size);
            anchor::TopCenter(*t);
            t->x = W / 2;
            t->y = top;
            t->color = l.color;
            top += l.gap;
        }

        anim_ = eng.timer(
            100, [this] { animate(); }, 0);
    }

    std::string dumpKey() const override { return "cast"; }
    void dump(nlohmann::json& out) const override { out = {{"quote", quote_}}; }

  private:
    void animate() {
        const float W = g_.eng.contentWidth();
        sun_->rotation += 1;
        for (Cloud& c : clouds_) {
            c.img->x -= static_cast<float>(c.speed);
            float half = c.img->width() / 2;
            if (c.img->x + half < 0) c.img->x = W + half;
        }
    }

    void back() {
        g_.eng.cancel(anim_);
        g_.eng.gotoScene("title", "crossfade");
    }

    Game& g_;
    Ref<Image> sun_;
    std::vector<Cloud> clouds_;
    TimerId anim_;
    int quote_ = 1;
};

} // namespace

std::unique_ptr<Scene> makeCastScene(Game& g) {
    return std::make_unique<CastScene>(g);
}
} // namespace hl
