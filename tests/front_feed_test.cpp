// The title's message feed against a real HTTP server on loopback: the four requests, the ticker
// shown only when message, link and icon have all arrived, the sale values, the failures, and
// everything cancelled when the title is left.
#include "app/app.h"

#include <gtest/gtest.h>

#ifdef HOISTLING_HAVE_HTTPLIB
#include "tests/support/game_fixture.h"
#include "tests/support/http_server.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace hl {
namespace {

constexpr const char* kMessage = "Double fares all weekend in the tower!";
constexpr const char* kLink = "https://www.pelorin.example/weekend";

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool contains(const json& array, const std::string& s) {
    for (const auto& e : array)
        if (e.is_string() && e.get<std::string>() == s) return true;
    return false;
}

// Replies per route; a status of 0 leaves the route out (the server answers 404).
struct FeedReplies {
    int messageStatus = 200;
    std::string message = kMessage;
    int linkStatus = 200, saleStatus = 200, iconStatus = 200;
    std::string sale = "0,0,0,0,150";
    int delayMs = 0;        // every reply waits this long
    int messageDelayMs = 0; // the message's reply waits this long more
};

struct FeedTest : test::HeadlessTest {
    std::unique_ptr<test::LoopbackServer> server;
    std::mutex m;
    std::vector<std::string> asked; // game keys and icon paths, as the server saw them

    void SetUp() override {
        fs::create_directories(opts.dataDir);
        fs::create_directories(opts.tempDir);
        opts.online = true;
    }
    void TearDown() override { server.reset(); }

    void serve(const FeedReplies& r) {
        const std::string icon = readFile(fs::path(HOISTLING_ASSET_ROOT) / "art" / "bg_sun.png");
        ASSERT_FALSE(icon.empty());
        server = std::make_unique<test::LoopbackServer>();
        auto& s = server->server();
        s.Get("/scripts/game_messages.php", [this, r](const httplib::Request& q, httplib::Response& res) {
            std::string key = q.get_param_value("game");
            {
                std::lock_guard<std::mutex> g(m);
                asked.push_back(key);
            }
            if (r.delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(r.delayMs));
            if (key == "XW" && r.messageDelayMs)
                std::this_thread::sleep_for(std::chrono::milliseconds(r.messageDelayMs));
            auto reply = [&](int status, const std::string& body) {
                res.status = status;
                res.set_content(body, "text/plain");
            };
            if (key == "XW")
                reply(r.messageStatus, r.messageStatus == 200 ? r.message : "no message: " + r.message);
            else if (key == "XW_link")
                reply(r.linkStatus, kLink);
            else if (key == "XW_sale")
                reply(r.saleStatus, r.sale);
            else
                reply(404, "unknown game");
        });
        s.Get("/scripts/xw_ticker_icon.png",
              [this, r, icon](const httplib::Request&, httplib::Response& res) {
                  {
                      std::lock_guard<std::mutex> g(m);
                      asked.push_back("icon");
                  }
                  if (r.delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(r.delayMs));
                  res.status = r.iconStatus;
                  res.set_content(r.iconStatus == 200 ? icon : std::string("gone"), "image/png");
              });
        ASSERT_GT(server->start(), 0);
        opts.feedUrl = server->url("");
    }

    // A returning player, so start-up opens the title.
    void startAtTitle(App& app) {
        app.set("numDays", 2);
        app.start();
        ASSERT_EQ(app.state()["scene"], "title");
    }

    static void tap(App& app, const std::string& name) {
        ASSERT_TRUE(test::tapTouchable(app.engine(), name)) << name;
    }
};

TEST_F(FeedTest, ACompleteFeedShowsTheTickerAndItsLinkOpens) {
    serve({});
    App app(opts);
    startAtTitle(app);
    json s = app.state();
    EXPECT_EQ(s["title"]["feed"]["shown"], false);
    EXPECT_FALSE(contains(s["touchables"], "ticker"));

    app.wait(1100); // the replies arrive at once; the check timer joins them at 1000 ms
    s = app.state();
    const json& feed = s["title"]["feed"];
    EXPECT_EQ(feed["messageReady"], true);
    EXPECT_EQ(feed["linkReady"], true);
    EXPECT_EQ(feed["iconReady"], true);
    EXPECT_EQ(feed["shown"], true);
    EXPECT_EQ(feed["message"], kMessage);
    EXPECT_EQ(feed["link"], kLink);
    EXPECT_TRUE(contains(s["touchables"], "ticker"));
    EXPECT_TRUE(contains(s["texts"], kMessage));
    // Place 5 of the sale values (element 4) sets the minigame's price; the rest stay 0.
    EXPECT_EQ(s["runtime"]["onSaleToday"], json({0, 0, 0, 0, 150, 0, 0}));
    const fs::path icon = app.game().svc.files->path(Folder::Temporary, "xw_ticker_icon.png");
    EXPECT_EQ(icon.parent_path().parent_path(), fs::path(opts.tempDir)); // the run's private folder
    EXPECT_TRUE(fs::exists(icon));
    {
        std::lock_guard<std::mutex> g(m);
        std::vector<std::string> sorted = asked;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<std::string>{"XW", "XW_link", "XW_sale", "icon"}));
    }

    // A swipe from the sky that ends on the band opens nothing; the band's own tap does.
    Node* band = app.engine().findTouchable("ticker");
    ASSERT_TRUE(band);
    Bounds b = band->contentBounds();
    TouchEvent e;
    e.x = 60;
    e.y = 300;
    app.engine().touch(e);
    e.phase = Phase::Moved;
    e.x = (b.xMin + b.xMax) / 2;
    e.y = (b.yMin + b.yMax) / 2;
    app.engine().touch(e);
    e.phase = Phase::Ended;
    app.engine().touch(e);
    EXPECT_EQ(app.state()["opened"], json::array());
    tap(app, "ticker");
    EXPECT_EQ(app.state()["opened"], json({kLink}));
}

// Each missing part keeps the ticker hidden for the visit, however long the title stays open.
TEST_F(FeedTest, AMissingPartNeverShowsTheTicker) {
    struct Case {
        const char* what;
        FeedReplies replies;
    } cases[] = {
        {"message 404", {404, "Not today"}},
        {"link 500", {200, kMessage, 500}},
        {"icon 404", {200, kMessage, 200, 200, 404}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::lock_guard<std::mutex> g(m);
            asked.clear();
        }
        serve(c.replies);
        App app(opts);
        startAtTitle(app);
        app.wait(3500);
        json s = app.state();
        EXPECT_EQ(s["title"]["feed"]["shown"], false);
        EXPECT_FALSE(contains(s["touchables"], "ticker"));
        // The message text is taken whatever its status, so the scroll starts.
        EXPECT_NE(s["title"]["feed"]["message"], "");
        // The message text never reaches the screen while the ticker is hidden.
        for (const auto& t : s["texts"])
            EXPECT_EQ(t.get<std::string>().find(kMessage), std::string::npos);
        // A reply with another status is no failed transfer: nothing is logged for it.
        EXPECT_FALSE(contains(s["log"], "Network error! Download failed!"));
    }
}

TEST_F(FeedTest, AFailedIconDownloadIsLogged) {
    opts.feedUrl = "http://127.0.0.1:" + std::to_string(test::closedLoopbackPort());
    App app(opts);
    startAtTitle(app);
    app.wait(1500);
    json s = app.state();
    EXPECT_TRUE(contains(s["log"], "Network error! Download failed!"));
    EXPECT_EQ(s["title"]["feed"]["shown"], false);
    EXPECT_EQ(s["title"]["feed"]["message"], "");
    EXPECT_EQ(s["runtime"]["onSaleToday"], json({0, 0, 0, 0, 0, 0, 0}));
}

// Leaving by the credits button before anything has arrived: no reply is applied afterwards.
TEST_F(FeedTest, LeavingTheTitleCancelsTheRequests) {
    FeedReplies slow;
    slow.delayMs = 300;
    serve(slow);
    App app(opts);
    startAtTitle(app);
    tap(app, "title_btn_credits");
    ASSERT_EQ(app.state()["scene"], "cast");
    app.wait(1500);
    json s = app.state();
    EXPECT_EQ(s["runtime"]["onSaleToday"], json({0, 0, 0, 0, 0, 0, 0}));
    // Back at the title the feed asks again.
    tap(app, "background");
    app.wait(1500);
    s = app.state();
    EXPECT_EQ(s["scene"], "title");
    EXPECT_EQ(s["title"]["feed"]["shown"], true);
    EXPECT_EQ(s["runtime"]["onSaleToday"], json({0, 0, 0, 0, 150, 0, 0}));
}

// A message of raw bytes that are no UTF-8: the state document is still written, with U+FFFD in
// their place, and a failing expectation over it is reported rather than ending the run.
TEST_F(FeedTest, AMessageThatIsNotUtf8IsDumpedWithReplacements) {
    FeedReplies raw;
    raw.message = "Sale \xff\xfe now \xc3";
    serve(raw);
    App app(opts);
    startAtTitle(app);
    const fs::path script = dir / "dump.scn", out = dir / "state.json";
    {
        std::ofstream f(script);
        f << "wait 1100\n"
          << "dump " << out.string() << "\n"
          << "expect title.feed.message == \"something else\"\n"
          << "expect texts contains \"nothing of the kind\"\n";
    }
    EXPECT_EQ(runScript(app, script.string()), 1);
    json doc = json::parse(readFile(out), nullptr, false);
    ASSERT_FALSE(doc.is_discarded());
    EXPECT_EQ(doc["title"]["feed"]["message"], "Sale \xef\xbf\xbd\xef\xbf\xbd now \xef\xbf\xbd");
    EXPECT_TRUE(contains(doc["texts"], "Sale \xef\xbf\xbd\xef\xbf\xbd now \xef\xbf\xbd"));
}

// The four requests go out together: a message held back by the server for two seconds keeps
// none of the others waiting, and their replies come as they arrive (polled in real time, as a
// window's frames do).
TEST_F(FeedTest, ASlowMessageHoldsBackNoOtherReply) {
    FeedReplies slow;
    slow.messageDelayMs = 2000;
    serve(slow);
    App app(opts);
    startAtTitle(app);
    Network& net = *app.game().svc.network;
    const auto t0 = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    json feed;
    while (elapsed() < 0.5) {
        net.poll();
        feed = app.state()["title"]["feed"];
        if (feed["linkReady"] == true && feed["iconReady"] == true &&
            app.state()["runtime"]["onSaleToday"][4] == 150)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_LT(elapsed(), 0.5) << "link, sale and icon within half a second: " << feed.dump();
    EXPECT_EQ(feed["messageReady"], false) << "the message is still held back";
    while (elapsed() < 4 && app.state()["title"]["feed"]["messageReady"] != true) {
        net.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(elapsed(), 1.9);
    EXPECT_EQ(app.state()["title"]["feed"]["message"], kMessage);
}

} // namespace
} // namespace hl

#endif
