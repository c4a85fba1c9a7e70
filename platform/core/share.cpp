// The share sheet: a dialog with the message and the picture; "Post" hands the message to the web
// share page in the browser.
#include "platform/core/overlay_ui.h"
#include "platform/core/services.h"

#include <cctype>

namespace hl {

// Works byte by byte, so a two-byte character becomes two escapes: the bytes C3 A9 give "%C3%A9",
// and a space gives "%20".
std::string urlEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: a negative char would be undefined for isalnum, and its shift
    // would index before the hex table.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string shareAddress(const std::string& message) {
    const std::string base = "https://twitter.com/intent/tweet?text=";
    // Stay under the longest address the game opens, cutting only between whole characters.
    std::string out = base;
    for (size_t i = 0; i < message.size();) {
        size_t len = 1;
        auto c = static_cast<unsigned char>(message[i]);
        // The lead byte tells the length of the UTF-8 character. A stray continuation byte falls
        // through as length 1, and substr shortens a sequence cut off at the end of the message.
        if (c >= 0xF0)
            len = 4;
        else if (c >= 0xE0)
            len = 3;
        else if (c >= 0xC0)
            len = 2;
        std::string piece = urlEncode(message.substr(i, len));
        // The encoded size counts, so a three-byte character needs nine places. The first one that
        // doesn't fit ends the text; 2048 itself is still allowed.
        if (out.size() + piece.size() > 2048) break;
        out += piece;
        i += len;
    }
    return out;
}

namespace {

class DialogShare : public Share {
  public:
    DialogShare(Engine& eng, System& system) : eng_(eng), system_(system) {}

    void share(const std::string& message, const std::string& imagePath,
               std::function<void(bool)> done) override {
        share(eng_.currentOwner(), message, imagePath, std::move(done));
    }
    void share(OwnerRef owner, const std::string& message, const std::string& imagePath,
               std::function<void(bool)> done) override {
        // This must run before message_ and done_ are overwritten, so that the earlier caller gets
        // its own callback, with false.
        if (isOpen()) finish(2); // a second request replaces the first, which counts as cancelled
        message_ = message;
        done_ = bindTo(std::move(owner), std::move(done));
        Group* root = layer_.open(eng_, true);
        ui::addDim(eng_, *root, 0.4f);
        ui::buildDialog(eng_, *root, {"Share", message, {"Post", "Cancel"}, imagePath},
                        [this](int b) { finish(b); });
    }

    bool isOpen() const override { return layer_.isOpen(); }
    void press(int button) override {
        // Buttons count from 1, in the dialog's order: 1 is Post and 2 is Cancel. Other numbers do
        // nothing.
        if (isOpen() && (button == 1 || button == 2)) finish(button);
    }

  private:
    void finish(int button) {
        // The layer is closed and done_ emptied before the callback runs, so the callback may call
        // share again without its new request being cancelled or wiped here.
        layer_.close();
        auto done = std::move(done_);
        done_ = nullptr;
        // Cancel stops at the first test and opens nothing. A true result means openURL accepted
        // the address, not that the user posted.
        bool sent = button == 1 && system_.openURL(shareAddress(message_));
        if (done) done(sent);
    }

    Engine& eng_;
    System& system_;
    ui::Layer layer_;
    std::string message_;
    std::function<void(bool)> done_;
};

} // namespace

std::unique_ptr<Share> makeShare(Engine& eng, System& system) {
    return std::make_unique<DialogShare>(eng, system);
}

} // namespace hl
