// The interstitial. No advert network is contacted: the slot shows a "Hoistling tip" card instead,
// a rider and one line of advice, which closes itself after five seconds or at its close button.
#include "platform/core/overlay_ui.h"
#include "platform/core/services.h"
#include "platform/core/widgets.h"

#include <string>
#include <vector>

namespace hl {

// The list is built once, and showInterstitial takes its index modulo the size, so tips can be
// added or removed freely as long as at least one remains.
const std::vector<std::string>& houseTips() {
    static const std::vector<std::string> tips = {
        "Tap a floor to send the lift there. A busy lift remembers a few requests.",
        "The balloon over a rider names the floor they want. Match it with the labels by the shaft.",
        "The markers on the right show where your passengers are going, top first.",
        "The list on the left shows the floors the lift will visit next, oldest first.",
        "A rider turning red has waited too long. Pick them up first!",
        "Quick service pays more Mippo Yens and keeps your rating up.",
        "Nobody leaves unserved: waiting only costs you money and smiles.",
        "VIPs are pink. They pay well, so don't keep them waiting.",
        "A full lift takes nobody else aboard: drop riders off before you collect more.",
        "Riders stop coming at 5 PM. The day ends when the building is empty.",
        "Spend skill points in the lift workshop on speed, capacity and features.",
        "A faster lift spends less time between floors, so riders wait less.",
        "More capacity means more riders on every trip.",
        "Buy floors in the upgrade shop, then place units on them in the tower planner.",
        "Every floor needs a unit before the next day can start.",
        "Boosters give a day a head start. Check them in the workshop.",
        "A relative rides along for a while. Their happy balloon follows the lift.",
        "When a fugitive shows up, the police are never far behind.",
        "Challenges pay extra. Look at the day's challenge on the start panel.",
        "Tap the status bar to pause the day, and tap it again to go on.",
        "Grouping riders bound for the same floor saves whole trips.",
        "Bad weather brings its own surprises. Keep an eye on the sky.",
    };
    return tips;
}

namespace {

constexpr const char* kArt = "art/house_advert.png";
constexpr const char* kHeadFont = "Ackbar";
constexpr const char* kBodyFont = "SuplexmentaryComicNC";
constexpr int kShowMs = 5000;
constexpr Color kInk = rgb(43, 34, 51);

// Shows one card at a time. showInterstitial builds it in layer_ and starts the timer, and the
// close button and the timer both end in close(), after which the next request can open a new
// card.
class TipCard : public Adverts {
  public:
    explicit TipCard(Engine& eng) : eng_(eng) {}

    void showInterstitial() override {
        // Requests that arrive while a card is up count as well, so they also move the choice of
        // the next tip.
        ++requests_;
        if (layer_.isOpen()) return;
        const float W = eng_.contentWidth(), H = eng_.contentHeight();
        Group* root = layer_.open(eng_, true);
        // Only the background depends on the art file; the tip card is laid over either one.
        if (eng_.texture(eng_.pickFile(kArt))) {
            Image* art = eng_.newImageRect(*root, kArt, W, H);
            art->setAnchor(0, 0);
        } else {
            RectShape* sky = eng_.newRect(*root, W, H);
            sky->setAnchor(0, 0);
            sky->setGradient(rgb(72, 117, 255), rgb(254, 211, 113));
        }
        // The modal layer already keeps touches from the screen beneath; this sheet only makes a
        // tap beside the card land on the card rather than on nothing.
        RectShape* sheet = eng_.newRect(*root, W, H);
        sheet->setAnchor(0, 0);
        sheet->fill = rgb(0, 0, 0, 0);
        // The handler is empty, so a tap on the sheet leaves the card up until its button or the
        // timer closes it.
        ui::makeTappable(eng_, *sheet, [] {});

        // The card is centred: with H = 480, top is 90. The parts on it are placed from top, so
        // they move with it.
        const float cardW = 280, cardH = 300, top = (H - cardH) / 2;
        RectShape* card = eng_.newRect(*root, cardW, cardH);
        card->setAnchor(0, 0);
        card->x = (W - cardW) / 2;
        card->y = top;
        card->fill = rgb(255, 246, 224);
        card->cornerRadius = 18;
        card->strokeWidth = 2;
        card->stroke = kInk;
        RectShape* band = eng_.newRect(*root, cardW - 24, 44);
        band->setAnchor(0, 0);
        // The band is 280 - 24 = 256 wide, which leaves 12 on each side of the card.
        band->x = (W - band->width()) / 2;
        band->y = top + 12;
        band->fill = rgb(255, 138, 61);
        band->cornerRadius = 12;
        text(*root, "Hoistling tip", kHeadFont, 30, W / 2, top + 34, kInk);

        // The tip follows the card's own count and the engine clock, never the game's dice, so
        // showing a card cannot change which riders come next.
        const auto& tips = houseTips();
        // The third request with now() at 40000 gives 3 x 7 + 40 = 61, and 61 % 22 = 17, the
        // eighteenth tip. A second request within the same second lands seven tips further on, not
        // on the same one.
        const size_t pick =
            (static_cast<size_t>(requests_) * 7 + static_cast<size_t>(eng_.now() / 1000)) % tips.size();
        // The rider goes with the tip: pick 17 gives kind 38 and so art/man38_anim.png. The
        // remainder keeps kind within 21 to 50 however long the list grows; with 22 tips it stops
        // at 42.
        const int kind = 21 + static_cast<int>(pick % 30);
        const std::string sheetPath = "art/man" + std::to_string(kind) + "_anim.png";
        auto frames = eng_.newImageSheet(sheetPath, 30, 35, 16);
        Sprite* rider = eng_.newSprite(*root, frames, {Sequence{"lineup", 5, 4, {}, 1000, 0, false}});
        rider->x = W / 2;
        rider->y = top + 98;
        rider->scale(2.0f);
        rider->play();

        Text* tip = text(*root, tips[pick], kBodyFont, 18, W / 2, top + 188, kInk);
        // Wraps at 236, so long tips keep 22 clear on each side of the card.
        tip->setWrap(cardW - 44);

        ButtonDef def;
        def.image = "art/button_close.png";
        def.pressed = "art/button_close_dn.png";
        def.x = W / 2;
        def.y = top + cardH - 40;
        def.name = "advert";
        def.onRelease = [this] { close(); };
        Button::create(eng_, *root, def);
        // The id is kept so that close() can cancel the countdown when the button comes first.
        timer_ = eng_.timer(life_, kShowMs, [this] { close(); });
    }

    int requests() const override { return requests_; }
    bool showing() const override { return layer_.isOpen(); }

  private:
    // Without the cancel, a card closed by its button after 1 s would leave a timer with 4 s to
    // run, and that could close the following card early.
    void close() {
        eng_.cancel(timer_);
        layer_.close();
    }

    // Places one centred line of text and returns it, so the caller can adjust it further, as the
    // tip does with setWrap.
    Text* text(Group& g, const std::string& s, const char* font, float size, float x, float y, Color c) {
        Text* t = eng_.newText(g, s, font, size);
        t->align = Align::Center;
        t->color = c;
        t->x = x;
        t->y = y;
        return t;
    }

    Engine& eng_;
    Owner life_; // the closing timer ends with the service
    ui::Layer layer_;
    TimerId timer_;
    int requests_ = 0;
};

} // namespace

// The card keeps a reference to the engine and uses it on every request, so the engine must
// outlive the returned object.
std::unique_ptr<Adverts> makeAdverts(Engine& eng) {
    return std::make_unique<TipCard>(eng);
}

} // namespace hl
