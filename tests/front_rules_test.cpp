#include "front/feed_rules.h"
#include "front/message_feed.h"
#include "platform/sdl/sdl_drawing.h"

#include <gtest/gtest.h>

namespace hl {
namespace {

TEST(ConvertTime, FormatsHoursMinutesSeconds) {
    struct Case {
        long long seconds;
        const char* text;
    } cases[] = {
        {0, "00:00:00"}, {59, "00:00:59"}, {3661, "01:01:01"}, {360000, "100:00:00"}, {86399, "23:59:59"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convertTime(c.seconds), c.text) << c.seconds;
}

TEST(FeedVariant, ByPlatformAndModel) {
    EXPECT_EQ(feedVariant("iPhone OS", "Desktop").gameKey, "XW");
    EXPECT_EQ(feedVariant("iPhone OS", "Desktop").iconFile, "xw_ticker_icon.png");
    EXPECT_EQ(feedVariant("Android", "Pixel").gameKey, "XW_Android");
    EXPECT_EQ(feedVariant("Android", "Pixel").iconFile, "xw_aticker_icon.png");
    for (const char* kindle : {"Kindle Fire", "KFTT", "KFOT", "KFJWI", "KFJWA"}) {
        EXPECT_EQ(feedVariant("Android", kindle).gameKey, "XW_Kindle") << kindle;
        EXPECT_EQ(feedVariant("Android", kindle).iconFile, "xw_kticker_icon.png") << kindle;
    }
    // A Kindle model name on another platform is not a Kindle.
    EXPECT_EQ(feedVariant("iPhone OS", "KFTT").gameKey, "XW");
}

TEST(SaleReply, SplitsAndReadsFields) {
    struct Case {
        const char* body;
        std::array<double, 8> expect; // starting from all 7s
    } cases[] = {
        {"0,0,0,0,250", {7, 0, 0, 0, 0, 250, 7, 7}},
        {",250", {7, 250, 7, 7, 7, 7, 7, 7}},            // a leading comma is dropped
        {"1,2,3,4", {7, 1, 2, 3, 4, 7, 7, 7}},           // four fields leave field 5 alone
        {"1,abc,3", {7, 1, 0, 3, 7, 7, 7, 7}},           // letters count as 0
        {" 5 , 6 ,7", {7, 5, 6, 7, 7, 7, 7, 7}},         // surrounding spaces allowed
        {"1,,3", {7, 1, 0, 3, 7, 7, 7, 7}},              // an empty piece inside is a field
        {"9,", {7, 9, 7, 7, 7, 7, 7, 7}},                // a trailing comma adds no field
        {"1,2,3,4,5,6,7,8,9", {7, 1, 2, 3, 4, 5, 6, 7}}, // past place 7 is ignored
        {"1E400,0x10,inf", {7, 0, 0, 0, 7, 7, 7, 7}},    // beyond a double, hex and inf are not numbers
    };
    for (const auto& c : cases) {
        std::array<double, 8> sale;
        sale.fill(7);
        applySaleReply(c.body, sale);
        for (int i = 1; i <= 7; ++i)
            EXPECT_EQ(sale[i], c.expect[i]) << "'" << c.body << "' field " << i;
    }
}

TEST(TickerIcon, PngHeaderSize) {
    std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\x0dIHDR", 8);
    auto be = [](uint32_t v) {
        return std::string{char(v >> 24), char((v >> 16) & 255), char((v >> 8) & 255), char(v & 255)};
    };
    int w = 0, h = 0;
    EXPECT_TRUE(pngHeaderSize(png + be(100000) + be(100000), &w, &h));
    EXPECT_EQ(w, 100000);
    EXPECT_EQ(h, 100000);
    EXPECT_FALSE(pngHeaderSize(png + be(10), &w, &h));                    // cut short
    EXPECT_FALSE(pngHeaderSize("GIF89a" + std::string(40, 'x'), &w, &h)); // not a PNG
    EXPECT_FALSE(pngHeaderSize(png + be(0) + be(5), &w, &h));             // zero width

    // The decoder refuses before decoding: a kilobyte declaring 100,000 pixels a side, and no PNG.
    std::string why;
    std::string giant = png + be(100000) + be(100000) + std::string(1000, '\0');
    EXPECT_EQ(decodeTickerIcon(sdlDrawing(), giant, &why), nullptr);
    EXPECT_NE(why.find("a side"), std::string::npos) << why;
    why.clear();
    EXPECT_EQ(decodeTickerIcon(sdlDrawing(), "GIF89a" + std::string(40, 'x'), &why), nullptr);
    EXPECT_EQ(why, "not a PNG");
}

} // namespace
} // namespace hl
