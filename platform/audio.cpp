// Sound over SDL_mixer: every sound decoded whole at load, played by name on numbered channels.
// Without a device (headless, a server, CI) the same bookkeeping runs silently, so the game sees
// the same channel numbers and the driver the same records either way.
#include "platform/services.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <unistd.h>

#include <cmath>
#include <map>

namespace hl {

namespace {

// Keeps its own record of every channel and, when a device is open, drives SDL_mixer beside it.
// device_ is set only after the mixer has opened, and the methods test it before they touch the
// mixer, so silent runs go through the same code.
class MixerAudio : public Audio {
  public:
    MixerAudio(const AudioOptions& o, LogFn logFn) : opts_(o), log_(std::move(logFn)) {
        // Zero or a negative count becomes 16. This comes before the early returns because silent
        // runs need the channels too.
        channels_.resize(static_cast<size_t>(opts_.channels > 0 ? opts_.channels : 16));
        if (!opts_.real) {
            logSilent("headless");
            return;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            logSilent(SDL_GetError());
            return;
        }
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            logSilent(Mix_GetError());
            // Undone here because the destructor does nothing while device_ is false.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        Mix_Init(MIX_INIT_MP3);
        // Gives the mixer as many channels as channels_ has, so one index serves both.
        Mix_AllocateChannels(static_cast<int>(channels_.size()));
        device_ = true;
    }

    ~MixerAudio() override {
        if (!device_) return;
        // The order matters: playing stops first, the chunks are freed while the mixer is still
        // open, and the audio subsystem goes last.
        Mix_HaltChannel(-1);
        for (auto& [name, chunk] : chunks_)
            Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool load(const std::string& name, const std::string& file) override {
        // A relative file is put under the asset root: "res" and "a.mp3" give "res/a.mp3". An
        // absolute path is used as it is.
        std::string path =
            (file.empty() || file[0] == '/' || opts_.assetRoot.empty()) ? file : opts_.assetRoot + "/" + file;
        if (device_) {
            Mix_Chunk* c = Mix_LoadWAV(path.c_str());
            if (!c) {
                log("Audio: couldn't load " + file + ": " + Mix_GetError());
                return false;
            }
            // The old chunk is freed only once the new one has loaded, so a failed reload keeps
            // the earlier sound. SDL_mixer halts any channel still playing a chunk that is freed.
            if (auto old = chunks_.find(name); old != chunks_.end()) Mix_FreeChunk(old->second);
            chunks_[name] = c;
            return true;
        }
        // Nothing is decoded without a device; whether the file can be read decides the result.
        if (::access(path.c_str(), R_OK) != 0) {
            log("Audio: couldn't load " + file);
            return false;
        }
        return true;
    }

    // A negative channel asks for the lowest free one, while a channel given by number is taken
    // over even if busy. Returns -1, with nothing recorded, when none is free or the number is out
    // of range. As in SDL_mixer, loops counts the repeats: 0 plays once and -1 goes on until
    // stopped.
    int play(const std::string& name, int channel, int loops) override {
        if (channel < 0) channel = findFreeChannel();
        if (channel < 0 || channel >= count()) return -1;
        played_.push_back(name);
        Channel& ch = channels_[static_cast<size_t>(channel)];
        ch.name = name;
        ch.loops = loops;
        ch.paused = false;
        // Numbers the starts in order, so loopingMusic can tell which came last.
        ch.seq = ++seq_;
        ch.real = false;
        if (device_) {
            auto it = chunks_.find(name);
            // If the name was not loaded or the mixer refuses, real stays false and the channel is
            // kept by the silent rules below.
            if (it != chunks_.end() && Mix_PlayChannel(channel, it->second, loops) == channel) ch.real = true;
        }
        // Silently, a sound played a fixed number of times is over at once; a loop lasts until stopped.
        ch.busy = ch.real || loops < 0;
        return channel;
    }

    int findFreeChannel() override {
        for (int i = 0; i < count(); ++i)
            if (!busy(i)) return i;
        return -1;
    }

    void setVolume(int channel, float volume) override {
        // NaN and infinities become full volume; other values are clamped, so 1.5 becomes 1 and
        // -0.2 becomes 0.
        volume = std::isfinite(volume) ? std::fmin(1.f, std::fmax(0.f, volume)) : 1.f;
        forEach(channel, [&](int i) {
            channels_[static_cast<size_t>(i)].volume = volume;
            if (device_) Mix_Volume(i, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
        });
    }

    void stop(int channel) override {
        forEach(channel, [&](int i) {
            Channel& ch = channels_[static_cast<size_t>(i)];
            if (device_ && ch.real) Mix_HaltChannel(i);
            ch.busy = ch.real = ch.paused = false;
            ch.name.clear();
        });
    }

    void pause(int channel) override {
        forEach(channel, [&](int i) {
            if (device_) Mix_Pause(i);
            channels_[static_cast<size_t>(i)].paused = busy(i);
        });
    }

    void resume(int channel) override {
        forEach(channel, [&](int i) {
            if (device_) Mix_Resume(i);
            channels_[static_cast<size_t>(i)].paused = false;
        });
    }

    bool otherAudioPlaying() const override { return opts_.otherAudio; }

    void setAmbientMixing(bool on) override {
        if (on != ambient_)
            log(on ? "Audio: mixing with other apps' sound" : "Audio: mixing with other apps' sound off");
        ambient_ = on;
    }

    std::vector<std::string> takePlayed() override {
        std::vector<std::string> out;
        // The swap leaves played_ empty, so each play is handed out once.
        out.swap(played_);
        return out;
    }
    const std::vector<std::string>& playedSinceDump() const override { return played_; }

    std::optional<std::string> loopingMusic() const override {
        const Channel* best = nullptr;
        for (int i = 0; i < count(); ++i) {
            const Channel& ch = channels_[static_cast<size_t>(i)];
            // rfind from position 0 tests only for the prefix. Any loops value but 0 counts, and
            // of several matching channels the one started last wins.
            if (busy(i) && ch.loops != 0 && ch.name.rfind("mus_", 0) == 0 && (!best || ch.seq > best->seq))
                best = &ch;
        }
        if (!best) return std::nullopt;
        return best->name;
    }

    bool audible() const override { return device_; }

  private:
    struct Channel {
        std::string name;
        int loops = 0;
        bool busy = false, paused = false, real = false;
        float volume = 1;
        uint64_t seq = 0;
    };

    int count() const { return static_cast<int>(channels_.size()); }

    // A real sound is asked of the mixer, so a channel becomes free by itself when its sound runs
    // out. Mix_Playing also counts paused channels, so pausing doesn't give a channel away.
    bool busy(int i) const {
        const Channel& ch = channels_[static_cast<size_t>(i)];
        if (device_ && ch.real) return Mix_Playing(i) != 0;
        return ch.busy;
    }

    // A negative channel means all of them; a number past the end is ignored.
    template <class F> void forEach(int channel, F f) {
        if (channel < 0) {
            for (int i = 0; i < count(); ++i)
                f(i);
        } else if (channel < count()) {
            f(channel);
        }
    }

    void logSilent(const std::string& why) { log("Audio: no device (" + why + "); running silently"); }
    void log(const std::string& s) const {
        if (log_) log_(s);
    }

    AudioOptions opts_;
    LogFn log_;
    bool device_ = false;
    bool ambient_ = false;
    std::vector<Channel> channels_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<std::string> played_;
    uint64_t seq_ = 0;
};

} // namespace

std::unique_ptr<Audio> makeAudio(const AudioOptions& opts, LogFn log) {
    return std::make_unique<MixerAudio>(opts, std::move(log));
}

} // namespace hl
