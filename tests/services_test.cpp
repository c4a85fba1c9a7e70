// The platform services the game calls: safe addresses, the clock, audio without a device,
// alerts, notifications, the local game service, the house advert and the share dialog.
#include "platform/core/services.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace hl {
namespace {

// ---- helpers --------------------------------------------------------------------------------

EngineConfig headless() {
    // The engine runs without a window, so a test drives it by hand: time moves with step() and
    // input comes through touch().
    EngineConfig c;
    c.headless = true;
    c.assetRoot = "";
    return c;
}

// Pins the clock's starting point to 10:00:00 on 15 June 2026, so that dates and due times can be
// checked exactly. A test that needs time to pass also sets elapsedMs, which is added to this
// start.
ServiceOptions fixedDate() {
    ServiceOptions o;
    o.date = LocalDate{2026, 6, 15, 10, 0, 0};
    return o;
}

// A tap through the normal dispatch at the centre of the named touchable; false when not on screen.
bool tap(Engine& eng, const std::string& name) {
    // A name that isn't on screen sends no event at all, so callers assert on the result to tell a
    // missing button from one that did nothing.
    Node* n = eng.findTouchable(name);
    if (!n) return false;
    // The bounds are read before either event goes out. The touch may close a dialog and remove
    // this very node, so n is not used after that.
    Bounds b = n->contentBounds();
    float x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
    // The first pair of coordinates is where the finger is now, the second where the touch began.
    // Giving the same point for both makes a tap without movement; the alert test changes only the
    // first pair to end a touch off its button.
    eng.touch({Phase::Began, x, y, x, y, 0});
    eng.touch({Phase::Ended, x, y, x, y, 0});
    return true;
}

bool hasTouchable(Engine& eng, const std::string& name) {
    return eng.findTouchable(name) != nullptr;
}

// Walks the tree depth first and appends to out without clearing it. A hidden or removed node cuts
// off its whole subtree, so text inside a hidden group is not reported. Each cast relies on the
// kind() test before it.
void collectTexts(const Node& n, std::vector<std::string>& out) {
    if (!n.visible || n.removed()) return;
    if (n.kind() == NodeKind::Text) out.push_back(static_cast<const Text&>(n).text());
    if (n.kind() == NodeKind::Group)
        for (const Node* c : static_cast<const Group&>(n).children())
            collectTexts(*c, out);
}
// Starts at the overlay, so texts on the stage itself are not seen. The strings are copies and
// stay valid after the nodes they came from are gone.
std::vector<std::string> overlayTexts(Engine& eng) {
    std::vector<std::string> out;
    collectTexts(eng.overlay(), out);
    return out;
}
// Matches a whole text and not a part of one: "300" is not found in "1,300".
bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// A scratch directory for the running test. The path is built from the process id and the test's
// name, so test processes running side by side don't share one. It must be made inside a test
// body, where current_test_info() is set, and only once per test: a second one would have the same
// path and wipe the first.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("hl_svc_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a directory left by a run that was killed could carry the
        // same name; the test must start from an empty one.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// ---- addresses ------------------------------------------------------------------------------

TEST(SafeWebAddress, OnlyPlainWebAddressesPass) {
    struct Case {
        std::string url;
        bool safe;
    };
    // Only http and https pass, in any letter case, and a host must follow the two slashes. A port
    // must be digits; spaces, control characters, non-ASCII bytes and backslashes are refused. The
    // last two cases mark the length limit: the fixed part is 20 characters, so 2048 - 20 more
    // make exactly 2048, which passes, while 2048 more make 2068, which doesn't.
    const Case cases[] = {
        {"https://twitter.com/intent/tweet?text=Hi%20there", true},
        {"http://example.com", true},
        {"HTTPS://Example.COM/path#frag", true},
        {"http://127.0.0.1:8080/feed?game=1", true},
        {"http://[::1]:80/", true},
        {"https://user@example.com/", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com/file", false},
        {"itms-apps://itunes.example.com/app", false},
        {"https://", false},
        {"https:///path-only", false},
        {"https://:443/", false},
        {"http:example.com", false},
        {"https://exa mple.com/", false},
        {"https://example.com/\ttab", false},
        {"https://example.com/\nnext", false},
        {"-https://example.com", false},
        {"https://-flag.example.com", false},
        {"https://example.com:80x/", false},
        {"https://ex\xc2\xa0mple.com/", false},
        {"https://example.com\\@evil.com/", false},
        {"", false},
        {"https://example.com/" + std::string(2048, 'a'), false},
        {"https://example.com/" + std::string(2048 - 20, 'a'), true},
    };
    // The failure message is cut to 80 characters because two of the cases are about two thousand
    // characters long.
    for (const Case& c : cases)
        EXPECT_EQ(isSafeWebAddress(c.url), c.safe) << c.url.substr(0, 80);
}

// ---- system ---------------------------------------------------------------------------------

TEST(System, ClockDisplayAndAddresses) {
    double elapsed = 0;
    ServiceOptions o = fixedDate();
    o.displayW = 640;
    o.displayH = 1136;
    // The lambda holds elapsed by reference, so assigning to elapsed moves the clock of a system
    // already made. The variable is declared before sys and so outlives it.
    o.elapsedMs = [&] { return elapsed; };
    std::vector<std::string> logs;
    auto sys = makeSystem(o, [&](const std::string& l) { logs.push_back(l); });

    EXPECT_EQ(sys->platformName(), "iPhone OS");
    EXPECT_EQ(sys->pixelHeight(), 1136);
    EXPECT_FLOAT_EQ(sys->contentScale(), 0.5f);
    EXPECT_FALSE(sys->isSimulator());

    // Later readings are compared with this one, so the test needs no epoch number, which would
    // depend on the machine's time zone.
    int64_t start = sys->wallSeconds();
    LocalDate d = sys->localDate();
    EXPECT_EQ(d.year, 2026);
    EXPECT_EQ(d.month, 6);
    EXPECT_EQ(d.day, 15);
    EXPECT_EQ(d.hour, 10);
    elapsed = 86400.0 * 1000 + 61500; // a day, a minute and a half second later
    // 86,400,000 + 61,500 ms is 86,461.5 s. The half second is dropped, so the clock gives start +
    // 86,461 and the local date reads 10:01:01 on the 16th.
    EXPECT_EQ(sys->wallSeconds(), start + 86400 + 61);
    d = sys->localDate();
    EXPECT_EQ(d.day, 16);
    EXPECT_EQ(d.minute, 1);
    EXPECT_EQ(d.second, 1);

    // Headless: recorded, never handed to a browser; unsafe ones refused and logged.
    EXPECT_TRUE(sys->openURL("https://example.com/page"));
    EXPECT_FALSE(sys->openURL("javascript:alert(document.cookie)"));
    EXPECT_FALSE(sys->openURL("file:///etc/passwd"));
    EXPECT_EQ(sys->opened(), std::vector<std::string>{"https://example.com/page"});
    // One line for each of the two refusals; the accepted address wrote none.
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_NE(logs[0].find("Refused"), std::string::npos);

    std::vector<int> badges;
    sys->onBadgeChanged = [&](int n) { badges.push_back(n); };
    sys->setBadge(1);
    sys->setBadge(1);
    sys->setBadge(0);
    // The listener hears changes only: setting 1, 1 and 0 calls it with 1 and then 0.
    EXPECT_EQ(badges, (std::vector<int>{1, 0}));
    EXPECT_EQ(sys->badge(), 0);
}

// ---- audio ----------------------------------------------------------------------------------

TEST(Audio, WithoutADeviceRunsSilentlyWithConsistentChannels) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // The value is copied because setenv() may invalidate the pointer getenv() returned. before is
    // still tested for null later, so that a variable that was unset is unset again and not left
    // as an empty string.
    std::string saved = before ? before : "";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::vector<std::string> logs;
    AudioOptions o;
    o.real = true;
    o.assetRoot = HOISTLING_SOURCE_DIR;
    // SDL reads the driver name when the device is opened, which happens inside this call, so the
    // variable has to be changed before it. It is put back straight afterwards, before any check,
    // so that later tests in this process get the driver they expect.
    auto audio = makeAudio(o, [&](const std::string& l) { logs.push_back(l); });
    if (before)
        ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        ::unsetenv("SDL_AUDIODRIVER");

    EXPECT_FALSE(audio->audible());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("no device"), std::string::npos);
    EXPECT_NE(logs[0].find("running silently"), std::string::npos);

    EXPECT_TRUE(audio->load("sfx_any", "CMakeLists.txt")); // readable: loading is only checked
    // Relative paths are looked up under assetRoot, here the source directory. The failed load
    // writes the second of the two log lines counted at the end.
    EXPECT_FALSE(audio->load("sfx_missing", "no/such/file.mp3"));

    // A sound once leaves its channel free; a loop holds it until stopped.
    int music = audio->findFreeChannel();
    EXPECT_EQ(music, 0);
    // The arguments are the sound, the channel (-1 takes a free one) and the loops (-1 repeats
    // until stopped); the result is the channel used. Neither this track nor the effects below
    // were loaded, and the silent player still keeps account of their channels.
    EXPECT_EQ(audio->play("mus_maintrack", music, -1), music);
    audio->setVolume(music, 0.75f);
    EXPECT_EQ(audio->loopingMusic().value_or(""), "mus_maintrack");
    int sfx = audio->play("sfx_step");
    EXPECT_EQ(sfx, 1);
    // The music holds channel 0, and the first step was over at once, so the second one gets
    // channel 1 again. The looping rain then keeps channel 1, which moves the next free one to 2.
    EXPECT_EQ(audio->play("sfx_step"), 1);
    EXPECT_EQ(audio->findFreeChannel(), 1);
    audio->play("sfx_rain", -1, -1);
    EXPECT_EQ(audio->findFreeChannel(), 2);
    EXPECT_EQ(audio->loopingMusic().value_or(""), "mus_maintrack"); // rain is no music

    EXPECT_FALSE(audio->musicPaused());
    audio->pause(music);
    EXPECT_EQ(audio->loopingMusic().value_or(""), "mus_maintrack"); // paused still holds its place
    EXPECT_TRUE(audio->musicPaused());
    // sfx is 1, the channel the looping rain now holds. Only the music's channel is resumed next,
    // so if this pause counted for the music, musicPaused() would still be true afterwards.
    audio->pause(sfx); // another channel's pause is not the music's
    audio->resume(music);
    EXPECT_FALSE(audio->musicPaused());
    audio->stop(music);
    EXPECT_FALSE(audio->loopingMusic());
    // The lowest free channel is given out: 0 is free again although the rain still holds 1.
    EXPECT_EQ(audio->findFreeChannel(), 0);
    EXPECT_EQ(audio->play("sfx_step", 99), -1); // no such channel

    // The play on channel 99 was turned down and is not counted, which leaves four.
    // playedSinceDump() only looks at the list, while takePlayed() hands it over and empties it,
    // so this check has to come first.
    EXPECT_EQ(audio->playedSinceDump().size(), 4u);
    EXPECT_EQ(audio->takePlayed(),
              (std::vector<std::string>{"mus_maintrack", "sfx_step", "sfx_step", "sfx_rain"}));
    EXPECT_TRUE(audio->takePlayed().empty());
    audio->stop(-1);
    EXPECT_EQ(audio->findFreeChannel(), 0);
    EXPECT_FALSE(audio->otherAudioPlaying());
    // The two lines are the absent device and the missing file, so turning down channel 99 logged
    // nothing.
    EXPECT_EQ(logs.size(), 2u); // the missing file, nothing else
}

TEST(Audio, LoadsMp3SoundsWholeOnADevice) {
    std::string file = std::string(HOISTLING_ASSET_ROOT) + "/sfx_step.mp3";
    // The sounds are generated and may be absent from a checkout, so their absence skips the test
    // and does not fail it. The same goes for a machine where no audio device opens.
    if (!fs::exists(file)) GTEST_SKIP() << "no generated sounds at " << file;
    AudioOptions o;
    o.real = true; // the tests run with SDL's dummy audio driver
    std::vector<std::string> logs;
    auto audio = makeAudio(o, [&](const std::string& l) { logs.push_back(l); });
    if (!audio->audible()) GTEST_SKIP() << (logs.empty() ? "" : logs[0]);
    ASSERT_TRUE(audio->load("sfx_step", file)) << (logs.empty() ? "" : logs.back());
    EXPECT_EQ(audio->play("sfx_step", 3), 3);
    EXPECT_NE(audio->findFreeChannel(), 3); // playing for real now
}

// A window opens its device after the first frame: what the game asked for before carries over.
TEST(Audio, ADeviceMadeToWaitTakesUpTheMusicAskedForMeanwhile) {
    const std::string root = HOISTLING_ASSET_ROOT;
    if (!fs::exists(root + "/track_xw.mp3")) GTEST_SKIP() << "no generated music at " << root;
    AudioOptions o;
    o.real = true;
    // With this set, makeAudio() opens no device. Until openDevice() is called, the player keeps
    // its channels as in the silent case and remembers looping music with its channel and volume.
    o.deferDevice = true;
    o.assetRoot = root;
    std::vector<std::string> logs;
    auto audio = makeAudio(o, [&](const std::string& l) { logs.push_back(l); });
    EXPECT_FALSE(audio->audible());
    ASSERT_TRUE(audio->load("mus_maintrack", "track_xw.mp3"));
    ASSERT_TRUE(audio->load("sfx_step", "sfx_step.mp3"));
    EXPECT_FALSE(audio->load("sfx_gone", "no_such_sound.mp3")); // still checked at once
    EXPECT_EQ(audio->play("mus_maintrack", 2, -1), 2);
    audio->setVolume(2, 0.5f);
    EXPECT_EQ(audio->play("sfx_step", 0), 0); // over at once, as silently
    EXPECT_EQ(audio->findFreeChannel(), 0);

    audio->openDevice();
    if (!audio->audible()) GTEST_SKIP() << (logs.empty() ? "" : logs.back());
    EXPECT_EQ(audio->loopingMusic().value_or(""), "mus_maintrack");
    EXPECT_NE(Mix_PlayingMusic(), 0);
    // Passing -1 asks for the volume without changing it. SDL_mixer's full volume is 128, so the
    // 0.5 set before the device was open must arrive as 64.
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);
    EXPECT_EQ(Mix_Playing(0), 0); // the one-shot is not played late
    // Sounds loaded while waiting play for real now.
    EXPECT_EQ(audio->play("sfx_step", 3), 3);
    EXPECT_NE(audio->findFreeChannel(), 3);
    audio->openDevice(); // once only
    EXPECT_EQ(audio->loopingMusic().value_or(""), "mus_maintrack");

    // Paused while waiting: it opens paused.
    auto paused = makeAudio(o, {});
    // SDL_mixer has a single music stream for the whole process, so the first player must be gone
    // before the second opens its device. Making the second one earlier does no harm, since it is
    // deferred and has opened nothing yet.
    audio.reset();
    ASSERT_TRUE(paused->load("mus_maintrack", "track_xw.mp3"));
    paused->play("mus_maintrack", 4, -1);
    // Channel -1 means every channel, so the pause reaches the music on channel 4.
    paused->pause(-1);
    paused->openDevice();
    EXPECT_TRUE(paused->musicPaused());
    EXPECT_NE(Mix_PausedMusic(), 0);
}

TEST(Audio, MusicStreamsOneTrackAtATimeOnTheChannelItWasGiven) {
    const std::string root = HOISTLING_ASSET_ROOT;
    if (!fs::exists(root + "/track_xw.mp3")) GTEST_SKIP() << "no generated music at " << root;
    AudioOptions o;
    o.real = true;
    o.assetRoot = root;
    std::vector<std::string> logs;
    auto audio = makeAudio(o, [&](const std::string& l) { logs.push_back(l); });
    if (!audio->audible()) GTEST_SKIP() << (logs.empty() ? "" : logs[0]);
    ASSERT_TRUE(audio->load("mus_maintrack", "track_xw.mp3"));
    ASSERT_TRUE(audio->load("mus_roundtrack", "track_xwround.mp3"));
    ASSERT_TRUE(audio->load("sfx_step", "sfx_step.mp3"));
    ASSERT_TRUE(audio->load("sfx_alarm", "sfx_alarm.mp3"));

    // Playing at once, on its channel, and still there while paused.
    EXPECT_EQ(audio->play("mus_maintrack", 2, -1), 2);
    audio->setVolume(2, 0.75f);
    EXPECT_NE(audio->findFreeChannel(), 2);
    audio->pause(-1);
    EXPECT_EQ(audio->loopingMusic().value_or(""), "mus_maintrack");
    audio->resume(-1);

    // Another track replaces it: its channel is free again.
    EXPECT_EQ(audio->play("mus_roundtrack", 5, -1), 5);
    EXPECT_EQ(audio->loopingMusic().value_or(""), "mus_roundtrack");
    EXPECT_EQ(audio->findFreeChannel(), 0);
    // Loops fill channels 0 and 1, so the next free channel can only be 2 if the first track
    // really gave it up when the second one replaced it.
    audio->play("sfx_step", 0, -1);
    audio->play("sfx_alarm", 1, -1);
    EXPECT_EQ(audio->findFreeChannel(), 2);

    // A sound played on the track's channel ends the track; so does stopping the channel.
    audio->play("sfx_step", 5, -1);
    // The looping step now holds channel 5, but it is an effect, so no music is reported.
    EXPECT_FALSE(audio->loopingMusic());
    EXPECT_EQ(audio->play("mus_maintrack", 6, -1), 6);
    audio->stop(6);
    EXPECT_FALSE(audio->loopingMusic());

    // A track that cannot be opened is said once.
    ASSERT_TRUE(audio->load("mus_broken", std::string(HOISTLING_SOURCE_DIR) + "/CMakeLists.txt"));
    // Loading this text file succeeded even with a device open; the failure to read it as music
    // shows only when it is played. The second play fails in the same way and must not log again.
    audio->play("mus_broken", 7, -1);
    audio->play("mus_broken", 7, -1);
    // The count covers the log of the whole test, so it also shows that none of the four real
    // sounds failed to load.
    EXPECT_EQ(
        std::count_if(logs.begin(), logs.end(),
                      [](const std::string& l) { return l.find("couldn't load") != std::string::npos; }),
        1);
}

// ---- alerts ---------------------------------------------------------------------------------

TEST(Alerts, ModalWithButtonIndicesAndAQueue) {
    Engine eng(headless());
    auto alerts = makeAlerts(eng);
    int underneath = 0;
    RectShape* button = eng.newRect(eng.stage(), 320, 568);
    button->setAnchor(0, 0);
    button->name = "under";
    // Counts a touch when it ends, so one full tap adds exactly one. Anything that gets past an
    // open alert would show up in underneath.
    button->onTouch = [&](Node&, const TouchEvent& e) {
        if (e.phase == Phase::Ended) ++underneath;
        return true;
    };
    // The stage's own child is below the overlay; move the overlay on top.
    eng.overlay().toFront();

    std::vector<int> pressed;
    alerts->show("Hoistling", "Are you sure you want to start a new game?", {"Yes", "No"},
                 [&](int b) { pressed.push_back(b); });
    // Shown while the first alert is open, so it waits its turn. Adding 10 to the button number
    // tells the two listeners apart in pressed: button 1 of this alert is recorded as 11.
    alerts->show("Hoistling", "Second", {"OK"}, [&](int b) { pressed.push_back(10 + b); });
    ASSERT_TRUE(alerts->isOpen());
    EXPECT_EQ(alerts->dump()["title"], "Hoistling");
    EXPECT_EQ(alerts->dump()["buttons"], nlohmann::json({"Yes", "No"}));
    EXPECT_TRUE(hasTouchable(eng, "alert.1"));
    EXPECT_TRUE(hasTouchable(eng, "alert.2"));

    // Modal: a touch outside the dialog does not reach the screen below.
    Node* dim = eng.hitTest(5, 5);
    // A hit on something other than the button means the dialog's own layer takes the touch; null
    // would mean that nothing stopped it.
    ASSERT_NE(dim, nullptr);
    EXPECT_NE(dim, button);
    eng.touch({Phase::Began, 5, 5, 5, 5, 0});
    eng.touch({Phase::Ended, 5, 5, 5, 5, 0});
    EXPECT_EQ(underneath, 0);

    // A touch that begins on "No" but ends off it does nothing.
    Bounds no = eng.findTouchable("alert.2")->contentBounds();
    float nx = (no.xMin + no.xMax) / 2, ny = (no.yMin + no.yMax) / 2;
    eng.touch({Phase::Began, nx, ny, nx, ny, 0});
    // The touch ends 200 units below where it began. A button needs both the start and the end on
    // it, so a player can slide off to change their mind.
    eng.touch({Phase::Ended, nx, ny + 200, nx, ny, 0});
    EXPECT_TRUE(pressed.empty());

    ASSERT_TRUE(tap(eng, "alert.2"));
    // Buttons are numbered from 1, in the node names as well as in what the listener gets, so "No"
    // reports 2.
    EXPECT_EQ(pressed, std::vector<int>{2});
    ASSERT_TRUE(alerts->isOpen()); // the queued one comes next
    EXPECT_EQ(alerts->dump()["message"], "Second");
    // The second alert has one button, so a remaining "alert.2" would be left over from the first
    // dialog.
    EXPECT_FALSE(hasTouchable(eng, "alert.2"));
    alerts->press(5); // no such button: ignored
    EXPECT_TRUE(alerts->isOpen());
    alerts->press(1);
    EXPECT_EQ(pressed, (std::vector<int>{2, 11}));
    EXPECT_FALSE(alerts->isOpen());
    EXPECT_TRUE(alerts->dump().is_null());

    eng.step(200);
    ASSERT_TRUE(tap(eng, "under"));
    EXPECT_EQ(underneath, 1); // no longer modal

    // Closing from code calls no listener.
    alerts->show("Hoistling", "Closed by the game", {"OK"}, [&](int b) { pressed.push_back(100 + b); });
    alerts->close();
    EXPECT_FALSE(alerts->isOpen());
    // Still the two earlier presses; a call from close() would have added a value above 100.
    EXPECT_EQ(pressed.size(), 2u);
    EXPECT_EQ(eng.modal(), nullptr);
}

// ---- notifications --------------------------------------------------------------------------

TEST(Notifications, OnePendingAfterReplacingAndKeptAcrossRuns) {
    TempDir tmp;
    double elapsed = 0;
    ServiceOptions o = fixedDate();
    o.elapsedMs = [&] { return elapsed; };
    auto sys = makeSystem(o, {});
    auto files = makeFiles(tmp.path.string(), (tmp.path / "t").string(), {});
    const int64_t start = sys->wallSeconds();
    {
        auto notes = makeNotifications(*files, *sys, nullptr, true, {});
        // The fields are the delay in seconds, the due time, the text, the badge and the sound.
        // The due time is left at 0 here because schedule() works it out from the clock.
        LocalNotification n{86400, 0, "Your Mippozens are waiting! Ready to start your day?", 1, "alarm.caf"};
        notes->cancelAll();
        notes->schedule(n);
        elapsed = 3600 * 1000.0; // suspended again an hour later
        notes->cancelAll();
        notes->schedule(n);
        ASSERT_EQ(notes->pending().size(), 1u);
        // The due time counts from the second schedule(): start + 3600 + 86400 is start + 90000.
        // The cancelled one was due at start + 86400. The delay itself is kept unchanged beside
        // it.
        EXPECT_EQ(notes->pending()[0].due, start + 3600 + 86400);
        EXPECT_EQ(notes->pending()[0].seconds, 86400);
    }
    EXPECT_TRUE(files->exists(Folder::Documents, "notifications.json"));

    // A new run finds it; it is delivered once when it falls due while running.
    auto notes = makeNotifications(*files, *sys, nullptr, true, {});
    // The object that scheduled this ended with the block above, so the entry can only have come
    // from the file.
    ASSERT_EQ(notes->pending().size(), 1u);
    EXPECT_EQ(notes->pending()[0].text, "Your Mippozens are waiting! Ready to start your day?");
    EXPECT_EQ(notes->pending()[0].badge, 1);
    EXPECT_EQ(notes->pending()[0].sound, "alarm.caf");
    std::vector<std::string> got;
    notes->onNotification = [&](const LocalNotification& n) { got.push_back(n.text); };
    // 3600 + 86399 is 89,999 s, one second short of the due time, so this poll must deliver
    // nothing. One more second reaches it exactly, and that is enough: delivery doesn't wait until
    // the time has passed.
    elapsed += 86399 * 1000.0;
    notes->poll();
    EXPECT_TRUE(got.empty());
    elapsed += 1000;
    notes->poll();
    notes->poll();
    EXPECT_EQ(got.size(), 1u);
    EXPECT_TRUE(notes->pending().empty());
    // Delivery also takes the entry out of the file; otherwise the next run would show it again.
    EXPECT_TRUE(makeNotifications(*files, *sys, nullptr, true, {})->pending().empty());

    // One that fell due while the game was closed was shown then: it leaves only the badge.
    notes->schedule({60, 0, "later", 1, "alarm.caf"});
    // Nobody polls during these 120 s, so the 60 s notice is already overdue when the next
    // makeNotifications() reads the file and has to settle it there.
    elapsed += 120 * 1000.0;
    auto next = makeNotifications(*files, *sys, nullptr, true, {});
    EXPECT_TRUE(next->pending().empty());
    EXPECT_EQ(sys->badge(), 1);
}

TEST(Notifications, DamagedFileMeansNonePending) {
    TempDir tmp;
    auto sys = makeSystem(fixedDate(), {});
    auto files = makeFiles(tmp.path.string(), (tmp.path / "t").string(), {});
    // Three kinds of damage: text that isn't JSON, JSON that isn't a list, and a list whose
    // entries are not objects or have fields of the wrong type.
    for (std::string bad : {"{not json", "{\"a\":1}", "[1, \"x\", {\"due\": \"soon\", \"text\": 5}]"}) {
        ASSERT_TRUE(files->write(Folder::Documents, "notifications.json", bad));
        auto notes = makeNotifications(*files, *sys, nullptr, true, {});
        for (const auto& n : notes->pending())
            EXPECT_EQ(n.due, 0); // a damaged entry is never in the future
        // A second reader over the same folder must find nothing, whatever the first one made of
        // the damaged text.
        EXPECT_TRUE(makeNotifications(*files, *sys, nullptr, true, {})->pending().empty()) << bad;
    }
}

// ---- game service ---------------------------------------------------------------------------

TEST(Leaderboard, WeekShowsTheBestOfTheLastSevenDays) {
    const int64_t now = 1'800'000'000;
    const int64_t day = 86400;
    std::vector<ScoreEntry> all = {
        {"XWLB1", 500, now - 1 * day}, {"XWLB1", 9000, now - 8 * day}, {"XWLB1", 700, now - 6 * day},
        {"XWLB1", 300, now},           {"OTHER", 99999, now},          {"XWLB1", 650, now - 7 * day + 1},
        {"XWLB1", 800, now - 7 * day}, {"XWLB1", 100, now + day}, // from a clock set back: not yet
    };
    auto week = bestScores(all, "XWLB1", "Week", now);
    std::vector<int64_t> scores;
    for (auto& e : week)
        scores.push_back(e.score);
    // The week is open at its old end: 800 is exactly seven days old and out, while 650 is one
    // second younger and in. 9000 is eight days old, 100 lies a day ahead and 99999 belongs to
    // another board. The rest come highest first and not by date.
    EXPECT_EQ(scores, (std::vector<int64_t>{700, 650, 500, 300}));
    EXPECT_EQ(bestScores(all, "XWLB1", "AllTime", now).front().score, 9000);
    // 500 is exactly one day old and so no longer counts as today, which leaves the 300 made at
    // this moment.
    ASSERT_EQ(bestScores(all, "XWLB1", "Today", now).size(), 1u);
    EXPECT_EQ(bestScores(all, "XWLB1", "Today", now)[0].score, 300);
    std::vector<ScoreEntry> many;
    // Scores 0 to 24 are added lowest first. The list is cut to ten, and 24 must lead it, so the
    // sorting has to happen before the cut.
    for (int i = 0; i < 25; ++i)
        many.push_back({"XWLB1", i, now});
    EXPECT_EQ(bestScores(many, "XWLB1", "Week", now).size(), 10u);
    EXPECT_EQ(bestScores(many, "XWLB1", "Week", now).front().score, 24);
}

TEST(GameService, KeepsAchievementsAndScoresAndDrawsItsViews) {
    TempDir tmp;
    Engine eng(headless());
    double elapsed = 0;
    ServiceOptions o = fixedDate();
    o.elapsedMs = [&] { return elapsed; };
    auto sys = makeSystem(o, {});
    auto files = makeFiles(tmp.path.string(), (tmp.path / "t").string(), {});
    {
        auto gs = makeGameService(eng, *files, *sys, false);
        // Starts as the opposite of the expected answer, so the check also proves that init()
        // called back before it returned. The second run below starts from true for the same
        // reason.
        bool signedIn = false;
        gs->init([&](bool data) { signedIn = data; });
        EXPECT_TRUE(signedIn);

        gs->unlockAchievement("XW4", 100);
        EXPECT_TRUE(hasTouchable(eng, "banner"));
        EXPECT_TRUE(contains(overlayTexts(eng), "Achievement unlocked"));
        EXPECT_TRUE(contains(overlayTexts(eng), "XW4"));
        EXPECT_EQ(eng.modal(), nullptr);   // the banner takes no touches
        gs->unlockAchievement("XW4", 100); // already complete: no second banner queued
        // Waits behind the first banner. Had the repeated XW4 been queued as well, it would come
        // up next in place of XW7.
        gs->unlockAchievement("XW7", 100);
        eng.step(3400);
        EXPECT_TRUE(contains(overlayTexts(eng), "XW7")); // the next one after the first
        eng.step(7000);
        EXPECT_FALSE(hasTouchable(eng, "banner"));

        std::vector<std::pair<std::string, double>> loaded;
        gs->loadAchievements([&](const auto& list) { loaded = list; });
        EXPECT_EQ(loaded.size(), 2u);
        // A braced list of pairs that begin with strings makes a JSON object, so this compares
        // percentages by achievement and not by the order they were earned in.
        EXPECT_EQ(gs->achievementsDump(), nlohmann::json({{"XW4", 100.0}, {"XW7", 100.0}}));

        gs->submitScore("XWLB1", 1200);
        // Eight days put the 1200 outside the weekly view, while leaderboardDump() still lists it.
        // Both scores stay in the order they were submitted.
        elapsed = 8 * 86400 * 1000.0;
        gs->submitScore("XWLB1", 300);
        EXPECT_EQ(gs->leaderboardDump(), nlohmann::json({1200, 300}));

        gs->showLeaderboard("XWLB1", "Week");
        EXPECT_TRUE(gs->leaderboardOpen());
        EXPECT_TRUE(contains(overlayTexts(eng), "300"));
        EXPECT_FALSE(contains(overlayTexts(eng), "1,200")); // older than a week
        ASSERT_TRUE(tap(eng, "leaderboard"));
        EXPECT_FALSE(gs->leaderboardOpen());
        EXPECT_FALSE(hasTouchable(eng, "leaderboard"));
    }
    // Kept by the service across runs; a refused sign-in replies without data.
    auto again = makeGameService(eng, *files, *sys, true);
    // The first service was destroyed with its block, so these records were read back from files.
    // They are there even though this run's sign-in is refused.
    EXPECT_EQ(again->achievementsDump().size(), 2u);
    EXPECT_EQ(again->leaderboardDump(), nlohmann::json({1200, 300}));
    bool signedIn = true;
    again->init([&](bool data) { signedIn = data; });
    EXPECT_FALSE(signedIn);
}

// ---- adverts and share ----------------------------------------------------------------------

TEST(Adverts, HouseAdvertClosesByTapOrAfterFiveSeconds) {
    Engine eng(headless()); // no art: the card is drawn from shapes
    auto ads = makeAdverts(eng);
    ads->showInterstitial();
    EXPECT_TRUE(ads->showing());
    EXPECT_TRUE(hasTouchable(eng, "advert"));
    EXPECT_TRUE(contains(overlayTexts(eng), "Hoistling tip"));
    eng.step(4900);
    EXPECT_TRUE(ads->showing());
    // The advert was still up at 4900, short of its five seconds; by now the time-out has closed
    // it and removed its touchable.
    eng.step(5100);
    EXPECT_FALSE(ads->showing());
    EXPECT_FALSE(hasTouchable(eng, "advert"));

    ads->showInterstitial();
    ASSERT_TRUE(tap(eng, "advert"));
    EXPECT_FALSE(ads->showing());
    eng.step(20000); // the cancelled time-out does not touch a later advert
    ads->showInterstitial();
    EXPECT_TRUE(ads->showing());
    // Counts each call to showInterstitial(), however the advert was closed.
    EXPECT_EQ(ads->requests(), 3);
}

TEST(Share, PostOpensTheEncodedShareAddressAndCancelDoesNot) {
    Engine eng(headless());
    auto sys = makeSystem(fixedDate(), {});
    auto share = makeShare(eng, *sys);
    std::vector<bool> results;
    share->share("I earned 1200 Mippo Yens & 95% rating! #Hoistling", "",
                 [&](bool sent) { results.push_back(sent); });
    ASSERT_TRUE(share->isOpen());
    EXPECT_NE(eng.modal(), nullptr);
    // The dialog names its buttons as alerts do: the first one posts and the second cancels. The
    // callback has already run when the tap returns.
    ASSERT_TRUE(tap(eng, "alert.1"));
    EXPECT_EQ(results, std::vector<bool>{true});
    ASSERT_EQ(sys->opened().size(), 1u);
    // Every reserved character in the text is percent-encoded. A bare & or # would end the text
    // parameter early, and a bare % would be read as the start of an escape.
    EXPECT_EQ(sys->opened()[0],
              "https://twitter.com/intent/"
              "tweet?text=I%20earned%201200%20Mippo%20Yens%20%26%2095%25%20rating%21%20%23Hoistling");
    EXPECT_TRUE(isSafeWebAddress(sys->opened()[0]));

    share->share("never mind", "", [&](bool sent) { results.push_back(sent); });
    share->press(2);
    // Cancelling still answers the caller, with false, and opens no address.
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
    EXPECT_EQ(sys->opened().size(), 1u);
    EXPECT_FALSE(share->isOpen());

    // A very long message is cut between whole characters to stay openable.
    std::string longText;
    // The 600 letters would take 3600 characters once encoded, far above the 2048 limit. The fixed
    // part is 38 characters long, so at most (2048 - 38) / 6 = 335 letters fit.
    for (int i = 0; i < 600; ++i)
        longText += "\xc3\xa9"; // é, six bytes once encoded
    std::string addr = shareAddress(longText);
    EXPECT_LE(addr.size(), 2048u);
    EXPECT_TRUE(isSafeWebAddress(addr));
    // Each letter is two UTF-8 bytes and each byte three characters when encoded. A remainder of 3
    // would mean a letter was cut in half, any other remainder a broken escape.
    EXPECT_EQ((addr.size() - std::string("https://twitter.com/intent/tweet?text=").size()) % 6, 0u);
}

} // namespace
} // namespace hl
