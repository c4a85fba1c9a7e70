#include "app/app.h"

#include "app/asset_manifest.h"
#include "app/catalogue.h"
#include "app/game_service_calls.h"
#include "app/scene_registry.h"
#include "app/settings.h"
#include "platform/sdl/desktop_ui.h"
#include "platform/sdl/fast_forward.h"
#include "platform/sdl/keyboard.h"

#include <SDL_keyboard.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <system_error>
#include <thread>

#if __has_include("platform/sdl/window.h")
#include "platform/sdl/window.h"
#include <SDL.h>
#define HOISTLING_HAS_WINDOW 1
#endif

#ifndef HOISTLING_AMAZON_BUILD
#define HOISTLING_AMAZON_BUILD 0
#endif

namespace hl {

namespace {

constexpr int kProbeTimeoutMs = 1000;
// A well-known public web server; only a real window run without --online/--offline/--probe uses it.
constexpr const char* kDefaultProbeHost = "example.com";
constexpr int kDefaultProbePort = 80;
constexpr int kReminderSeconds = 86400;
constexpr const char* kReminderText = "Your Mippozens are waiting! Ready to start your day?";

std::optional<LocalDate> parseDate(const std::string& s) {
    LocalDate d;
    char t = 0;
    if (std::sscanf(s.c_str(), "%d-%d-%d%c%d:%d:%d", &d.year, &d.month, &d.day, &t, &d.hour, &d.minute,
                    &d.second) != 7 ||
        (t != 'T' && t != ' '))
        return std::nullopt;
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || d.hour < 0 || d.hour > 23 || d.minute < 0 ||
        d.minute > 59 || d.second < 0 || d.second > 60)
        return std::nullopt;
    return d;
}

bool parseHostPort(const std::string& s, std::string& host, int& port) {
    size_t colon = s.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    char* end = nullptr;
    long p = std::strtol(s.c_str() + colon + 1, &end, 10);
    if (*end != '\0' || p < 1 || p > 65535) return false;
    host = s.substr(0, colon);
    port = static_cast<int>(p);
    return true;
}

void collectTexts(const Node& n, nlohmann::json& out) {
    if (!n.visible || n.alpha <= 0) return;
    if (n.kind() == NodeKind::Text) out.push_back(static_cast<const Text&>(n).text());
    if (n.kind() == NodeKind::Group)
        for (const Node* c : static_cast<const Group&>(n).children())
            collectTexts(*c, out);
}

// Whole numbers read as whole numbers in the dump.
nlohmann::json number(double v) {
    if (std::isfinite(v) && std::floor(v) == v && std::fabs(v) < 9e15) return static_cast<int64_t>(v);
    return v;
}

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
};

struct App::Impl {
    GameOptions opts;
    std::string tempRoot; // made for a headless run without folders of its own; removed at exit
    std::string dataDir, tempDir;
    double deviceMs = 0; // the device's time since the process started (runs on while suspended)
    // Held by the desktop player to make the engine clock (and the wall clock) run faster.
    FastForward fastForward;
    std::chrono::steady_clock::time_point realStart = std::chrono::steady_clock::now();
    std::unique_ptr<World> w;
    nlohmann::json writesSinceDump = nlohmann::json::array();
    nlohmann::json soundsSinceDump = nlohmann::json::array();
#ifdef HOISTLING_HAS_WINDOW
    std::unique_ptr<ScriptWindow> scriptWindow; // a script run in a real window
    bool windowClosed = false;                  // the player closed that window
#endif

    explicit Impl(const GameOptions& o) : opts(o) {
#ifdef __GLIBC__
        // A window holds sounds, decoded pictures and the renderer's textures, megabytes each, made
        // and freed in bursts. From 256 KB up they get pages of their own, given back when freed:
        // left to itself, the allocator raises that bar after the first such free and keeps later
        // freed blocks in the heap, so the process stays at its peak.
        if (!opts.headless) mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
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
#ifdef HOISTLING_HAS_WINDOW
        scriptWindow.reset(); // takes the renderer back from the engine first
#endif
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
        // Headless, the device's clock is the driver's virtual time, which runs on across a
        // restart as it would for a new process: the wall clock reads the start date plus it.
        // So does a script's window on the virtual clock.
        // In a window the wall clock follows real time, also while the game is suspended, plus
        // whatever fast-forward has gained.
        realStart = std::chrono::steady_clock::now();
        if (opts.headless || opts.virtualClock)
            so.elapsedMs = [this] { return deviceMs; };
        else
            so.elapsedMs = [this] {
                using Ms = std::chrono::duration<double, std::milli>;
                return Ms(std::chrono::steady_clock::now() - realStart).count() + fastForward.wallGainMs();
            };
        x.svc = makeServices(*x.eng, so);

        x.settings = std::make_unique<Settings>(
            *x.svc.files, [eng = x.eng.get()](const std::string& line) { eng->log(line); });
        unsigned seed =
            opts.seed ? *opts.seed
                      : static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
        x.run.rng.seed(seed);
        RunValues* run = &x.run;
        x.settings->setRandom([run] { return static_cast<unsigned>(run->rng()); });

        fastForward.attach(x.eng.get(), !opts.headless || opts.fastForwardControl);
        x.game = std::unique_ptr<Game>(new Game{*x.eng, x.svc, *x.settings, x.rec, x.run, opts});
        Game* g = x.game.get();
        for (const auto& [name, factory] : sceneRegistry())
            x.eng->registerScene(name, [g, f = factory] { return f(*g); });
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

        // 1. Launched by tapping a notification.
        if (!opts.launchNotification.empty()) svc.alerts->show("Hoistling", opts.launchNotification, {"OK"});

        // 2. The advertising service is ready with the services; the desktop has no push
        //    registration and no status bar.

        // 3. Process-wide values and the record's start-up values.
        std::mt19937 rng = run.rng;
        run = RunValues{};
        run.rng = rng;
        run.whichPlatform = svc.system->platformName();
        run.gameService = run.whichPlatform == "Android" ? "google" : "gamecenter";
        run.amazonBuild = opts.amazonBuild || HOISTLING_AMAZON_BUILD;
        resetToStartupValues(rec);

        // 4. Another app's music: mix with it and leave the stored sound flags unread.
        bool otherAudio = svc.audio->otherAudioPlaying();
        if (otherAudio) svc.audio->setAmbientMixing(true);

        // 5. The anchor helpers are plain functions (platform/display.h); the sound table.
        for (const AssetEntry* e : soundEntries())
            if (!svc.audio->load(e->name, e->path)) eng.log("Couldn't load sound " + e->path);

        // 6. Listeners and the badge.
        if (!run.amazonBuild) {
            svc.notifications->onLifecycle = [this](LifecycleEvent e) { onLifecycle(e); };
            svc.notifications->onNotification = [this](const LocalNotification& n) { onNotification(n); };
            svc.system->setBadge(0);
        }

        // 7. The save store, and the catalogue with the stored lobby level.
        st.load();
        int lobby = 1;
        if (auto v = st.get("valLobby"))
            if (auto n = toNumber(*v)) lobby = static_cast<int>(std::floor(std::min(5.0, std::max(1.0, *n))));
        initUnitList(rec, lobby);

        // 8. The sound flags: on and saved on the first run, unless another app plays music.
        if (!otherAudio) {
            auto sfx = st.get("sfx");
            if (!sfx) {
                rec.sfx = 1;
                st.set("sfx", rec.sfx);
                rec.music = 1;
                st.set("music", rec.music);
            } else {
                assignKey(rec, "sfx", *sfx);
                assignKey(rec, "music", st.get("music").value_or(nlohmann::json()));
            }
        }

        // 9. The connectivity probe, once.
        if (opts.online) {
            run.online = *opts.online;
        } else {
            std::string host;
            int port = 0;
            if (!opts.probe.empty()) {
                if (!parseHostPort(opts.probe, host, port))
                    eng.log("Ignoring the malformed probe " + opts.probe);
            } else if (!opts.headless) {
                host = kDefaultProbeHost;
                port = kDefaultProbePort;
            }
            run.online = !host.empty() && svc.network->probe(host, port, kProbeTimeoutMs);
        }

        // 10. The scene manager draws into the engine's stage.

        // 11. The rider sheets, by the high-resolution rule.
        for (int k = 1; k <= kRiderKinds; ++k) {
            std::string base = "art/man" + std::to_string(k);
            run.sheet[k] = eng.newImageSheet(base + "_anim.png", 30, 35, 16);
            run.sheetaway[k] = eng.newImageSheet(base + "_away.png", 30, 35, 4);
        }

        // 12. The first scene.
        auto days = st.get("numDays");
        std::optional<double> numDays = days ? toNumber(*days) : std::nullopt;
        if (!numDays || *numDays <= 1) {
            changeTo("intro");
        } else {
            if (rec.music == 1) {
                int ch = svc.audio->findFreeChannel();
                run.availableChannel = svc.audio->play("mus_maintrack", ch, -1);
                if (run.availableChannel >= 0) svc.audio->setVolume(run.availableChannel, 0.75f);
            }
            changeTo("title");
        }
        x.started = true;

        // The platform's start event, with its listener now registered.
        deliver(LifecycleEvent::Start);

        if (!opts.scene.empty()) gotoScene(opts.scene);
    }

    // Scenes still to come fall back to the demo scene, so the rest of start-up can be checked.
    void changeTo(const std::string& name) {
        Engine& eng = *w->eng;
        if (eng.hasScene(name)) {
            eng.gotoScene(name, "none");
        } else if (eng.hasScene("demo")) {
            eng.log("No scene " + name + "; showing the demo scene");
            eng.gotoScene("demo", "none");
        } else {
            eng.log("No scene " + name);
        }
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

    // Both clocks forward by `step` ms (the game's unless suspended), then what arrived is delivered.
    void advance(double step) {
        World& x = *w;
        deviceMs += step;
        if (!x.suspended) {
            x.eng->step(x.eng->now() + fastForward.engineSpan(step));
            fastForward.update();
        }
        if (x.svc.network) x.svc.network->poll();
        if (x.svc.notifications && !x.suspended) x.svc.notifications->poll();
    }

    void wait(double ms) {
        World& x = *w;
        if (!(ms > 0)) return;
#ifdef HOISTLING_HAS_WINDOW
        if (scriptWindow) return waitInWindow(ms);
#endif
        // Transfers in flight finish first; their replies arrive at the start of the span.
        if (x.svc.network) x.svc.network->drain();
        double end = deviceMs + ms;
        while (deviceMs < end) {
            advance(std::min(Engine::kFrameMs, end - deviceMs));
        }
    }

#ifdef HOISTLING_HAS_WINDOW
    // The same span in real time in the window: frames every 1000/30 ms, each advancing the clocks
    // by the real time it took (a stall is not replayed as a burst), replies delivered each frame
    // as the window loop does.
    void waitInWindow(double ms) {
        World& x = *w;
        if (opts.virtualClock) {
            // The driver's time, as headless, with every frame drawn and shown as in play.
            if (x.svc.network) x.svc.network->drain();
            const double end = deviceMs + ms;
            while (deviceMs < end) {
                if (!scriptWindow->pump()) {
                    windowClosed = true;
                    return;
                }
                advance(std::min(Engine::kFrameMs, end - deviceMs));
                if (w->eng->frameChanged()) scriptWindow->frame();
            }
            return;
        }
        using Clock = std::chrono::steady_clock;
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double, std::milli>(Engine::kFrameMs));
        const double end = deviceMs + ms;
        Clock::time_point last = Clock::now(), next = last + period;
        while (deviceMs < end) {
            if (!scriptWindow->pump()) {
                // The player closed the window: the exit event, and the script stops after this wait.
                windowClosed = true;
                return;
            }
            std::this_thread::sleep_until(next);
            const Clock::time_point now = Clock::now();
            const double dt = std::chrono::duration<double, std::milli>(now - last).count();
            last = now;
            next = now > next + 2 * period ? now + period : next + period;
            const double step = std::min({dt, 250.0, end - deviceMs});
            advance(step);
            if (x.eng->frameChanged()) scriptWindow->frame();
        }
    }
#endif

    // ---- the state document ----

    nlohmann::json state() {
        World& x = *w;
        Engine& eng = *x.eng;
        Services& svc = x.svc;
        nlohmann::json d = nlohmann::json::object();
        d["scene"] = eng.sceneName().empty() ? nlohmann::json() : nlohmann::json(eng.sceneName());
        d["progress"] = progressDump(x.rec);
        d["store"] = x.settings->document();
        d["saved"] = nullptr;
        if (auto text = svc.files->read(Folder::Documents, Settings::kFileName))
            if (auto doc = Settings::decode(*text)) d["saved"] = *doc;
        for (const std::string& k : x.settings->takeWrites())
            writesSinceDump.push_back(k);
        d["writes"] = writesSinceDump;

        const RunValues& run = x.run;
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
        d["alert"] = svc.alerts->dump();

        nlohmann::json texts = nlohmann::json::array();
        collectTexts(eng.stage(), texts);
        if (!isInside(&eng.overlay(), &eng.stage())) collectTexts(eng.overlay(), texts);
        d["texts"] = texts;
        nlohmann::json touch = nlohmann::json::array();
        for (const Node* n : eng.touchables())
            touch.push_back(n->name);
        d["touchables"] = touch;

        for (const std::string& s : svc.audio->takePlayed())
            soundsSinceDump.push_back(s);
        d["sounds"] = soundsSinceDump;
        auto music = svc.audio->loopingMusic();
        d["music"] = music ? nlohmann::json(*music) : nlohmann::json();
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
        d["log"] = eng.logLines();
        d["engine"] = {{"nodes", eng.liveNodes()},
                       {"timers", eng.liveTimers()},
                       {"transitions", eng.liveTransitions()},
                       {"textures", eng.liveTextures()}};
        if (Scene* s = eng.scene()) {
            std::string key = s->dumpKey();
            if (!key.empty()) {
                nlohmann::json own = nlohmann::json::object();
                s->dump(own);
                d[key] = own;
            }
        }
        return d;
    }
};

App::App(const GameOptions& opts) : impl_(std::make_unique<Impl>(opts)) {}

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
    impl_->start();
}

void App::set(const std::string& key, const nlohmann::json& value) {
    World& x = *impl_->w;
    if (!x.started) {
        // Into the save file that start-up will load; a store of its own, so the game's store and
        // log stay as a fresh process would have them.
        Settings pre(*x.svc.files, {});
        pre.load();
        pre.set(key, value);
        return;
    }
    x.settings->set(key, value);
    assignKey(x.rec, key, value);
}

void App::deleteSave() {
    impl_->w->settings->deleteFile();
}
void App::gotoScene(const std::string& name) {
    impl_->gotoScene(name);
}

void App::suspend() {
    World& x = *impl_->w;
    if (x.suspended) return;
    x.suspended = true;
    impl_->deliver(LifecycleEvent::Suspend);
}

void App::resume() {
    World& x = *impl_->w;
    if (!x.suspended) return;
    x.suspended = false;
    impl_->deliver(LifecycleEvent::Resume);
}

void App::quit() {
    World& x = *impl_->w;
    if (x.exited) return;
    x.exited = true;
    impl_->deliver(LifecycleEvent::Exit);
}

void App::restart() {
    quit();
#ifdef HOISTLING_HAS_WINDOW
    if (impl_->scriptWindow) impl_->scriptWindow->attach(nullptr);
#endif
    impl_->w.reset();
    impl_->writesSinceDump = nlohmann::json::array();
    impl_->soundsSinceDump = nlohmann::json::array();
    impl_->build();
#ifdef HOISTLING_HAS_WINDOW
    if (impl_->scriptWindow) impl_->scriptWindow->attach(impl_->w->eng.get());
#endif
}

void App::wait(double ms) {
    impl_->wait(ms);
}

bool App::answer(int button, std::string& error) {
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

bool App::command(const std::string& name, const std::vector<std::string>& args, std::string& error) {
    Engine& eng = *impl_->w->eng;
    // The weather switch holds for the days built after it, whatever the scene now.
    if (name == "weather" && args.size() == 1) {
        game().run.forcedWeather = args[0] == "drawn" ? "" : args[0];
        return true;
    }
    auto* cmds = dynamic_cast<SceneCommands*>(eng.scene());
    if (!cmds) {
        error = "the scene " + (eng.sceneName().empty() ? std::string("(none)") : eng.sceneName()) +
                " takes no command " + name;
        return false;
    }
    return cmds->sceneCommand(name, args, error);
}

nlohmann::json App::state() {
    return impl_->state();
}

bool App::ended() const {
    return impl_->windowClosed;
}

void App::afterDump() {
    impl_->writesSinceDump = nlohmann::json::array();
    impl_->soundsSinceDump = nlohmann::json::array();
}

bool App::shot(const std::string& file) {
#ifdef HOISTLING_HAS_WINDOW
    // What the window shows once the current frame is drawn and shown, at the display's size.
    if (impl_->scriptWindow)
        return impl_->scriptWindow->shot(file, impl_->opts.displayW, impl_->opts.displayH);
#endif
    return impl_->w->eng->capture(file);
}

bool App::key(const std::string& name, std::string& error) {
    const SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
    if (k == SDLK_UNKNOWN) {
        error = "key: there is no key named " + name;
        return false;
    }
    World& x = *impl_->w;
    if (!x.keysUi) x.keysUi = std::make_unique<DesktopUi>(*x.eng);
    // As the window's keyboard sends it: down, then up. Fullscreen and screenshots need the window's
    // own loop and do nothing here.
    keys::KeyContext c(*x.eng, *x.keysUi);
    c.fastForward = &impl_->fastForward;
    c.suspended = x.suspended;
    keys::carryOut(c, k, 0, true);
    keys::carryOut(c, k, 0, false);
    return true;
}

#ifdef HOISTLING_HAS_WINDOW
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
#endif

bool App::openScriptWindow() {
#ifdef HOISTLING_HAS_WINDOW
    auto win = std::make_unique<ScriptWindow>();
    if (!win->open(engine(), windowConfig(impl_->opts, engine().config().assetRoot))) return false;
    impl_->scriptWindow = std::move(win);
    return true;
#else
    engine().log("This build has no window");
    return false;
#endif
}

int App::runWindow() {
#ifdef HOISTLING_HAS_WINDOW
    WindowConfig cfg = windowConfig(impl_->opts, engine().config().assetRoot);
    cfg.fastForward = &impl_->fastForward;
    // The desktop has no app icon: a pending badge shows in the window's title instead.
    auto windowId = std::make_shared<uint32_t>(0);
    auto shownBadge = std::make_shared<int>(0);
    WindowHooks hooks;
    hooks.onEvent = [windowId](const SDL_Event& e) {
        if (e.type == SDL_WINDOWEVENT && !*windowId) *windowId = e.window.windowID;
        return false;
    };
    hooks.perFrame = [this, windowId, shownBadge] {
        Services& svc = impl_->w->svc;
        if (svc.network) svc.network->poll();
        if (svc.notifications) svc.notifications->poll();
        int badge = svc.system->badge();
        if (badge != *shownBadge && *windowId) {
            if (SDL_Window* win = SDL_GetWindowFromID(*windowId)) {
                std::string title = badge > 0 ? "Hoistling (" + std::to_string(badge) + ")" : "Hoistling";
                SDL_SetWindowTitle(win, title.c_str());
                *shownBadge = badge;
            }
        }
    };
    if (!impl_->w->started) start();
    return runWindowLoop(static_cast<DriverHost&>(*this), cfg, hooks);
#else
    engine().log("This build has no window");
    return 1;
#endif
}

} // namespace hl
