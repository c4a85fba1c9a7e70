// The platform services the game uses, each a small interface. One implementation serves both
// backends: it records every call (the driver's state document shows the records) and, when the
// game runs in a window, also acts for real (plays sound, opens the browser).
//
// Sections: system; files; audio; alerts; network; notifications and lifecycle; game service;
// adverts; share sheet; the bundle.
#pragma once

#include "platform/core/engine.h"

#include <nlohmann/json.hpp>

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hl {

// Where a service writes its diagnostic lines (the engine's log, in the game).
using LogFn = std::function<void(const std::string&)>;

// ---- system --------------------------------------------------------------------------------

struct LocalDate {
    int year = 2026, month = 6, day = 15, hour = 10, minute = 0, second = 0;
};

class System {
  public:
    virtual ~System() = default;
    virtual std::string platformName() const = 0; // "iPhone OS", "Android"
    virtual std::string model() const = 0;        // "Desktop", "Kindle Fire", ...
    virtual int pixelHeight() const = 0;
    virtual float contentScale() const = 0;
    virtual LocalDate localDate() const = 0; // now, on the wall clock the game reads
    virtual int64_t wallSeconds() const = 0; // seconds since the epoch, same clock
    virtual double millis() const = 0;       // ms since start, real time (play-time clock)
    virtual bool isSimulator() const { return false; }
    // Opens an http or https address in the browser; anything else is refused and logged.
    virtual bool openURL(const std::string& url) = 0;
    virtual const std::vector<std::string>& opened() const = 0;
    // The app icon badge (desktop: shown in the window title when above 0).
    virtual void setBadge(int n) = 0;
    virtual int badge() const = 0;
    // Called when the badge changes (the window owner puts it in the title).
    std::function<void(int)> onBadgeChanged;
};

// Whether an address may be opened: scheme http or https (any case), a non-empty host, no
// whitespace or control character, not starting with '-', at most 2048 characters.
bool isSafeWebAddress(const std::string& url);

// ---- files ---------------------------------------------------------------------------------

enum class Folder { Documents, Temporary };

// The POSIX calls a file replace makes, behind a seam so tests (and the reliability harness) can
// fail each one in turn. posix() is the real thing.
struct FileOps {
    std::function<int(const char* path, int flags, mode_t mode)> open;
    std::function<ssize_t(int fd, const void* buf, size_t n)> write;
    std::function<int(int fd)> fsync;
    std::function<int(int fd)> close;
    std::function<int(const char* from, const char* to)> rename;
    std::function<int(const char* path)> unlink;
    static FileOps posix();
};

class Files {
  public:
    virtual ~Files() = default;
    virtual std::string path(Folder f, const std::string& name) const = 0;
    // Whole-file read; nullopt with the system's reason in *why when it cannot be read.
    virtual std::optional<std::string> read(Folder f, const std::string& name,
                                            std::string* why = nullptr) = 0;
    // Atomic replace: temporary file beside it, fsync, rename, fsync the folder. False (with the
    // reason logged) when any step fails; the old file is then untouched.
    virtual bool write(Folder f, const std::string& name, const std::string& data) = 0;
    virtual bool remove(Folder f, const std::string& name) = 0;
    virtual bool exists(Folder f, const std::string& name) const = 0;
    // Whether anything at all is at the name: a file of any kind, a folder, a link (even one that
    // leads nowhere), or a name that cannot be looked at.
    virtual bool present(Folder f, const std::string& name) const { return exists(f, name); }
    // Moves whatever is at the name to newName in the same folder, never replacing anything there
    // (a link is moved, not what it points at). False when nothing was moved (logged).
    virtual bool keepAside(Folder, const std::string&, const std::string&) { return false; }
};

// Files over the two folders (made when missing). An empty documents folder means "hoistling" in
// the temporary one (the services pass the backend's per-user folder), an empty temporary one the system's.
// Temporary files go into a private folder (0700) the game makes inside the temporary one for this run and
// removes at the end. The game's own temporary files that an earlier crashed run left (and its private
// folders) are removed here; nothing else is.
std::unique_ptr<Files> makeFiles(const std::string& documents, const std::string& temporary, LogFn log,
                                 FileOps ops = FileOps::posix());

// A new file in dir under an unpredictable name of the game's own (".hoistling-PID-RANDOM.tmp"),
// opened for writing with O_CREAT|O_EXCL|O_NOFOLLOW and mode 0600: never an existing file or a
// link. The descriptor, or -1 with errno set.
int createTempFile(const std::string& dir, std::string* path, const FileOps& ops = FileOps::posix());
// Whether a file name is one createTempFile makes; *pid gets the maker's process id.
bool isOwnTempName(const std::string& name, long* pid = nullptr);
// Fills a temporary file beside `file` (fill gets the open stream) and renames it to `file`, so
// `file` itself is never opened: a link there is replaced, not followed. No flush to the disk
// (pictures, downloads). False (the temporary removed) when any step fails.
bool writeFileBeside(const std::string& file, const std::function<bool(std::FILE*)>& fill);
// The file calls of the backend the game is linked with: posix() on the desktop and headless; the
// web backend's also flush the browser's stored folder after each durable write.
FileOps backendFileOps();
// Largest file read() returns; bigger ones are refused.
constexpr size_t kMaxFileRead = 16u << 20;

// ---- audio ---------------------------------------------------------------------------------

// What the backend does with sound: it plays it, on numbered channels, and knows what is playing.
class SoundDevice {
  public:
    virtual ~SoundDevice() = default;
    // Loads a sound whole under a name (the sound table). False when the file cannot be read.
    virtual bool load(const std::string& name, const std::string& file) = 0;
    // Plays on `channel` (-1 = a free one); loops: 0 once, -1 for ever, n extra times. Returns the
    // channel used, or -1.
    virtual int play(const std::string& name, int channel = -1, int loops = 0) = 0;
    virtual int findFreeChannel() = 0;
    virtual void setVolume(int channel, float volume) = 0;
    virtual void stop(int channel) = 0; // -1 = all
    virtual void pause(int channel) = 0;
    virtual void resume(int channel) = 0;
    virtual bool otherAudioPlaying() const = 0;
    virtual void setAmbientMixing(bool on) = 0;
    // The looping track now playing.
    virtual std::optional<std::string> loopingMusic() const = 0;
    // Whether that track is paused (under a video advert, say).
    virtual bool musicPaused() const = 0;
    // Whether sound really comes out (false headless, muted, with no audio device, or before a
    // device made to wait has opened).
    virtual bool audible() const = 0;
    // A device made to wait (AudioOptions::deferDevice) opens now: the sounds loaded meanwhile
    // start decoding, and a looping sound played meanwhile (the title's music) starts where it is
    // still asked for. Until then every call keeps the silent bookkeeping. Otherwise nothing.
    virtual void openDevice() {}
};

// The game's sound: a backend's device, and the record the driver reads of what was played (the
// same whether the device plays for real or not).
class Audio : public SoundDevice {
  public:
    // The names played since the last take.
    virtual std::vector<std::string> takePlayed() = 0;
    virtual const std::vector<std::string>& playedSinceDump() const = 0;
};

// The game's sound over a backend's device: each sound a channel took is recorded.
std::unique_ptr<Audio> recordedAudio(std::unique_ptr<SoundDevice> device);

struct AudioOptions {
    bool real = false;                  // open the audio device and play for real
    std::string silentWhy = "headless"; // said in the log when not real ("muted" for --mute)
    bool otherAudio = false;            // another app is playing music (--other-audio)
    std::string assetRoot;              // relative sound files are found here
    int channels = 16;
    bool deferDevice = false; // opened by openDevice(), not at once (a window's first frame)
};
// The linked backend's sound, recorded: never fails; without a device it runs silently (logged
// once) and keeps its channel bookkeeping.
std::unique_ptr<Audio> makeAudio(const AudioOptions& opts, LogFn log);

// ---- alerts --------------------------------------------------------------------------------

// Engine-drawn modal dialogs above everything. The listener receives the pressed button (1 = first).
// It belongs to an owner: the current scene unless one is named. An answer given after its owner
// has gone closes the alert and runs nothing.
class Alerts {
  public:
    virtual ~Alerts() = default;
    virtual void show(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                      std::function<void(int button)> listener = {}) = 0;
    virtual void show(OwnerRef owner, const std::string& title, const std::string& message,
                      std::vector<std::string> buttons, std::function<void(int button)> listener) = 0;
    virtual void close() = 0; // closes the open alert without calling its listener
    virtual bool isOpen() const = 0;
    virtual void press(int button) = 0;      // as if button n was tapped
    virtual nlohmann::json dump() const = 0; // null or {title, message, buttons}
};

// ---- network -------------------------------------------------------------------------------

struct HttpReply {
    bool ok = false;   // a complete reply arrived (any status)
    long status = 0;   // HTTP status
    std::string body;  // text replies
    std::string file;  // downloads: the path written
    std::string error; // why it failed
};

using RequestId = uint64_t;

class Network {
  public:
    virtual ~Network() = default;
    // One TCP connection to host:port with a time-out; true when it connects.
    virtual bool probe(const std::string& host, int port, int timeoutMs) = 0;
    // HTTP GET of a text reply (capped at 64 KiB) or a download into a file (capped at 1 MiB).
    // The callback runs on the main thread, between frames; never after cancel(), nor after its
    // owner has gone (the game's network binds it to the current scene unless one is named).
    virtual RequestId get(const std::string& url, std::function<void(const HttpReply&)> done) = 0;
    virtual RequestId download(const std::string& url, const std::string& destPath,
                               std::function<void(const HttpReply&)> done) = 0;
    virtual RequestId get(OwnerRef owner, const std::string& url,
                          std::function<void(const HttpReply&)> done) {
        return get(url, bindTo(std::move(owner), std::move(done)));
    }
    virtual RequestId download(OwnerRef owner, const std::string& url, const std::string& destPath,
                               std::function<void(const HttpReply&)> done) {
        return download(url, destPath, bindTo(std::move(owner), std::move(done)));
    }
    virtual void cancel(RequestId id) = 0;
    // Delivers finished replies (main thread). The backend calls it each frame.
    virtual void poll() = 0;
    // Waits (bounded by the time-outs) until every transfer in flight finished, then delivers.
    virtual void drain() = 0;
    virtual size_t inFlight() const = 0;
};

struct NetworkLimits {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
    long lowSpeedBytes = 16;  // slower than this ...
    long lowSpeedSeconds = 8; // ... for this long aborts
    size_t textCap = 64u << 10;
    size_t downloadCap = 1u << 20;
    int maxRedirects = 3;
};
// The worker thread starts here; destroying the Network aborts transfers and joins within two seconds.
std::unique_ptr<Network> makeNetwork(const NetworkLimits& limits, LogFn log);
// The network the game uses: every reply bound to the owner current when it was asked for.
std::unique_ptr<Network> bindToOwners(Engine& eng, std::unique_ptr<Network> net);

// ---- notifications and lifecycle -----------------------------------------------------------

struct LocalNotification {
    int seconds = 0; // ahead, at scheduling
    int64_t due = 0; // wall-clock seconds
    std::string text;
    int badge = 0;
    std::string sound;
};

enum class LifecycleEvent { Start, Suspend, Resume, Exit };

class Notifications {
  public:
    virtual ~Notifications() = default;
    virtual void schedule(const LocalNotification& n) = 0; // n.seconds ahead of now
    virtual void cancelAll() = 0;
    virtual const std::vector<LocalNotification>& pending() const = 0;
    // Listeners the game registers at start-up.
    std::function<void(LifecycleEvent)> onLifecycle;
    std::function<void(const LocalNotification&)> onNotification; // received while running
    // Set while the app is suspended: what falls due then is shown by the system, so it only
    // leaves its badge on the icon and never reaches onNotification.
    bool suspended = false;
    // The backend calls this each frame, also while suspended: delivers notifications that fell due.
    virtual void poll() = 0;
};

// Pending notifications live in "notifications.json" in the documents folder. A notification that
// fell due while the game was not running counts as shown then (it sets the badge); one that falls
// due while it runs goes to onNotification, and in a window the game's "sfx_alarm" plays for it.
std::unique_ptr<Notifications> makeNotifications(Files& files, System& system, Audio* audio, bool headless,
                                                 LogFn log);

// ---- game service --------------------------------------------------------------------------

class GameService {
  public:
    virtual ~GameService() = default;
    // Sign-in; the reply carries data (true) or none (false).
    virtual void init(std::function<void(bool withData)> reply) = 0;
    virtual void
    loadAchievements(std::function<void(const std::vector<std::pair<std::string, double>>&)> reply) = 0;
    // Unlocks and shows the completion banner.
    virtual void unlockAchievement(const std::string& id, double percent) = 0;
    virtual void submitScore(const std::string& leaderboard, int64_t score) = 0;
    // The leaderboard overlay for a time scope ("Week": the last seven days); closed by a tap.
    virtual void showLeaderboard(const std::string& leaderboard, const std::string& timeScope) = 0;
    virtual nlohmann::json achievementsDump() const = 0; // id -> percent
    virtual nlohmann::json leaderboardDump() const = 0;  // scores posted
    virtual bool leaderboardOpen() const = 0;
};

// A posted score and when (wall-clock seconds).
struct ScoreEntry {
    std::string leaderboard;
    int64_t score = 0;
    int64_t date = 0;
};
// The scores a view shows for a time scope ("Today", "Week", else all time), best first, at most 10.
std::vector<ScoreEntry> bestScores(const std::vector<ScoreEntry>& all, const std::string& leaderboard,
                                   const std::string& timeScope, int64_t nowSeconds);

// Local stand-in: achievements in "achievements.json", scores in "leaderboard.json".
std::unique_ptr<GameService> makeGameService(Engine& eng, Files& files, System& system, bool refuseSignin);

// ---- adverts -------------------------------------------------------------------------------

class Adverts {
  public:
    virtual ~Adverts() = default;
    // Shows the house card (closes at its close button, by Escape or after five seconds).
    virtual void showInterstitial() = 0;
    virtual int requests() const = 0;
    virtual bool showing() const = 0;
};

// The house card: a "Hoistling tip" over "art/house_advert.png" (a gradient when missing).
std::unique_ptr<Adverts> makeAdverts(Engine& eng);
// The tips the house card picks from.
const std::vector<std::string>& houseTips();

// ---- share sheet ---------------------------------------------------------------------------

class Share {
  public:
    virtual ~Share() = default;
    // Shows the share dialog with the message and an optional picture; the listener learns whether
    // the message was sent ("Post") or cancelled. It belongs to the current scene unless an owner
    // is named, and is dropped when that goes.
    virtual void share(const std::string& message, const std::string& imagePath,
                       std::function<void(bool sent)> done) = 0;
    virtual void share(OwnerRef owner, const std::string& message, const std::string& imagePath,
                       std::function<void(bool sent)> done) = 0;
    virtual bool isOpen() const = 0;
    virtual void press(int button) = 0; // 1 Post, 2 Cancel
};

// The address "Post" opens: the web share page with the message in it.
std::string shareAddress(const std::string& message);
std::string urlEncode(const std::string& text);

std::unique_ptr<Alerts> makeAlerts(Engine& eng);
std::unique_ptr<Share> makeShare(Engine& eng, System& system);

// ---- the bundle ----------------------------------------------------------------------------

struct Backend;

struct ServiceOptions {
    bool headless = true;
    // The platform's calls (the backend/backend.h record); null: platformBackend(headless).
    const Backend* backend = nullptr;
    std::string dataDir, tempDir;
    std::string platform = "iPhone OS";
    std::string model = "Desktop";
    int displayW = 640, displayH = 1136;
    std::optional<LocalDate> date; // fixed start date (headless default 2026-06-15T10:00:00)
    bool otherAudio = false;
    bool refuseSignin = false;
    bool mute = false;
    // The sound device waits for Audio::openDevice() (the play window calls it after its first frame).
    bool deferSound = false;
    NetworkLimits network;
    // Milliseconds the device has lived since start: the driver's virtual time headless (it runs on
    // while the game is suspended), real time scaled by fast-forward in a window. The wall clock the
    // game reads is the start date plus this.
    std::function<double()> elapsedMs;
    // The milliseconds since start (the play time) follow elapsedMs in a window too: a recorded
    // run, whose clock its replay must read the same.
    bool deviceClock = false;
};

std::unique_ptr<System> makeSystem(const ServiceOptions& opts, LogFn log);

// Members are destroyed in reverse order, the dependent ones first; destroy the bundle before the
// engine (its overlays live in the engine's tree).
struct Services {
    std::unique_ptr<System> system;
    std::unique_ptr<Files> files;
    std::unique_ptr<Audio> audio;
    std::unique_ptr<Alerts> alerts;
    std::unique_ptr<Network> network;
    std::unique_ptr<Notifications> notifications;
    std::unique_ptr<GameService> gameService;
    std::unique_ptr<Adverts> adverts;
    std::unique_ptr<Share> share;
};

// Builds every service for this run. The wall clock: opts.date (or the real time at start) plus
// opts.elapsedMs() (the engine clock when that is not given). Logs go to the engine's log.
Services makeServices(Engine& eng, const ServiceOptions& opts);

} // namespace hl
