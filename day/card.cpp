/*
 * Puts up at most one card image in the card layer, wiring its press and release, and takes it
 * down again.
 */
#include "day/card.h"

#include "day/layers.h"
#include "platform/core/widgets.h"

#include <memory>

namespace hl {

void LessonCard::remove() {
    if (image_) image_->remove();
    image_ = nullptr;
    path_.clear();
}

void LessonCard::show(const std::string& path, std::function<void()> onRelease) {
    remove();
    Image* c = eng_.newImageRectNoDimensions(layers_[Layer::Card], path);
    c->x = x_;
    c->y = y_;
    c->name = baseName(path);
    auto release = std::make_shared<std::function<void()>>(std::move(onRelease));
    ControlDef close;
    // An image that has been replaced no longer matches image_, so it stops answering.
    close.enabled = [this, c] { return image_ == c; };
    close.onPress = [this] { sound_("sfx_step"); };
    close.onRelease = [this, release] {
        // The copy keeps the callback alive past remove(), and it may itself show() the next card.
        auto fn = release; // the card (and this control) goes now
        remove();
        if (*fn) (*fn)();
    };
    makeControl(*c, std::move(close));
    image_ = c;
    path_ = path;
}

} // namespace hl
