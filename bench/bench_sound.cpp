// Sound latency: from the game's play call to the first mixed buffer that holds the sound, seen by
// a post-mix hook on SDL's dummy audio driver (it pulls buffers at the device's pace, with no
// device), against the mixer's own buffer length. Also the same for the music played the moment it
// is loaded (start-up): it streams from its file, so it must be heard at once.
//
// Usage: bench_sound [--quick]
#include "app/asset_manifest.h"
#include "platform/core/services.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace hl;

namespace {

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

std::atomic<long> buffersMixed{0};
std::atomic<long> loudAt{-1}; // the first buffer index holding sound since the last arm()
std::atomic<bool> armed{false};
std::atomic<int> bufferBytes{0};

void postMix(void*, Uint8* stream, int len) {
    const long n = buffersMixed.fetch_add(1) + 1;
    bufferBytes = len;
    if (!armed) return;
    const auto* s = reinterpret_cast<const Sint16*>(stream);
    for (int i = 0; i < len / 2; ++i)
        if (s[i] > 64 || s[i] < -64) {
            long expected = -1;
            loudAt.compare_exchange_strong(expected, n);
            return;
        }
}

struct Trial {
    long buffers;
    double ms;
};

// Plays the sound once, from silence, and counts the buffers mixed until it is heard.
bool trial(Audio& audio, const std::string& name, Trial& out) {
    audio.stop(-1);
    std::this_thread::sleep_for(std::chrono::milliseconds(80)); // a few silent buffers
    loudAt = -1;
    armed = true;
    const long start = buffersMixed.load();
    const double t0 = nowMs();
    audio.play(name, -1, 0);
    while (loudAt.load() < 0 && nowMs() - t0 < 2000)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    armed = false;
    if (loudAt.load() < 0) return false;
    out = {loudAt.load() - start, nowMs() - t0};
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioOptions o;
    o.real = true;
    o.assetRoot = HOISTLING_ASSET_ROOT;
    std::string logged;
    auto audio = makeAudio(o, [&](const std::string& s) { logged += s + "\n"; });
    if (!audio->audible()) {
        std::printf("7 sound latency: skipped, no audio device (%s)\n", logged.c_str());
        return 0;
    }
    int freq = 0, chans = 0;
    Uint16 fmt = 0;
    Mix_QuerySpec(&freq, &fmt, &chans);
    Mix_SetPostMix(postMix, nullptr);

    // The music, loaded and played at once.
    const double t0 = nowMs();
    const long start0 = buffersMixed.load();
    loudAt = -1;
    armed = true;
    std::string musicFile;
    for (const AssetEntry* e : soundEntries())
        if (e->name == "mus_maintrack") musicFile = e->path;
    audio->load("mus_maintrack", musicFile);
    const double tPlay = nowMs();
    audio->play("mus_maintrack", -1, -1);
    const double playCall = nowMs() - tPlay;
    while (loudAt.load() < 0 && nowMs() - t0 < 5000)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    armed = false;
    const double coldMs = nowMs() - t0;
    const long coldBuffers = loudAt.load() - start0;

    // Loaded sounds, played from silence.
    std::vector<std::string> names;
    for (const AssetEntry* e : soundEntries())
        if (e->name.rfind("sfx_", 0) == 0) {
            audio->load(e->name, e->path);
            names.push_back(e->name);
        }
    std::this_thread::sleep_for(std::chrono::milliseconds(quick ? 300 : 1500)); // decoded meanwhile
    std::vector<Trial> trials;
    int silent = 0;
    const size_t rounds = quick ? 3 : names.size() * 2;
    for (size_t i = 0; i < rounds; ++i) {
        Trial t{};
        if (trial(*audio, names[i % names.size()], t))
            trials.push_back(t);
        else
            ++silent;
    }
    audio->stop(-1);
    Mix_SetPostMix(nullptr, nullptr);
    if (trials.empty()) {
        std::printf("7 sound latency: no sound was ever heard\n");
        return 1;
    }
    std::sort(trials.begin(), trials.end(),
              [](const Trial& a, const Trial& b) { return a.buffers < b.buffers; });
    const int frameBytes = chans * int(SDL_AUDIO_BITSIZE(fmt) / 8);
    const double bufMs = frameBytes > 0 ? 1000.0 * bufferBytes / frameBytes / freq : 0;
    const long p50 = trials[trials.size() / 2].buffers, worst = trials.back().buffers;
    double msMax = 0;
    for (const Trial& t : trials)
        msMax = std::max(msMax, t.ms);
    std::printf(
        "7 sound latency [dummy driver, %d Hz, buffer %.1f ms]: play to first mixed buffer holding it: "
        "median %ld, worst %ld buffers (%.1f ms at most) over %zu plays of %zu effects (target <= 2 "
        "buffers) %s%s\n",
        freq, bufMs, p50, worst, msMax, trials.size(), names.size(), worst <= 2 ? "ok" : "MISS",
        silent ? " (some plays never heard)" : "");
    std::printf(
        "7 sound at start-up: music played as soon as it is loaded: play call %.2f ms, heard after %.0f "
        "ms (%ld buffers)\n",
        playCall, coldMs, coldBuffers);
    return 0;
}
