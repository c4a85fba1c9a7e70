// A local stand-in for the phone's game service: achievements and scores kept in the documents
// folder, the completion banner and the leaderboard view drawn by the engine.
#include "platform/core/overlay_ui.h"
#include "platform/core/services.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <deque>
#include <map>

namespace hl {

// Filters, sorts and cuts a copy, so `all` keeps its order. A scope other than "Today" or "Week"
// leaves the window open towards the past, which makes an unknown scope behave as all-time.
std::vector<ScoreEntry> bestScores(const std::vector<ScoreEntry>& all, const std::string& leaderboard,
                                   const std::string& timeScope, int64_t nowSeconds) {
    int64_t since = INT64_MIN;
    // A rolling window of 24 hours, not the calendar day. With nowSeconds at 1,000,000 the bound
    // is 913,600: a score dated 913,600 is out and one dated 913,601 is in.
    if (timeScope == "Today")
        since = nowSeconds - 86400;
    else if (timeScope == "Week")
        since = nowSeconds - 7 * 86400;
    std::vector<ScoreEntry> out;
    // Entries dated after nowSeconds are left out in every scope, which can happen once the clock
    // has been set back.
    for (const auto& e : all)
        if (e.leaderboard == leaderboard && e.date > since && e.date <= nowSeconds) out.push_back(e);
    // Stable, so equal scores stay in the order they have in `all`; the earlier entry ranks higher
    // and survives the cut to ten.
    std::stable_sort(out.begin(), out.end(),
                     [](const ScoreEntry& a, const ScoreEntry& b) { return a.score > b.score; });
    if (out.size() > 10) out.resize(10);
    return out;
}

namespace {

constexpr const char* kAchievements = "achievements.json";
constexpr const char* kScores = "leaderboard.json";
// Applied both on submit and on load, so neither the list nor the file grows without end.
constexpr size_t kMaxScores = 1000;
constexpr int kBannerMs = 3000;
constexpr float kBannerW = 300, kBannerH = 56;

std::string withThousands(int64_t v) {
    std::string digits = std::to_string(v < 0 ? -v : v), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three. For 1234567 that is at i = 1 (six left) and i = 4 (three left), giving 1,234,567.
        // The test on i keeps 123456 from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return v < 0 ? "-" + out : out;
}

// Month and day in the device's local time zone; the year is not shown.
std::string shortDate(int64_t secs) {
    std::time_t t = static_cast<std::time_t>(secs);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%b %d", &tm);
    return buf;
}

std::string scopeTitle(const std::string& scope) {
    if (scope == "Today") return "Today";
    if (scope == "Week") return "This Week";
    return "All Time";
}

class LocalGameService : public GameService {
  public:
    LocalGameService(Engine& eng, Files& files, System& system, bool refuse)
        : eng_(eng), files_(files), system_(system), refuse_(refuse) {
        load();
    }

    // The answer comes before init returns. A refusal changes only this answer: the other methods
    // don't look at refuse_.
    void init(std::function<void(bool)> reply) override {
        if (reply) reply(!refuse_);
    }

    void
    loadAchievements(std::function<void(const std::vector<std::pair<std::string, double>>&)> reply) override {
        // The callback gets a copy, ordered by id as the map is, so it may unlock achievements
        // without disturbing what it is reading.
        std::vector<std::pair<std::string, double>> list(achievements_.begin(), achievements_.end());
        if (reply) reply(list);
    }

    // Progress only rises: after 40, a report of 30 is ignored and 100 is saved and queued for a
    // banner. A second 100 is no longer above the stored value, so the banner isn't queued again.
    void unlockAchievement(const std::string& id, double percent) override {
        // NaN has to be stopped here: it would pass through the clamp and through the `<=` test
        // below, and be stored.
        if (id.empty() || !std::isfinite(percent)) return;
        percent = std::clamp(percent, 0.0, 100.0);
        // Looked up with count first because operator[] would insert an entry for an id that then
        // returns early at 0 percent.
        double before = achievements_.count(id) ? achievements_[id] : 0.0;
        if (percent <= before) return;
        achievements_[id] = percent;
        saveAchievements();
        if (percent >= 100) banners_.push_back(id);
        // While a banner is up the id just waits in the queue; the end of that banner's slide out
        // takes the next one.
        if (!banner_.isOpen()) nextBanner();
    }

    void submitScore(const std::string& leaderboard, int64_t score) override {
        scores_.push_back({leaderboard, score, system_.wallSeconds()});
        // The oldest submission goes, however high it is, so a record can drop out after a
        // thousand later scores.
        if (scores_.size() > kMaxScores) scores_.erase(scores_.begin());
        saveScores();
    }

    void showLeaderboard(const std::string& leaderboard, const std::string& timeScope) override {
        Group* root = board_.open(eng_, true);
        RectShape* back = ui::addDim(eng_, *root, 0.45f);
        // The keyboard code looks for this name: Enter and Escape tap it to close the view.
        back->name = "leaderboard";
        ui::makeTappable(eng_, *back, [this] { board_.close(); });

        const float W = 280, rowH = 26;
        auto rows = bestScores(scores_, leaderboard, timeScope, system_.wallSeconds());
        // An empty board still counts one row, for its message: 110 + 26 + 34 = 170. Ten rows make
        // 404.
        float H = 110 + rowH * static_cast<float>(std::max<size_t>(rows.size(), 1)) + 34;
        Group* card = eng_.newGroup(*root);
        card->x = (eng_.contentWidth() - W) / 2;
        // Centred, but a card too tall for the screen starts 16 below the top so that its heading
        // stays visible.
        card->y = std::max(16.f, (eng_.contentHeight() - H) / 2);
        RectShape* panel = eng_.newRect(*card, W, H);
        panel->setAnchor(0, 0);
        panel->fill = rgb(246, 246, 248, 250);
        panel->cornerRadius = 14;
        auto text = [&](const std::string& s, const char* font, float size, float x, float y, Align a,
                        Color c) {
            Text* t = eng_.newText(*card, s, font, size);
            t->align = a;
            t->color = c;
            // The anchor follows the alignment, so x means the text's left edge, middle or right
            // edge, and y its middle.
            t->setAnchor(a == Align::Left ? 0.f : a == Align::Right ? 1.f : 0.5f, 0.5f);
            t->x = x;
            t->y = y;
            return t;
        };
        text("Leaderboard", ui::kFontBold, 19, W / 2, 30, Align::Center, rgb(20, 20, 24));
        text(scopeTitle(timeScope), ui::kFont, 13, W / 2, 54, Align::Center, rgb(110, 110, 118));
        Line* rule = eng_.newLine(*card, {{16, 74}, {W - 16, 74}});
        rule->color = rgb(60, 60, 67, 80);
        rule->strokeWidth = 0.5f;
        float y = 92;
        if (rows.empty()) {
            text(timeScope == "Week" ? "No scores this week yet" : "No scores yet", ui::kFont, 14, W / 2, y,
                 Align::Center, rgb(110, 110, 118));
        }
        for (size_t i = 0; i < rows.size(); ++i, y += rowH) {
            Color c = i == 0 ? rgb(200, 140, 0) : rgb(20, 20, 24);
            text(std::to_string(i + 1) + ".", ui::kFontBold, 14, 22, y, Align::Left, c);
            text(withThousands(rows[i].score), ui::kFontBold, 14, 56, y, Align::Left, c);
            text(shortDate(rows[i].date), ui::kFont, 13, W - 22, y, Align::Right, rgb(110, 110, 118));
        }
        text("Tap to close", ui::kFont, 12, W / 2, H - 20, Align::Center, ui::kButtonBlue);
    }

    // Also the content of the achievements file, so its shape must stay what load() accepts: an
    // object of id to percent.
    nlohmann::json achievementsDump() const override {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [id, pct] : achievements_)
            out[id] = pct;
        return out;
    }

    // Bare scores of all leaderboards, oldest submission first; the saved file holds the
    // leaderboard and date as well.
    nlohmann::json leaderboardDump() const override {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : scores_)
            out.push_back(e.score);
        return out;
    }

    bool leaderboardOpen() const override { return board_.isOpen(); }

  private:
    // The completion banner: slides down from the top, stays, slides back; one at a time.
    void nextBanner() {
        if (banners_.empty()) return;
        std::string id = banners_.front();
        banners_.pop_front();
        Group* root = banner_.open(eng_, false);
        constexpr float W = kBannerW, H = kBannerH;
        Group* g = eng_.newGroup(*root);
        g->x = (eng_.contentWidth() - W) / 2;
        // Starts just out of sight at -66; the tween below brings it to 10.
        g->y = -H - 10;
        RectShape* panel = eng_.newRect(*g, W, H);
        panel->setAnchor(0, 0);
        panel->fill = rgb(250, 250, 252, 245);
        panel->cornerRadius = 12;
        panel->strokeWidth = 0.5f;
        panel->stroke = rgb(190, 190, 196);
        panel->name = "banner";
        panel->onTouch = [](Node&, const TouchEvent&) { return false; }; // the touch goes on down

        // A gold disc with a little cup on it.
        RectShape* disc = eng_.newRect(*g, 38, 38);
        disc->x = 30;
        disc->y = H / 2;
        // Half the side of 38, which turns the square into a circle.
        disc->cornerRadius = 19;
        disc->setGradient(rgb(255, 214, 90), rgb(236, 170, 20));
        RectShape* cup = eng_.newRect(*g, 16, 12);
        cup->x = 30;
        cup->y = H / 2 - 4;
        cup->cornerRadius = 5;
        cup->fill = rgb(255, 255, 255);
        RectShape* stem = eng_.newRect(*g, 4, 6);
        stem->x = 30;
        stem->y = H / 2 + 4;
        stem->fill = rgb(255, 255, 255);
        RectShape* base = eng_.newRect(*g, 14, 3);
        base->x = 30;
        base->y = H / 2 + 8;
        base->fill = rgb(255, 255, 255);

        Text* head = eng_.newText(*g, "Achievement unlocked", ui::kFontBold, 14);
        head->color = rgb(20, 20, 24);
        head->setAnchor(0, 0.5f);
        head->x = 60;
        head->y = H / 2 - 9;
        Text* name = eng_.newText(*g, id, ui::kFont, 13);
        name->color = rgb(90, 90, 98);
        name->setAnchor(0, 0.5f);
        name->x = 60;
        name->y = H / 2 + 10;

        Tween in;
        in.y = 10;
        in.time = 250;
        eng_.to(life_, *g, in);
        Ref<Group> banner = g;
        // The wait starts together with the slide in, so it includes that time.
        bannerTimer_ = eng_.timer(life_, kBannerMs, [this, banner] {
            Group* g = banner;
            if (!g) return;
            Tween out;
            out.y = -kBannerH - 10;
            out.time = 250;
            out.onComplete = [this](Node&) {
                // Closed only after the slide out, so isOpen() holds until then and no second
                // banner can start. The layer is shared, so it must be closed before nextBanner()
                // opens it again.
                banner_.close();
                nextBanner();
            };
            eng_.to(life_, *g, out);
        });
    }

    void load() {
        auto read = [&](const char* file) {
            auto text = files_.read(Folder::Documents, file);
            // With exceptions off, broken JSON gives a discarded value. Like the null for a
            // missing file, it is neither object nor array, so the loops below skip it.
            return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
        };
        nlohmann::json a = read(kAchievements);
        if (a.is_object())
            for (auto it = a.begin(); it != a.end(); ++it)
                if (it.value().is_number() && std::isfinite(it.value().get<double>()))
                    achievements_[it.key()] = std::clamp(it.value().get<double>(), 0.0, 100.0);
        nlohmann::json s = read(kScores);
        if (s.is_array())
            for (const auto& e : s) {
                if (!e.is_object() || !e.contains("score") || !e["score"].is_number_integer() ||
                    !e.contains("date") || !e["date"].is_number_integer())
                    continue;
                ScoreEntry se;
                se.leaderboard = e.value("leaderboard", std::string());
                se.score = e["score"].get<int64_t>();
                se.date = e["date"].get<int64_t>();
                scores_.push_back(std::move(se));
            }
        // File order is submission order, so the front is oldest: of 1200 entries the first 200
        // go.
        if (scores_.size() > kMaxScores) scores_.erase(scores_.begin(), scores_.end() - kMaxScores);
    }

    void saveAchievements() {
        // By default dump throws on invalid UTF-8; with replace a damaged id is still written.
        files_.write(Folder::Documents, kAchievements,
                     achievementsDump().dump(1, ' ', false, nlohmann::json::error_handler_t::replace));
    }

    void saveScores() {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : scores_)
            out.push_back({{"leaderboard", e.leaderboard}, {"score", e.score}, {"date", e.date}});
        files_.write(Folder::Documents, kScores,
                     out.dump(1, ' ', false, nlohmann::json::error_handler_t::replace));
    }

    Engine& eng_;
    Owner life_; // the banner's timer and slides end with the service
    Files& files_;
    System& system_;
    bool refuse_;
    std::map<std::string, double> achievements_;
    std::vector<ScoreEntry> scores_;
    // Ids waiting for their banner; the one on show has already been taken out.
    std::deque<std::string> banners_;
    ui::Layer banner_, board_;
    TimerId bannerTimer_;
};

} // namespace

// The service keeps references to all three objects, so they must outlive it.
std::unique_ptr<GameService> makeGameService(Engine& eng, Files& files, System& system, bool refuseSignin) {
    return std::make_unique<LocalGameService>(eng, files, system, refuseSignin);
}

} // namespace hl
