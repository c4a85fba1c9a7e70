// The title's message feed: a message, a link, sale values and a ticker icon from the maker's
// message server, shown as a scrolling ticker band along the top of the title screen.
#pragma once

#include "front/feed_rules.h"
#include "game/game.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

namespace hl {

// The icon is read from its PNG header first and refused past this size, before anything is decoded.
inline constexpr int kMaxTickerIconSide = 1024;
// Width and height from a PNG file's header; false when it is not a PNG or is cut short.
bool pngHeaderSize(const std::string& bytes, int* w, int* h);
// Decodes a downloaded ticker icon, refusing one that is not a PNG or whose header declares more
// than kMaxTickerIconSide pixels a side (before decoding), or decodes to another size than its header
// says. Null with *why set when refused.
std::shared_ptr<Texture> decodeTickerIcon(Drawing& drawing, const std::string& bytes, std::string* why);

class MessageFeed {
  public:
    // Builds the hidden ticker in parent and, when `online`, sends the four requests.
    MessageFeed(Game& g, Group& parent, const std::string& serverUrl);
    ~MessageFeed();
    // Cancels the timers, the fade and the requests: the title's way out, which must call it (the
    // destructor touches nothing, so the feed can go with the rest of the game at exit).
    void stop();

    bool messageReady() const { return messageReady_; }
    bool linkReady() const { return linkReady_; }
    bool iconReady() const { return iconReady_; }
    bool shown() const { return shown_; }
    const std::string& message() const { return message_; }
    const std::string& link() const { return link_; }
    void dump(nlohmann::json& out) const;

  private:
    void onMessage(const HttpReply& r);
    void onLink(const HttpReply& r);
    void onSale(const HttpReply& r);
    void onIcon(const HttpReply& r);
    void check();
    void scroll();

    Game& g_;
    std::string base_;
    FeedVariant variant_;
    Ref<RectShape> band_;
    Ref<Text> text_;
    Ref<Image> icon_;
    TimerId scrollTimer_, checkTimer_;
    TransitionId iconFade_;
    RequestId reqMessage_ = 0, reqLink_ = 0, reqSale_ = 0, reqIcon_ = 0;
    bool messageReady_ = false, linkReady_ = false, iconReady_ = false, shown_ = false;
    bool stopped_ = false;
    std::string message_, link_;
};

} // namespace hl
