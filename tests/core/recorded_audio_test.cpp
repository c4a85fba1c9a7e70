// The record of sounds played is the core's, over any device: a sound a channel took is listed
// once, one the device refused is not, and a take empties the list.
#include "platform/core/services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hl {
namespace {

// Two channels; a third play at once finds none free.
class TwoChannels final : public SoundDevice {
  public:
    bool load(const std::string&, const std::string&) override { return true; }
    int play(const std::string&, int channel, int) override {
        if (channel < 0) channel = findFreeChannel();
        if (channel < 0 || channel > 1) return -1;
        busy_[channel] = true;
        return channel;
    }
    int findFreeChannel() override {
        for (int i = 0; i < 2; ++i)
            if (!busy_[i]) return i;
        return -1;
    }
    void setVolume(int, float) override {}
    void stop(int channel) override {
        for (int i = 0; i < 2; ++i)
            if (channel < 0 || channel == i) busy_[i] = false;
    }
    void pause(int) override {}
    void resume(int) override {}
    bool otherAudioPlaying() const override { return false; }
    void setAmbientMixing(bool) override {}
    std::optional<std::string> loopingMusic() const override { return std::nullopt; }
    bool musicPaused() const override { return false; }
    bool audible() const override { return false; }

  private:
    bool busy_[2] = {false, false};
};

TEST(RecordedAudio, ListsWhatAChannelTook) {
    auto audio = recordedAudio(std::make_unique<TwoChannels>());
    EXPECT_EQ(audio->play("ding"), 0);
    EXPECT_EQ(audio->play("door"), 1);
    EXPECT_EQ(audio->play("bell"), -1);    // no channel free
    EXPECT_EQ(audio->play("bell", 5), -1); // no such channel
    audio->stop(0);
    EXPECT_EQ(audio->play("bell"), 0);
    EXPECT_EQ(audio->playedSinceDump(), (std::vector<std::string>{"ding", "door", "bell"}));
    EXPECT_EQ(audio->takePlayed(), (std::vector<std::string>{"ding", "door", "bell"}));
    EXPECT_TRUE(audio->takePlayed().empty());
    EXPECT_TRUE(audio->playedSinceDump().empty());
}

} // namespace
} // namespace hl
