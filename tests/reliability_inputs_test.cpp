// Hostile inputs from outside: save files built to break the parser, numbers beyond a double, bad
// UTF-8, and addresses that must never be opened.
#include "front/feed_rules.h"
#include "game/settings.h"
#include "model/catalogue.h"
#include "model/progress.h"
#include "platform/core/engine.h"
#include "platform/core/services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace hl {
namespace {

// A temporary folder that lives as long as the object. mkdtemp fills in the six X's inside `t`'s
// own buffer and creates the folder, so two instances never share a path, even within one test.
struct Folder1 {
    fs::path path;
    Folder1() {
        std::string t = (fs::temp_directory_path() / "hoistling-inputs-XXXXXX").string();
        path = mkdtemp(t.data());
    }
    ~Folder1() {
        std::error_code ec;
        // The error_code overload reports a failed removal through `ec`, not by throwing, which
        // would end the whole test run from inside a destructor.
        fs::remove_all(path, ec);
    }
};

// Loads a save file made of `text` (scrambled as the game writes it) into a fresh record.
ProgressRecord loadFrom(const std::string& text, std::vector<std::string>* log = nullptr) {
    // Declared before `files` and `store` so that it is destroyed after them: the folder must
    // outlast everything that works in it.
    Folder1 dir;
    std::ofstream(dir.path / Settings::kFileName, std::ios::binary) << scramble(text);
    auto files = makeFiles(dir.path.string(), (dir.path / "t").string(), {});
    Settings store(*files, [&](const std::string& l) {
        if (log) log->push_back(l);
    });
    store.load();
    ProgressRecord rec;
    // The order matters. The start-up values and the unit list go in first and loadData lays the
    // save over them, so a refused file or an unusable value shows up as the default, such as
    // numDays 1.
    resetToStartupValues(rec);
    initUnitList(rec, 1);
    loadData(rec, store);
    return rec;
}

// Each row gives a save's text, whether it decodes at all, and the numDays a game ends up with.
// The two can differ: the text "1E400" decodes as a string, yet numDays stays 1. The depth limit
// counts the enclosing object, so 63 brackets inside it make 64 levels and pass, while 64 make 65
// and are refused.
TEST(HostileSaveFile, ParserBombsAndOutOfRangeNumbersGiveTheDefaults) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string deepObject = "{\"numDays\":5,\"x\":" + deep + "}";
    const std::string deepInString = "{\"numDays\":5,\"x\":\"" + std::string(100000, '[') + "\"}";
    struct Case {
        std::string what, text;
        bool decodes;
        int numDays;
    } cases[] = {
        {"100,000 nested brackets", deep, false, 1},
        {"deep nesting inside an object", deepObject, false, 1},
        {"brackets inside a string are text", deepInString, true, 5},
        {"nesting at the depth limit",
         "{\"numDays\":5,\"x\":" + std::string(63, '[') + std::string(63, ']') + "}", true, 5},
        {"one past the depth limit",
         "{\"numDays\":5,\"x\":" + std::string(64, '[') + std::string(64, ']') + "}", false, 1},
        {"1E400 anywhere refuses the file", "{\"numDays\":5,\"curXP\":1E400}", false, 1},
        {"1E400 as text is no number", "{\"numDays\":\"1E400\"}", true, 1},
        {"a huge but finite number is clamped", "{\"numDays\":1e300}", true, 1000000000},
        {"negative zero and hex text", "{\"numDays\":\"0x20\",\"numFloors\":-0.0}", true, 32},
        {"closing brackets first", "]]]]]]]]" + std::string(1000, '[') + "{}", false, 1},
        {"not an object", "[1,2,3]", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Decoding is checked by itself, then the same text goes through a real file and loadData,
        // so a refusal has to end in defaults and not just in an empty result.
        EXPECT_EQ(Settings::decode(scramble(c.text)).has_value(), c.decodes);
        ProgressRecord rec = loadFrom(c.text);
        EXPECT_EQ(rec.numDays, c.numDays);
        // Holds for every row, also the one whose numFloors is -0.0: that value does not replace
        // the default of 4.
        EXPECT_EQ(rec.numFloors, 4);
        EXPECT_EQ(rec.numSkillPts, 1);
        EXPECT_TRUE(std::isfinite(rec.curXP) && rec.curXP >= 0);
    }
    // A file past the size cap is not read at all.
    EXPECT_FALSE(Settings::decode(std::string(Settings::kMaxFileSize + 1, ' ')));
}

// The bytes mix several kinds of bad UTF-8: 0xff and 0xfe, which never occur in it, a two-byte
// lead followed by "(", an encoded surrogate (U+D800), and a code point above U+10FFFF.
TEST(HostileSaveFile, InvalidUtf8NeitherThrowsNorSurvivesAsBytes) {
    // In the file: the scramble maps every byte into the printable range, so the parser only ever
    // sees printable text.
    std::string bytes = "\xff\xfe\xc3(\xed\xa0\x80\xf4\x90\x80\x80";
    EXPECT_FALSE(Settings::decode(bytes + std::string(20, '\x80')));
    for (char c : unscramble(bytes + std::string(20, '\x80')))
        EXPECT_TRUE(c >= 32 && c <= 126);
    // A value holding bad UTF-8 is saved (replaced, never thrown) and the file loads again.
    Folder1 dir;
    auto files = makeFiles(dir.path.string(), (dir.path / "t").string(), {});
    Settings store(*files, {});
    store.load();
    store.set("availableStoreImage", bytes);
    store.set("numDays", 7);
    // A second Settings over the same folder, so the values checked come from the disk and not
    // from `store`'s memory. numDays was set after the bad value, so finding 7 shows that the bad
    // value did not block the save.
    Settings again(*files, {});
    again.load();
    ASSERT_TRUE(again.get("numDays"));
    EXPECT_EQ(*again.get("numDays"), 7);
    ProgressRecord rec;
    initUnitList(rec, 1);
    loadData(rec, again);
    EXPECT_EQ(rec.availableStoreImage, ""); // not an icon path: dropped
    // In a sale reply it is a field that does not read as a number.
    std::array<double, 8> sale{};
    // `bytes` holds no comma, so it stays one field. The four fields land in slots 1 to 4: 1, then
    // 0 for the bad bytes, 0 for the number beyond a double, and 3, so a bad field does not shift
    // those behind it.
    applySaleReply("1," + bytes + ",1E400,3", sale);
    EXPECT_EQ(sale[1], 1);
    EXPECT_EQ(sale[2], 0);
    EXPECT_EQ(sale[3], 0);
    EXPECT_EQ(sale[4], 3);
}

// Passing takes more than not crashing: the width must be above 0, so something was laid out, and
// under 2000, so the bad bytes did not blow the line up.
TEST(HostileSaveFile, InvalidUtf8MessageIsLaidOutAndDrawn) {
    Engine eng(EngineConfig{640, 1136, HOISTLING_ASSET_ROOT, true});
    Text* t = eng.newText(eng.stage(), "\xff\xfe\xc3(\xed\xa0\x80 tower \xf4\x90\x80\x80",
                          "SuplexmentaryComicNC", 16);
    EXPECT_GT(t->width(), 0);
    EXPECT_LT(t->width(), 2000);
    eng.render();
}

long peakMb() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    // Linux gives ru_maxrss in KiB. It is a high-water mark that does not drop when memory is
    // freed, so it also catches a large buffer that is already gone.
    return ru.ru_maxrss / 1024;
}

TEST(HostileMessage, TheTickerShowsOneShortLineWhateverTheReply) {
    // A 64 KiB reply drawn as one line made a texture 877,500 pixels wide (750 MB, minutes to draw).
    Engine eng(EngineConfig{640, 1136, HOISTLING_ASSET_ROOT, true});
    Text* t = eng.newText(eng.stage(), "", "SuplexmentaryComicNC", 16);
    // One frame is drawn before measuring, so what the engine allocates for its first frame is not
    // counted against the message.
    eng.render();
    {
        // The inner block closes the stream, which flushes the write before the baseline is taken.
        // Where the reset is refused, `before` keeps any earlier, higher peak and the limit below
        // only becomes looser.
        std::ofstream f("/proc/self/clear_refs"); // the peak starts again from here, where allowed
        f << "5";
    }
    long before = peakMb();
    std::string line = tickerLine(std::string(65000, 'W'));
    EXPECT_EQ(line.size(), kMaxTickerMessage);
    t->setText(line);
    eng.render();
    EXPECT_LT(peakMb() - before, 50);
    // Cut between whole characters; control characters become spaces.
    std::string euros;
    for (int i = 0; i < 300; ++i)
        euros += "\xe2\x82\xac";
    // Each euro sign takes 3 bytes, 900 in all. The integer division rounds the limit down to
    // whole characters: a limit of 200 would give 198.
    EXPECT_EQ(tickerLine(euros).size(), kMaxTickerMessage / 3 * 3);
    // Each control character becomes one space, with no merging or trimming: "\r\t" gives two
    // spaces and the final 0x7f leaves one at the end.
    EXPECT_EQ(tickerLine("Sale\ntoday\r\t!\x7f"), "Sale today  ! ");
    EXPECT_EQ(tickerLine("Welcome to the tower!"), "Welcome to the tower!");
}

// The scheme matches in any letter case and needs its "//". Position counts too: ";" passes in a
// path but not in a host name. Spaces, line breaks, quotes, "$", "|", backquotes and non-ASCII
// bytes refuse the whole address; nothing is stripped to make it fit.
TEST(HostileAddresses, OnlyHttpAndHttpsAddressesOpen) {
    struct Case {
        std::string url;
        bool opens;
    } cases[] = {
        {"http://example.com/", true},
        {"https://example.com/news?id=3&x=1", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"HtTp://example.com:8080/a;b=c", true},
        {"https://example.com/#top", true},
        {"https://example.com/a%20b", true},
        {"http://127.0.0.1/", true},
        {"javascript:alert(1)", false},
        {"JavaScript://example.com/%0aalert(1)", false},
        {"file:///etc/passwd", false},
        {"file://localhost/etc/passwd", false},
        {"smb://server/share", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"ftp://example.com/", false},
        {"mailto:someone@example.com", false},
        {"vbscript:msgbox", false},
        {"--help", false},
        {"-https://example.com/", false},
        {" https://example.com/", false},
        {"https://example.com/\nfile:///etc/passwd", false},
        {"https://example.com/\r\n", false},
        {"https://exa\tmple.com/", false},
        {"https://example.com/`reboot`", false},
        {"https://example.com/$(rm -rf ~)", false},
        {"https://example.com/$HOME", false},
        {"https://example.com/a|sh", false},
        {"https://example.com/a'b", false},
        {"https://example.com/\"x", false},
        {"https://example.com/<x>", false},
        {"https://ex;ample.com/", false},
        {"https:example.com", false},
        {"", false},
        {"https://example.com/\xe2\x80\xae", false},
    };
    ServiceOptions o;
    o.headless = true;
    std::vector<std::string> log;
    auto sys = makeSystem(o, [&](const std::string& l) { log.push_back(l); });
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(sys->openURL(c.url), c.opens) << c.url;
        if (c.opens) expected.push_back(c.url);
    }
    EXPECT_EQ(sys->opened(), expected);
    EXPECT_EQ(log.size(), std::size(cases) - expected.size()); // each refusal logged
    // Some refused addresses hold line breaks, a tab or bytes above 0x7f, which copied raw would
    // split or garble a log line. Where char is signed, those high bytes are negative and fail the
    // first comparison; otherwise they fail the second.
    for (const std::string& l : log)
        for (char ch : l)
            EXPECT_TRUE(ch >= 32 && ch < 127) << "log lines stay printable";
}

} // namespace
} // namespace hl
