#include "app/app.h"

#include "app/asset_manifest.h"
#include "app/recorder.h"
#include "app/scene_list.h"
#include "game/game_service_calls.h"
#include "game/settings.h"
#include "model/catalogue.h"
#include "platform/core/backend.h"
#include "platform/core/desktop_ui.h"
#include "platform/core/device_clock.h"
#include "platform/core/driver.h"
#include "platform/core/fast_forward.h"
#include "platform/core/keys.h"
#include "platform/core/pad.h"
#include "platform/core/startup_trace.h"
#include "platform/core/window.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <span>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <system_error>
#include <thread>

#ifndef HOISTLING_AMAZON_BUILD
#define HOISTLING_AMAZON_BUILD 0
#endif

namespace hl {

namespace {

constexpr int kProbeTimeoutMs = 1000;
// A well-known public web server; only a real window run without --online/--offline/--probe uses it.
constexpr const char* kDefaultProbeHost = "example.com";
// The maker's message server; --feed-url overrides it.
constexpr const char* kDefaultFeedUrl = "http://messages.pelorin.example";
constexpr int kDefaultProbePort = 80;
constexpr int kReminderSeconds = 86400;
constexpr const char* kReminderText = "Your Mippozens are waiting! Ready to start your day?";
constexpr const char* kUnreadableSaveText =
    "Your saved game could not be read. It was kept aside and a new game begins.";

// Whole numbers read as whole numbers in the dump.
nlohmann::json number(double v) {
    if (std::isfinite(v) && std::floor(v) == v && std::fabs(v) < 9e15) return static_cast<int64_t>(v);
    return v;
}

// Content points to the hundredth, so a box reads 120 rather than 119.99999.
nlohmann::json point(float v) {
    return number(std::round(double(v) * 100) / 100);
}

nlohmann::json box(const Bounds& b, float alpha) {
    return {{"x", point(b.xMin)},
            {"y", point(b.yMin)},
            {"w", point(b.width())},
            {"h", point(b.height())},
            {"alpha", number(std::round(double(alpha) * 1000) / 1000)}};
}

// The alpha an object is drawn with: its own times every ancestor's.
float drawnAlpha(const Node& n) {
    float a = 1;
    for (const Node* p = &n; p; p = p->parent())
        a *= p->alpha;
    return std::clamp(a, 0.f, 1.f);
}

std::string hexColor(const Color& c) {
    auto byte = [](float v) { return int(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

// A picture by the art path the game names it with: the high-resolution file chosen for a sharp
// display ("art/x_2x.png") is still "art/x.png".
std::string artName(const std::string& file) {
    const size_t dot = file.rfind('.');
    if (dot != std::string::npos && dot >= 3 && file.compare(dot - 3, 3, "_2x") == 0)
        return file.substr(0, dot - 3) + file.substr(dot);
    return file;
}

// The visible texts and pictures back to front, as drawn: `texts` holds the strings, `layout` their
// boxes. A picture wholly clipped out of its list's window is not drawn, so it is left out.
struct ScreenWalk {
    nlohmann::json texts = nlohmann::json::array();
    nlohmann::json textBoxes = nlohmann::json::array();
    nlohmann::json images = nlohmann::json::array();

    void walk(const Node& n, float parentAlpha, std::optional<Bounds> window) {
        if (!n.visible || n.alpha <= 0) return;
        const float alpha = std::clamp(parentAlpha * n.alpha, 0.f, 1.f);
        switch (n.kind()) {
        case NodeKind::Text: {
            const Text& t = static_cast<const Text&>(n);
            texts.push_back(t.text());
            nlohmann::json j = box(t.contentBounds(), alpha);
            Vec2 o = t.localToContent({0, 0}), u = t.localToContent({0, 1});
            j["text"] = t.text();
            j["size"] = point(t.fontSize() * std::hypot(u.x - o.x, u.y - o.y));
            j["color"] = hexColor(t.color);
            textBoxes.push_back(std::move(j));
            break;
        }
        case NodeKind::Image:
        case NodeKind::Sprite: {
            Bounds b = n.contentBounds();
            if (window && !(b.xMax > window->xMin && b.xMin < window->xMax && b.yMax > window->yMin &&
                            b.yMin < window->yMax))
                break;
            const Texture* tex = nullptr;
            int frame = 0;
            if (n.kind() == NodeKind::Image) {
                tex = static_cast<const Image&>(n).texture.get();
            } else {
                const Sprite& sp = static_cast<const Sprite&>(n);
                tex = sp.sheet().texture.get();
                frame = sp.sheetFrame();
            }
            if (!tex) break;
            nlohmann::json j = box(b, alpha);
            j["image"] = artName(n.engine().drawing().path(*tex));
            if (frame) j["frame"] = frame;
            images.push_back(std::move(j));
            break;
        }
        case NodeKind::Group: {
            const Group& g = static_cast<const Group&>(n);
            if (g.clip) window = g.contentClip();
            for (const Node* c : g.children())
                walk(*c, alpha, window);
            break;
        }
        default:
            break;
        }
    }
};

bool isInside(const Node* n, const Node* ancestor) {
    for (; n; n = n->parent())
        if (n == ancestor) return true;
    return false;
}

} // namespace

// Everything a process holds: dropped whole and built again by `restart`.
struct World {
    std::unique_ptr<Engine> eng;
    Services svc;
    std::unique_ptr<Settings> settings;
    ProgressRecord rec;
    RunValues run;
    std::unique_ptr<Game> game;
    std::unique_ptr<DesktopUi> keysUi; // the key card the driver's keys open (made on the first key)
    bool started = false;
    bool suspended = false;
    bool exited = false;
    ~World() {
        // The store goes before the engine: no step may reach it after.
        if (eng) eng->onStepBegin = eng->onStepEnd = nullptr;
    }
    // The controller's highlight, over this engine (last: it goes before the engine does).
    std::unique_ptr<pad::Focus> padFocus;
};

struct App::Impl {
    GameOptions opts;
    std::string tempRoot; // made for a headless run without folders of its own; removed at exit
    std::string dataDir, tempDir;
    // Held by the desktop player to make the engine clock (and the wall clock) run faster.
    FastForward fastForward;
    // The device's time (runs on while suspended), and the steps of the engine under it.
    DeviceClock clock{fastForward};
    std::unique_ptr<World> w;
    nlohmann::json writesSinceDump = nlohmann::json::array();
    nlohmann::json soundsSinceDump = nlohmann::json::array();
    std::unique_ptr<DrivenWindow> scriptWindow; // a script run in a real window
    bool windowClosed = false;                  // the player closed that window
    std::unique_ptr<pad::Devices> pads;         // opened with the first window or `pad`
    // The platform this run is on (the window's, or the headless one).
    const Backend& backend() const { return platformBackend(opts.headless); }
    // Null where the backend has no controllers.
    pad::Devices* controllers() {
        if (!pads && backend().makeControllers) pads = backend().makeControllers();
        return pads.get();
    }
    pad::Focus& padFocus() {
        if (!w->padFocus) w->padFocus = std::make_unique<pad::Focus>(*w->eng, &fastForward);
        return *w->padFocus;
    }

    // An input of the window as the driver's command that does the same ("press X Y", "keydown G",
    // "wheel -1 X Y", ...), which a recording writes down.
    static std::string command(const WindowInput& in) {
        auto at = [&] { return Recorder::coord(in.x) + " " + Recorder::coord(in.y); };
        switch (in.kind) {
        case WindowInput::Kind::Press:
            return "press " + at();
        case WindowInput::Kind::Move:
            return "move " + at();
        case WindowInput::Kind::Release:
            return "release " + at();
        case WindowInput::Kind::Wheel:
            return "wheel " + std::to_string(in.steps) + " " + at();
        case WindowInput::Kind::Key:
            return (in.down ? "keydown " : "keyup ") + in.key;
        case WindowInput::Kind::Cancel:
            break;
        }
        return "cancel";
    }

    // The keys of the player's ways to play, which only the game knows: C shape cues, M calmer
    // motion. True when the key named so is one of them (acted on when first pressed).
    bool preferenceKey(const std::string& name, bool down, bool repeat) {
        if (name != "C" && name != "M") return false;
        if (down && !repeat && w->started) {
            if (name == "C")
                toggleShapeCues(*w->game);
            else
                toggleReduceMotion(*w->game);
        }
        return true;
    }

    // A key held or let go as the window's keyboard sends it (the driver's keydown and keyup): the
    // same table and the same carrying out as the window's; the desktop's own keys (fullscreen,
    // screenshot, the key card) do nothing here.
    bool key(const std::string& name, bool down, std::string& error) {
        const Backend& b = backend();
        const std::string canonical = b.keyName ? b.keyName(name) : std::string();
        if (canonical.empty()) {
            error = "no key named " + name;
            return false;
        }
        auto held = std::find(keysHeld.begin(), keysHeld.end(), canonical);
        const bool repeat = down && held != keysHeld.end();
        if (down && held == keysHeld.end()) keysHeld.push_back(canonical);
        if (!down && held != keysHeld.end()) keysHeld.erase(held);
        if (down && w->padFocus) w->padFocus->otherInput();
        if (preferenceKey(canonical, down, repeat)) return true;
        World& x = *w;
        if (!x.keysUi) x.keysUi = std::make_unique<DesktopUi>(*x.eng);
        // Fullscreen and screenshots need the window's own loop and do nothing here.
        keys::KeyContext c(*x.eng, *x.keysUi);
        c.fastForward = &fastForward;
        c.suspended = x.suspended;
        keys::carryOut(c, b.keyAction ? b.keyAction(canonical) : keys::KeyAction{}, down, repeat);
        return true;
    }

    // --record: the run in the window, written as a driver script (see recorder.h).
    Recorder recorder;
    bool recording() const { return recorder.isOpen(); }
    std::vector<std::string> keysHeld; // keys held (the driver's keydown), so a second one repeats
    bool shownFirstFrame = false;      // the play window's first frame is on the screen

    explicit Impl(const GameOptions& o) : opts(o) {
        startupMark("app set-up");
        if (!opts.record.empty() && !opts.headless) {
            if (recorder.open(opts.record)) {
                // What decides the run is fixed at its start, so the script can give it back.
                if (opts.date.empty()) {
                    std::time_t now = std::time(nullptr);
                    std::tm tm{};
                    localtime_r(&now, &tm);
                    char buf[32];
                    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
                    opts.date = buf;
                }
                if (!opts.seed)
                    opts.seed =
                        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
            } else {
                std::fprintf(stderr, "hoistling: cannot write the recording %s\n", opts.record.c_str());
            }
        }
#ifdef __GLIBC__
        // A window holds sounds, decoded pictures and the renderer's textures, megabytes each, made
        // and freed in bursts. From 256 KB up they get pages of their own, given back when freed:
        // left to itself, the allocator raises that bar after the first such free and keeps later
        // freed blocks in the heap, so the process stays at its peak.
        if (!opts.headless) mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
        // A window opens soon: its slow first steps start now, beside the game's own set-up.
        if (const auto& warmUp = platformBackend(false).warmUpWindow; warmUp && !opts.headless)
            warmUp(opts.renderer);
        dataDir = opts.dataDir;
        tempDir = opts.tempDir;
        if (opts.headless && (dataDir.empty() || tempDir.empty())) {
            std::string tmpl = (std::filesystem::temp_directory_path() / "hoistling-XXXXXX").string();
            if (char* made = mkdtemp(tmpl.data())) {
                tempRoot = made;
                if (dataDir.empty()) dataDir = tempRoot + "/data";
                if (tempDir.empty()) tempDir = tempRoot + "/temp";
                std::error_code ec;
                std::filesystem::create_directories(dataDir, ec);
                std::filesystem::create_directories(tempDir, ec);
            }
        }
        build();
    }

    ~Impl() {
        scriptWindow.reset(); // takes the renderer back from the engine first
        w.reset();
        if (!tempRoot.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(tempRoot, ec);
        }
    }

    void build() {
        w = std::make_unique<World>();
        World& x = *w;
        EngineConfig ec;
        ec.displayW = opts.displayW;
        ec.displayH = opts.displayH;
        ec.assetRoot = opts.assets.empty() ? "assets" : opts.assets;
        ec.headless = opts.headless;
        x.eng = std::make_unique<Engine>(ec);

        ServiceOptions so;
        so.headless = opts.headless;
        so.dataDir = dataDir;
        so.tempDir = tempDir;
        so.platform = opts.platform;
        so.model = opts.model;
        so.displayW = opts.displayW;
        so.displayH = opts.displayH;
        if (!opts.date.empty()) {
            so.date = parseDate(opts.date);
            if (!so.date) x.eng->log("Ignoring the malformed date " + opts.date);
        }
        if (!so.date && opts.headless) so.date = LocalDate{};
        so.otherAudio = opts.otherAudio;
        so.refuseSignin = opts.refuseSignin;
        so.mute = opts.mute;
        // The play window opens the sound device once its first frame is shown (firstFrameShown).
        so.deferSound = !opts.headless && opts.script.empty() && !shownFirstFrame;
        // Headless, the device's clock is the driver's virtual time, which runs on across a
        // restart as it would for a new process: the wall clock reads the start date plus it.
        // A recorded run keeps the same clock in the window, so that its replay reads it the same;
        // so does a script's window on the virtual clock.
        so.deviceClock = recording();
        clock.bind(
            x.eng.get(), [&x] { return x.suspended; },
            [&x] {
                x.eng->runStep([&x] {
                    if (x.svc.network) x.svc.network->poll();
                    if (x.svc.notifications) x.svc.notifications->poll();
                });
                if (x.padFocus) x.padFocus->refresh();
            });
        // In a window the wall clock follows real time, also while the game is suspended, plus
        // whatever fast-forward has gained.
        clock.restartReal();
        if (opts.headless || opts.virtualClock || recording())
            so.elapsedMs = [this] { return clock.now(); };
        else
            so.elapsedMs = [this] { return clock.realNow(); };
        startupMark("engine made");
        x.svc = makeServices(*x.eng, so);
        startupMark("services made");

        x.settings = std::make_unique<Settings>(
            *x.svc.files, [eng = x.eng.get()](const std::string& line) { eng->log(line); });
        unsigned seed =
            opts.seed ? *opts.seed
                      : static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
        x.run.rng.seed(seed);
        RunValues* run = &x.run;
        x.settings->setRandom([run] { return static_cast<unsigned>(run->rng()); });
        // The player's remembered ways to play are the game's own keys as well.
        x.settings->setKnownKeys(
            [](const std::string& k) { return isProgressKey(k) || k == kCuesKey || k == kReduceMotionKey; });
        x.settings->setClock([sys = x.svc.system.get()] {
            LocalDate d = sys->localDate();
            char buf[40];
            std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", d.year, d.month, d.day, d.hour,
                          d.minute, d.second);
            return std::string(buf);
        });
        // One durable write per step of the game, whatever it set.
        writeOncePerStep(*x.eng, *x.settings);

        fastForward.attach(x.eng.get(), !opts.headless || opts.fastForwardControl);
        x.game = std::unique_ptr<Game>(new Game{*x.eng, x.svc, *x.settings, x.rec, x.run, opts});
        registerGameScenes(*x.eng, *x.game);
        startupMark("game made");
    }

    Game& game() {
        return *w->game;
    }

    // ---- the lifecycle ----

    void onLifecycle(LifecycleEvent e) {
        World& x = *w;
        switch (e) {
        case LifecycleEvent::Start:
            signIn(game());
            break;
        case LifecycleEvent::Resume:
            signIn(game());
            x.svc.system->setBadge(0);
            break;
        case LifecycleEvent::Suspend:
        case LifecycleEvent::Exit: {
            // One reminder at a time, 24 hours after the player last left.
            x.svc.notifications->cancelAll();
            LocalNotification n;
            n.seconds = kReminderSeconds;
            n.due = x.svc.system->wallSeconds() + kReminderSeconds;
            n.text = kReminderText;
            n.badge = 1;
            n.sound = "alarm.caf";
            x.svc.notifications->schedule(n);
            break;
        }
        }
    }

    void onNotification(const LocalNotification& n) {
        w->svc.system->setBadge(0);
        w->svc.alerts->show("Hoistling", n.text, {"OK"});
    }

    void deliver(LifecycleEvent e) {
        auto& fn = w->svc.notifications->onLifecycle;
        if (fn) fn(e);
    }

    // ---- start-up ----

    void start() {
        World& x = *w;
        Engine& eng = *x.eng;
        Services& svc = x.svc;
        Settings& st = *x.settings;
        ProgressRecord& rec = x.rec;
        RunValues& run = x.run;

        // Launched by tapping a notification.
        if (!opts.launchNotification.empty()) svc.alerts->show("Hoistling", opts.launchNotification, {"OK"});

        // The advertising service is ready with the services; the desktop has no push
        //    registration and no status bar.

        // Process-wide values and the record's start-up values.
        std::mt19937 rng = run.rng;
        run = RunValues{};
        run.rng = rng;
        run.whichPlatform = svc.system->platformName();
        run.gameService = run.whichPlatform == "Android" ? "google" : "gamecenter";
        run.amazonBuild = opts.amazonBuild || HOISTLING_AMAZON_BUILD;
        resetToStartupValues(rec);

        // Another app's music: mix with it and leave the stored sound flags unread.
        bool otherAudio = svc.audio->otherAudioPlaying();
        if (otherAudio) svc.audio->setAmbientMixing(true);

        // The anchor helpers are plain functions (platform/core/display.h); the sound table.
        for (const AssetEntry* e : soundEntries())
            if (!svc.audio->load(e->name, e->path)) eng.log("Couldn't load sound " + e->path);
        startupMark("sounds asked for");

        // Listeners and the badge.
        if (!run.amazonBuild) {
            svc.notifications->onLifecycle = [this](LifecycleEvent e) { onLifecycle(e); };
            svc.notifications->onNotification = [this](const LocalNotification& n) { onNotification(n); };
            svc.system->setBadge(0);
        }

        // The save store, and the catalogue with the stored lobby level. A save that is there but
        // cannot be read is kept aside before anything is written over it; the player hears.
        nlohmann::json startedFrom;
        if (recording()) {
            Settings pre(*svc.files, {});
            pre.load();
            startedFrom = pre.document();
        }
        st.load();
        startupMark("save read");
        if (!st.keptAsideAs().empty()) svc.alerts->show("Hoistling", kUnreadableSaveText, {"OK"});
        int lobby = 1;
        if (auto v = storedValue(st, "valLobby"))
            if (auto n = toNumber(*v)) lobby = static_cast<int>(std::floor(std::min(5.0, std::max(1.0, *n))));
        initUnitList(rec, lobby);

        // The sound flags: on and saved on the first run, unless another app plays music.
        if (!otherAudio) {
            auto sfx = storedValue(st, "sfx");
            if (!sfx) {
                rec.sfx = 1;
                writeKey(rec, st, "sfx");
                rec.music = 1;
                writeKey(rec, st, "music");
            } else {
                assignKey(rec, "sfx", *sfx);
                assignKey(rec, "music", storedValue(st, "music").value_or(nlohmann::json()));
            }
        }

        // The player's own ways to play, as stored and as the command line asks.
        settlePreferences(game(), opts.shapeCues, opts.reduceMotion);

        // The message server the title asks: --feed-url, else the maker's in a window.
        run.feedUrl = !opts.feedUrl.empty() ? opts.feedUrl : opts.headless ? "" : kDefaultFeedUrl;

        // The connectivity probe, once.
        if (opts.online) {
            run.online = *opts.online;
        } else {
            std::string host;
            int port = 0;
            if (!opts.probe.empty()) {
                if (auto target = parseHostPort(opts.probe))
                    host = target->host, port = target->port;
                else
                    eng.log("Ignoring the malformed probe " + opts.probe);
            } else if (!opts.headless) {
                host = kDefaultProbeHost;
                port = kDefaultProbePort;
            }
            run.online = !host.empty() && svc.network->probe(host, port, kProbeTimeoutMs);
        }

        if (recording()) {
            GameOptions decided = opts;
            decided.online = run.online;
            recorder.begin(startedFrom, runOptionsLine(decided));
        }

        // The scene manager draws into the engine's stage.

        // The rider sheets, by the high-resolution rule.
        for (int k = 1; k <= kRiderKinds; ++k) {
            std::string base = "art/man" + std::to_string(k);
            run.sheet[k] = eng.newImageSheet(base + "_anim.png", 30, 35, 16);
            run.sheetaway[k] = eng.newImageSheet(base + "_away.png", 30, 35, 4);
        }

        startupMark("rider sheets asked for");
        // The first scene.
        auto days = storedValue(st, "numDays");
        std::optional<double> numDays = days ? toNumber(*days) : std::nullopt;
        if (!numDays || *numDays <= 1) {
            w->eng->gotoScene("intro", "none");
        } else {
            if (rec.music == 1) {
                int ch = svc.audio->findFreeChannel();
                run.availableChannel = svc.audio->play("mus_maintrack", ch, -1);
                if (run.availableChannel >= 0) svc.audio->setVolume(run.availableChannel, 0.75f);
            }
            w->eng->gotoScene("title", "none");
        }
        x.started = true;
        startupMark("first scene set");

        // The platform's start event, with its listener now registered.
        deliver(LifecycleEvent::Start);

        if (!opts.scene.empty()) gotoScene(opts.scene);
    }

    void gotoScene(const std::string& name) {
        loadData(w->rec, *w->settings);
        if (!w->eng->hasScene(name)) {
            w->eng->log("No scene " + name);
            return;
        }
        w->eng->gotoScene(name, "none");
    }

    // ---- time ----

    // A lifecycle event as one step; what it (and any step it came in) set is on the disk after,
    // as the platform may end the process at once.
    void lifecycle(LifecycleEvent e) {
        World& x = *w;
        x.eng->runStep([&] { deliver(e); });
        x.settings->flush();
    }

    void wait(double ms) {
        World& x = *w;
        if (!(ms > 0)) return;
        if (scriptWindow) return waitInWindow(ms);
        // Transfers in flight finish first; their replies arrive at the start of the span.
        if (x.svc.network) x.svc.network->drain();
        clock.advanceBy(ms);
    }

    // The same span in the window, frames drawn and shown as in play (on the driver's time with
    // --virtual-clock, else in real time); replies delivered each frame as the window loop does.
    void waitInWindow(double ms) {
        World& x = *w;
        if (opts.virtualClock && x.svc.network) x.svc.network->drain();
        // The player closed the window: the exit event, and the script stops after this wait.
        if (!clock.waitInWindow(*scriptWindow, ms, opts.virtualClock)) windowClosed = true;
    }

    // ---- the state document, in sections (registered in this order by App) ----

    void sceneSection(nlohmann::json& d) {
        const Engine& eng = *w->eng;
        d["scene"] = eng.sceneName().empty() ? nlohmann::json() : nlohmann::json(eng.sceneName());
    }

    // The record, the store, the file, and what was written since the previous dump.
    void saveSection(nlohmann::json& d) {
        World& x = *w;
        d["progress"] = progressDump(x.rec);
        d["store"] = x.settings->document();
        // Only once a controller was used: today's documents stay as they were.
        if (x.padFocus && x.padFocus->used())
            d["pad"] = {{"focus", x.padFocus->focused()}, {"shown", x.padFocus->shown()}};
        d["saved"] = nullptr;
        if (auto text = x.svc.files->read(Folder::Documents, Settings::kFileName))
            if (auto doc = Settings::decode(*text)) d["saved"] = *doc;
        for (const std::string& k : x.settings->takeWrites())
            writesSinceDump.push_back(k);
        d["writes"] = writesSinceDump;
    }

    void runtimeSection(nlohmann::json& d) {
        const RunValues& run = w->run;
        nlohmann::json sale = nlohmann::json::array();
        for (int i = 1; i <= 7; ++i)
            sale.push_back(number(run.onSaleToday[i]));
        d["runtime"] = {{"online", run.online},
                        {"bonuslevel", run.bonuslevel},
                        {"loggedIntoGC", run.loggedIntoGC},
                        {"onSaleToday", sale},
                        {"TIMERSIM_SPEED", run.TIMERSIM_SPEED},
                        {"startTime", number(run.startTime)},
                        {"endTime", number(run.endTime)},
                        {"adAvailable", run.adAvailable},
                        {"whichPlatform", run.whichPlatform}};
        d["alert"] = w->svc.alerts->dump();
    }

    // What is on screen: texts, touchables and where each is drawn.
    void screenSection(nlohmann::json& d) {
        Engine& eng = *w->eng;
        ScreenWalk screen;
        screen.walk(eng.stage(), 1, std::nullopt);
        if (!isInside(&eng.overlay(), &eng.stage())) screen.walk(eng.overlay(), 1, std::nullopt);
        d["texts"] = std::move(screen.texts);
        nlohmann::json touch = nlohmann::json::array();
        nlohmann::json touchBoxes = nlohmann::json::object();
        for (const Node* n : eng.touchables()) {
            touch.push_back(n->name);
            touchBoxes[n->name] = box(n->contentBounds(), drawnAlpha(*n)); // the topmost of a name wins
        }
        d["touchables"] = touch;
        d["layout"] = {{"touchables", std::move(touchBoxes)},
                       {"texts", std::move(screen.textBoxes)},
                       {"images", std::move(screen.images)}};
    }

    // What the services heard: sounds, adverts, addresses, the game service, notifications.
    void servicesSection(nlohmann::json& d) {
        Services& svc = w->svc;
        for (const std::string& s : svc.audio->takePlayed())
            soundsSinceDump.push_back(s);
        d["sounds"] = soundsSinceDump;
        auto music = svc.audio->loopingMusic();
        d["music"] = music ? nlohmann::json(*music) : nlohmann::json();
        d["musicPaused"] = music && svc.audio->musicPaused();
        d["ads"] = svc.adverts->requests();
        d["opened"] = svc.system->opened();
        d["achievements"] = svc.gameService->achievementsDump();
        d["leaderboard"] = svc.gameService->leaderboardDump();
        nlohmann::json notes = nlohmann::json::array();
        for (const LocalNotification& n : svc.notifications->pending())
            notes.push_back({{"seconds", n.seconds},
                             {"due", n.due},
                             {"text", n.text},
                             {"badge", n.badge},
                             {"sound", n.sound}});
        d["notifications"] = notes;
        d["badge"] = svc.system->badge();
    }

    void engineSection(nlohmann::json& d) {
        const Engine& eng = *w->eng;
        d["log"] = eng.logLines();
        d["engine"] = {{"nodes", eng.liveNodes()},
                       {"timers", eng.liveTimers()},
                       {"transitions", eng.liveTransitions()},
                       {"textures", eng.liveTextures()},
                       {"lastTransition", eng.lastTransition()}};
    }

    // The scene's own part, under the key it names.
    void ownSceneSection(nlohmann::json& d) {
        if (Scene* s = w->eng->scene()) {
            std::string key = s->dumpKey();
            if (!key.empty()) {
                nlohmann::json own = nlohmann::json::object();
                s->dump(own);
                d[key] = own;
            }
        }
    }
};

App::App(const GameOptions& opts) : impl_(std::make_unique<Impl>(opts)) {
    registerDriverCommands();
    Impl* I = impl_.get();
    for (void (Impl::*section)(nlohmann::json&) :
         {&Impl::sceneSection, &Impl::saveSection, &Impl::runtimeSection, &Impl::screenSection,
          &Impl::servicesSection, &Impl::engineSection, &Impl::ownSceneSection})
        registerSection([I, section](nlohmann::json& d) { (I->*section)(d); });
}

App::~App() {
    // Leaving without an explicit quit (a script that ends, a closed window) is the exit event too.
    if (impl_ && impl_->w && impl_->w->started && !impl_->w->exited) quit();
}

Game& App::game() {
    return impl_->game();
}
Engine& App::engine() {
    return *impl_->w->eng;
}
void App::start() {
    // Start-up is one step: its first-run writes go to the file together.
    World& x = *impl_->w;
    x.eng->runStep([this] { impl_->start(); });
}

bool App::set(const std::string& key, const nlohmann::json& value, std::string& error) {
    World& x = *impl_->w;
    if (!x.started) {
        // Into the save file that start-up will load; a store of its own, so the game's store and
        // log stay as a fresh process would have them.
        Settings pre(*x.svc.files, {});
        pre.load();
        pre.set(key, value);
        return true;
    }
    // In memory only the record's own keys have a place; anything else would reach the file alone.
    if (readKey(x.rec, key).is_null()) {
        error = "set: the progress record has no key " + key + "; after start only its keys can be set";
        return false;
    }
    x.eng->runStep([&] {
        x.settings->set(key, value);
        assignKey(x.rec, key, value);
    });
    return true;
}

void App::set(const std::string& key, const nlohmann::json& value) {
    std::string error;
    if (!set(key, value, error)) engine().log(error);
}

void App::deleteSave() {
    impl_->w->settings->deleteFile();
}
void App::gotoScene(const std::string& name) {
    impl_->w->eng->runStep([&] { impl_->gotoScene(name); });
}

void App::suspend() {
    World& x = *impl_->w;
    if (x.suspended) return;
    x.suspended = true;
    if (x.svc.notifications) x.svc.notifications->suspended = true;
    impl_->lifecycle(LifecycleEvent::Suspend);
}

void App::resume() {
    World& x = *impl_->w;
    if (!x.suspended) return;
    x.suspended = false;
    if (x.svc.notifications) x.svc.notifications->suspended = false;
    impl_->lifecycle(LifecycleEvent::Resume);
}

void App::quit() {
    World& x = *impl_->w;
    if (x.exited) return;
    x.exited = true;
    impl_->lifecycle(LifecycleEvent::Exit);
}

bool App::options(const std::vector<std::string>& pairs, std::string& error) {
    if (impl_->w->started) {
        error = "options: only before start";
        return false;
    }
    for (const std::string& p : pairs) {
        const size_t eq = p.find('=');
        if (!applyRunOption(impl_->opts, p.substr(0, eq), eq == std::string::npos ? "" : p.substr(eq + 1),
                            &error))
            return false;
    }
    // A recorded run comes from a window, which always shows the fast-forward control.
    impl_->opts.fastForwardControl = true;
    // Built afresh with them, as a process started with these options would be.
    if (impl_->scriptWindow) impl_->scriptWindow->attach(nullptr);
    impl_->w.reset();
    impl_->build();
    if (impl_->scriptWindow) impl_->scriptWindow->attach(impl_->w->eng.get());
    return true;
}

void App::touched() {
    if (impl_->w->padFocus) impl_->w->padFocus->otherInput();
}

void App::restart() {
    quit();
    if (impl_->scriptWindow) impl_->scriptWindow->attach(nullptr);
    impl_->w.reset();
    impl_->writesSinceDump = nlohmann::json::array();
    impl_->soundsSinceDump = nlohmann::json::array();
    impl_->build();
    if (impl_->scriptWindow) impl_->scriptWindow->attach(impl_->w->eng.get());
}

void App::wait(double ms) {
    impl_->wait(ms);
}

bool App::answer(int button, std::string& error) {
    bool ok = false;
    impl_->w->eng->runStep([&] { ok = answerNow(button, error); });
    return ok;
}

bool App::answerNow(int button, std::string& error) {
    Services& svc = impl_->w->svc;
    if (svc.alerts->isOpen()) {
        nlohmann::json a = svc.alerts->dump();
        size_t n = a.is_object() && a.contains("buttons") ? a["buttons"].size() : 0;
        if (button < 1 || static_cast<size_t>(button) > n) {
            error = "the alert has no button " + std::to_string(button);
            return false;
        }
        svc.alerts->press(button);
        return true;
    }
    if (svc.share && svc.share->isOpen()) {
        if (button < 1 || button > 2) {
            error = "the share dialog has no button " + std::to_string(button);
            return false;
        }
        svc.share->press(button);
        return true;
    }
    error = "no alert or dialog is open";
    return false;
}

namespace {

// What `weather` may force on the days built after it ("drawn" keeps the game's own draw).
constexpr const char* kWeatherKinds[] = {"drawn", "none", "storm", "snow", "flood"};
constexpr const char* kOnOff[] = {"on", "off"};

// A line of one word from the list, else the error.
std::string oneOf(const ScriptLine& c, std::span<const char* const> words, const std::string& error) {
    if (c.args.size() == 1)
        for (const char* w : words)
            if (c.args[0] == w) return "";
    return error;
}

} // namespace

void App::registerDriverCommands() {
    registerCommand({"weather",
                     [](ScriptLine& c) {
                         return oneOf(c, kWeatherKinds, "weather needs drawn, none, storm, snow or flood");
                     },
                     [this](const ScriptLine& c, std::string&) {
                         // It holds for the days built after it, whatever the scene now.
                         game().run.forcedWeather = c.args[0] == "drawn" ? "" : c.args[0];
                         return true;
                     }});
    registerCommand({"pad",
                     [](ScriptLine& c) -> std::string {
                         if (c.args.size() != 2 || (c.args[1] != "down" && c.args[1] != "up"))
                             return "pad needs BUTTON down|up";
                         return "";
                     },
                     [this](const ScriptLine& c, std::string& error) {
                         auto b = pad::buttonNamed(c.args[0]);
                         if (!b) {
                             error = "pad needs BUTTON down|up";
                             return false;
                         }
                         pad::Devices* devices = impl_->controllers();
                         if (!devices) {
                             error = "pad: this platform has no controllers";
                             return false;
                         }
                         return devices->virtualButton(*b, c.args[1] == "down", impl_->padFocus(), error);
                     }});
    for (const bool down : {true, false}) {
        const std::string name = down ? "keydown" : "keyup";
        registerCommand({name,
                         [](ScriptLine& c) -> std::string {
                             return c.args.size() == 1 ? "" : c.name + " needs a key name";
                         },
                         [this, down](const ScriptLine& c, std::string& error) {
                             return impl_->key(c.args[0], down, error);
                         }});
    }
    registerCommand({"wheel",
                     [](ScriptLine& c) -> std::string {
                         return numericArgs(c, 1) || numericArgs(c, 3)
                                    ? ""
                                    : "wheel needs N (and optionally the point X Y)";
                     },
                     [this](const ScriptLine& c, std::string&) {
                         // N steps, negative up; at the point given, else the only list on screen.
                         const float n = float(c.nums[0]);
                         const float x = c.nums.size() == 3 ? float(c.nums[1]) : -1;
                         const float y = c.nums.size() == 3 ? float(c.nums[2]) : -1;
                         if (impl_->w->padFocus) impl_->w->padFocus->otherInput();
                         if (!impl_->w->suspended) keys::scrollList(engine(), x, y, -n, false);
                         return true;
                     }});
    // A recorded run's deciding options, checked here since only the game knows them.
    DriverCommand runOptions{
        "options",
        [](ScriptLine& c) {
            return keyValueArgs(c, [](const std::string& key) -> std::string {
                std::string names;
                bool known = false;
                for (const char* k : kRunOptions) {
                    names += (names.empty() ? "" : ", ") + std::string(k);
                    known = known || key == k;
                }
                return known ? "" : "options: unknown option '" + key + "' (" + names + ")";
            });
        },
        [this](const ScriptLine& c, std::string& error) { return options(c.args, error); }};
    runOptions.beforeStartOnly = true;
    registerCommand(std::move(runOptions));
    // The day's test switches, carried out by the scene on screen.
    registerCommand(
        {"spawn",
         [](ScriptLine& c) -> std::string { return numericArgs(c, 3) ? "" : "spawn needs FLOOR DEST KIND"; },
         [this](const ScriptLine& c, std::string& error) { return sceneCommand(c, error); }});
    registerCommand({"arrivals", [](ScriptLine& c) { return oneOf(c, kOnOff, "arrivals needs on or off"); },
                     [this](const ScriptLine& c, std::string& error) { return sceneCommand(c, error); }});
}

bool App::sceneCommand(const ScriptLine& c, std::string& error) {
    Engine& eng = *impl_->w->eng;
    auto* cmds = dynamic_cast<SceneCommands*>(eng.scene());
    if (!cmds) {
        error = "the scene " + (eng.sceneName().empty() ? std::string("(none)") : eng.sceneName()) +
                " takes no command " + c.name;
        return false;
    }
    bool ok = false;
    eng.runStep([&] { ok = cmds->sceneCommand(c.name, c.args, error); });
    return ok;
}

bool App::ended() const {
    return impl_->windowClosed;
}

void App::afterDump() {
    impl_->writesSinceDump = nlohmann::json::array();
    impl_->soundsSinceDump = nlohmann::json::array();
}

bool App::shot(const std::string& file) {
    // What the window shows once the current frame is drawn and shown, at the display's size.
    if (impl_->scriptWindow)
        return impl_->scriptWindow->shot(file, impl_->opts.displayW, impl_->opts.displayH);
    return impl_->w->eng->capture(file);
}

bool App::key(const std::string& name, std::string& error) {
    // As the window's keyboard sends it: down, then up.
    return impl_->key(name, true, error) && impl_->key(name, false, error);
}

namespace {

WindowConfig windowConfig(const GameOptions& o, const std::string& assetRoot) {
    WindowConfig cfg;
    cfg.displayW = o.displayW;
    cfg.displayH = o.displayH;
    cfg.windowW = o.windowW;
    cfg.windowH = o.windowH;
    cfg.fullscreen = o.fullscreen;
    cfg.keepRunning = o.keepRunning;
    cfg.renderer = o.renderer;
    cfg.assetRoot = assetRoot;
    return cfg;
}

} // namespace

bool App::openScriptWindow() {
    const Backend& b = impl_->backend();
    if (!b.makeScriptWindow) return false;
    std::unique_ptr<DrivenWindow> win = b.makeScriptWindow();
    if (!win || !win->open(engine(), windowConfig(impl_->opts, engine().config().assetRoot))) return false;
    impl_->scriptWindow = std::move(win);
    // Its frames are shown as it is driven: the sound opens now, and at once after a restart.
    impl_->shownFirstFrame = true;
    impl_->w->svc.audio->openDevice();
    return true;
}

int App::runWindow() {
    WindowConfig cfg = windowConfig(impl_->opts, engine().config().assetRoot);
    cfg.fastForward = &impl_->fastForward;
    WindowHooks hooks;
    if (impl_->recording()) {
        impl_->padFocus().onButton = [this](pad::Button b, bool down, bool fromStick) {
            Impl& I = *impl_;
            I.recorder.at(I.clock.ms(), "pad " + pad::buttonName(b) + (down ? " down" : " up"));
            // A step of the stick is a press of the d-pad, let go at once.
            if (fromStick) I.recorder.at(I.clock.ms(), "pad " + pad::buttonName(b) + " up");
        };
        hooks.advance = [this](double realMs) { impl_->clock.advanceRecorded(realMs); };
        hooks.onSuspend = [this] {
            impl_->recorder.at(impl_->clock.ms(), "suspend");
            suspend();
        };
        hooks.onResume = [this] {
            impl_->recorder.at(impl_->clock.ms(), "resume");
            resume();
        };
        hooks.onExit = [this] {
            impl_->recorder.end(impl_->clock.ms());
            // The state the run ended in, beside the script: its replay's `dump` before the
            // closing `quit` gives the same document.
            std::ofstream(impl_->opts.record + ".end.json") << state().dump(2) << '\n';
            quit();
        };
    }
    hooks.controllers = [this] { return impl_->pads.get(); };
    // The controllers and the sound wait for the first frame: neither is needed to show it.
    hooks.firstFrameShown = [this] {
        impl_->shownFirstFrame = true;
        impl_->w->svc.audio->openDevice();
        impl_->controllers();
        startupMark("sound and controllers open");
    };
    hooks.padFocus = [this]() -> pad::Focus& { return impl_->padFocus(); };
    hooks.onInput = [this](const WindowInput& in) {
        // The highlight is the controller's: a touch, a key or the wheel hides it (the driver's
        // press, keydown and wheel do the same).
        if (in.kind == WindowInput::Kind::Press || (in.kind == WindowInput::Kind::Key && in.down) ||
            in.kind == WindowInput::Kind::Wheel)
            impl_->padFocus().otherInput();
        if (impl_->recording()) impl_->recorder.at(impl_->clock.ms(), Impl::command(in));
        // The keys only the game knows.
        return in.kind == WindowInput::Kind::Key && impl_->preferenceKey(in.key, in.down, in.repeat);
    };
    // The desktop has no app icon: a pending badge shows in the window's title instead.
    hooks.title = [this] {
        const int badge = impl_->w->svc.system->badge();
        return badge > 0 ? "Hoistling (" + std::to_string(badge) + ")" : std::string("Hoistling");
    };
    // For the record-and-replay test only: HOISTLING_TEST_FRAME_STALL_MS=N makes a recorded run's
    // frames late by up to N ms now and then, as on a loaded machine; its replay must not notice.
    auto stall = std::make_shared<std::pair<int, unsigned>>(0, 1u);
    if (const char* v = std::getenv("HOISTLING_TEST_FRAME_STALL_MS"); v && impl_->recording())
        stall->first = std::clamp(std::atoi(v), 0, 1000);
    hooks.perFrame = [this, stall] {
        Services& svc = impl_->w->svc;
        if (stall->first > 0) {
            stall->second = stall->second * 1103515245u + 12345u;
            const unsigned r = (stall->second >> 16) & 0x7fff;
            if (r % 3 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(r % unsigned(stall->first + 1)));
        }
        impl_->padFocus().refresh();
        // A recorded run polls with each step of its own clock, as its replay does.
        if (!impl_->recording())
            impl_->w->eng->runStep([&svc] {
                if (svc.network) svc.network->poll();
                if (svc.notifications) svc.notifications->poll();
            });
    };
    if (!impl_->w->started) start();
    const Backend& b = impl_->backend();
    if (!b.runWindow) return 1; // no window on this platform
    return b.runWindow(*this, cfg, hooks);
}

} // namespace hl
