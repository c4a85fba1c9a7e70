// What the desktop adds on screen: the key card, short notices, and screenshots into the user's
// pictures folder.
#pragma once

#include "platform/core/overlay_ui.h"

#include <ctime>
#include <string>

namespace hl {

// The pictures folder: what `xdg-user-dir PICTURES` printed, unless that is empty, relative, or
// the home folder itself (no pictures folder configured); then ~/Pictures.
std::string choosePicturesDir(const std::string& xdgOutput, const std::string& home);
// Asks xdg-user-dir (when installed) and applies choosePicturesDir.
std::string picturesDir();
// "hoistling-2026-06-15_10-00-05.png"; `n` > 1 adds "-n" for a second shot in the same second.
std::string screenshotName(const std::tm& when, int n = 1);

class DesktopUi {
  public:
    explicit DesktopUi(Engine& eng) : eng_(eng) {}
    ~DesktopUi();
    DesktopUi(const DesktopUi&) = delete;
    DesktopUi& operator=(const DesktopUi&) = delete;

    // The key card: a modal sheet listing every key; any tap, Enter, Escape, F1 or H closes it.
    void toggleHelp();
    bool helpOpen() const { return help_.isOpen(); }
    void closeHelp() { help_.close(); }

    // A short line near the bottom of the screen for a few seconds; takes no touches.
    void toast(const std::string& text, int ms = 2500);

    // Writes the current frame as a PNG into dir (made when missing); the full path, or "".
    std::string screenshot(const std::string& dir);

  private:
    Engine& eng_;
    Owner life_; // the toast's timer ends with this
    ui::Layer help_, toast_;
    TimerId toastTimer_;
};

} // namespace hl
