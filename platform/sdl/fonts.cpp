// Font files are looked up once per family (the asset root's fonts/, the Debian path, then
// fontconfig), opened once per pixel size, and measured strings are remembered.
#include "platform/sdl/fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hl {

namespace {

// Texts are measured as they are drawn on the reference display (two pixels per point), so layout
// does not depend on the window's size.
constexpr float kMeasurePixelsPerPoint = 2;

bool fileExists(const std::string& p) {
    if (p.empty()) return false;
    if (FILE* f = std::fopen(p.c_str(), "rb")) {
        std::fclose(f);
        return true;
    }
    return false;
}

// Asks fontconfig for the file of a family (the Debian font packages register theirs).
std::string fcMatch(const std::string& pattern) {
    std::string cmd = "fc-match -f '%{file}' '" + pattern + "' 2>/dev/null";
    for (char ch : pattern)
        if (ch == '\'') return "";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return fileExists(out) ? out : "";
}

struct FontFamily {
    const char* name;
    const char* file;
    const char* debianPath;
    const char* fcPattern;
};
const FontFamily kFamilies[] = {
    {"Ackbar", "BebasNeue-Regular.otf", "/usr/share/fonts/opentype/bebas-neue/BebasNeue-Regular.otf",
     "Bebas Neue:style=Regular"},
    {"SuplexmentaryComicNC", "ComicNeue-Bold.otf", "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
     "Comic Neue:style=Bold"},
    // The desktop overlay's (overlay_ui.h), drawn in the first frame: found without running fc-match.
    {"DejaVu Sans", "DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVu Sans"},
    {"DejaVu Sans:style=Bold", "DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
     "DejaVu Sans:style=Bold"},
};

int wrapAlign(Align a) {
    switch (a) {
    case Align::Center:
        return TTF_WRAPPED_ALIGN_CENTER;
    case Align::Right:
        return TTF_WRAPPED_ALIGN_RIGHT;
    default:
        return TTF_WRAPPED_ALIGN_LEFT;
    }
}

} // namespace

Fonts::~Fonts() {
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    fonts_.clear();
    if (started_) TTF_Quit();
}

void Fonts::setAssetRoot(const std::string& root) {
    rootSet_ = true;
    if (root == root_) return;
    root_ = root;
    resolved_.clear();
}

// The font file for a family name: the asset root's fonts/ first, then the system's.
const std::string& Fonts::fontFile(const std::string& family) {
    auto it = resolved_.find(family);
    if (it != resolved_.end()) return it->second;
    std::string file;
    const FontFamily* fam = nullptr;
    for (const auto& f : kFamilies)
        if (family == f.name) fam = &f;
    if (fam) {
        std::string local = root_ + "/fonts/" + fam->file;
        if (fileExists(local))
            file = local;
        else if (fileExists(fam->debianPath))
            file = fam->debianPath;
        else
            file = fcMatch(fam->fcPattern);
    } else if (fileExists(family)) {
        file = family;
    } else {
        file = fcMatch(family);
    }
    if (file.empty() && fam != &kFamilies[1]) file = fontFile(kFamilies[1].name);
    if (file.empty()) SDL_Log("No font file found for \"%s\"", family.c_str());
    return resolved_[family] = file;
}

TTF_Font* Fonts::open(const std::string& family, int pixelSize) {
    // SDL_ttf counts its starts: each owner of open fonts holds one, so none frees another's.
    if (!started_) {
        if (TTF_Init() != 0) {
            SDL_Log("TTF_Init failed: %s", TTF_GetError());
            return nullptr;
        }
        started_ = true;
    }
    pixelSize = std::clamp(pixelSize, 1, 1000);
    const std::string& file = fontFile(family);
    if (file.empty()) return nullptr;
    auto key = std::make_pair(file, pixelSize);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(file.c_str(), pixelSize);
    if (!f) SDL_Log("Couldn't open font %s: %s", file.c_str(), TTF_GetError());
    return fonts_[key] = f;
}

SDL_Surface* Fonts::rasterise(const std::string& text, const std::string& family, float size,
                              float wrapPoints, Align align, float ppp) {
    if (text.empty()) return nullptr;
    TTF_Font* f = open(family, static_cast<int>(std::lround(size * ppp)));
    if (!f) return nullptr;
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s;
    if (wrapPoints > 0 || text.find('\n') != std::string::npos) {
        TTF_SetFontWrappedAlign(f, wrapAlign(align));
        Uint32 wrapPx = wrapPoints > 0 ? static_cast<Uint32>(std::max(1.f, wrapPoints * ppp)) : 0;
        s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, wrapPx);
    } else {
        s = TTF_RenderUTF8_Blended(f, text.c_str(), white);
    }
    return s;
}

TextMetrics Fonts::measure(const std::string& text, const std::string& font, float size, float wrapWidth) {
    const float ppp = kMeasurePixelsPerPoint;
    TTF_Font* f = open(font, static_cast<int>(std::lround(size * ppp)));
    if (!f) return {};
    if (text.empty()) return {0, TTF_FontLineSkip(f) / ppp};
    // Layout is the library's and costs a shaping pass; the same strings (clock, scores, labels)
    // come back again and again, so remember the answers.
    std::string key =
        font + '\x1f' + std::to_string(size) + '\x1f' + std::to_string(wrapWidth) + '\x1f' + text;
    auto it = memo_.find(key);
    if (it != memo_.end()) return it->second;
    TextMetrics m;
    if (wrapWidth <= 0 && text.find('\n') == std::string::npos) {
        int w = 0, h = 0;
        TTF_SizeUTF8(f, text.c_str(), &w, &h);
        m = {w / ppp, h / ppp};
    } else if (SDL_Surface* s = rasterise(text, font, size, wrapWidth, Align::Left, ppp)) {
        // Wrapped: measure the surface it makes.
        m = {s->w / ppp, s->h / ppp};
        SDL_FreeSurface(s);
    }
    if (memo_.size() > 4096) memo_.clear();
    return memo_[key] = m;
}

} // namespace hl
