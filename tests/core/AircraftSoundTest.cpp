/*
 * Checks that Aircraft::initSound loads every aircraft sound from the simulator folder through a
 * SoundManager, logs how many loaded, and leaves out a sound whose file is missing. Each test
 * copies the sound files the build made into the harness folder before the module starts.
 * startSounds installs a SoundManager that logs through the aircraft and gets a loopback audio
 * device. initSoundAndKeepItsLog keeps only the log lines written during initSound. One test also
 * runs the make_sounds tool on the copied folder.
 */
#include "core/Aircraft.h"
#include "core/Imports.h"
#include "core/sound/SoundManager.h"
#include "support/ModuleHarness.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace tavi {
namespace {

namespace audio = platform::audio;
namespace fs = std::filesystem;

fs::path soundsTool() {
    // The tool sits under tools, two folders above the test fixtures.
    return fs::path(TAVI_TEST_FIXTURES).parent_path().parent_path() / "tools" / "make_sounds";
}

// The sound files the build made with the tool in the built simulator folder.
fs::path builtSounds() {
    return fs::path(TAVI_MODULE_FILE).parent_path() / "simroot" / "Orvane" / "TAVI Sounds";
}

class AircraftSoundTest : public ::testing::Test {
protected:
    // The sound files as the build makes them, copied for each test.
    void SetUp() override {
        // The copy happens before module.init, so the module starts with the sounds already in
        // place.
        fs::create_directories(soundsFolder());
        fs::copy(builtSounds(), soundsFolder(), fs::copy_options::recursive);
        module.init();
    }

    fs::path soundsFolder() const { return module.folder.path() / "Orvane" / "TAVI Sounds"; }
    Aircraft& aircraft() { return module.aircraft(); }

    // The sound set-up of the start-up with a sound manager on a rendering device.
    void startSounds() {
        Aircraft* self = &aircraft();
        // The device callback reports success and hands back the fixture's loopback device.
        aircraft().soundManager =
            std::make_unique<SoundManager>([self](std::string_view line) { self->log(line); },
                                           [this](audio::AudioResult& result) {
                                               result = audio::kAudioOk;
                                               return device;
                                           });
        initSoundAndKeepItsLog();
    }

    void initSoundAndKeepItsLog() {
        const std::size_t before = module.logLines().size();
        aircraft().initSound();
        const std::vector<std::string> lines = module.logLines();
        // Keeps only the lines added after the count taken before initSound.
        soundLog.assign(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end());
    }

    test::ModuleHarness module;
    std::vector<std::string> soundLog;
    // The device can be null when no loopback device opens. The tests that play sounds assert it
    // first.
    std::shared_ptr<audio::LoopbackAudioDevice> device = audio::LoopbackAudioDevice::open();
};

TEST_F(AircraftSoundTest, LoadsEveryAircraftSoundFromTheSimulatorFolder) {
    ASSERT_NE(device, nullptr);
    startSounds();
    // All 60 files load and the volume starts at 0. Each id below kAircraftSoundCount must then
    // play.
    EXPECT_EQ(soundLog, (std::vector<std::string>{"Sounds loaded: 60 of 60"}));
    SoundManager& sounds = *aircraft().soundManager;
    EXPECT_EQ(sounds.volume(), 0);
    for (SoundId id = 0; id < kAircraftSoundCount; ++id) {
        EXPECT_TRUE(sounds.play(id)) << id;
    }
}

TEST_F(AircraftSoundTest, ASoundWhoseFileIsMissingIsAbsentAndTheOthersPlay) {
    ASSERT_NE(device, nullptr);
    const fs::path sinkRate = soundsFolder() / "Gpws" / "sink rate.wav";
    fs::remove(sinkRate);
    startSounds();
    EXPECT_EQ(soundLog, (std::vector<std::string>{"Sound not loaded: " + sinkRate.string() +
                                                      ": missing or unreadable",
                                                  "Sounds loaded: 59 of 60"}));
    // The removed file is the one for id 20. Its neighbour, id 19, still plays.
    EXPECT_FALSE(aircraft().soundManager->play(20));
    EXPECT_TRUE(aircraft().soundManager->play(19));
}

TEST_F(AircraftSoundTest, TheSoundsToolMakesMissingFilesAndKeepsAUsersOwn) {
    const fs::path own = soundsFolder() / "Eicas" / "caution.wav";
    std::ofstream(own) << "a user's recording";
    const fs::path removed = soundsFolder() / "Takeoff" / "takeoff OK.wav";
    fs::remove(removed);
    // The paths are quoted for the shell and the output is discarded. The tool must exit with 0,
    // recreate the removed file and leave the user's file as it was.
    const std::string command =
        "'" + soundsTool().string() + "' '" + soundsFolder().string() + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(fs::exists(removed));
    std::ifstream kept(own);
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "a user's recording");
}

TEST_F(AircraftSoundTest, WithoutASoundManagerNothingIsLoaded) {
    // With no SoundManager installed, initSound writes nothing to the log.
    initSoundAndKeepItsLog();
    EXPECT_TRUE(soundLog.empty());
}

} // namespace
} // namespace tavi
