// The device as the game sees it: names, display, clocks, the browser and the app icon badge.
#include "platform/core/backend.h"
#include "platform/core/services.h"

#include <chrono>
#include <ctime>

namespace hl {

namespace {

// Gives the starting wall time in epoch seconds: the current time without a date, else the given
// fields read in the local time zone.
int64_t startEpoch(const std::optional<LocalDate>& d) {
    if (!d) return static_cast<int64_t>(std::time(nullptr));
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    tm.tm_year = d->year - 1900;
    tm.tm_mon = d->month - 1;
    tm.tm_mday = d->day;
    tm.tm_hour = d->hour;
    tm.tm_min = d->minute;
    tm.tm_sec = d->second;
    // With -1, mktime works out itself whether daylight saving applies on that date; 0 would
    // declare standard time and could move a summer date by an hour.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

// Keeps log lines about hostile addresses short and printable.
std::string printable(const std::string& s) {
    std::string out;
    for (char ch : s.substr(0, 200)) {
        auto c = static_cast<unsigned char>(ch);
        // Bytes outside printable ASCII each become a question mark, so a two-byte character shows
        // as two.
        out += (c < 0x20 || c >= 0x7f) ? '?' : ch;
    }
    if (s.size() > 200) out += "...";
    return out;
}

// Wall time is a fixed starting epoch plus the time elapsed since, so a date given in the options
// moves on as the game runs, and localDate agrees with wallSeconds.
class DeviceSystem : public System {
  public:
    DeviceSystem(const ServiceOptions& o, LogFn logFn)
        : opts_(o), log_(std::move(logFn)), epoch_(startEpoch(o.date)),
          started_(std::chrono::steady_clock::now()) {}

    std::string platformName() const override { return opts_.platform; }
    std::string model() const override { return opts_.model; }
    int pixelHeight() const override { return opts_.displayH; }
    float contentScale() const override {
        return opts_.displayW > 0 ? 320.f / static_cast<float>(opts_.displayW) : 1.f;
    }

    LocalDate localDate() const override {
        std::time_t t = static_cast<std::time_t>(wallSeconds());
        std::tm tm{};
        localtime_r(&t, &tm);
        return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    }
    int64_t wallSeconds() const override {
        // Wall time uses elapsedMs whenever it is set, while millis also requires headless or
        // deviceClock. Part seconds are dropped: 1999 ms adds 1.
        double ms = opts_.elapsedMs ? opts_.elapsedMs() : millis();
        return epoch_ + static_cast<int64_t>(ms / 1000.0);
    }
    double millis() const override {
        // Headless, the driver's virtual time is the device's real time, so play time is repeatable.
        if ((opts_.headless || opts_.deviceClock) && opts_.elapsedMs) return opts_.elapsedMs();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_).count();
    }

    bool openURL(const std::string& url) override {
        if (!isSafeWebAddress(url)) {
            log("Refused to open the address " + printable(url));
            return false;
        }
        // The address is recorded before the backend is tried, so opened() includes addresses the
        // backend failed to open, but no refused ones. Without an openAddress function the call
        // still returns true.
        opened_.push_back(url);
        std::string why;
        if (opts_.backend->openAddress && !opts_.backend->openAddress(url, &why)) {
            log("Couldn't open the address: " + why);
            return false;
        }
        return true;
    }
    const std::vector<std::string>& opened() const override { return opened_; }

    void setBadge(int n) override {
        n = n < 0 ? 0 : n;
        if (n == badge_) return;
        // Stored before the callback, so a listener that reads badge() sees the new number.
        // Negative counts have become 0 by now, and an unchanged count notifies nobody.
        badge_ = n;
        if (onBadgeChanged) onBadgeChanged(n);
    }
    int badge() const override { return badge_; }

  private:
    void log(const std::string& s) const {
        if (log_) log_(s);
    }
    ServiceOptions opts_;
    LogFn log_;
    int64_t epoch_;
    std::chrono::steady_clock::time_point started_;
    std::vector<std::string> opened_;
    int badge_ = 0;
};

} // namespace

std::unique_ptr<System> makeSystem(const ServiceOptions& opts, LogFn log) {
    ServiceOptions o = opts;
    // openURL uses the backend without a null check, so one is filled in here, in a copy that
    // leaves the caller's options alone.
    if (!o.backend) o.backend = &platformBackend(o.headless);
    return std::make_unique<DeviceSystem>(o, std::move(log));
}

} // namespace hl
