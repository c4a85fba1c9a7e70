// The closed-form rules of the front end: the play-time text, the feed's variant and the sale reply.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace hl {

// Seconds as "HH:MM:SS"; hours are not wrapped (100 hours give "100:00:00").
std::string convertTime(long long seconds);

// Which keys and icon the message feed asks for on this device.
struct FeedVariant {
    std::string gameKey;  // "XW", "XW_Android", "XW_Kindle"
    std::string iconFile; // on the server, under /scripts/
};
FeedVariant feedVariant(const std::string& platform, const std::string& model);

// Applies a sale reply to the sale values ([1..7]; further fields are ignored). Fields are the
// pieces between commas; an empty piece at the very start is dropped, a trailing comma adds no
// field, a piece that does not read as a number counts as 0.
void applySaleReply(const std::string& body, std::array<double, 8>& onSaleToday);

// The message as the ticker shows it: one line (control characters become spaces), at most
// kMaxTickerMessage bytes, cut between whole UTF-8 characters. A reply may be 64 KiB, and one
// line that long would be drawn as a single texture hundreds of thousands of pixels wide.
inline constexpr size_t kMaxTickerMessage = 512;
std::string tickerLine(const std::string& body);

} // namespace hl
