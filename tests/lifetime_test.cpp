// Object lifetimes: references to freed display objects resolve to null, modal layers hand the
// touches back in whatever order they close, and a deferred callback whose owner has gone is
// dropped, never run.
#include "platform/core/overlay_ui.h"
#include "platform/core/services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hl {
namespace {

EngineConfig headless() {
    EngineConfig c;
    c.headless = true;
    c.assetRoot = "";
    return c;
}

struct EmptyScene : Scene {
    void build() override {}
};

// A network whose replies arrive when the test says so.
class HeldNetwork : public Network {
  public:
    bool probe(const std::string&, int, int) override { return false; }
    RequestId get(const std::string&, std::function<void(const HttpReply&)> done) override {
        held_.push_back(std::move(done));
        return held_.size();
    }
    RequestId download(const std::string&, const std::string&,
                       std::function<void(const HttpReply&)> done) override {
        held_.push_back(std::move(done));
        return held_.size();
    }
    void cancel(RequestId) override {}
    void poll() override {
        auto all = std::move(held_);
        held_.clear();
        HttpReply r;
        r.ok = true;
        r.status = 200;
        for (auto& f : all)
            if (f) f(r);
    }
    void drain() override { poll(); }
    size_t inFlight() const override { return held_.size(); }

  private:
    std::vector<std::function<void(const HttpReply&)>> held_;
};

TEST(NodeRef, ResolvesUntilFreedThenNull) {
    Engine eng(headless());
    Group* g = eng.newGroup(eng.stage());
    Ref<Group> group = g;
    NodeRef text = eng.newText(*g, "x", "", 12);
    NodeRef none;
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_EQ(group.get(), g);
    EXPECT_TRUE(text.live());
    g->remove();
    EXPECT_FALSE(group.live());
    eng.step(10); // freed when the step ends
    EXPECT_EQ(group.get(), nullptr);
    EXPECT_EQ(text.get(), nullptr);
    EXPECT_FALSE(text.live());
    // A new object in the freed slot is not the old one.
    Group* again = eng.newGroup(eng.stage());
    EXPECT_EQ(group.get(), nullptr);
    EXPECT_EQ(Ref<Group>(again).get(), again);

    // Removed during a step: still there (but not live) until the step ends.
    Ref<Group> inStep = eng.newGroup(eng.stage());
    bool seenDuring = false, liveDuring = true;
    eng.timer(
        10,
        [&] {
            inStep->remove();
            seenDuring = inStep.get() != nullptr;
            liveDuring = inStep.live();
        },
        1, false);
    eng.step(100);
    EXPECT_TRUE(seenDuring);
    EXPECT_FALSE(liveDuring);
    EXPECT_EQ(inStep.get(), nullptr);
}

TEST(NodeRef, OutlivesItsEngine) {
    NodeRef kept;
    {
        Engine eng(headless());
        kept = eng.newRect(eng.stage(), 10, 10);
        EXPECT_NE(kept.get(), nullptr);
    }
    EXPECT_EQ(kept.get(), nullptr);
}

// The house advert under the rating prompt: the lower layer closes first, then the upper one.
// Whatever the order, the screen gets its touches back, and nothing reads a freed layer.
TEST(ModalStack, LayersCloseInAnyOrder) {
    for (bool lowerFirst : {true, false}) {
        SCOPED_TRACE(lowerFirst ? "lower first" : "upper first");
        Engine eng(headless());
        auto lower = std::make_unique<ui::Layer>();
        auto upper = std::make_unique<ui::Layer>();
        Group* a = lower->open(eng, true);
        EXPECT_EQ(eng.modal(), a);
        Group* b = upper->open(eng, true);
        EXPECT_EQ(eng.modal(), b);
        (lowerFirst ? lower : upper)->close();
        eng.step(50); // the closed layer is freed
        EXPECT_EQ(eng.modal(), lowerFirst ? static_cast<Node*>(b) : static_cast<Node*>(a));
        (lowerFirst ? upper : lower)->close();
        eng.step(100);
        EXPECT_EQ(eng.modal(), nullptr);
    }
    // A layer whose group the engine already freed closes quietly at its own end.
    auto late = std::make_unique<ui::Layer>();
    {
        Engine eng(headless());
        late->open(eng, true);
    }
    late.reset();
}

enum class OwnerKind { Scene, Node, Service };

// Every kind of deferred callback, registered for one owner; `ran` lists the ones that ran.
struct Deferred {
    Engine eng{headless()};
    std::unique_ptr<System> sys = makeSystem(ServiceOptions{}, {});
    std::unique_ptr<Alerts> alerts = makeAlerts(eng);
    std::unique_ptr<Share> share = makeShare(eng, *sys);
    HeldNetwork* held = new HeldNetwork;
    std::unique_ptr<Network> net = bindToOwners(eng, std::unique_ptr<Network>(held));
    std::vector<std::string> ran;
    bool framed = false;

    void registerAll(OwnerRef o) {
        alerts->show(o, "Hoistling", "Sure?", {"Yes", "No"}, [this](int) { ran.push_back("alert"); });
        share->share(o, "message", "", [this](bool) { ran.push_back("share"); });
        net->get(o, "http://127.0.0.1:9/", [this](const HttpReply&) { ran.push_back("reply"); });
        eng.timer(o, 100, [this] { ran.push_back("timer"); });
        eng.addFrameListener(o, [this](double) {
            if (!framed) ran.push_back("frame");
            framed = true;
        });
        Tween tw;
        tw.x = 10;
        tw.time = 100;
        tw.onComplete = [this](Node&) { ran.push_back("transition"); };
        eng.to(o, *eng.newRect(eng.stage(), 4, 4), tw);
    }
    void runAll() {
        eng.step(eng.now() + 500);
        share->press(2);
        alerts->press(1);
        net->poll();
    }
};

TEST(Owners, CallbacksOfAGoneOwnerAreDroppedNeverRun) {
    const std::vector<std::string> all = {"alert", "share", "reply", "timer", "frame", "transition"};
    struct Case {
        const char* name;
        OwnerKind kind;
    };
    const Case cases[] = {
        {"scene", OwnerKind::Scene}, {"node", OwnerKind::Node}, {"service", OwnerKind::Service}};
    for (const Case& c : cases) {
        for (bool ends : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (ends ? ", gone" : ", kept"));
            Deferred d;
            d.eng.registerScene("a", [] { return std::make_unique<EmptyScene>(); });
            d.eng.registerScene("b", [] { return std::make_unique<EmptyScene>(); });
            d.eng.gotoScene("a");
            Owner service;
            Group* node = d.eng.newGroup(d.eng.stage());
            OwnerRef owner = c.kind == OwnerKind::Scene  ? d.eng.currentOwner()
                             : c.kind == OwnerKind::Node ? OwnerRef(node)
                                                         : OwnerRef(service);
            d.registerAll(owner);
            if (ends) {
                switch (c.kind) {
                case OwnerKind::Scene:
                    d.eng.gotoScene("b");
                    break;
                case OwnerKind::Node:
                    node->remove();
                    break;
                case OwnerKind::Service:
                    service.end();
                    break;
                }
            }
            d.runAll();
            std::vector<std::string> sorted = d.ran, want = ends ? std::vector<std::string>{} : all;
            std::sort(sorted.begin(), sorted.end());
            std::sort(want.begin(), want.end());
            EXPECT_EQ(sorted, want);
            EXPECT_FALSE(d.alerts->isOpen()); // answered either way
        }
    }
}

// Asked for without naming an owner, a callback belongs to the scene current then.
TEST(Owners, UnnamedCallbacksBelongToTheCurrentScene) {
    Deferred d;
    d.eng.registerScene("a", [] { return std::make_unique<EmptyScene>(); });
    d.eng.registerScene("b", [] { return std::make_unique<EmptyScene>(); });
    d.eng.gotoScene("a");
    d.alerts->show("Hoistling", "Sure?", {"Yes", "No"}, [&](int) { d.ran.push_back("alert"); });
    d.net->get("http://127.0.0.1:9/", [&](const HttpReply&) { d.ran.push_back("reply"); });
    d.share->share("message", "", [&](bool) { d.ran.push_back("share"); });
    d.eng.timer(100, [&] { d.ran.push_back("timer"); });
    d.eng.gotoScene("b");
    d.alerts->show("Hoistling", "Again?", {"OK"}, [&](int) { d.ran.push_back("alert b"); });
    d.runAll(); // answers the first alert, dropped
    d.alerts->press(1);
    EXPECT_EQ(d.ran, std::vector<std::string>{"alert b"});
    // The engine's own outlive every scene.
    d.eng.timer(
        100, [&] { d.ran.push_back("engine timer"); }, 1, false);
    d.eng.gotoScene("a");
    d.eng.step(d.eng.now() + 200);
    EXPECT_EQ(d.ran.back(), "engine timer");
}

// The advert's closing belongs to the advert service: gone with it, it never fires.
TEST(Owners, AdvertClosingEndsWithItsService) {
    Engine eng(headless());
    auto ads = makeAdverts(eng);
    ads->showInterstitial();
    ads.reset();
    eng.step(6000); // would have closed a freed service's layer
    EXPECT_EQ(eng.modal(), nullptr);
}

} // namespace
} // namespace hl
