// A message server on 127.0.0.1 for runs of the real game: the feed's message, link and sale replies
// and its ticker icon, as the title asks for them. It binds a port the system picks, prints it on
// the first line of its output, writes every request it answers to LOG, and serves until its
// standard input closes (so it goes with the script that started it).
//
//   feed_server ICON.png LOG
//
// The link it hands out is on the same loopback server, so even a tap on the ticker would open
// nothing outside this machine; the runs that use it check that nothing was opened at all.
#include "tests/support/http_server.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ICON.png LOG\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string icon((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (icon.empty()) {
        std::fprintf(stderr, "feed_server: no icon in %s\n", argv[1]);
        return 2;
    }
    std::ofstream log(argv[2], std::ios::app);
    std::mutex logged;
    auto note = [&](const httplib::Request& q) {
        std::lock_guard<std::mutex> hold(logged);
        log << q.method << ' ' << q.path;
        if (q.has_param("game")) log << "?game=" << q.get_param_value("game");
        log << std::endl;
    };

    hl::test::LoopbackServer server;
    int port = 0;
    server.server().Get("/scripts/game_messages.php", [&](const httplib::Request& q, httplib::Response& r) {
        note(q);
        const std::string g = q.get_param_value("game");
        auto ends = [&](const char* tail) {
            const std::string t(tail);
            return g.size() > t.size() && g.compare(g.size() - t.size(), t.size(), t) == 0;
        };
        if (ends("_link"))
            r.set_content("http://127.0.0.1:" + std::to_string(port) + "/news", "text/plain");
        else if (ends("_sale"))
            r.set_content("0,0,0,0,150", "text/plain");
        else
            r.set_content("Lift news: the tower has a new lobby, and the minigame costs only 150 today!",
                          "text/plain");
    });
    server.server().Get(R"(/scripts/.*\.png)", [&](const httplib::Request& q, httplib::Response& r) {
        note(q);
        r.set_content(icon, "image/png");
    });
    server.server().set_error_handler([&](const httplib::Request& q, httplib::Response&) { note(q); });
    port = server.start();
    if (port <= 0) {
        std::fprintf(stderr, "feed_server: could not bind a loopback port\n");
        return 1;
    }
    std::cout << port << std::endl;
    // Until whoever started it closes our input.
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
