// The network service against a real HTTP server on loopback: replies, failures, caps, time-outs,
// cancellation and shutdown with transfers in flight.
#include "platform/core/services.h"

#include <gtest/gtest.h>

#ifdef HOISTLING_HAVE_HTTPLIB
#include "tests/support/http_server.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace hl {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Quick time-outs so a failing server costs a second or two, not the game's real limits.
NetworkLimits quickLimits() {
    NetworkLimits l;
    l.connectTimeoutMs = 1000;
    l.totalTimeoutMs = 1500;
    l.lowSpeedBytes = 16;
    l.lowSpeedSeconds = 1;
    return l;
}

class NetworkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& s = srv.server();
        s.Get("/hello",
              [](const httplib::Request&, httplib::Response& r) { r.set_content("hi there", "text/plain"); });
        s.Get("/slow", [](const httplib::Request&, httplib::Response& r) {
            std::this_thread::sleep_for(300ms);
            r.set_content("late", "text/plain");
        });
        s.Get(R"(/bytes/(\d+))", [](const httplib::Request& q, httplib::Response& r) {
            r.set_content(std::string(std::stoul(q.matches[1]), 'x'), "application/octet-stream");
        });
        // One byte a second, at most a dozen; stops when the client has gone.
        s.Get("/drip", [this](const httplib::Request&, httplib::Response& r) {
            r.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                for (int i = 0; i < 12 && !stopping; ++i) {
                    if (!sink.write("x", 1)) return false;
                    for (int k = 0; k < 10 && !stopping; ++k)
                        std::this_thread::sleep_for(100ms);
                }
                sink.done();
                return true;
            });
        });
        // Ten megabytes with no length given, in 64 KiB chunks.
        s.Get("/huge", [this](const httplib::Request&, httplib::Response& r) {
            r.set_chunked_content_provider(
                "application/octet-stream", [this](size_t, httplib::DataSink& sink) {
                    std::string chunk(64 << 10, 'z');
                    for (size_t sent = 0; sent < (10u << 20); sent += chunk.size()) {
                        if (stopping || !sink.write(chunk.data(), chunk.size())) return false;
                        hugeSent = sent + chunk.size();
                    }
                    sink.done();
                    return true;
                });
        });
        s.Get("/to-file",
              [](const httplib::Request&, httplib::Response& r) { r.set_redirect("file:///etc/passwd"); });
        s.Get(R"(/hop/(\d+))", [](const httplib::Request& q, httplib::Response& r) {
            int n = std::stoi(q.matches[1]);
            if (n == 0)
                r.set_content("arrived", "text/plain");
            else
                r.set_redirect("/hop/" + std::to_string(n - 1));
        });
        ASSERT_GT(srv.start(), 0);
        dir = fs::temp_directory_path() / ("hl_net_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override {
        stopping = true;
        fs::remove_all(dir);
    }

    // Runs one GET to completion and returns its reply.
    HttpReply fetch(Network& net, const std::string& path) {
        HttpReply got;
        int calls = 0;
        net.get(srv.url(path), [&](const HttpReply& r) {
            got = r;
            ++calls;
        });
        net.drain();
        EXPECT_EQ(calls, 1) << path;
        return got;
    }

    test::LoopbackServer srv;
    std::atomic<bool> stopping{false};
    std::atomic<size_t> hugeSent{0};
    fs::path dir;
};

TEST_F(NetworkTest, RepliesArriveOnTheMainThreadOnlyWhenPolled) {
    auto net = makeNetwork(quickLimits(), {});
    bool called = false;
    std::thread::id where;
    net->get(srv.url("/hello"), [&](const HttpReply& r) {
        called = true;
        where = std::this_thread::get_id();
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body, "hi there");
        EXPECT_TRUE(r.error.empty());
    });
    EXPECT_EQ(net->inFlight(), 1u);
    std::this_thread::sleep_for(200ms); // finished on the worker, but not yet delivered
    EXPECT_FALSE(called);
    net->drain();
    EXPECT_TRUE(called);
    EXPECT_EQ(where, std::this_thread::get_id());
    EXPECT_EQ(net->inFlight(), 0u);
}

TEST_F(NetworkTest, DrainDeliversInRequestOrder) {
    auto net = makeNetwork(quickLimits(), {});
    std::vector<std::string> order;
    net->get(srv.url("/slow"), [&](const HttpReply& r) { order.push_back(r.body); });
    net->get(srv.url("/hello"), [&](const HttpReply& r) { order.push_back(r.body); });
    net->get(srv.url("/bytes/3"), [&](const HttpReply& r) { order.push_back(r.body); });
    net->drain();
    EXPECT_EQ(order, (std::vector<std::string>{"late", "hi there", "xxx"}));
}

TEST_F(NetworkTest, StatusAndFailureReplies) {
    auto net = makeNetwork(quickLimits(), {});
    HttpReply missing = fetch(*net, "/nothing-here");
    EXPECT_TRUE(missing.ok);
    EXPECT_EQ(missing.status, 404);

    // Exactly at the text cap passes, one byte over fails.
    EXPECT_TRUE(fetch(*net, "/bytes/65536").ok);
    HttpReply over = fetch(*net, "/bytes/65537");
    EXPECT_FALSE(over.ok);
    EXPECT_TRUE(over.body.empty());
    EXPECT_NE(over.error.find("larger"), std::string::npos) << over.error;

    // Redirects: only http and https, and only a few hops.
    HttpReply toFile = fetch(*net, "/to-file");
    EXPECT_FALSE(toFile.ok);
    EXPECT_TRUE(toFile.body.empty());
    EXPECT_EQ(fetch(*net, "/hop/3").body, "arrived");
    EXPECT_FALSE(fetch(*net, "/hop/5").ok);

    // A non-web address is refused without a transfer.
    HttpReply local;
    net->get("file:///etc/passwd", [&](const HttpReply& r) { local = r; });
    net->drain();
    EXPECT_FALSE(local.ok);
    EXPECT_TRUE(local.body.empty());
}

TEST_F(NetworkTest, DrippingServerIsCutOffByTheTimeOut) {
    auto net = makeNetwork(quickLimits(), {});
    auto t0 = Clock::now();
    HttpReply r = fetch(*net, "/drip");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_LT(secondsSince(t0), 4.0);
}

TEST_F(NetworkTest, EndlessReplyWithoutLengthIsCutOffNearTheCap) {
    auto net = makeNetwork(quickLimits(), {});
    HttpReply r = fetch(*net, "/huge");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.body.empty());
    EXPECT_NE(r.error.find("larger"), std::string::npos) << r.error;
    EXPECT_LT(hugeSent.load(), size_t(4) << 20); // socket buffers aside, the server was stopped early

    // A download has its own, larger cap, and a failed one leaves no file behind.
    fs::path dest = dir / "icon.png";
    HttpReply d;
    net->download(srv.url("/huge"), dest.string(), [&](const HttpReply& rr) { d = rr; });
    net->drain();
    EXPECT_FALSE(d.ok);
    EXPECT_FALSE(fs::exists(dest));
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(NetworkTest, DownloadsReplaceTheFileOnlyWhenWhole) {
    auto net = makeNetwork(quickLimits(), {});
    fs::path dest = dir / "icon.png";
    { std::ofstream(dest) << "old"; }
    HttpReply r;
    net->download(srv.url("/nothing-here"), dest.string(), [&](const HttpReply& rr) { r = rr; });
    net->drain();
    EXPECT_EQ(r.status, 404);
    EXPECT_TRUE(r.file.empty());
    std::string kept;
    std::getline(std::ifstream(dest), kept);
    EXPECT_EQ(kept, "old");

    net->download(srv.url("/bytes/1048576"), dest.string(), [&](const HttpReply& rr) { r = rr; });
    net->drain();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.file, dest.string());
    EXPECT_EQ(fs::file_size(dest), 1048576u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1); // no temp left
}

TEST_F(NetworkTest, CancelledRequestsNeverCallBack) {
    auto net = makeNetwork(quickLimits(), {});
    int slowCalls = 0, queuedCalls = 0, keptCalls = 0;
    RequestId slow = net->get(srv.url("/slow"), [&](const HttpReply&) { ++slowCalls; });
    RequestId queued = net->get(srv.url("/hello"), [&](const HttpReply&) { ++queuedCalls; });
    net->get(srv.url("/bytes/2"), [&](const HttpReply&) { ++keptCalls; });
    std::this_thread::sleep_for(50ms); // the slow one is on the wire
    net->cancel(slow);
    net->cancel(queued);
    net->cancel(queued); // twice is harmless
    EXPECT_EQ(net->inFlight(), 1u);
    net->drain();
    EXPECT_EQ(slowCalls, 0);
    EXPECT_EQ(queuedCalls, 0);
    EXPECT_EQ(keptCalls, 1);

    // A reply already finished on the worker but not yet delivered is dropped too; and a callback
    // may cancel a later request of the same batch.
    int first = 0, second = 0;
    RequestId b = 0;
    net->get(srv.url("/hello"), [&](const HttpReply&) {
        ++first;
        net->cancel(b);
    });
    b = net->get(srv.url("/hello"), [&](const HttpReply&) { ++second; });
    std::this_thread::sleep_for(300ms);
    net->drain();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(NetworkTest, QuittingWithTransfersInFlightJoinsQuickly) {
    int calls = 0;
    auto net = makeNetwork(quickLimits(), {});
    net->get(srv.url("/drip"), [&](const HttpReply&) { ++calls; });
    net->get(srv.url("/huge"), [&](const HttpReply&) { ++calls; });
    net->download(srv.url("/drip"), (dir / "f").string(), [&](const HttpReply&) { ++calls; });
    std::this_thread::sleep_for(300ms);
    auto t0 = Clock::now();
    net.reset();
    EXPECT_LT(secondsSince(t0), 2.0);
    EXPECT_EQ(calls, 0);
}

TEST_F(NetworkTest, ProbeAnswersQuickly) {
    auto net = makeNetwork(quickLimits(), {});
    EXPECT_TRUE(net->probe("127.0.0.1", srv.port(), 1000));
    auto t0 = Clock::now();
    EXPECT_FALSE(net->probe("127.0.0.1", test::closedLoopbackPort(), 1000));
    EXPECT_LT(secondsSince(t0), 0.5); // refused at once, not after the time-out
    EXPECT_FALSE(net->probe("not a host name", 80, 1000));
}

} // namespace
} // namespace hl

#else
// Debian's cpp-httplib must be linked for the loopback server; without it these tests cannot run.
TEST(NetworkTest, NeedsTheLoopbackServerLibrary) {
    GTEST_SKIP() << "built without libcpp-httplib";
}
#endif
