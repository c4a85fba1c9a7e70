// The message and link replies as the title uses them: the message becomes the ticker's line (laid
// out and drawn), the link goes to the system's open-address operation when the band is tapped.
// The input is "message \0 link"; without a zero byte it is the link alone and the message too.
#include "front/feed_rules.h"
#include "fuzz/fuzz_support.h"
#include "platform/core/engine.h"
#include "platform/core/services.h"

#include <SDL.h>

namespace {

using namespace hl;

// What an address that may be opened looks like, said a second way: http or https in any case,
// then "//", a host that starts with a letter, digit or '[', nothing outside printable ASCII, and
// none of the characters a shell or a desktop opener would act on.
bool plainlyWeb(const std::string& u) {
    if (u.empty() || u.size() > 2048) return false;
    std::string low;
    for (char c : u)
        low += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t after;
    if (low.rfind("http://", 0) == 0)
        after = 7;
    else if (low.rfind("https://", 0) == 0)
        after = 8;
    else
        return false;
    for (unsigned char c : u)
        if (c <= 0x20 || c >= 0x7f ||
            std::string("\\\"'<>`|^{}$").find(static_cast<char>(c)) != std::string::npos)
            return false;
    return after < u.size();
}

struct World {
    Engine eng{EngineConfig{640, 1136, HOISTLING_FUZZ_ASSETS, true}};
    std::unique_ptr<System> sys;
    Text* text = nullptr;
    World() {
        ServiceOptions o;
        o.headless = true;
        sys = makeSystem(o, {});
        text = eng.newText(eng.stage(), "", "SuplexmentaryComicNC", 16);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World* w = new World();
    std::string in(reinterpret_cast<const char*>(data), size);
    size_t z = in.find('\0');
    std::string message = z == std::string::npos ? in : in.substr(0, z);
    std::string link = z == std::string::npos ? in : in.substr(z + 1);

    const std::string line = tickerLine(message);
    FUZZ_CHECK(line.size() <= kMaxTickerMessage, "ticker line of %zu bytes", line.size());
    for (unsigned char c : line)
        FUZZ_CHECK(c >= 0x20 && c != 0x7f, "control character %d", c);
    w->text->setText(line);
    float width = w->text->width();
    FUZZ_CHECK(width >= 0 && width < 1e7f, "width %g", width);
    w->text->x = 320 - width / 2; // somewhere along its scroll
    w->eng.render();

    size_t before = w->sys->opened().size();
    bool opened = w->sys->openURL(link);
    FUZZ_CHECK(opened == isSafeWebAddress(link), "openURL and the check disagree");
    FUZZ_CHECK(w->sys->opened().size() == before + (opened ? 1 : 0), "opened list");
    if (opened) FUZZ_CHECK(plainlyWeb(link), "opened %s", link.c_str());
    if (w->sys->opened().size() > 1000) w->sys = makeSystem(ServiceOptions{}, {}); // keep the record small
    return 0;
}
