// Sound over SDL_mixer: every sound effect decoded whole, played by name on numbered channels. The
// decoding runs on a worker thread from load() on, so start-up does not wait for it; a sound played
// before its decode is done starts the moment it is. Music ("mus_" names) is not decoded ahead at
// all: it streams from its file as it plays (a track decoded whole is some 3.5 MB), on whichever
// channel the game gave it; one track plays at a time. Without a device (headless, a server, CI) the
// same bookkeeping runs silently, so the game sees the same channel numbers either way (and the
// driver the same record, which the core keeps: recordedAudio).
#include "platform/core/services.h"
#include "platform/core/threads.h"
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace hl {

namespace {

// One sound's decode. The worker that finishes it also starts the play asked for meanwhile.
struct Decode {
    enum State { Queued, Running, Done };
    std::mutex m;
    std::condition_variable cv;
    State state = Queued;
    std::string file;
    Mix_Chunk* chunk = nullptr;
    std::string error;
    bool errorLogged = false;
    int channel = -1; // a play waiting for the decode
    int loops = 0;
    bool paused = false;

    bool claim() {
        std::lock_guard<std::mutex> lock(m);
        if (state != Queued) return false;
        state = Running;
        return true;
    }
    void run() {
        Mix_Chunk* c = Mix_LoadWAV(file.c_str());
        std::lock_guard<std::mutex> lock(m);
        chunk = c;
        if (!c) error = Mix_GetError();
        state = Done;
        if (channel >= 0 && chunk && Mix_PlayChannel(channel, chunk, loops) == channel && paused)
            Mix_Pause(channel);
        channel = -1;
        cv.notify_all();
    }
};

class MixerAudio final : public SoundDevice {
  public:
    MixerAudio(const AudioOptions& o, LogFn logFn) : opts_(o), log_(std::move(logFn)) {
        channels_.resize(static_cast<size_t>(opts_.channels > 0 ? opts_.channels : 16));
        if (!opts_.real) {
            log("Audio: " + opts_.silentWhy + "; running silently");
            return;
        }
        waiting_ = opts_.deferDevice;
        if (!waiting_) open();
    }

    // The device and the mixer. SDL's audio start-up also reaches for the session bus (a fork and
    // exec where there is none), which is why a window waits with it until its first frame is shown.
    void open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            logSilent(SDL_GetError());
            return;
        }
        // Every sound of the game is mono and none is panned, so the mixer mixes one channel: each
        // sound decoded whole takes half the memory a stereo mix would give it, and SDL spreads the
        // mix over the device's own channels. A stereo sound would need two channels here again.
        if (Mix_OpenAudioDevice(44100, MIX_DEFAULT_FORMAT, 1, 1024, nullptr,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
            logSilent(Mix_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        Mix_Init(MIX_INIT_MP3);
        Mix_AllocateChannels(static_cast<int>(channels_.size()));
        device_ = true;
    }

    ~MixerAudio() override {
        if (!device_) return;
        {
            std::lock_guard<std::mutex> lock(qm_);
            stop_ = true;
            queue_.clear();
        }
        qcv_.notify_all();
        for (auto& t : workers_)
            t.join();
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [name, d] : chunks_)
            if (d->chunk) Mix_FreeChunk(d->chunk);
        for (auto& [name, m] : music_)
            if (m.music) Mix_FreeMusic(m.music);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool load(const std::string& name, const std::string& file) override {
        std::string path =
            (file.empty() || file[0] == '/' || opts_.assetRoot.empty()) ? file : opts_.assetRoot + "/" + file;
        if (::access(path.c_str(), R_OK) != 0) {
            log("Audio: couldn't load " + file);
            return false;
        }
        if (waiting_) {
            loaded_[name] = file; // loaded again when the device opens
            return true;
        }
        if (device_ && isMusic(name)) {
            // Opened when it first plays; a track loaded again is opened afresh.
            auto& m = music_[name];
            if (m.music) {
                if (musicChannel_ >= 0 && channels_[static_cast<size_t>(musicChannel_)].name == name)
                    stopMusic();
                Mix_FreeMusic(m.music);
                m.music = nullptr;
            }
            m.file = path;
            m.failed = false;
            return true;
        }
        if (device_) {
            if (auto old = chunks_.find(name); old != chunks_.end()) {
                Decode& d = *old->second;
                wait(d);
                for (int i = 0; i < count(); ++i)
                    if (Mix_GetChunk(i) == d.chunk && d.chunk) Mix_HaltChannel(i);
                if (d.chunk) Mix_FreeChunk(d.chunk);
                d.chunk = nullptr;
            }
            auto d = std::make_shared<Decode>();
            d->file = path;
            chunks_[name] = d;
            if (!kWorkerThreads) return true; // one thread only: decoded when first played
            std::lock_guard<std::mutex> lock(qm_);
            if (workers_.empty()) {
                // One: SDL_mixer holds the device's lock while it decodes, so more would only queue
                // on it (and a play started by a worker would wait behind another decode).
                workers_.emplace_back([this] { work(); });
            }
            queue_.push_back(d);
            qcv_.notify_one();
        }
        return true;
    }

    int play(const std::string& name, int channel, int loops) override {
        if (channel < 0) channel = findFreeChannel();
        if (channel < 0 || channel >= count()) return -1;
        Channel& ch = channels_[static_cast<size_t>(channel)];
        ch.name = name;
        ch.loops = loops;
        ch.paused = false;
        ch.seq = ++seq_;
        ch.real = false;
        if (device_) {
            dropWaiting(channel);
            if (musicChannel_ == channel) stopMusic(); // the channel is another sound's now
        }
        if (device_ && isMusic(name)) {
            if (Mix_Playing(channel)) Mix_HaltChannel(channel);
            ch.real = playMusic(name, channel, loops);
        } else if (device_) {
            auto it = chunks_.find(name);
            if (it != chunks_.end()) {
                Decode& d = *it->second;
                if (!kWorkerThreads) wait(d);
                std::unique_lock<std::mutex> lock(d.m);
                if (d.state == Decode::Done) {
                    lock.unlock();
                    if (d.chunk && Mix_PlayChannel(channel, d.chunk, loops) == channel) ch.real = true;
                    logError(d);
                } else {
                    // Still decoding: the worker starts it when done (a channel of its own meanwhile).
                    if (Mix_Playing(channel)) Mix_HaltChannel(channel);
                    d.channel = channel;
                    d.loops = loops;
                    d.paused = false;
                    ch.waiting = it->second;
                    ch.real = true;
                }
            }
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
        volume = std::isfinite(volume) ? std::fmin(1.f, std::fmax(0.f, volume)) : 1.f;
        forEach(channel, [&](int i) {
            channels_[static_cast<size_t>(i)].volume = volume;
            if (device_) Mix_Volume(i, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
            if (device_ && i == musicChannel_)
                Mix_VolumeMusic(static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
        });
    }

    void stop(int channel) override {
        forEach(channel, [&](int i) {
            Channel& ch = channels_[static_cast<size_t>(i)];
            if (device_) dropWaiting(i);
            if (device_ && i == musicChannel_) stopMusic();
            if (device_ && ch.real) Mix_HaltChannel(i);
            ch.busy = ch.real = ch.paused = false;
            ch.name.clear();
        });
    }

    void pause(int channel) override {
        forEach(channel, [&](int i) {
            if (device_) {
                setWaitingPaused(i, true);
                Mix_Pause(i);
                if (i == musicChannel_) Mix_PauseMusic();
            }
            channels_[static_cast<size_t>(i)].paused = busy(i);
        });
    }

    void resume(int channel) override {
        forEach(channel, [&](int i) {
            if (device_) {
                setWaitingPaused(i, false);
                Mix_Resume(i);
                if (i == musicChannel_) Mix_ResumeMusic();
            }
            channels_[static_cast<size_t>(i)].paused = false;
        });
    }

    bool otherAudioPlaying() const override { return opts_.otherAudio; }

    void setAmbientMixing(bool on) override {
        if (on != ambient_)
            log(on ? "Audio: mixing with other apps' sound" : "Audio: mixing with other apps' sound off");
        ambient_ = on;
    }

    std::optional<std::string> loopingMusic() const override {
        const Channel* ch = musicChannel();
        if (!ch) return std::nullopt;
        return ch->name;
    }

    bool musicPaused() const override {
        const Channel* ch = musicChannel();
        return ch && ch->paused;
    }

    bool audible() const override { return device_; }

    void openDevice() override {
        if (!waiting_) return;
        waiting_ = false;
        open();
        std::map<std::string, std::string> loaded;
        loaded.swap(loaded_);
        if (!device_) return; // no device after all: silent, as it has been
        for (const auto& [name, file] : loaded)
            load(name, file);
        for (int i = 0; i < count(); ++i) {
            const Channel was = channels_[static_cast<size_t>(i)];
            Mix_Volume(i, static_cast<int>(std::lround(was.volume * MIX_MAX_VOLUME)));
            // A sound played a fixed number of times is over, as it was silently; a loop lasts.
            if (!was.busy || was.loops >= 0 || !loaded.count(was.name)) continue;
            play(was.name, i, was.loops);
            Channel& now = channels_[static_cast<size_t>(i)];
            now.seq = was.seq; // still the track started last
            setVolume(i, was.volume);
            if (was.paused) pause(i);
        }
    }

  private:
    struct Channel {
        std::string name;
        int loops = 0;
        bool busy = false, paused = false, real = false;
        float volume = 1;
        uint64_t seq = 0;
        std::shared_ptr<Decode> waiting; // the decode this channel's play waits for
    };

    struct Music {
        std::string file;
        Mix_Music* music = nullptr;
        bool failed = false; // logged once, not tried again
    };

    static bool isMusic(const std::string& name) { return name.rfind("mus_", 0) == 0; }

    // Starts the stream of a loaded track on `channel` (in the channel's volume); false when it
    // cannot be opened or played.
    bool playMusic(const std::string& name, int channel, int loops) {
        auto it = music_.find(name);
        if (it == music_.end() || it->second.failed) return false;
        Music& m = it->second;
        if (!m.music) m.music = Mix_LoadMUS(m.file.c_str());
        if (!m.music) {
            m.failed = true;
            log("Audio: couldn't load " + m.file + ": " + Mix_GetError());
            return false;
        }
        // A channel's loops are plays after the first; the stream counts plays, and -1 is forever.
        if (Mix_PlayMusic(m.music, loops < 0 ? -1 : loops + 1) != 0) return false;
        musicChannel_ = channel;
        const float volume = channels_[static_cast<size_t>(channel)].volume;
        Mix_VolumeMusic(static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
        return true;
    }

    void stopMusic() {
        Mix_HaltMusic();
        musicChannel_ = -1;
    }

    void work() {
        for (;;) {
            std::shared_ptr<Decode> d;
            {
                std::unique_lock<std::mutex> lock(qm_);
                qcv_.wait(lock, [&] { return stop_ || !queue_.empty(); });
                if (stop_) return;
                d = queue_.front();
                queue_.pop_front();
            }
            if (d->claim()) d->run();
        }
    }

    // Until its decode is done: decoded here if no worker has begun it, else waited for.
    void wait(Decode& d) {
        if (d.claim()) {
            d.run();
            return;
        }
        std::unique_lock<std::mutex> lock(d.m);
        d.cv.wait(lock, [&] { return d.state == Decode::Done; });
    }

    void logError(Decode& d) {
        if (d.chunk || d.errorLogged) return;
        d.errorLogged = true;
        log("Audio: couldn't load " + d.file + ": " + d.error);
    }

    // Forgets a play still waiting for its decode on channel i.
    void dropWaiting(int i) {
        auto& w = channels_[static_cast<size_t>(i)].waiting;
        if (!w) return;
        {
            std::lock_guard<std::mutex> lock(w->m);
            if (w->channel == i) w->channel = -1;
        }
        w.reset();
    }

    void setWaitingPaused(int i, bool on) {
        auto& w = channels_[static_cast<size_t>(i)].waiting;
        if (!w) return;
        std::lock_guard<std::mutex> lock(w->m);
        if (w->channel == i) w->paused = on;
    }

    // Whether channel i still waits for a decode (and so counts as playing).
    bool waitingOn(int i) const {
        const auto& w = channels_[static_cast<size_t>(i)].waiting;
        if (!w) return false;
        std::lock_guard<std::mutex> lock(w->m);
        return w->channel == i;
    }

    int count() const { return static_cast<int>(channels_.size()); }

    // The looping track started last that is still playing (or paused).
    const Channel* musicChannel() const {
        const Channel* best = nullptr;
        for (int i = 0; i < count(); ++i) {
            const Channel& ch = channels_[static_cast<size_t>(i)];
            if (busy(i) && ch.loops != 0 && ch.name.rfind("mus_", 0) == 0 && (!best || ch.seq > best->seq))
                best = &ch;
        }
        return best;
    }

    bool busy(int i) const {
        const Channel& ch = channels_[static_cast<size_t>(i)];
        if (device_ && ch.real && isMusic(ch.name)) return i == musicChannel_ && Mix_PlayingMusic() != 0;
        if (device_ && ch.real) return waitingOn(i) || Mix_Playing(i) != 0;
        return ch.busy;
    }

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
    bool waiting_ = false;                      // for openDevice()
    std::map<std::string, std::string> loaded_; // name -> file, loaded while waiting
    bool ambient_ = false;
    std::vector<Channel> channels_;
    std::map<std::string, std::shared_ptr<Decode>> chunks_;
    std::map<std::string, Music> music_;
    int musicChannel_ = -1; // the channel whose track streams now
    std::mutex qm_;
    std::condition_variable qcv_;
    std::deque<std::shared_ptr<Decode>> queue_;
    std::vector<std::thread> workers_;
    bool stop_ = false;
    uint64_t seq_ = 0;
};

} // namespace

std::unique_ptr<SoundDevice> makeMixerSound(const AudioOptions& opts, LogFn log) {
    return std::make_unique<MixerAudio>(opts, std::move(log));
}

std::unique_ptr<Audio> makeAudio(const AudioOptions& opts, LogFn log) {
    return recordedAudio(makeMixerSound(opts, std::move(log)));
}

} // namespace hl
