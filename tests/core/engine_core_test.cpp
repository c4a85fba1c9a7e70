// The engine's core on no platform at all (the null backend beside this file): the clock (timers,
// transitions, sprite frames, frames), the display tree's geometry, touch dispatch and scenes.
#include "platform/core/engine.h"
#include "tests/core/engine_config.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace hl {
namespace {

// Each test gets a fresh engine whose clock starts at 0. The default 640 by 1136 pixels give it a
// content area of 320 by 568.
struct EngineFixture : ::testing::Test {
    Engine eng{headless()};
};

// ---- content area ---------------------------------------------------------------------------

TEST(ContentArea, HeightFollowsThePixelHeight) {
    struct Case {
        int pixels;
        float height;
    };
    // 1000 lies between 960 and 1024, which both give 480, yet expects 568. The short height
    // therefore belongs to particular pixel heights and not to a range, and anything else falls
    // back to 568.
    for (Case c : {Case{960, 480},
                   {1024, 480},
                   {2048, 480},
                   {1136, 568},
                   {1334, 568},
                   {1920, 568},
                   {1000, 568},
                   {480, 568}}) {
        EXPECT_EQ(Engine::contentHeightFor(c.pixels), c.height) << c.pixels;
        Engine e(headless(640, c.pixels));
        EXPECT_EQ(e.contentHeight(), c.height) << c.pixels;
        EXPECT_EQ(e.contentWidth(), 320);
    }
    // Content units per pixel: 320 / 640 = 0.5.
    EXPECT_FLOAT_EQ(Engine(headless(640, 1136)).contentScale(), 0.5f);
    EXPECT_TRUE(Engine(headless(640, 1136)).highRes());
    EXPECT_FALSE(Engine(headless(320, 480)).highRes());
}

// ---- timers ---------------------------------------------------------------------------------

TEST_F(EngineFixture, RepeatingTimerKeepsItsPeriodWithoutDrift) {
    std::vector<double> at;
    // A count of 0 repeats without end; with no count given, as in the tests below, a timer fires
    // once.
    eng.timer(
        100, [&] { at.push_back(eng.now()); }, 0);
    // Uneven steps, as a real frame loop gives them; 1000 firings must fall exactly on the period.
    double t = 0;
    // step() takes an absolute time, not a span. The last step lands at about 100001.3, just past
    // the 1000th firing at 100000 and well short of the next.
    while (t < 100000) {
        t += 37.3;
        eng.step(t);
    }
    ASSERT_EQ(at.size(), 1000u);
    // Inside a callback now() is the time the timer was due, not the end of the step. The first
    // firing happens in the step from 74.6 to 111.9 and still reads 100.
    for (size_t i = 0; i < at.size(); ++i)
        ASSERT_DOUBLE_EQ(at[i], 100.0 * double(i + 1)) << i;
}

TEST_F(EngineFixture, PauseKeepsTheRemainingTimeAndResumeRunsItOut) {
    int fired = 0;
    double firedAt = -1;
    TimerId id = eng.timer(1000, [&] {
        ++fired;
        firedAt = eng.now();
    });
    eng.step(300);
    // 300 of the 1000 ms are used up here, so 700 stay on the timer however long the pause lasts.
    eng.pause(id);
    eng.step(5000);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(eng.active(id));
    EXPECT_DOUBLE_EQ(eng.remaining(id), 700);
    // Resumed at 5000 with 700 left, it is due at 5700; the step to 5699 checks that it isn't a
    // millisecond early.
    eng.resume(id);
    eng.step(5699);
    EXPECT_EQ(fired, 0);
    eng.step(6000);
    EXPECT_EQ(fired, 1);
    EXPECT_DOUBLE_EQ(firedAt, 5700);
    EXPECT_FALSE(eng.active(id));

    // A paused repeating timer keeps its phase too.
    std::vector<double> at;
    TimerId rep = eng.timer(
        100, [&] { at.push_back(eng.now()); }, 0);
    eng.step(6150); // fired at 6100
    // Made at 6000, it fired at 6100 and is 50 ms short of its next firing. Resumed at 7000 it
    // fires at 7050, and the 100 ms period runs on from there to 7150.
    eng.pause(rep);
    eng.step(7000);
    eng.resume(rep);
    eng.step(7200);
    EXPECT_EQ(at, (std::vector<double>{6100, 7050, 7150}));
}

TEST_F(EngineFixture, CountedTimersFireTheirCountThenGo) {
    int a = 0;
    // Due at 50, 100 and 150. The third firing frees the timer, so the rest of the step to 1000
    // adds nothing.
    TimerId id = eng.timer(
        50, [&] { ++a; }, 3);
    EXPECT_EQ(eng.liveTimers(), 1u);
    eng.step(1000);
    EXPECT_EQ(a, 3);
    EXPECT_FALSE(eng.active(id));
    EXPECT_EQ(eng.liveTimers(), 0u);
}

TEST_F(EngineFixture, CallbacksMayCancelAndCreateTimersDuringTheStep) {
    std::vector<std::string> log;
    // Declared ahead of the callbacks, which capture them by reference: the handles are filled in
    // after the lambdas are made but before any timer runs.
    TimerId self, other;
    int selfCount = 0;
    self = eng.timer(
        10,
        [&] {
            log.push_back("self");
            if (++selfCount == 3) eng.cancel(self);
        },
        0);
    eng.timer(20, [&] {
        eng.cancel(other);
        eng.timer(0, [&] { log.push_back("zero"); }); // due now: still runs in this step
    });
    // Due at the same time as the canceller but made after it: cancelled before its turn.
    other = eng.timer(20, [&] { log.push_back("other"); });
    eng.step(100);
    // At 20 the repeating timer goes before the canceller because it was made first. The canceller
    // then removes "other" and adds "zero", which runs at 20 as well, and the third "self" comes
    // at 30.
    EXPECT_EQ(log, (std::vector<std::string>{"self", "self", "zero", "self"}));
    EXPECT_EQ(eng.liveTimers(), 0u);
}

TEST_F(EngineFixture, StaleHandlesDoNothing) {
    int first = 0, second = 0;
    TimerId a = eng.timer(10, [&] { ++first; });
    TimerId stale = a;
    eng.step(10);
    EXPECT_EQ(first, 1);
    // The slot is reused by the next timer; the old handle must not reach it.
    TimerId b = eng.timer(10, [&] { ++second; });
    // The equal index shows that the slot really was reused. The handles must therefore differ in
    // something besides the index for the old one to be told apart.
    EXPECT_EQ(b.index, stale.index);
    eng.cancel(stale);
    eng.pause(stale);
    EXPECT_FALSE(eng.active(stale));
    // Had the stale cancel or pause reached the new timer, it would not fire at 20.
    eng.step(20);
    EXPECT_EQ(second, 1);
    eng.cancel(a); // already fired, cancelled twice: harmless
    eng.cancel(a);
    // cancel() empties the handle it is given, which is why the second call has nothing to act on.
    // Copies of the handle, such as stale above, are not changed.
    EXPECT_FALSE(static_cast<bool>(a));
}

// The timer due at 10 is made after the one due at 30, and two share the time 20, so both the
// sorting and the tie-break are covered.
TEST_F(EngineFixture, TimersRunInDueOrderThenCreationOrder) {
    std::vector<int> order;
    eng.timer(30, [&] { order.push_back(3); });
    eng.timer(10, [&] { order.push_back(1); });
    eng.timer(20, [&] { order.push_back(2); });
    eng.timer(20, [&] { order.push_back(22); });
    eng.step(50);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 22, 3}));
}

TEST_F(EngineFixture, FramesFallEveryThirtiethOfASecondAfterTheTimers) {
    int frames = 0;
    std::vector<std::string> seq;
    eng.addFrameListener(
        [&](double now) {
            ++frames;
            // Picks out the second frame, at about 66.67 ms, to compare its place with that of the
            // timer due at 66.
            if (now > 66 && now < 67) seq.push_back("frame");
        },
        false);
    eng.timer(int(2 * Engine::kFrameMs), [&] { seq.push_back("timer"); }); // 66 ms: before the frame
    eng.step(1000);
    // A step includes its end time: the 30th frame falls at 1000 itself.
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(eng.frameCount(), 30u);
    EXPECT_EQ(seq, (std::vector<std::string>{"timer", "frame"}));
    int h = eng.addFrameListener([&](double) { ++frames; }, false);
    eng.removeFrameListener(h);
    eng.step(2000);
    // 30 more frames from the first listener alone. The second was removed before any step; had it
    // stayed, the count would be 90.
    EXPECT_EQ(frames, 60);
}

// ---- the display tree -----------------------------------------------------------------------

TEST_F(EngineFixture, BoundsFollowEveryAncestorIncludingRotation) {
    Group* g = eng.newGroup(eng.stage());
    g->x = 100;
    g->y = 50;
    g->scale(2);
    RectShape* r = eng.newRect(*g, 20, 10); // centred on the group's origin
    // Half of 20 by 10 is 10 by 5, doubled by the scale to 20 by 10, around (100, 50): x from 80
    // to 120, y from 40 to 60.
    Bounds b = r->contentBounds();
    EXPECT_FLOAT_EQ(b.xMin, 80);
    EXPECT_FLOAT_EQ(b.xMax, 120);
    EXPECT_FLOAT_EQ(b.yMin, 40);
    EXPECT_FLOAT_EQ(b.yMax, 60);
    // A quarter turn swaps the extents, so the 40 by 20 box becomes 20 by 40 around the same
    // centre.
    g->rotation = 90;
    b = r->contentBounds();
    EXPECT_NEAR(b.xMin, 90, 1e-3);
    EXPECT_NEAR(b.xMax, 110, 1e-3);
    EXPECT_NEAR(b.yMin, 30, 1e-3);
    EXPECT_NEAR(b.yMax, 70, 1e-3);
    g->rotation = 0;
    // With the anchor at its top left, the rectangle starts at the group's origin instead of
    // straddling it, so its left edge moves from 80 to 100.
    anchor::TopLeft(*r);
    EXPECT_FLOAT_EQ(r->contentBounds().xMin, 100);
    EXPECT_FLOAT_EQ(g->width(), 20); // a group measures its children, in its own units
    // The way back through the ancestors: (110 - 100) / 2 = 5 and (60 - 50) / 2 = 5.
    Vec2 local = r->contentToLocal(110, 60);
    EXPECT_FLOAT_EQ(local.x, 5);
    EXPECT_FLOAT_EQ(local.y, 5);
}

TEST_F(EngineFixture, StackingAndMovingBetweenGroups) {
    Group* a = eng.newGroup(eng.stage());
    Group* b = eng.newGroup(eng.stage());
    RectShape* r1 = eng.newRect(*a, 1, 1);
    RectShape* r2 = eng.newRect(*a, 1, 1);
    RectShape* r3 = eng.newRect(*a, 1, 1);
    r1->toFront();
    // children() runs from back to front, so toFront() moves a node to the end of the list.
    EXPECT_EQ(a->children(), (std::vector<Node*>{r2, r3, r1}));
    r1->toBack();
    EXPECT_EQ(a->indexOf(r1), 0);
    // Inserting a node that already has a parent moves it: it leaves the old group's list and is
    // never in both.
    b->insert(r2);
    EXPECT_EQ(r2->parent(), b);
    EXPECT_EQ(a->numChildren(), 2u);
    // The index counts from 0 at the back, which puts r2 between r1 and r3.
    a->insert(r2, 1);
    EXPECT_EQ(a->children(), (std::vector<Node*>{r1, r2, r3}));
    a->insert(a); // never into itself
    b->insert(a); // nor ...
    // Accepting this would close a loop, with each group the other's parent and neither reachable
    // from the stage. The call is ignored and b stays where it was.
    a->insert(b); // ... under its own child
    EXPECT_EQ(a->parent(), b);
    EXPECT_EQ(b->parent(), &eng.stage());
}

TEST_F(EngineFixture, RemovedObjectsStayValidUntilTheStepEndsThenGo) {
    // The engine holds nodes of its own, such as the stage, so the test counts from whatever is
    // there already.
    size_t base = eng.liveNodes();
    Group* g = eng.newGroup(eng.stage());
    RectShape* r = eng.newRect(*g, 10, 10);
    eng.newRect(*g, 10, 10);
    EXPECT_EQ(eng.liveNodes(), base + 3);
    bool sawRemoved = false;
    eng.timer(10, [&] {
        // Removing the group marks its children removed too. Their memory is kept until the step
        // is over, which is what makes the reads and the write to r valid here.
        g->remove();
        sawRemoved = r->removed() && !r->onStage(); // still readable within the callback
        r->x = 5;
    });
    eng.step(10);
    EXPECT_TRUE(sawRemoved);
    EXPECT_EQ(eng.liveNodes(), base);
}

// ---- transitions ----------------------------------------------------------------------------

TEST_F(EngineFixture, TransitionsInterpolateAndCompleteOnce) {
    RectShape* r = eng.newRect(eng.stage(), 10, 10);
    r->x = 0;
    r->alpha = 1;
    int done = 0;
    // Only the fields that are set take part. y is left unset, so the node keeps its own value.
    Tween tw;
    tw.x = 100;
    tw.alpha = 0;
    tw.time = 1000;
    tw.onComplete = [&](Node& n) {
        ++done;
        EXPECT_EQ(&n, r);
        // The end value is in place before onComplete runs, so the callback can build on it.
        EXPECT_FLOAT_EQ(n.x, 100);
    };
    TransitionId id = eng.to(*r, tw);
    eng.step(250);
    // The default easing is linear: a quarter of the time gives 25 of 100, and alpha has lost a
    // quarter.
    EXPECT_FLOAT_EQ(r->x, 25);
    EXPECT_FLOAT_EQ(r->alpha, 0.75f);
    EXPECT_FLOAT_EQ(r->y, 0); // untouched fields stay
    eng.step(2000);
    EXPECT_FLOAT_EQ(r->x, 100);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(eng.active(id));
    eng.step(5000);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(eng.liveTransitions(), 0u);
}

TEST_F(EngineFixture, DelayedTransitionsStartFromTheValuesAtTheirStart) {
    RectShape* r = eng.newRect(eng.stage(), 10, 10);
    Tween tw;
    tw.y = 200;
    tw.delay = 500;
    tw.time = 500;
    eng.to(*r, tw);
    eng.step(250);
    // The start value is read when the delay ends, at 500, and not when to() is called. From 100
    // to 200 the halfway point at 750 is 150; starting from 0 it would be 100.
    r->y = 100; // moved before the transition starts
    eng.step(500);
    EXPECT_FLOAT_EQ(r->y, 100);
    eng.step(750);
    EXPECT_FLOAT_EQ(r->y, 150);
    eng.step(1000);
    EXPECT_FLOAT_EQ(r->y, 200);
}

TEST_F(EngineFixture, TransitionsDieSilentlyWithTheirObjectOrWhenCancelled) {
    Group* g = eng.newGroup(eng.stage());
    RectShape* r = eng.newRect(*g, 10, 10);
    int done = 0;
    Tween tw;
    tw.x = 100;
    tw.time = 1000;
    tw.onComplete = [&](Node&) { ++done; };
    eng.to(*r, tw);
    TransitionId second = eng.to(*g, tw);
    eng.step(500);
    g->remove(); // its child's transition goes too
    // Well past 1000, when both transitions would have completed had they outlived their nodes.
    eng.step(2000);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(eng.active(second));
    EXPECT_EQ(eng.liveTransitions(), 0u);

    RectShape* s = eng.newRect(eng.stage(), 10, 10);
    TransitionId a = eng.to(*s, tw);
    // Two transitions may run on one node at once. cancel() takes a single one by its handle,
    // cancelTransitions() whatever is left on the node.
    eng.to(*s, tw);
    eng.cancel(a);
    EXPECT_EQ(eng.liveTransitions(), 1u);
    eng.cancelTransitions(*s);
    eng.step(5000);
    EXPECT_EQ(done, 0);
    EXPECT_FLOAT_EQ(s->x, 0);
}

// ---- sprites --------------------------------------------------------------------------------

struct SpriteFixture : EngineFixture {
    // Sizes and counts without a picture: playback needs only the numbers, so no drawing backend
    // is involved.
    std::shared_ptr<ImageSheet> sheet = [] {
        auto s = std::make_shared<ImageSheet>();
        s->frameW = 30;
        s->frameH = 35;
        s->numFrames = 16;
        s->columns = 4;
        return s;
    }();
    std::vector<std::string> events;
    Sprite* make(std::vector<Sequence> seqs) {
        Sprite* sp = eng.newSprite(eng.stage(), sheet, std::move(seqs));
        sp->onSprite = [this](Sprite&, const SpriteEvent& e) {
            // Indexed by the event's phase, so the names must stay in the order of its
            // enumerators.
            const char* n[] = {"began", "next", "loop", "ended"};
            events.push_back(std::string(n[int(e.phase)]) + std::to_string(e.frame));
        };
        return sp;
    }
};

TEST_F(SpriteFixture, FramesAdvanceOnTheClockAndEndAfterTheLoopCount) {
    // Four frames from sheet frame 5, 400 ms for one pass and two passes: 100 ms a frame, ending
    // at 800. frame() counts from 1 within the sequence, sheetFrame() within the sheet.
    Sprite* sp = make({{"walk", 5, 4, {}, 400, 2, false}});
    sp->play();
    EXPECT_EQ(sp->sheetFrame(), 5);
    eng.step(99);
    EXPECT_EQ(sp->frame(), 1);
    eng.step(100);
    EXPECT_EQ(sp->frame(), 2);
    EXPECT_EQ(sp->sheetFrame(), 6);
    eng.step(799);
    EXPECT_TRUE(sp->isPlaying());
    EXPECT_EQ(sp->frame(), 4);
    eng.step(800);
    EXPECT_FALSE(sp->isPlaying());
    EXPECT_EQ(sp->frame(), 4);
    // The second pass opens with "loop" in place of "next". The end adds an event for the frame
    // already shown, so 4 appears twice.
    EXPECT_EQ(events, (std::vector<std::string>{"began1", "next2", "next3", "next4", "loop1", "next2",
                                                "next3", "next4", "ended4"}));
    events.clear();
    sp->play(); // after its end, play starts it again
    EXPECT_EQ(sp->frame(), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"began1"}));
}

TEST_F(SpriteFixture, BounceFrameListsAndPause) {
    // "b" shows three frames at 100 ms each and then walks back, so it ends at 400 and not at 300.
    // "list" takes its sheet frames from the given list and, with a loop count of 0, has no end.
    Sprite* sp = make({{"b", 1, 3, {}, 300, 1, true}, {"list", 1, 1, {9, 2, 7}, 300, 0, false}});
    sp->play();
    std::vector<int> seen{sp->frame()};
    for (int t = 100; t <= 400; t += 100) {
        eng.step(t);
        seen.push_back(sp->frame());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 2, 1}));
    EXPECT_FALSE(sp->isPlaying());
    EXPECT_EQ(events.back(), "ended1");

    sp->setSequence("list");
    EXPECT_EQ(sp->sheetFrame(), 9);
    sp->play();
    eng.step(450); // 50 ms into frame 1
    sp->pause();
    eng.step(5000);
    EXPECT_EQ(sp->sheetFrame(), 9);
    // 50 ms of the first frame were played before the pause, so from 5000 the change is due at
    // 5050.
    sp->play();
    eng.step(5049);
    EXPECT_EQ(sp->sheetFrame(), 9);
    eng.step(5050); // the paused frame kept its 50 ms
    EXPECT_EQ(sp->sheetFrame(), 2);
    // The argument is a place in the sequence, not in the sheet: the third entry of {9, 2, 7} is
    // sheet frame 7.
    sp->setFrame(3);
    EXPECT_EQ(sp->sheetFrame(), 7);
}

TEST_F(SpriteFixture, TimeZeroAdvancesOncePerFrameAndRemovalStopsSilently) {
    Sprite* sp = make({{"fast", 1, 16, {}, 0, 0, false}});
    sp->play();
    // Three engine frames have passed, each moving the sprite on by one: 1 + 3 = 4. The extra
    // millisecond keeps the third frame clear of rounding.
    eng.step(Engine::kFrameMs * 3 + 1);
    EXPECT_EQ(sp->frame(), 4);
    events.clear();
    // No "ended" event is sent on removal. The sprite may still be read on the next line because
    // no step has run since.
    sp->remove();
    EXPECT_FALSE(sp->isPlaying());
    eng.step(10000);
    EXPECT_TRUE(events.empty());
}

// ---- touch ----------------------------------------------------------------------------------

struct TouchFixture : EngineFixture {
    std::vector<std::string> got;
    // A named listener that logs what it receives. Its return value is the handles argument: true
    // keeps the touch, false lets it go on to the listener behind.
    RectShape* box(Group& parent, const std::string& name, float x, float y, float w, float h,
                   bool handles = true) {
        RectShape* r = eng.newRect(parent, w, h);
        // Rectangles are made centred; with this anchor x and y are the top left corner, so the
        // tests can give plain areas.
        anchor::TopLeft(*r);
        r->x = x;
        r->y = y;
        r->name = name;
        r->onTouch = [this, name, handles](Node&, const TouchEvent& e) {
            const char* p[] = {"began", "moved", "ended", "cancelled"};
            got.push_back(name + ":" + p[int(e.phase)]);
            return handles;
        };
        return r;
    }
    // The id tells touches apart, and focus is kept separately for each id.
    void touch(Phase ph, float x, float y, int id = 0) {
        TouchEvent e;
        e.phase = ph;
        e.x = x;
        e.y = y;
        e.id = id;
        eng.touch(e);
    }
};

TEST_F(TouchFixture, TopmostListenerUnderThePointGetsItAndMayPassItOn) {
    box(eng.stage(), "back", 0, 0, 100, 100);
    RectShape* mid = box(eng.stage(), "mid", 0, 0, 100, 100, false);
    RectShape* front = box(eng.stage(), "front", 50, 50, 100, 100);
    eng.newRect(eng.stage(), 320, 568)->alpha = 0; // no listener: never in the way

    touch(Phase::Began, 60, 60);
    touch(Phase::Began, 10, 10); // only under back and mid; mid declines
    // An invisible node is skipped, so the touch falls to mid, which declines, and then to back.
    // Alpha 0 further down doesn't have that effect.
    front->visible = false;
    touch(Phase::Began, 60, 60);
    front->visible = true;
    front->alpha = 0; // still there to be touched
    touch(Phase::Began, 60, 60);
    touch(Phase::Began, 200, 200); // outside all
    EXPECT_EQ(got, (std::vector<std::string>{"front:began", "mid:began", "back:began", "mid:began",
                                             "back:began", "front:began"}));
    EXPECT_EQ(eng.hitTest(60, 60), front);
    mid->toFront();
    // hitTest() names the topmost listener without calling it, so mid is the answer although it
    // would decline the touch.
    EXPECT_EQ(eng.hitTest(60, 60), mid);
}

TEST_F(TouchFixture, FocusKeepsTheTouchUntilItEnds) {
    RectShape* a = box(eng.stage(), "a", 0, 0, 50, 50);
    box(eng.stage(), "b", 100, 0, 50, 50);
    a->onTouch = [&](Node& self, const TouchEvent& e) {
        got.push_back(std::string("a") + std::to_string(int(e.phase)));
        if (e.phase == Phase::Began) eng.setFocus(&self, e.id);
        return true;
    };
    touch(Phase::Began, 10, 10, 3);
    EXPECT_EQ(eng.focus(3), a);
    // This point lies over "b", yet "a" receives the move and the end because it holds the focus
    // for id 3.
    touch(Phase::Moved, 120, 10, 3);
    touch(Phase::Ended, 120, 10, 3);
    // The end of the touch releases the focus by itself; the listener never clears it.
    EXPECT_EQ(eng.focus(3), nullptr);
    touch(Phase::Began, 120, 10, 3);
    EXPECT_EQ(got, (std::vector<std::string>{"a0", "a1", "a2", "b:began"}));

    // The focus holder removed mid-touch: the rest of the touch goes by position again.
    touch(Phase::Began, 10, 10, 4);
    // Removing the holder drops its focus, so the engine isn't left with a pointer to a dead node.
    a->remove();
    touch(Phase::Ended, 120, 10, 4);
    EXPECT_EQ(got.back(), "b:ended");
}

TEST_F(TouchFixture, ModalSubtreeAloneReceivesTouches) {
    box(eng.stage(), "under", 0, 0, 320, 568);
    Group* dlg = eng.newGroup(eng.overlay());
    box(*dlg, "alert.1", 100, 100, 50, 20);
    eng.setModal(dlg);
    // Lands on "under" but outside the dialog, and is swallowed: it isn't passed to the nodes
    // behind.
    touch(Phase::Began, 10, 10);
    touch(Phase::Began, 110, 110);
    EXPECT_EQ(got, (std::vector<std::string>{"alert.1:began"}));
    // Removing the modal group also lifts the modal state, so closing a dialog needs no
    // setModal(nullptr).
    dlg->remove();
    EXPECT_EQ(eng.modal(), nullptr);
    touch(Phase::Began, 10, 10);
    EXPECT_EQ(got.back(), "under:began");
}

TEST_F(TouchFixture, TouchablesAreVisibleNamedListenersBackToFront) {
    Group* scene = eng.newGroup(eng.sceneLayer());
    box(*scene, "one", 0, 0, 10, 10);
    RectShape* hidden = box(*scene, "hidden", 0, 0, 10, 10);
    hidden->visible = false;
    box(*scene, "", 0, 0, 10, 10); // unnamed: not listed
    box(eng.overlay(), "one", 50, 50, 10, 10);
    box(*scene, "two", 0, 0, 10, 10);
    std::vector<std::string> names;
    for (Node* n : eng.touchables())
        names.push_back(n->name);
    // The order is that of the tree, not of creation: "two" was made last but its layer lies
    // behind the overlay, so the overlay's "one" ends the list.
    EXPECT_EQ(names, (std::vector<std::string>{"one", "two", "one"}));
    // Where names repeat, the frontmost node wins.
    EXPECT_EQ(eng.findTouchable("one")->parent(), &eng.overlay());
    EXPECT_EQ(eng.findTouchable("hidden"), nullptr);
}

TEST_F(TouchFixture, ClippedGroupsHideTheirChildrenFromTouches) {
    Group* win = eng.newGroup(eng.stage());
    win->x = 0;
    win->y = 100;
    // The clip is in the group's own units. With the group at y 100 it covers content y from 100
    // to 200.
    win->clip = Bounds{0, 0, 320, 100};
    RectShape* in = box(*win, "in", 0, 0, 320, 50);
    box(*win, "out", 0, 150, 320, 50); // below the window
    // "out" would cover content y from 250 to 300, so this touch hits its area but not the clipped
    // window.
    touch(Phase::Began, 10, 260);
    touch(Phase::Began, 10, 120);
    EXPECT_EQ(got, (std::vector<std::string>{"in:began"}));
    EXPECT_EQ(eng.findTouchable("out"), nullptr);
    // findNamed() also finds nodes that are clipped away, so a name can exist without being
    // touchable.
    ASSERT_NE(eng.findNamed("out"), nullptr);
    EXPECT_TRUE(eng.shown(*in));
    EXPECT_FALSE(eng.shown(*eng.findNamed("out")));
    auto c = in->parent() == win ? win->contentClip() : std::nullopt;
    ASSERT_TRUE(c);
    EXPECT_FLOAT_EQ(c->yMin, 100);
    EXPECT_FLOAT_EQ(c->yMax, 200);
}

// ---- scenes ---------------------------------------------------------------------------------

struct Probe {
    // The counters live in the fixture rather than in the scene, so they can still be read once
    // the scene is deleted.
    int fired = 0, frames = 0, destroyed = 0, deleted = 0;
    bool deletedAfterCallback = false;
    bool callbackDone = false;
};

struct TestScene : Scene {
    Probe& p;
    Engine& eng;
    bool inCallback = false;
    explicit TestScene(Probe& pr, Engine& e) : p(pr), eng(e) {}
    ~TestScene() override {
        ++p.deleted;
        // Copies the flag as it stands at deletion. It is true only if the touch callback had got
        // past its gotoScene() call by then.
        p.deletedAfterCallback = p.callbackDone;
    }
    void build() override {
        // Timers and frame listeners made here belong to the scene unless told otherwise, so the
        // scene never cancels them itself.
        eng.timer(
            100, [this] { ++p.fired; }, 0);
        eng.addFrameListener([this](double) { ++p.frames; });
        RectShape* r = eng.newRect(*view, 320, 568);
        anchor::TopLeft(*r);
        r->name = "background";
        r->onTouch = [this](Node&, const TouchEvent& e) {
            if (e.phase != Phase::Ended) return true;
            eng.gotoScene("b", "none");
            // A write to a member after leaving the scene: if gotoScene() deleted the scene at
            // once, this would touch freed memory.
            inCallback = true; // the scene must still be alive here
            p.callbackDone = inCallback;
            return true;
        };
    }
    void destroyed() override { ++p.destroyed; }
};

struct SceneFixture : EngineFixture {
    Probe a, b;
    void SetUp() override {
        // Both names build the same type and differ only in the probe they report to. The factory
        // runs on a scene change and hands over ownership of the new scene.
        eng.registerScene("a", [this] { return std::make_unique<TestScene>(a, eng); });
        eng.registerScene("b", [this] { return std::make_unique<TestScene>(b, eng); });
    }
};

TEST_F(SceneFixture, ChangingSceneRemovesTheOldOneAndEverythingBoundToIt) {
    eng.gotoScene("a");
    Group* oldView = eng.scene()->view;
    int appTimer = 0;
    // The last argument, false, keeps this timer apart from the current scene.
    eng.timer(
        100, [&] { ++appTimer; }, 0, false);
    eng.step(1000);
    EXPECT_EQ(a.fired, 10);
    eng.gotoScene("b", "none");
    EXPECT_EQ(eng.sceneName(), "b");
    EXPECT_EQ(a.destroyed, 1);
    EXPECT_TRUE(oldView->removed());
    int framesBefore = a.frames;
    eng.step(3000);
    EXPECT_EQ(a.fired, 10);
    EXPECT_EQ(a.frames, framesBefore);
    EXPECT_EQ(a.deleted, 1);
    // "b" was entered at 1000, so by 3000 its 100 ms timer has fired 20 times, while the unbound
    // timer counts all 30.
    EXPECT_EQ(b.fired, 20);
    EXPECT_EQ(appTimer, 30); // not bound to a scene: kept
    // An unknown name is ignored and the current scene stays.
    eng.gotoScene("nowhere");
    EXPECT_EQ(eng.sceneName(), "b");
}

TEST_F(SceneFixture, CrossfadeFadesBothThenDropsTheOldGroupWhichTakesNoTouches) {
    eng.gotoScene("a");
    Group* oldView = eng.scene()->view;
    eng.gotoScene("b", "crossfade");
    Group* newView = eng.scene()->view;
    EXPECT_EQ(eng.sceneName(), "b");
    // Halfway through a 400 ms fade. The two views fade at the same time, not one after the other.
    eng.step(200);
    EXPECT_NEAR(oldView->alpha, 0.5f, 1e-4);
    EXPECT_NEAR(newView->alpha, 0.5f, 1e-4);
    EXPECT_FALSE(oldView->removed());
    std::vector<std::string> names;
    for (Node* n : eng.touchables())
        names.push_back(n->name);
    EXPECT_EQ(names, (std::vector<std::string>{"background"}));
    EXPECT_EQ(eng.findTouchable("background")->parent(), newView);
    eng.step(400);
    EXPECT_EQ(eng.sceneLayer().children(), (std::vector<Node*>{newView})); // the old group is gone
    EXPECT_FLOAT_EQ(newView->alpha, 1);
    // "a" was left at 0, before its first firing at 100. Its timers stop when the scene is left,
    // although its view stays on screen until the fade is over.
    EXPECT_EQ(a.fired, 0);
}

TEST_F(SceneFixture, ASceneLeftFromItsOwnCallbackIsDeletedAfterItReturns) {
    eng.gotoScene("a");
    TouchEvent e;
    e.x = e.y = 10;
    // The first touch is only accepted; the background changes scene when the touch ends.
    eng.touch(e);
    e.phase = Phase::Ended;
    eng.touch(e);
    EXPECT_EQ(eng.sceneName(), "b");
    // No step has run: the old scene is deleted before touch() returns, but after the callback
    // has.
    EXPECT_EQ(a.deleted, 1);
    EXPECT_TRUE(a.deletedAfterCallback);
    EXPECT_EQ(b.deleted, 0);
}

} // namespace
} // namespace hl
