#include "platform/audio/OpenAlDevice.h"

#include "platform/audio/SoundOutput.h"
#include "support/WavBytes.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace tavi::platform::audio {
namespace {

using test::Bytes;
using test::rms;

WaveFormat pcmFormat(uint16_t channels, uint16_t bits, uint32_t rate = test::kTestRate) {
    const uint16_t blockAlign = static_cast<uint16_t>(channels * bits / 8);
    return {kWaveFormatPcm, channels, rate, rate * blockAlign, blockAlign, bits, {}};
}

// A buffer holding a sine of the given length at half scale.
std::unique_ptr<AudioBuffer> toneOn(AudioDevice& device, uint32_t ms) {
    const Bytes samples = test::sine16(ms);
    std::unique_ptr<AudioBuffer> buffer;
    EXPECT_EQ(device.createBuffer(pcmFormat(1, 16), static_cast<uint32_t>(samples.size()), buffer),
              kAudioOk);
    EXPECT_EQ(buffer->fill(samples), kAudioOk);
    return buffer;
}

class LoopbackDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        device = LoopbackAudioDevice::open();
        ASSERT_NE(device, nullptr) << "OpenAL Soft offers no loopback device";
    }

    std::unique_ptr<AudioBuffer> sineBuffer(uint32_t ms) { return toneOn(*device, ms); }

    std::shared_ptr<LoopbackAudioDevice> device;
};

TEST_F(LoopbackDeviceTest, OneShotPlaysToItsEndAndStops) {
    auto buffer = sineBuffer(100);
    EXPECT_EQ(rms(device->render(20)), 0.0);
    ASSERT_EQ(buffer->play(false), kAudioOk);
    EXPECT_TRUE(buffer->status().playing);
    EXPECT_FALSE(buffer->status().looping);
    EXPECT_GT(rms(device->render(50)), 0.1);
    device->render(70);
    EXPECT_FALSE(buffer->status().playing);
    EXPECT_EQ(rms(device->render(20)), 0.0);
}

TEST_F(LoopbackDeviceTest, LoopingGoesOnPastTheEndUntilStopped) {
    auto buffer = sineBuffer(50);
    buffer->play(true);
    device->render(300);
    EXPECT_TRUE(buffer->status().playing);
    EXPECT_TRUE(buffer->status().looping);
    EXPECT_GT(rms(device->render(20)), 0.1);
    buffer->stop();
    device->render(10);
    EXPECT_FALSE(buffer->status().playing);
    EXPECT_EQ(rms(device->render(20)), 0.0);
}

TEST_F(LoopbackDeviceTest, StopKeepsThePositionAndRewindGoesBackToTheStart) {
    auto buffer = sineBuffer(100);
    buffer->play(false);
    device->render(60);
    buffer->stop();
    device->render(200);
    // Going on from 60 ms, 40 ms are left.
    buffer->play(false);
    device->render(55);
    EXPECT_FALSE(buffer->status().playing);

    buffer->rewind();
    buffer->play(false);
    device->render(55);
    EXPECT_TRUE(buffer->status().playing);
}

TEST_F(LoopbackDeviceTest, PlayWhilePlayingNeitherRestartsNorStopsTheBuffer) {
    auto buffer = sineBuffer(100);
    buffer->play(false);
    device->render(60);
    buffer->play(false);
    device->render(55);
    EXPECT_FALSE(buffer->status().playing);
}

TEST_F(LoopbackDeviceTest, VolumeIsHundredthsOfADecibelAndClamped) {
    auto buffer = sineBuffer(2000);
    buffer->play(false);
    device->render(20);
    const double full = rms(device->render(100));
    ASSERT_GT(full, 0.1);

    struct Case {
        int32_t volume;
        int32_t stored;
        double gain;
    };
    for (const Case c : {Case{-600, -600, std::pow(10.0, -0.3)}, Case{-2000, -2000, 0.1},
                         Case{500, 0, 1.0}, Case{-10000, -10000, 0.0}, Case{-30000, -10000, 0.0}}) {
        SCOPED_TRACE(c.volume);
        buffer->setVolume(c.volume);
        EXPECT_EQ(buffer->volume(), c.stored);
        // Gain changes are eased in over a few milliseconds.
        device->render(20);
        EXPECT_NEAR(rms(device->render(100)), full * c.gain, full * 0.02);
    }
}

TEST_F(LoopbackDeviceTest, EightBitAndStereoSamplesPlay) {
    for (const WaveFormat& format : {pcmFormat(1, 8), pcmFormat(2, 8), pcmFormat(2, 16)}) {
        SCOPED_TRACE(format.channels * 100 + format.bitsPerSample);
        Bytes samples(static_cast<std::size_t>(format.blockAlign) * 2205);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // A square wave: full swing every 10 frames.
            const bool high = (i / format.blockAlign / 10) % 2 == 0;
            const bool upperByte = format.bitsPerSample == 8 || i % 2 == 1;
            samples[i] =
                upperByte ? (format.bitsPerSample == 8 ? (high ? 192 : 64) : (high ? 0x20 : 0xE0))
                          : 0;
        }
        std::unique_ptr<AudioBuffer> buffer;
        ASSERT_EQ(device->createBuffer(format, static_cast<uint32_t>(samples.size()), buffer),
                  kAudioOk);
        buffer->fill(samples);
        buffer->play(false);
        EXPECT_GT(rms(device->render(50)), 0.1);
        buffer->stop();
    }
}

TEST_F(LoopbackDeviceTest, RefusesWhatIsNotPcmOfEightOrSixteenBitsInOneOrTwoChannels) {
    WaveFormat blockMismatch = pcmFormat(2, 16);
    blockMismatch.blockAlign = 2;
    WaveFormat adpcm = pcmFormat(1, 4);
    adpcm.formatTag = 2;
    for (const WaveFormat& format : {pcmFormat(1, 24), pcmFormat(1, 32), pcmFormat(3, 16),
                                     pcmFormat(0, 16), pcmFormat(1, 16, 0), blockMismatch, adpcm}) {
        std::unique_ptr<AudioBuffer> buffer;
        EXPECT_EQ(device->createBuffer(format, 4000, buffer), kAudioInvalidArgument);
        EXPECT_EQ(buffer, nullptr);
    }
    std::unique_ptr<AudioBuffer> buffer;
    EXPECT_EQ(device->createBuffer(pcmFormat(1, 16), 1, buffer), kAudioInvalidArgument);
}

TEST_F(LoopbackDeviceTest, FillTakesExactlyTheBufferSize) {
    auto buffer = sineBuffer(10);
    EXPECT_EQ(buffer->fill(Bytes(buffer->size() - 2)), kAudioInvalidArgument);
    EXPECT_EQ(buffer->fill(Bytes(buffer->size() + 2)), kAudioInvalidArgument);
}

TEST_F(LoopbackDeviceTest, ALostBufferIsRestoredEmpty) {
    auto buffer = sineBuffer(200);
    device->loseBuffers(2);
    EXPECT_TRUE(buffer->status().lost);
    EXPECT_EQ(buffer->restore(), kAudioBufferLost);
    EXPECT_EQ(buffer->restore(), kAudioBufferLost);
    EXPECT_EQ(buffer->restore(), kAudioOk);
    EXPECT_FALSE(buffer->status().lost);
    buffer->play(false);
    EXPECT_EQ(rms(device->render(50)), 0.0);
    EXPECT_TRUE(buffer->status().playing);
}

TEST_F(LoopbackDeviceTest, ADuplicateIsAnIndependentBufferOfTheSameSizeAndVolume) {
    auto buffer = sineBuffer(100);
    buffer->setVolume(-1500);
    std::unique_ptr<AudioBuffer> copy;
    ASSERT_EQ(buffer->duplicate(copy), kAudioOk);
    EXPECT_EQ(copy->size(), buffer->size());
    EXPECT_EQ(copy->volume(), -1500);
    copy->play(false);
    EXPECT_TRUE(copy->status().playing);
    EXPECT_FALSE(buffer->status().playing);
}

TEST_F(LoopbackDeviceTest, BuffersOutliveTheDeviceObject) {
    auto buffer = sineBuffer(100);
    device.reset();
    EXPECT_EQ(buffer->play(false), kAudioOk);
    EXPECT_TRUE(buffer->status().playing);
}

TEST(LoopbackDeviceClock, RendersWholeFramesWithoutDrift) {
    auto device = LoopbackAudioDevice::open();
    ASSERT_NE(device, nullptr);
    std::size_t frames = 0;
    for (int i = 0; i < 30; ++i) {
        frames += device->render(1).size() / 2;
    }
    device->wait(70);
    EXPECT_EQ(frames, 30u * LoopbackAudioDevice::kSampleRate / 1000);
    EXPECT_EQ(device->renderedMs(), 100u);
}

// A tone started quiet, raised while it plays and stopped: every sample the device made for it.
std::vector<float> heardTone(LoopbackAudioDevice& device) {
    auto buffer = toneOn(device, 200);
    buffer->setVolume(-600);
    buffer->play(false);
    std::vector<float> heard = device.render(50);
    buffer->setVolume(kVolumeMax);
    for (const uint32_t ms : {50u, 7u}) {
        const std::vector<float> more = device.render(ms);
        heard.insert(heard.end(), more.begin(), more.end());
    }
    buffer->stop();
    const std::vector<float> after = device.render(20);
    heard.insert(heard.end(), after.begin(), after.end());
    return heard;
}

// Output nobody hears is mixed at the lowest rate and not at all in silence, yet every sound
// starts, loops and stops at the same moments as on a device that is listened to.
TEST(LoopbackDeviceUnheard, KeepsEverySoundsTimeWithoutBeingHeard) {
    auto device = LoopbackAudioDevice::openUnheard();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->sampleRate(), LoopbackAudioDevice::kUnheardSampleRate);
    auto oneShot = toneOn(*device, 100);
    auto loop = toneOn(*device, 50);
    device->wait(10'000);
    oneShot->play(false);
    device->wait(95);
    EXPECT_TRUE(oneShot->status().playing);
    device->wait(10);
    EXPECT_FALSE(oneShot->status().playing);

    loop->play(true);
    device->wait(300);
    EXPECT_TRUE(loop->status().playing);
    loop->stop();

    // Stopped at 60 ms and left in silence, it has 40 ms left when played again.
    oneShot->rewind();
    oneShot->play(false);
    device->wait(60);
    oneShot->stop();
    device->wait(5'000);
    oneShot->play(false);
    device->wait(35);
    EXPECT_TRUE(oneShot->status().playing);
    device->wait(10);
    EXPECT_FALSE(oneShot->status().playing);
    EXPECT_EQ(device->renderedMs(), 15'510u);
}

TEST(LoopbackDeviceUnheard, LeavesNothingBehindForTheNextDevice) {
    const auto reference = LoopbackAudioDevice::open();
    ASSERT_NE(reference, nullptr);
    const std::vector<float> heardFresh = heardTone(*reference);
    {
        auto unheard = LoopbackAudioDevice::openUnheard();
        auto left = toneOn(*unheard, 500);
        left->play(true);
        unheard->wait(30);
    }
    // The unheard device's context, kept when it closed, is opened again at the full rate.
    const auto next = LoopbackAudioDevice::open();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->sampleRate(), LoopbackAudioDevice::kSampleRate);
    EXPECT_EQ(heardTone(*next), heardFresh);
}

// Devices are opened one after another in one program, the next one often reusing what the
// last one left; each must sound as if it were the first.
TEST(LoopbackDeviceReopened, RendersSilenceAndThenAsAFreshDevice) {
    // While this one stays open no closed device is waiting, so the next one is opened anew.
    const auto keptOpen = LoopbackAudioDevice::open();
    ASSERT_NE(keptOpen, nullptr);
    auto first = LoopbackAudioDevice::open();
    const std::vector<float> firstSilence = first->render(20);
    const std::vector<float> heardFirst = heardTone(*first);
    ASSERT_GT(rms(heardFirst), 0.1);
    // Closed with a quiet loop still playing.
    auto left = toneOn(*first, 500);
    left->setVolume(-900);
    left->play(true);
    first->render(30);
    left.reset();
    first.reset();

    const auto next = LoopbackAudioDevice::open();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->render(20), firstSilence);
    EXPECT_EQ(rms(firstSilence), 0.0);
    EXPECT_EQ(heardTone(*next), heardFirst);
    EXPECT_EQ(next->renderedMs(), 147u);
}

} // namespace
} // namespace tavi::platform::audio

namespace tavi::platform::audio {
namespace {

// An environment variable set, or removed given null, for the scope's lifetime.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* previous = std::getenv(name)) {
            previous_ = previous;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        if (previous_) {
            setenv(name_, previous_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> previous_;
};

// Without sound output and without a driver named in the environment, the output device is not
// probed at all, so the sound library prints nothing of its own before the caller's line.
TEST(OutputDeviceTest, MachineWithoutSoundOutputOpensNoDevice) {
    if (machineHasSoundOutput()) {
        GTEST_SKIP() << "this machine has sound output";
    }
    const ScopedEnvironment outputOpen("TAVI_SOUND_OUTPUT", nullptr);
    const std::string drivers = std::getenv("ALSOFT_DRIVERS") ? std::getenv("ALSOFT_DRIVERS") : "";
    unsetenv("ALSOFT_DRIVERS");
    AudioResult result = kAudioOk;
    const std::shared_ptr<AudioDevice> device = openOutputDevice(result);
    if (!drivers.empty()) {
        setenv("ALSOFT_DRIVERS", drivers.c_str(), 1);
    }
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(result, kAudioFail);
}

TEST(OutputDeviceTest, DriverNamedInTheEnvironmentIsOpened) {
    const ScopedEnvironment outputOpen("TAVI_SOUND_OUTPUT", nullptr);
    AudioResult result = kAudioFail;
    const std::string drivers = std::getenv("ALSOFT_DRIVERS") ? std::getenv("ALSOFT_DRIVERS") : "";
    setenv("ALSOFT_DRIVERS", "null", 1);
    const std::shared_ptr<AudioDevice> device = openOutputDevice(result);
    setenv("ALSOFT_DRIVERS", drivers.empty() ? "null" : drivers.c_str(), 1);
    EXPECT_NE(device, nullptr);
    EXPECT_EQ(result, kAudioOk);
}

// A program whose sounds nobody hears opens no device, not even the driver named for it, so
// that the driver's mixer does not run beside the program.
TEST(OutputDeviceTest, OutputClosedInTheEnvironmentOpensNoDevice) {
    const ScopedEnvironment outputClosed("TAVI_SOUND_OUTPUT", "none");
    const ScopedEnvironment driver("ALSOFT_DRIVERS", "null");
    AudioResult result = kAudioOk;
    EXPECT_EQ(openOutputDevice(result), nullptr);
    EXPECT_EQ(result, kAudioFail);
}

} // namespace
} // namespace tavi::platform::audio
