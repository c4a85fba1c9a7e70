// Local notifications: kept in a file of their own so a reminder survives the game being closed,
// as the phone's notification centre would keep it.
#include "platform/core/services.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace hl {

namespace {

constexpr const char* kFile = "notifications.json";
constexpr size_t kMaxPending = 64;

class LocalNotifications : public Notifications {
  public:
    LocalNotifications(Files& files, System& system, Audio* audio, bool headless, LogFn logFn)
        : files_(files), system_(system), audio_(audio), headless_(headless), log_(std::move(logFn)) {
        load();
        // What fell due while the game was not running was shown by the system then.
        shownWhileAway();
    }

    void schedule(const LocalNotification& n) override {
        LocalNotification s = n;
        s.seconds = std::max(0, s.seconds);
        s.due = system_.wallSeconds() + s.seconds;
        if (pending_.size() >= kMaxPending) pending_.erase(pending_.begin());
        pending_.push_back(std::move(s));
        save();
    }

    void cancelAll() override {
        if (pending_.empty()) return;
        pending_.clear();
        save();
    }

    const std::vector<LocalNotification>& pending() const override { return pending_; }

    void poll() override {
        if (pending_.empty()) return;
        if (suspended) return shownWhileAway();
        int64_t now = system_.wallSeconds();
        std::vector<LocalNotification> due;
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->due <= now) {
                due.push_back(std::move(*it));
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
        if (due.empty()) return;
        save();
        std::stable_sort(due.begin(), due.end(), [](const LocalNotification& a, const LocalNotification& b) {
            return a.due < b.due;
        });
        for (const auto& n : due) {
            // "alarm.caf" is a phone sound file; the desktop has the game's own alarm.
            if (!headless_ && audio_ && !n.sound.empty()) audio_->play("sfx_alarm");
            if (onNotification) onNotification(n);
        }
    }

  private:
    // What is due now was shown by the system while the game was away: it only leaves its badge
    // on the icon.
    void shownWhileAway() {
        int64_t now = system_.wallSeconds();
        int badge = -1;
        auto gone = std::stable_partition(pending_.begin(), pending_.end(),
                                          [&](const LocalNotification& n) { return n.due > now; });
        if (gone == pending_.end()) return;
        for (auto it = gone; it != pending_.end(); ++it) {
            badge = std::max(badge, it->badge);
            log("Notification shown while away: " + it->text);
        }
        pending_.erase(gone, pending_.end());
        save();
        if (badge >= 0) system_.setBadge(badge);
    }

    void load() {
        auto text = files_.read(Folder::Documents, kFile);
        if (!text) return;
        auto doc = nlohmann::json::parse(*text, nullptr, false);
        if (!doc.is_array()) {
            log("Couldn't read the pending notifications; starting with none");
            return;
        }
        for (const auto& e : doc) {
            if (!e.is_object() || pending_.size() >= kMaxPending) continue;
            LocalNotification n;
            auto num = [&](const char* k, int64_t dflt) {
                auto it = e.find(k);
                return it != e.end() && it->is_number_integer() ? it->get<int64_t>() : dflt;
            };
            auto str = [&](const char* k) {
                auto it = e.find(k);
                return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
            };
            n.seconds = static_cast<int>(std::clamp<int64_t>(num("seconds", 0), 0, 1 << 30));
            n.due = num("due", 0);
            n.badge = static_cast<int>(std::clamp<int64_t>(num("badge", 0), 0, 9999));
            n.text = str("text").substr(0, 1024);
            n.sound = str("sound").substr(0, 256);
            pending_.push_back(std::move(n));
        }
    }

    void save() {
        nlohmann::json doc = nlohmann::json::array();
        for (const auto& n : pending_)
            doc.push_back({{"seconds", n.seconds},
                           {"due", n.due},
                           {"text", n.text},
                           {"badge", n.badge},
                           {"sound", n.sound}});
        // Texts come from the game, but a damaged one must not throw: invalid UTF-8 is replaced.
        files_.write(Folder::Documents, kFile,
                     doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace));
    }

    void log(const std::string& s) const {
        if (log_) log_(s);
    }

    Files& files_;
    System& system_;
    Audio* audio_;
    bool headless_;
    LogFn log_;
    std::vector<LocalNotification> pending_;
};

} // namespace

std::unique_ptr<Notifications> makeNotifications(Files& files, System& system, Audio* audio, bool headless,
                                                 LogFn log) {
    return std::make_unique<LocalNotifications>(files, system, audio, headless, std::move(log));
}

} // namespace hl
