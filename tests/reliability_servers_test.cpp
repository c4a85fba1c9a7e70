// The title against hostile and broken message servers on loopback: stalls, errors, floods, bad
// icons, replies cut off, and links that must never be opened.
#include "app/app.h"

#include <gtest/gtest.h>

#ifdef HOISTLING_HAVE_HTTPLIB
#include "tests/support/http_server.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/resource.h>
#include <thread>

namespace fs = std::filesystem;
using nlohmann::json;

namespace hl {
namespace {

// Draws an 8 x 8 icon and has SDL_image encode it through a temporary file, whose bytes are read
// back before it is deleted. The static is filled once, on the first call, and C++ makes that safe
// when the route handlers call in from server threads. The process id in the file name keeps test
// processes running side by side apart.
std::string smallPng() {
    static std::string bytes = [] {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, 0xff3080ff);
        std::string path =
            (fs::temp_directory_path() / ("hoistling-icon-" + std::to_string(::getpid()) + ".png"));
        IMG_SavePNG(s, path.c_str());
        SDL_FreeSurface(s);
        std::ifstream in(path, std::ios::binary);
        std::string b((std::istreambuf_iterator<char>(in)), {});
        fs::remove(path);
        return b;
    }();
    return bytes;
}

// The four bytes of v, highest first, as PNG stores its lengths and sizes: 13 becomes 00 00 00 0d.
std::string be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}
// A 1 KB PNG declaring 100,000 x 100,000 pixels.
std::string giantPng() {
    std::string png = "\x89PNG\r\n\x1a\n";
    // The explicit length 5 keeps the zero bytes, at which a plain literal would end. The checksum
    // fields are simply zero.
    png += be32(13) + "IHDR" + be32(100000) + be32(100000) + std::string("\x08\x06\x00\x00\x00", 5) + be32(0);
    // 33 bytes are already there (8 of signature, 25 of IHDR chunk) and a chunk costs 12 besides
    // its data, so 1024 - 33 - 12 = 979 bytes of filler make exactly 1024.
    png += be32(1024 - 33 - 12) + "IDAT" + std::string(1024 - 33 - 12, '\x78') + be32(0);
    return png;
}

// Linux gives ru_maxrss in kilobytes, hence the division. It is a high-water mark: it does not
// fall when memory is freed, so a caller measuring growth has to reset it first.
long peakMb() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss / 1024;
}

// Holds the routes, the loopback server and the options of the App under test. The order matters:
// change the routes, then serve(), which puts the server's address in opts, then startTitle(),
// which builds the App from opts.
struct ServerTest : ::testing::Test {
    fs::path dir;
    GameOptions opts;
    std::unique_ptr<test::LoopbackServer> server;
    // Set by the test's thread and read by handlers on the server's threads, hence atomic.
    std::atomic<bool> stopping{false};
    // What each route answers; set before start().
    std::function<void(const httplib::Request&, httplib::Response&)> message, link, sale, icon;

    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "hoistling-hostile-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs the string's own writable buffer.
        dir = mkdtemp(t.data());
        opts.headless = true;
        opts.dataDir = (dir / "data").string();
        opts.tempDir = (dir / "temp").string();
        opts.assets = HOISTLING_ASSET_ROOT;
        opts.seed = 1;
        opts.online = true;
        // Makes a route that answers with a fixed text. The body is captured by value because the
        // handler outlives this call.
        auto text = [](std::string body) {
            return [body](const httplib::Request&, httplib::Response& res) {
                res.set_content(body, "text/plain");
            };
        };
        message = text("Tower news");
        link = text("https://example.com/news");
        sale = text("0,0,0,0,150");
        icon = [](const httplib::Request&, httplib::Response& res) {
            res.set_content(smallPng(), "image/png");
        };
    }
    void TearDown() override {
        // Raised before the server is destroyed, so a handler still stalling ends at its next look
        // at the flag instead of sitting out its full wait.
        stopping = true;
        server.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // A fresh server with the routes as they are set now.
    void serve() {
        server = std::make_unique<test::LoopbackServer>();
        server->server().Get("/scripts/game_messages.php",
                             [this](const httplib::Request& q, httplib::Response& r) {
                                 std::string g = q.get_param_value("game");
                                 // One path serves three kinds of request, told apart by the end
                                 // of the game parameter: "abc_link" has 8 characters, and the 5
                                 // from position 3 match. The size test keeps the subtraction from
                                 // wrapping below zero; a bare "_link" counts as a message.
                                 if (g.size() > 5 && g.compare(g.size() - 5, 5, "_link") == 0)
                                     link(q, r);
                                 else if (g.size() > 5 && g.compare(g.size() - 5, 5, "_sale") == 0)
                                     sale(q, r);
                                 else
                                     message(q, r);
                             });
        server->server().Get(R"(/scripts/.*\.png)",
                             [this](const httplib::Request& q, httplib::Response& r) { icon(q, r); });
        ASSERT_GT(server->start(), 0);
        // An App built before this line would not have this server's address.
        opts.feedUrl = server->url("");
    }
    // A returning player: start-up goes to the title, which sends the feed's requests.
    std::unique_ptr<App> startTitle() {
        auto app = std::make_unique<App>(opts);
        // Both keys go in before start(), so that start-up already finds a player with progress.
        app->set("numDays", 3);
        app->set("tutorials.intro", 1);
        app->start();
        return app;
    }
    static bool tickerShown(App& app) {
        json s = app.state();
        // A missing field reads as null, and get<bool> then throws, so a change in the state's
        // layout fails the test instead of passing as "hidden".
        return s["title"]["feed"]["shown"].get<bool>();
    }
    static bool touchable(App& app, const std::string& name) {
        json s = app.state();
        for (const auto& n : s["touchables"])
            if (n == name) return true;
        return false;
    }
};

TEST_F(ServerTest, AGoodServerShowsTheTicker) {
    // The baseline the hostile cases are measured against: everything arrives, the band shows.
    serve();
    auto app = startTitle();
    ASSERT_EQ(app->state()["scene"], "title");
    app->wait(2500);
    EXPECT_TRUE(tickerShown(*app));
    EXPECT_TRUE(touchable(*app, "ticker"));
}

TEST_F(ServerTest, BrokenRepliesKeepTheTickerHiddenAndTheGameGoingOn) {
    struct Case {
        const char* what;
        // Replaces just the routes the case is about; the others keep the good answers from
        // SetUp(), so a hidden ticker can be put down to that one fault.
        std::function<void(ServerTest&)> setup;
    } cases[] = {
        {"every route answers 500",
         [](ServerTest& t) {
             auto fail = [](const httplib::Request&, httplib::Response& r) { r.status = 500; };
             t.message = t.link = t.sale = t.icon = fail;
         }},
        {"a 10 MB message",
         [](ServerTest& t) {
             t.message = [](const httplib::Request&, httplib::Response& r) {
                 r.set_content(std::string(10u << 20, 'M'), "text/plain");
             };
         }},
        {"a 10 MB icon",
         [](ServerTest& t) {
             t.icon = [](const httplib::Request&, httplib::Response& r) {
                 // The file starts with a whole, valid icon and 10 MB of zeros follow, so it is
                 // the size of the reply that is wrong, not the picture.
                 r.set_content(smallPng() + std::string(10u << 20, '\0'), "image/png");
             };
         }},
        {"a truncated icon",
         [](ServerTest& t) {
             t.icon = [](const httplib::Request&, httplib::Response& r) {
                 // 40 bytes hold the signature and the whole IHDR chunk (33 bytes) but only the
                 // start of the next chunk: the size can be read, the pixels cannot.
                 r.set_content(smallPng().substr(0, 40), "image/png");
             };
         }},
        {"an icon that is no PNG",
         [](ServerTest& t) {
             t.icon = [](const httplib::Request&, httplib::Response& r) {
                 r.set_content("<html>", "image/png");
             };
         }},
        {"the link closed mid-reply",
         [](ServerTest& t) {
             t.link = [](const httplib::Request&, httplib::Response& r) {
                 r.set_content_provider(1000, "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
                     // The 11 bytes that do arrive already look like the start of a link, so
                     // taking a partial reply for a whole one would show up here.
                     sink.write("https://exa", 11);
                     return false; // the connection goes, 989 bytes short
                 });
             };
         }},
        {"the icon closed mid-reply",
         [](ServerTest& t) {
             t.icon = [](const httplib::Request&, httplib::Response& r) {
                 r.set_content_provider(5000, "image/png", [](size_t, size_t, httplib::DataSink& sink) {
                     // 30 bytes stop inside the IHDR chunk, which ends at byte 33.
                     std::string head = smallPng().substr(0, 30);
                     sink.write(head.data(), head.size());
                     return false;
                 });
             };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp(); // fresh routes and folder for each case
        // Must follow SetUp(), which assigns all four routes and would undo the case's changes.
        c.setup(*this);
        serve();
        auto app = startTitle();
        // Longer than the 2500 in which the good server's ticker appears, so hidden here does not
        // just mean late.
        app->wait(3000);
        EXPECT_FALSE(tickerShown(*app));
        EXPECT_FALSE(touchable(*app, "ticker"));
        // The game goes on: into the workshop and back.
        app->gotoScene("lift");
        app->wait(500);
        EXPECT_EQ(app->state()["scene"], "lift");
        // The App goes first, while its server and data folder still exist, then the server, then
        // the folder.
        app.reset();
        server.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
}

TEST_F(ServerTest, AGiantDeclaredIconIsRefusedWithLittleMemory) {
    icon = [](const httplib::Request&, httplib::Response& r) { r.set_content(giantPng(), "image/png"); };
    serve();
    auto app = startTitle();
    app->wait(100);
    {
        // The inner block closes the stream, which flushes the write before the peak is read
        // below.
        std::ofstream f("/proc/self/clear_refs"); // the peak starts again from here
        f << "5";
    }
    long before = peakMb();
    app->wait(3000);
    long grew = peakMb() - before;
    // At four bytes a pixel the declared picture would take 40 GB, so even a small part of it
    // allocated and touched would pass this limit.
    EXPECT_LT(grew, 50) << "peak memory grew by " << grew << " MB";
    EXPECT_FALSE(tickerShown(*app));
    bool logged = false;
    json s = app->state();
    // A find() result of 0 means the line begins with these words. The entry shows that the icon
    // arrived and was turned down, which a hidden ticker alone would not prove.
    for (const auto& l : s["log"])
        logged |= l.get<std::string>().find("Ticker icon refused") == 0;
    EXPECT_TRUE(logged);
    std::printf("[ figures  ] a 1 KB icon declaring 100,000 x 100,000 refused; peak memory grew by %ld MB\n",
                grew);
}

TEST_F(ServerTest, AStallingServerNeverHoldsUpAFrame) {
    // Every reply waits until the test ends; the title keeps drawing frames meanwhile, as the
    // window's loop runs them: engine steps and network polls, no waiting for transfers.
    auto stall = [this](const httplib::Request&, httplib::Response& r) {
        // At most 400 x 10 ms = 4 s, longer than the roughly two seconds of frames below, so the
        // requests are still open when the frames have been measured.
        for (int i = 0; i < 400 && !stopping; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        r.set_content("late", "text/plain");
    };
    message = link = sale = icon = stall;
    serve();
    auto app = startTitle();
    Engine& eng = app->engine();
    double worst = 0;
    for (int f = 0; f < 60; ++f) { // two seconds of frames
        auto t0 = std::chrono::steady_clock::now();
        eng.step(eng.now() + Engine::kFrameMs);
        app->game().svc.network->poll();
        // Taken before the sleep, so the pause between frames does not count towards the worst
        // time.
        worst = std::max(
            worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    EXPECT_LT(worst, 100) << "a frame took " << worst << " ms";
    // Without a request still open, the fast frames would say nothing about stalling.
    EXPECT_GT(app->game().svc.network->inFlight(), 0u); // still waiting on the server
    EXPECT_FALSE(tickerShown(*app));
    stopping = true; // the replies come, and leaving the title cancels whatever is left
    app->gotoScene("lift");
    app->wait(100);
    EXPECT_EQ(app->state()["scene"], "lift");
}

TEST_F(ServerTest, HostileLinksAreNeverOpened) {
    // Other schemes, shell characters behind a proper https start, something a command would read
    // as an option, a leading space, and a second address after a line break. A check of the first
    // characters alone would let several of them through.
    for (std::string bad :
         {"file:///etc/passwd", "javascript:alert(document.cookie)", "smb://host/share",
          "https://example.com/`reboot`", "https://example.com/$(touch /tmp/x)", "https://example.com/a;b|sh",
          "--help", " https://example.com/", "https://example.com/\nfile:///etc/passwd"}) {
        SCOPED_TRACE(bad);
        link = [bad](const httplib::Request&, httplib::Response& r) { r.set_content(bad, "text/plain"); };
        serve();
        auto app = startTitle();
        app->wait(2500);
        // Unlike a link reply that breaks off, a complete one with a bad address still brings the
        // band up, so the tap below lands on a live target.
        ASSERT_TRUE(tickerShown(*app)); // message, link and icon all came: the band is up
        Node* band = app->engine().findTouchable("ticker");
        ASSERT_NE(band, nullptr);
        Bounds b = band->contentBounds();
        TouchEvent e;
        // Start and current position are the same point, the middle of the band, so the two events
        // make a tap and not a drag.
        e.x = e.xStart = (b.xMin + b.xMax) / 2;
        e.y = e.yStart = (b.yMin + b.yMax) / 2;
        app->engine().touch(e);
        e.phase = Phase::Ended;
        app->engine().touch(e);
        if (bad == "https://example.com/news")
            EXPECT_EQ(app->state()["opened"], json::array({bad}));
        else
            EXPECT_EQ(app->state()["opened"], json::array());
        app.reset();
        server.reset();
    }
}

} // namespace
} // namespace hl

#else
// Keeps the suite's name in the results as a skipped test when the library is absent, instead of
// letting it vanish.
TEST(ServerTest, NeedsTheLoopbackServerLibrary) {
    GTEST_SKIP() << "built without libcpp-httplib";
}
#endif
