// The interstitial: a house advert for the game itself, full screen, gone after a tap or five
// seconds. No advert network is contacted.
#include "platform/overlay_ui.h"
#include "platform/services.h"

namespace hl {

namespace {

constexpr const char* kArt = "art/house_advert.png";
constexpr int kShowMs = 5000;

// One object serves every request. showInterstitial fills layer_ and starts the timer, and both
// ways out, the tap and the timer, go through close().
class HouseAdverts : public Adverts {
  public:
    explicit HouseAdverts(Engine& eng) : eng_(eng) {}

    void showInterstitial() override {
        // Counted before the check below, so requests() includes calls made while a card is
        // already up, which show nothing new.
        ++requests_;
        if (layer_.isOpen()) return;
        const float W = eng_.contentWidth(), H = eng_.contentHeight();
        Group* root = layer_.open(eng_, true);
        // Asking for the texture first decides between the picture and the card drawn from shapes,
        // so a missing file still gives a full advert.
        if (eng_.texture(eng_.pickFile(kArt))) {
            Image* art = eng_.newImageRect(*root, kArt, W, H);
            art->setAnchor(0, 0);
        } else {
            drawCard(*root, W, H);
        }
        // A clear sheet over the card takes the tap anywhere.
        RectShape* hit = eng_.newRect(*root, W, H);
        hit->setAnchor(0, 0);
        hit->fill = rgb(0, 0, 0, 0);
        hit->name = "advert";
        ui::makeTappable(eng_, *hit, [this] { close(); });
        timer_ = eng_.timer(life_, kShowMs, [this] { close(); });
    }

    int requests() const override { return requests_; }
    bool showing() const override { return layer_.isOpen(); }

  private:
    // Cancelling the timer matters after a tap at, say, 2 s: the old countdown would otherwise
    // fire 3 s later and close a card opened in between.
    void close() {
        eng_.cancel(timer_);
        layer_.close();
    }

    // The card drawn from shapes when the art file is missing: sky, a little tower, the name.
    void drawCard(Group& g, float W, float H) {
        RectShape* sky = eng_.newRect(g, W, H);
        sky->setAnchor(0, 0);
        sky->setGradient(rgb(46, 196, 182), rgb(24, 78, 119));
        RectShape* card = eng_.newRect(g, W - 40, H - 80);
        card->setAnchor(0, 0);
        card->x = 20;
        card->y = 40;
        card->fill = rgb(255, 246, 224);
        card->cornerRadius = 18;
        card->strokeWidth = 2;
        card->stroke = rgb(43, 34, 51);
        // The tower is centred across the screen: with W = 320, tx is 160 - 45 = 115. Its foot
        // stands at 62% of the height and its six floors rise 132 above that.
        const float tw = 90, fh = 22, floors = 6, tx = W / 2 - tw / 2, base = H * 0.62f;
        for (int i = 0; i < floors; ++i) {
            RectShape* f = eng_.newRect(g, tw, fh - 2);
            // This anchor makes x and y the bottom left corner, so floors stack upward from base.
            // The height of fh - 2 leaves a gap of 2 between them.
            f->setAnchor(0, 1);
            f->x = tx;
            f->y = base - static_cast<float>(i) * fh;
            f->fill = i % 2 ? rgb(255, 138, 61) : rgb(255, 168, 100);
            f->cornerRadius = 3;
            for (int w = 0; w < 3; ++w) {
                RectShape* win = eng_.newRect(g, 14, 10);
                // Gives 18, 45 and 72 across a floor 90 wide, which is even about its middle.
                win->x = tx + 18 + static_cast<float>(w) * 27;
                win->y = f->y - fh / 2;
                win->fill = rgb(255, 230, 150);
                win->cornerRadius = 2;
            }
        }
        RectShape* shaft = eng_.newRect(g, 12, fh * floors);
        shaft->setAnchor(0.5f, 1);
        shaft->x = tx + tw + 10;
        shaft->y = base;
        shaft->fill = rgb(43, 34, 51);
        shaft->cornerRadius = 3;
        RectShape* car = eng_.newRect(g, 10, 16);
        car->x = shaft->x;
        // Three and a half floors up is the middle of the fourth floor.
        car->y = base - fh * 3.5f;
        car->fill = rgb(255, 201, 60);
        car->cornerRadius = 2;
        auto text = [&](const std::string& s, const char* font, float size, float y, Color c) {
            Text* t = eng_.newText(g, s, font, size);
            t->align = Align::Center;
            t->color = c;
            t->x = W / 2;
            t->y = y;
        };
        text("Hoistling", "Ackbar", 54, H * 0.17f, rgb(43, 34, 51));
        text("Thanks for playing!", "SuplexmentaryComicNC", 20, H * 0.26f, rgb(230, 57, 70));
        text("Keep the lift moving and the tower smiling.", "SuplexmentaryComicNC", 13, H * 0.70f,
             rgb(43, 34, 51));
        text("Tap to continue", ui::kFont, 12, H - 64, rgb(24, 78, 119));
    }

    Engine& eng_;
    Owner life_; // the closing timer ends with the service
    ui::Layer layer_;
    TimerId timer_;
    int requests_ = 0;
};

} // namespace

// The advert keeps a reference to the engine, so the engine must outlive it.
std::unique_ptr<Adverts> makeAdverts(Engine& eng) {
    return std::make_unique<HouseAdverts>(eng);
}

} // namespace hl
