#include "front/message_feed.h"

#include "platform/core/widgets.h"

#include <nlohmann/json.hpp>

namespace hl {

bool pngHeaderSize(const std::string& bytes, int* w, int* h) {
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Signature, then the IHDR chunk: length (4), "IHDR" (4), width (4), height (4).
    if (bytes.size() < 24) return false;
    for (int i = 0; i < 8; ++i)
        if (static_cast<unsigned char>(bytes[i]) != sig[i]) return false;
    if (bytes.compare(12, 4, "IHDR") != 0) return false;
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    uint32_t pw = be32(16), ph = be32(20);
    if (pw == 0 || ph == 0 || pw > 0x7fffffff || ph > 0x7fffffff) return false;
    *w = static_cast<int>(pw);
    *h = static_cast<int>(ph);
    return true;
}

std::shared_ptr<Texture> decodeTickerIcon(Drawing& drawing, const std::string& bytes, std::string* why) {
    // The size comes from the header and is checked before anything is decoded.
    int w = 0, h = 0;
    if (!pngHeaderSize(bytes, &w, &h)) {
        *why = "not a PNG";
        return nullptr;
    }
    if (w > kMaxTickerIconSide || h > kMaxTickerIconSide) {
        *why = std::to_string(w) + " x " + std::to_string(h) + " pixels, more than " +
               std::to_string(kMaxTickerIconSide) + " a side";
        return nullptr;
    }
    auto tex = drawing.decodePng(bytes, *why);
    if (!tex) return nullptr;
    if (drawing.width(*tex) != w || drawing.height(*tex) != h) {
        *why = "decoded size differs from its header";
        return nullptr;
    }
    return tex;
}

MessageFeed::MessageFeed(Game& g, Group& parent, const std::string& serverUrl) : g_(g), base_(serverUrl) {
    while (!base_.empty() && base_.back() == '/')
        base_.pop_back();
    const float W = g.eng.contentWidth();

    // The band, the text and the icon all stay hidden until message, link and icon have arrived.
    band_ = g.eng.newRect(parent, W, 30);
    anchor::TopLeft(*band_);
    band_->x = 0;
    band_->y = 10;
    band_->fill = {0, 0, 0, 0.5f};
    band_->visible = false;
    band_->name = "ticker";
    ControlDef open;
    open.onRelease = [this] {
        if (shown_ && linkReady_) g_.svc.system->openURL(link_);
    };
    makeControl(*band_, std::move(open));

    text_ = g.eng.newText(parent, "", g.run.fontName2, 16);
    anchor::TopLeft(*text_);
    text_->color = {1, 1, 1, 1};
    text_->x = W;
    text_->y = 15;
    text_->visible = false;

    // Requests go out only when the network was there at start-up; an address is needed too.
    if (!g.run.online || base_.empty()) return;
    scrollTimer_ = g.eng.timer(
        100, [this] { scroll(); }, 0);
    variant_ = feedVariant(g.run.whichPlatform, g.svc.system->model());
    const std::string script = base_ + "/scripts/game_messages.php?game=";
    auto& net = *g.svc.network;
    reqMessage_ = net.get(script + urlEncode(variant_.gameKey), [this](const HttpReply& r) { onMessage(r); });
    reqLink_ =
        net.get(script + urlEncode(variant_.gameKey + "_link"), [this](const HttpReply& r) { onLink(r); });
    reqSale_ =
        net.get(script + urlEncode(variant_.gameKey + "_sale"), [this](const HttpReply& r) { onSale(r); });
    reqIcon_ = net.download(base_ + "/scripts/" + variant_.iconFile,
                            g.svc.files->path(Folder::Temporary, "xw_ticker_icon.png"),
                            [this](const HttpReply& r) { onIcon(r); });
    checkTimer_ = g.eng.timer(
        1000, [this] { check(); }, 0);
}

// The title stops the feed on every way out (its destroyed()). A feed dropped with the whole game,
// at exit or restart, must not reach back: the game's context, the network and the engine are
// already going, and their timers and requests go with them.
MessageFeed::~MessageFeed() = default;

void MessageFeed::stop() {
    if (stopped_) return;
    stopped_ = true;
    g_.eng.cancel(scrollTimer_);
    g_.eng.cancel(checkTimer_);
    g_.eng.cancel(iconFade_);
    for (RequestId id : {reqMessage_, reqLink_, reqSale_, reqIcon_})
        if (id) g_.svc.network->cancel(id);
}

void MessageFeed::onMessage(const HttpReply& r) {
    reqMessage_ = 0;
    messageReady_ = false;
    if (!r.ok) return;
    // The text is taken whatever the status (so the scroll starts); only a 200 makes it ready. The
    // ticker itself stays empty until the check shows it, wherever the empty text has got to.
    message_ = tickerLine(r.body);
    if (r.status == 200) messageReady_ = true;
}

void MessageFeed::onLink(const HttpReply& r) {
    reqLink_ = 0;
    linkReady_ = false;
    if (r.ok && r.status == 200) {
        linkReady_ = true;
        link_ = r.body;
    }
}

void MessageFeed::onSale(const HttpReply& r) {
    reqSale_ = 0;
    if (r.ok && r.status == 200) applySaleReply(r.body, g_.run.onSaleToday);
}

void MessageFeed::onIcon(const HttpReply& r) {
    reqIcon_ = 0;
    iconReady_ = false;
    if (!r.ok) {
        g_.log("Network error! Download failed!");
        return;
    }
    // A reply with another status is no icon, but the transfer itself did not fail.
    if (r.status != 200) return;
    std::string why;
    auto bytes = g_.svc.files->read(Folder::Temporary, "xw_ticker_icon.png", &why);
    auto tex = bytes ? decodeTickerIcon(g_.eng.drawing(), *bytes, &why) : nullptr;
    if (!tex) {
        g_.log("Ticker icon refused: " + why);
        return;
    }
    const auto w = static_cast<float>(g_.eng.textureW(*tex)), h = static_cast<float>(g_.eng.textureH(*tex));
    iconReady_ = true;
    // Shown at its natural size: like any picture without a "_2x" file, one pixel a point (an icon
    // 40 pixels high reaches down to the band's lower edge).
    icon_ = band_->parent()->add(std::make_unique<Image>(g_.eng, tex, w, h));
    anchor::TopLeft(*icon_);
    icon_->x = 0;
    icon_->y = 0;
    icon_->alpha = 0;
    icon_->visible = false;
    Tween fade;
    fade.alpha = 1;
    fade.time = 500;
    iconFade_ = g_.eng.to(*icon_, fade);
}

void MessageFeed::check() {
    if (!(messageReady_ && linkReady_ && iconReady_)) return;
    band_->visible = true;
    text_->setText(message_);
    text_->visible = true;
    if (icon_) {
        icon_->visible = true;
        icon_->toFront();
    }
    shown_ = true;
    g_.eng.cancel(checkTimer_);
}

void MessageFeed::scroll() {
    if (message_.size() <= 1) return;
    float w = text_->width();
    // Left edge plus half the width still on screen: keep moving; else start again from the right.
    if (text_->x + w / 2 > 0)
        text_->x -= 3;
    else
        text_->x = g_.eng.contentWidth() + w / 2;
}

void MessageFeed::dump(nlohmann::json& out) const {
    out = {{"messageReady", messageReady_}, {"linkReady", linkReady_}, {"iconReady", iconReady_},
           {"message", message_},           {"link", link_},           {"shown", shown_}};
}

} // namespace hl
