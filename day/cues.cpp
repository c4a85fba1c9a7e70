#include "day/cues.h"

#include "day/challenges.h"
#include "day/lift.h"
#include "day/riders.h"
#include "day/status_bar.h"

#include <algorithm>

namespace hl {

namespace {

constexpr float kBadgeScale = 0.85f, kFaceScale = 0.75f;

void drop(Ref<Image>& im) {
    if (im) im->remove();
    im = nullptr;
}

} // namespace

Image* Cues::cueImage(Group& layer, const std::string& art, float scale) const {
    Image* im = eng_.newImageRectNoDimensions(layer, art);
    im->scale(scale);
    return im;
}

std::string markerCueArt(const DayFacts& d, const Rider& p) {
    // The same order as the marker's tint.
    if (isRelative(p.type)) return "art/cue_relative.png";
    if (isCaseKind(p.type)) return "art/cue_case.png";
    if (p.patience > 2 * d.tuning.T) return "art/cue_angry.png";
    if (p.patience > d.tuning.T) return "art/cue_impatient.png";
    return "";
}

void Cues::markerCue(const Rider& p, ListMarker& m) const {
    const std::string art = g_.run.prefs.shapeCues && m.image ? markerCueArt(facts_, p) : "";
    if (art == m.cueArt && (art.empty() || m.cue)) return;
    drop(m.cue);
    m.cueArt = art;
    if (art.empty()) return;
    // In the marker's own layer, right over its label.
    Group& layer = *m.image->parent();
    m.cue = cueImage(layer, art, 1);
    if (m.label && m.label->parent() == &layer) layer.insert(m.cue, layer.indexOf(m.label) + 1);
    const float mw = m.image->width() > 0 ? m.image->width() : 36;
    const float mh = m.image->height() > 0 ? m.image->height() : 30;
    // On the marker's pointed left end, clear of the floor label in its middle.
    m.cue->x = m.image->x - mw / 2 - 1;
    m.cue->y = m.image->y - mh / 2 + 7;
}

void Cues::sync() {
    const bool on = g_.run.prefs.shapeCues;
    Group& layer = layers_[Layer::Cues];
    size_t used = 0;
    if (on && !challenges_.celebrating()) {
        for (int f = 1; f < riders_.floors(); ++f)
            for (const Rider& r : riders_.queue(f)) {
                if (!r.figure || r.patience <= facts_.tuning.T) continue;
                if (used == badges_.size())
                    badges_.push_back(cueImage(layer, "art/cue_impatient.png", kBadgeScale));
                Image* b = badges_[used++];
                // On the rider's chest, where the red cast shows, off to the side: the balloon of
                // a rider on the floor below rises over that chest, and its floor must stay legible.
                b->x = r.figure->x + 12;
                b->y = r.figure->y + 5;
                b->visible = true;
                b->toFront();
            }
    }
    for (size_t i = used; i < badges_.size(); ++i)
        badges_[i]->visible = false;
    if (!on) {
        for (Ref<Image>& b : badges_)
            drop(b);
        badges_.clear();
    }

    // The faces sit left of the two counters' bars.
    const RectShape* good = status_.goodBar();
    const RectShape* bad = status_.badBar();
    if (on && good && bad) {
        auto place = [&](Ref<Image>& face, const char* art, const RectShape* bar) {
            if (!face) face = cueImage(layer, art, kFaceScale);
            face->x = bar->x - 7;
            face->y = bar->y + 5;
            face->toFront();
        };
        place(happy_, "art/cue_happy.png", good);
        place(sad_, "art/cue_sad.png", bad);
    } else {
        drop(happy_);
        drop(sad_);
    }
}

} // namespace hl
