// The key card, notices and screenshots of the desktop build.
#include "platform/core/desktop_ui.h"

#include "platform/core/keys.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace hl {

namespace {

constexpr const char* kHeadFont = "Ackbar";
constexpr const char* kBodyFont = "SuplexmentaryComicNC";
constexpr Color kInk = rgb(43, 34, 51);

// Strips the end only: a command's output usually closes with a newline, which would otherwise
// become part of the folder's name.
std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
        s.pop_back();
    return s;
}

} // namespace

// Without a home the fallback is "./Pictures", relative to the working folder.
std::string choosePicturesDir(const std::string& xdgOutput, const std::string& home) {
    namespace fs = std::filesystem;
    const std::string dir = trimmed(xdgOutput);
    const std::string base = home.empty() ? "." : home;
    // The home folder is compared in two spellings because normalising keeps a trailing slash:
    // with home "/home/me", the first test catches "/home/me" and the second "/home/me/".
    if (dir.empty() || dir[0] != '/' ||
        fs::path(dir).lexically_normal() == fs::path(base).lexically_normal() ||
        fs::path(dir).lexically_normal() == (fs::path(base) / "").lexically_normal())
        return (fs::path(base) / "Pictures").string();
    return dir;
}

// When the tool is missing or the pipe can't be opened, the output stays empty and
// choosePicturesDir falls back to the folder under HOME.
std::string picturesDir() {
    const char* h = std::getenv("HOME");
    std::string home = h ? h : "";
    std::string out;
    if (FILE* p = popen("xdg-user-dir PICTURES 2>/dev/null", "r")) {
        char buf[4096];
        // Reads one byte less than the buffer holds, leaving room for the terminator.
        size_t n = std::fread(buf, 1, sizeof buf - 1, p);
        buf[n] = '\0';
        out = buf;
        pclose(p);
    }
    return choosePicturesDir(out, home);
}

std::string screenshotName(const std::tm& t, int n) {
    char buf[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
    std::snprintf(buf, sizeof buf, "hoistling-%04d-%02d-%02d_%02d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    std::string name = buf;
    if (n > 1) name += "-" + std::to_string(n);
    return name + ".png";
}

DesktopUi::~DesktopUi() {
    // The timer's callback uses this object, so it must not fire once the object is going away.
    eng_.cancel(toastTimer_);
}

void DesktopUi::toggleHelp() {
    if (help_.isOpen()) {
        help_.close();
        return;
    }
    const float W = eng_.contentWidth(), H = eng_.contentHeight();
    Group* root = help_.open(eng_, true);
    RectShape* dim = ui::addDim(eng_, *root, 0.6f);
    dim->name = "help";
    // The dim spans the content area, and the card's shapes made after it get no handlers of their
    // own.
    ui::makeTappable(eng_, *dim, [this] { help_.close(); });

    // The game's own card: a cream panel with the house outline, the heading on an orange band,
    // the keys in the heading font and what they do in the panel font.
    const auto& lines = keys::helpLines();
    // Rows close up on a short screen so the whole card stays on it.
    const float top = 70, foot = 36;
    // Rows are 32 points at most. On a height of 480 with 14 lines, (480 - 40 - 70 - 36) / 14
    // gives about 23.9 points each; the 40 leaves a margin of 20 above and below the card.
    const float rowH = std::min(32.0f, (H - 40 - top - foot) / float(lines.size()));
    const float panelH = top + rowH * float(lines.size()) + foot;
    RectShape* panel = eng_.newRect(*root, W - 24, panelH);
    panel->x = W / 2;
    panel->y = H / 2;
    panel->fill = rgb(255, 246, 224);
    panel->cornerRadius = 18;
    panel->strokeWidth = 2;
    panel->stroke = kInk;
    // The panel is placed by its middle, so this is the card's top edge, from which the band, rows
    // and hint are measured.
    const float y0 = H / 2 - panelH / 2;
    RectShape* band = eng_.newRect(*root, W - 48, 42);
    band->x = W / 2;
    band->y = y0 + 32;
    band->fill = rgb(255, 138, 61);
    band->cornerRadius = 12;

    Text* title = eng_.newText(*root, "Keys", kHeadFont, 30);
    title->color = kInk;
    title->x = W / 2;
    title->y = band->y;
    float y = y0 + top;
    for (const keys::KeyHelp& l : lines) {
        Text* k = eng_.newText(*root, l.keys, kHeadFont, 17);
        k->color = rgb(180, 80, 26);
        k->setAnchor(0, 0);
        k->x = 26;
        k->y = y;
        Text* w = eng_.newText(*root, l.what, kBodyFont, 12);
        w->color = kInk;
        w->setAnchor(0, 0);
        w->x = 26;
        w->y = y + 17;
        y += rowH;
    }
    Text* hint = eng_.newText(*root, "Tap or press Escape to close", kBodyFont, 11);
    hint->color = rgb(23, 117, 108);
    hint->x = W / 2;
    hint->y = y0 + panelH - 18;
}

void DesktopUi::toast(const std::string& text, int ms) {
    // A timer left from an earlier notice would close the new one too soon.
    eng_.cancel(toastTimer_);
    const float W = eng_.contentWidth(), H = eng_.contentHeight();
    Group* root = toast_.open(eng_, false);
    Text* t = eng_.newText(*root, text, ui::kFont, 11);
    t->setWrap(W - 40);
    t->align = Align::Center;
    t->color = rgb(255, 255, 255);
    const float th = ui::textHeight(*t);
    // The text is made first because its height sets the size of the backing; toFront() below then
    // lifts it over the backing.
    RectShape* back = eng_.newRect(*root, W - 24, th + 14);
    back->fill = rgb(0, 0, 0, 190);
    back->cornerRadius = 8;
    back->x = W / 2;
    // The backing's lower edge lands at H - 33 whatever the text's height, so a longer notice
    // grows upwards.
    back->y = H - 40 - th / 2;
    t->x = W / 2;
    t->y = back->y;
    t->toFront();
    toastTimer_ = eng_.timer(life_, ms, [this] { toast_.close(); });
}

std::string DesktopUi::screenshot(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The time is read once, so the names tried below differ in their number alone.
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // The notice of an earlier shot is not part of the picture.
    toast_.close();
    // Tries up to 99 names for the same second and takes the first free one. A failed capture
    // returns "" at once and does not go on to the next name.
    for (int n = 1; n < 100; ++n) {
        fs::path p = fs::path(dir) / screenshotName(tm, n);
        // Taken also by a link, even one that leads nowhere: the shot never lands through it.
        if (fs::exists(fs::symlink_status(p, ec))) continue;
        return eng_.capture(p.string()) ? p.string() : "";
    }
    return "";
}

} // namespace hl
