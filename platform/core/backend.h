// The seam between the engine and the platform it runs on: one record of the calls whose working
// differs between the backends (platform/sdl: the desktop window; platform/headless: the driver's
// virtual clock; platform/web: the page). The core reaches the platform only through this record
// and the few functions below, which the backend library the game links defines.
#pragma once

#include "platform/core/keys.h"
#include "platform/core/pad.h"
#include "platform/core/services.h"
#include "platform/core/window.h"

#include <functional>
#include <memory>
#include <string>

namespace hl {

class DriverHost;

struct Backend {
    const char* name = "";
    // Nothing is shown, heard or opened for real: the services only record what they are asked.
    bool headless = true;
    // The per-user folder the game's files go into when no folder is given.
    std::function<std::string()> documentsFolder;
    // The file calls a replace makes: posix() on the desktop; the page's also flush its stored
    // folder after each durable write.
    std::function<FileOps()> fileOps;
    // Opens an address in the system's browser; false with the reason in *why. Unset: recorded only.
    std::function<bool(const std::string& url, std::string* why)> openAddress;
    // HTTP requests (a worker thread, or the page's fetch); replies delivered by poll().
    std::function<std::unique_ptr<Network>(const NetworkLimits&, LogFn)> makeNetwork;
    // Sound channels and music; silent (keeping its channels' bookkeeping) when not asked to play
    // for real. What was played is recorded by the core (recordedAudio), not here.
    std::function<std::unique_ptr<SoundDevice>(const AudioOptions&, LogFn)> makeSoundDevice;
    // Writes the game's icon at the icon theme's sizes under a folder (DIR/<n>x<n>/apps/); false if
    // any failed. Unset where there is no desktop to install into.
    std::function<bool(const std::string& assetRoot, const std::string& dir)> writeIconTheme;
    // What draws the display tree (pictures, text, canvases); lives as long as the program.
    std::function<Drawing*()> drawing;

    // -- the keyboard (the driver's keydown and keyup name keys as the window's inputs do) --
    // A key's name in its one spelling ("g" gives "G"); "" when no key is called so.
    std::function<std::string(const std::string& name)> keyName;
    // What the key so named does with no modifier held (keys::carryOut carries it out).
    std::function<keys::KeyAction(const std::string& name)> keyAction;

    // -- game controllers --
    // The controllers plugged in, with the virtual one the driver's `pad` presses (made once, on
    // first use; also headless).
    std::function<std::unique_ptr<pad::Devices>()> makeControllers;

    // -- the window --
    // Opens the game's window and runs its loop until it is closed (the host's suspend, resume and
    // quit for hooks left unset); 1 when no window could be made.
    std::function<int(DriverHost& host, const WindowConfig& cfg, const WindowHooks& hooks)> runWindow;
    // A window a script drives frame by frame (not open yet).
    std::function<std::unique_ptr<DrivenWindow>()> makeScriptWindow;

    // Starts a window's slow first steps (loading the GL driver) on a worker thread while the game
    // sets itself up, for a window with that render driver ("" as the window picks it); unset
    // where there are none. The window waits for them before it makes its renderer.
    std::function<void(const std::string& renderer)> warmUpWindow;
};

// The backend for a run: the window's, or the headless one (the page has only its own).
const Backend& platformBackend(bool headless);

// The window loop's pause until its next frame is due, ms from now (0 or less: due already). The
// desktop sleeps; a page hands control back to the browser until its next frame callback (always,
// since nothing shows and no event arrives until it does).
void waitForFrame(double ms);

// Called with a picture's file path before its pixels are decoded. A page fetches part of the
// game's pictures after the first frame (until then their files hold only the header, with the
// size); one not here yet is waited for, the browser running on meanwhile. Elsewhere every asset is
// there from the start, and this returns at once.
void awaitAsset(const std::string& file);

} // namespace hl
