// The record of the sounds played, kept above the backend's device: the driver's dumps list the
// same sounds whichever device plays them, or none.
#include "platform/core/services.h"

namespace hl {

namespace {

// Wraps a sound device and keeps a list of the names it really played. Calls go straight through
// to the device; play() also notes the name once the device reports a channel. The list grows
// until takePlayed() empties it, while playedSinceDump() only looks at it.
class RecordedAudio final : public Audio {
  public:
    explicit RecordedAudio(std::unique_ptr<SoundDevice> device) : device_(std::move(device)) {}

    bool load(const std::string& name, const std::string& file) override { return device_->load(name, file); }
    int play(const std::string& name, int channel, int loops) override {
        const int used = device_->play(name, channel, loops);
        // A sound no channel took was not played.
        if (used >= 0) played_.push_back(name);
        return used;
    }
    int findFreeChannel() override { return device_->findFreeChannel(); }
    void setVolume(int channel, float volume) override { device_->setVolume(channel, volume); }
    void stop(int channel) override { device_->stop(channel); }
    void pause(int channel) override { device_->pause(channel); }
    void resume(int channel) override { device_->resume(channel); }
    bool otherAudioPlaying() const override { return device_->otherAudioPlaying(); }
    void setAmbientMixing(bool on) override { device_->setAmbientMixing(on); }
    std::optional<std::string> loopingMusic() const override { return device_->loopingMusic(); }
    bool musicPaused() const override { return device_->musicPaused(); }
    bool audible() const override { return device_->audible(); }
    void openDevice() override { device_->openDevice(); }

    // Swapping with an empty vector hands over the names and clears the record in one step, so no
    // name is reported by two takes.
    std::vector<std::string> takePlayed() override {
        std::vector<std::string> out;
        out.swap(played_);
        return out;
    }
    // This is the live list, not a copy: a later play() or takePlayed() changes what the caller
    // sees.
    const std::vector<std::string>& playedSinceDump() const override { return played_; }

  private:
    std::unique_ptr<SoundDevice> device_;
    std::vector<std::string> played_;
};

} // namespace

// Takes over the device, which must not be null because the forwarded calls use it unchecked.
std::unique_ptr<Audio> recordedAudio(std::unique_ptr<SoundDevice> device) {
    return std::make_unique<RecordedAudio>(std::move(device));
}

} // namespace hl
