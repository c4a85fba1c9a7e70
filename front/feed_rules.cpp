#include "front/feed_rules.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace hl {

std::string convertTime(long long seconds) {
    if (seconds < 0) seconds = 0;
    long long h = seconds / 3600, m = (seconds % 3600) / 60, s = seconds % 60;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", h, m, s);
    return buf;
}

FeedVariant feedVariant(const std::string& platform, const std::string& model) {
    if (platform == "Android") {
        for (const char* kindle : {"Kindle Fire", "KFTT", "KFOT", "KFJWI", "KFJWA"})
            if (model == kindle) return {"XW_Kindle", "xw_kticker_icon.png"};
        return {"XW_Android", "xw_aticker_icon.png"};
    }
    return {"XW", "xw_ticker_icon.png"};
}

// A decimal number with optional surrounding spaces; anything else (letters, empty, beyond a
// double) reads as 0.
static double readField(const std::string& piece) {
    size_t a = piece.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return 0;
    size_t b = piece.find_last_not_of(" \t\r\n");
    std::string t = piece.substr(a, b - a + 1);
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size() || errno == ERANGE || !std::isfinite(v)) return 0;
    // strtod also takes hex, "inf" and "nan": the reply is plain decimal.
    for (char c : t)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' ||
              c == 'E'))
            return 0;
    return v;
}

void applySaleReply(const std::string& body, std::array<double, 8>& onSaleToday) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        size_t comma = body.find(',', start);
        if (comma == std::string::npos) {
            // The text after the last comma is the last field; a trailing comma adds none.
            if (start < body.size()) pieces.push_back(body.substr(start));
            break;
        }
        pieces.push_back(body.substr(start, comma - start));
        start = comma + 1;
    }
    if (!body.empty() && body[0] == ',' && !pieces.empty()) pieces.erase(pieces.begin());
    for (size_t n = 1; n <= pieces.size() && n < onSaleToday.size(); ++n)
        onSaleToday[n] = readField(pieces[n - 1]);
}

std::string tickerLine(const std::string& body) {
    size_t n = body.size();
    if (n > kMaxTickerMessage) {
        n = kMaxTickerMessage;
        // Back off continuation bytes so the cut falls before a character's first byte.
        while (n > 0 && (static_cast<unsigned char>(body[n]) & 0xC0) == 0x80)
            --n;
    }
    std::string out = body.substr(0, n);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return out;
}

} // namespace hl
