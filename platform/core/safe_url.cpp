// Which addresses the game may hand to the desktop's opener. Links come from the message feed, so
// they are treated as hostile: only plain web addresses pass.
#include "platform/core/services.h"

#include <cctype>

namespace hl {

namespace {

bool hostChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

} // namespace

bool isSafeWebAddress(const std::string& url) {
    if (url.empty() || url.size() > 2048 || url[0] == '-') return false;
    // Whitespace, control characters and anything outside ASCII (which could hide Unicode spaces
    // or look-alike letters) are refused outright; a well-formed link is percent-encoded. So are
    // the characters an address never holds unencoded that a shell or the desktop's opener script
    // would act on (quotes, backquote, pipe, redirections, braces, dollar, backslash).
    for (char ch : url) {
        auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7f) return false;
        for (char bad : {'\\', '"', '\'', '`', '|', '<', '>', '^', '{', '}', '$'})
            if (ch == bad) return false;
    }
    size_t colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme;
    for (size_t i = 0; i < colon; ++i)
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
    if (scheme != "http" && scheme != "https") return false;
    if (url.compare(colon + 1, 2, "//") != 0) return false;
    size_t start = colon + 3;
    size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (size_t at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    std::string host = authority, port;
    if (!authority.empty() && authority[0] == '[') {
        size_t close = authority.find(']');
        if (close == std::string::npos || close == 1) return false;
        for (size_t i = 1; i < close; ++i)
            if (!std::isxdigit(static_cast<unsigned char>(authority[i])) && authority[i] != ':' &&
                authority[i] != '.')
                return false;
        host = authority.substr(0, close + 1);
        std::string rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') return false;
            port = rest.substr(1);
        }
    } else {
        if (size_t c = authority.find(':'); c != std::string::npos) {
            host = authority.substr(0, c);
            port = authority.substr(c + 1);
        }
        if (host.empty() || host[0] == '-' || host[0] == '.') return false;
        for (char c : host)
            if (!hostChar(c)) return false;
    }
    if (port.size() > 5) return false;
    for (char c : port)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return !host.empty();
}

} // namespace hl
