// The closed-form rules of the front end: the play-time text, the feed's variant and the sale reply.
#pragma once

#include <array>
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

} // namespace hl
