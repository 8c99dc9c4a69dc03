/*
 * Tests the EicasDau unit's message list, latches, chimes and flashing on an aircraft parked on
 * ground power. The fixture builds the scenario in its constructor, and SetUp checks that the
 * scenario starts with sounds, an empty list and no latch. Tests post through post(), which stores
 * each message under a key made of its level and id, so findMessage and removeMessage can reach it
 * with the same key. One parameterised test walks a table of post cases through the latch and
 * chime rules. The other tests cover list order, flash and repeat timing, requests, the cabin
 * call-out, loss of power and the unit-number text.
 */
#include "airframe/Pressure.h"
#include "support/AirframeScenario.h"
#include "support/OverheadSwitches.h"

#include <gtest/gtest.h>

namespace tavi::test {
namespace {

EicasMessage key(int32_t level, int32_t id) {
    return EicasMessage(0, level, static_cast<EicasMessageId>(id), std::string());
}

// The aircraft parked on ground power with both batteries on: the EICAS unit and both aural
// channels have power and the electrical system posts nothing. The other posters leave and the
// flight controls, whose cautions stand on a parked aircraft without hydraulic pressure, only
// hold their fields, so the list holds only what the tests post.
class EicasDauTest : public testing::Test {
protected:
    // The batteries carry the aircraft for 61 s of simulated time. Only then do the ground power
    // button and both avionics masters go on, and three more frames pass before SetUp checks the
    // state.
    EicasDauTest() {
        scenario.keepOnly({scenario.aircraft().electric(), &unit(), scenario.aircraft().aws(),
                           scenario.aircraft().ahrs(), scenario.aircraft().adc(),
                           scenario.aircraft().gps(), scenario.aircraft().mechanisation(),
                           scenario.aircraft().pressure()});
        scenario.park();
        scenario.holdFlightControls();
        scenario.batteriesOn();
        scenario.run(61.0);
        setSourceSwitch(scenario.electric(), Electric::kGpuButton, true);
        setAvionicsMaster1(scenario.electric(), true);
        setAvionicsMaster2(scenario.electric(), true);
        scenario.step(3);
    }

    // An assertion failing here stops the test before its body runs, and the message list is
    // printed so a stray poster can be named.
    void SetUp() override {
        ASSERT_TRUE(scenario.hasSounds());
        ASSERT_TRUE(scenario.messages().empty()) << testing::PrintToString(scenario.messages());
        ASSERT_FALSE(unit().warningLatched() || unit().cautionLatched());
    }

    EicasDau& unit() { return scenario.eicas(); }
    uint32_t now() { return scenario.aircraft().simTimeMs; }

    // The first argument is the lookup key and the second is the stored message, stamped with the
    // current sim time. A second post under the same key replaces the first rather than adding
    // another entry.
    void post(int32_t level, int32_t id, const std::string& text) {
        unit().postMessage(key(level, id),
                           EicasMessage(now(), level, static_cast<EicasMessageId>(id), text));
    }

    bool chimes(SoundId id) { return scenario.sounds().isPlaying(id); }
    // Both chimes are stopped so that a later check sees only what the next post starts.
    void silence() {
        scenario.sounds().stop(sounds::kCautionChime);
        scenario.sounds().stop(sounds::kWarningChime);
    }

    AirframeScenario scenario;
};

// Warnings sort above cautions and cautions above advisories. Within one level the newer time
// comes first. Ids 33 and 34 share a time, and 33 stays ahead of 34 because it was posted first.
TEST_F(EicasDauTest, WarningsComeFirstAndTheNewestFirstWithinALevel) {
    post(kEicasAdvisory, 30, "ADVISORY");
    post(kEicasCaution, 31, "OLD CAUTION");
    post(kEicasWarning, 32, "WARNING");
    scenario.step();
    post(kEicasCaution, 33, "NEW CAUTION");
    post(kEicasCaution, 34, "SAME TIME");
    EXPECT_EQ(scenario.messages(), (std::vector<std::string>{"WARNING", "NEW CAUTION", "SAME TIME",
                                                             "OLD CAUTION", "ADVISORY"}));

    scenario.step();
    post(kEicasCaution, 31, "OLD CAUTION");
    // Index 1 is the first caution slot, directly below the single warning.
    EXPECT_EQ(scenario.messages()[1], "OLD CAUTION") << "a re-post moves to the top of its level";
    EXPECT_EQ(unit().messages().size(), 5u) << "posting is idempotent per level and id";
    EXPECT_NE(unit().findMessage(key(kEicasCaution, 34)), unit().messages().end());
    EXPECT_EQ(unit().findMessage(key(kEicasWarning, 34)), unit().messages().end());
}

// Each row describes an optional stored message under id 40, a post, and the resulting
// acknowledged flag, latches and playing chimes.
struct PostCase {
    const char* name;
    // A message already in the list, and whether it was acknowledged.
    int32_t storedLevel;
    const char* storedText;
    bool storedAcknowledged;
    // The message posted under id 40 (or the mode-off caution's id).
    int32_t level;
    int32_t id;
    const char* text;
    // Expected.
    bool acknowledged;
    bool warningLatched, cautionLatched;
    bool warningChime, cautionChime;
};

// A storedLevel of kNone means the row starts from an empty list.
constexpr int32_t kNone = -1;

// clang-format off
const PostCase kPostCases[] = {
    // name                           stored level   stored text     ack    level           id  text             ack    W latch C latch W chime C chime
    {"NewWarningLatchesAndChimes",    kNone,         "",             false, kEicasWarning,  40, "W",             false, true,  false, true,  false},
    {"NewCautionLatchesAndChimes",    kNone,         "",             false, kEicasCaution,  40, "C",             false, false, true,  false, true},
    {"AdvisoryNeitherLatchesNorChimes",kNone,        "",             false, kEicasAdvisory, 40, "A",             false, false, false, false, false},
    {"ModeOffCautionStaysQuiet",      kNone,         "",             false, kEicasCaution,  kLateralModeOffMessage, "LATERAL MODE OFF", true, false, false, false, false},
    {"OtherModeOffCautionStaysQuiet", kNone,         "",             false, kEicasCaution,  kVerticalModeOffMessage, "VERTICAL MODE OFF",true, false, false, false, false},
    {"SameTextAfterAckStaysSilent",   kEicasWarning, "GEN 1 OVLD",   true,  kEicasWarning,  40, "GEN 1 OVLD",    true,  false, false, false, false},
    {"ShorterTextAfterAckStaysSilent",kEicasCaution, "GEN 1-3 OVLD", true,  kEicasCaution,  40, "GEN 1 OVLD",    true,  false, false, false, false},
    {"LongerTextAlertsAgain",         kEicasWarning, "GEN 1 OVLD",   true,  kEicasWarning,  40, "GEN 1-3 OVLD",  false, true,  false, true,  false},
    {"UnacknowledgedRepostNoNewChime",kEicasWarning, "W",            false, kEicasWarning,  40, "W",             false, true,  false, false, false},
    {"WarningOverALatchedCaution",    kEicasCaution, "C",            false, kEicasWarning,  41, "W",             false, true,  true,  true,  false},
};
// clang-format on

class EicasPostTest : public EicasDauTest, public testing::WithParamInterface<PostCase> {};

// A stored message is acknowledged with both master buttons, so its level does not matter. In
// ShorterTextAfterAckStaysSilent the acknowledged "GEN 1-3 OVLD" becomes "GEN 1 OVLD" and stays
// acknowledged without a latch or chime. LongerTextAlertsAgain is the reverse: the longer text
// clears the acknowledgement and latches and chimes the warning.
TEST_P(EicasPostTest, LatchesAndChimesFollowTheRules) {
    const PostCase& row = GetParam();
    if (row.storedLevel != kNone) {
        post(row.storedLevel, 40, row.storedText);
        if (row.storedAcknowledged) {
            unit().acknowledgeWarnings();
            unit().acknowledgeCautions();
        }
        scenario.step();
    }
    // Only a latched caution's chime sounds when the post comes.
    silence();
    // Replaying the chime lets WarningOverALatchedCaution check that the new warning stops it.
    // Every other row finds no caution latch, so nothing plays for them.
    if (unit().cautionLatched()) {
        scenario.sounds().play(sounds::kCautionChime);
    }

    post(row.level, row.id, row.text);

    // When the stored message has the same level and id 40, this finds the replaced entry with the
    // new text.
    const auto posted = unit().findMessage(key(row.level, row.id));
    ASSERT_NE(posted, unit().messages().end());
    EXPECT_EQ(posted->text, row.text);
    EXPECT_EQ(posted->acknowledged, row.acknowledged);
    EXPECT_EQ(unit().warningLatched(), row.warningLatched);
    EXPECT_EQ(unit().cautionLatched(), row.cautionLatched);
    EXPECT_EQ(chimes(sounds::kWarningChime), row.warningChime);
    EXPECT_EQ(chimes(sounds::kCautionChime), row.cautionChime)
        << "a new warning stops the caution chime";
}

// Each row's name becomes its test name suffix.
INSTANTIATE_TEST_SUITE_P(Rules, EicasPostTest, testing::ValuesIn(kPostCases),
                         [](const testing::TestParamInfo<PostCase>& info) {
                             return std::string(info.param.name);
                         });

// The first post sets the warning latch. The second, posted in the same frame, finds the latch
// already set and starts no chime after silence().
TEST_F(EicasDauTest, TwoWarningsInOneFrameChimeOnce) {
    post(kEicasWarning, 40, "FIRST");
    silence();
    post(kEicasWarning, 41, "SECOND");
    EXPECT_FALSE(chimes(sounds::kWarningChime)) << "the second finds the latch set";
}

TEST_F(EicasDauTest, LatchedAlertsFlashAndRepeatTheirChimesEveryFiveSeconds) {
    post(kEicasCaution, 40, "C");
    const uint32_t latchedAt = now();
    const uint32_t chimedAt = unit().lastCautionChimeTick();
    for (int frame = 0; frame < 40; ++frame) {
        scenario.step();
        // The flash has a 1000 ms period and is lit for the first 500 ms of each. At 1200 ms after
        // the latch, 1200 % 1000 = 200 < 500, so it is lit. At 1700 ms, 700 is not below 500, so
        // it is dark.
        EXPECT_EQ(unit().cautionFlash(), (now() - latchedAt) % 1000 < 500) << frame;
    }
    while (!chimes(sounds::kCautionChime)) {
        scenario.step();
    }
    // The repeat is measured between two recorded chime ticks, not from the latch time.
    const uint32_t repeatedAfter = unit().lastCautionChimeTick() - chimedAt;
    EXPECT_GE(repeatedAfter, 5000u);
    // The upper bound allows one frame of slack, because the repeat lands in the first frame that
    // reaches 5000 ms.
    EXPECT_LT(repeatedAfter, 5000u + AirframeScenario::kFrameMs + 1);

    // A latched warning silences the caution's repetitions.
    post(kEicasWarning, 41, "W");
    const uint32_t cautionChime = unit().lastCautionChimeTick();
    const uint32_t warningChime = unit().lastWarningChimeTick();
    scenario.run(11.0);
    EXPECT_EQ(unit().lastCautionChimeTick(), cautionChime);
    // With a 5 s repeat, 11 s holds at least two warning chimes, so the last tick moves at least
    // 10000 ms.
    EXPECT_GE(unit().lastWarningChimeTick() - warningChime, 10000u);
}

TEST_F(EicasDauTest, MasterButtonsAcknowledgeTheirLevelAndClearTheLatch) {
    post(kEicasWarning, 40, "W");
    post(kEicasCaution, 41, "C");
    // The warning button acknowledges only warning-level messages, and the caution latch and
    // message are untouched.
    unit().acknowledgeWarnings();
    EXPECT_FALSE(unit().warningLatched());
    EXPECT_TRUE(unit().cautionLatched());
    EXPECT_TRUE(unit().findMessage(key(kEicasWarning, 40))->acknowledged);
    EXPECT_FALSE(unit().findMessage(key(kEicasCaution, 41))->acknowledged);
    unit().acknowledgeCautions();
    EXPECT_FALSE(unit().cautionLatched());
    scenario.step();
    // Once both latches are clear, one step later neither level flashes.
    EXPECT_FALSE(unit().warningFlash() || unit().cautionFlash());
}

TEST_F(EicasDauTest, TheLatchGoesWithTheLastUnacknowledgedMessageUnlessARequestHoldsIt) {
    post(kEicasCaution, 40, "C1");
    post(kEicasCaution, 41, "C2");
    // Message 41 is still unacknowledged, so the caution latch stays set.
    unit().removeMessage(key(kEicasCaution, 40));
    EXPECT_TRUE(unit().cautionLatched());
    unit().setCautionRequest(true);
    unit().removeMessage(key(kEicasCaution, 41));
    EXPECT_TRUE(unit().cautionLatched()) << "the caution request holds the latch";
    unit().setCautionRequest(false);
    // The latch clears on the next frame, not at the moment the request is withdrawn.
    scenario.step();
    EXPECT_FALSE(unit().cautionLatched());
    // The key names no stored message, so the list is unchanged.
    unit().removeMessage(key(kEicasCaution, 99));
    EXPECT_FALSE(unit().cautionLatched()) << "removing an absent message only checks the latch";
}

TEST_F(EicasDauTest, AWarningRequestLatchesAndChimesOnlyAfterFiveSeconds) {
    // The request sets the latch at once. The chime waits: none has sounded at 4.8 s, and one is
    // playing by 5.2 s.
    unit().setWarningRequest(true);
    EXPECT_TRUE(unit().warningLatched());
    EXPECT_FALSE(chimes(sounds::kWarningChime));
    scenario.run(4.8);
    EXPECT_FALSE(chimes(sounds::kWarningChime));
    scenario.run(0.4);
    EXPECT_TRUE(chimes(sounds::kWarningChime));
    unit().setWarningRequest(false);
    scenario.step();
    EXPECT_FALSE(unit().warningLatched());
}

TEST_F(EicasDauTest, TheCabinCallOutFollowsTheWarningChimeUntilTheMasterButton) {
    Pressure& pressure = *scenario.aircraft().pressure();
    // A standing cabin altitude warning is set in the pressure system, which this test reads
    // directly.
    pressure.cabinAltitudeWarning = true;
    unit().setWarningRequest(true);
    scenario.run(5.2);
    EXPECT_TRUE(scenario.sounds().isQueued(sounds::kCabinCallout));
    // While cabinAltitudeWarning stands, clearing the request is overridden.
    unit().setWarningRequest(false);
    EXPECT_TRUE(unit().warningRequest()) << "the standing cabin warning keeps its request";

    // The warning master button reaches the pressure system and marks its cabin warning
    // acknowledged. After that, no call-out is queued 3 s later.
    unit().acknowledgeWarnings();
    EXPECT_TRUE(pressure.cabinAltitudeAcknowledged());
    scenario.run(3.0);
    ASSERT_FALSE(scenario.sounds().isQueued(sounds::kCabinCallout));
    // A fresh request still brings repeated chimes within 5.5 s, but the acknowledged cabin
    // warning no longer adds the call-out.
    unit().setWarningRequest(true);
    const uint32_t latchedTick = unit().lastWarningChimeTick();
    scenario.run(5.5);
    EXPECT_NE(unit().lastWarningChimeTick(), latchedTick) << "the chime repeats";
    EXPECT_FALSE(scenario.sounds().isQueued(sounds::kCabinCallout)) << "without the call-out";
    unit().setWarningRequest(false);
    EXPECT_FALSE(unit().warningRequest()) << "after the master button the withdrawal holds";
}

// A message re-posted while the unit is dark leaves: the stored text no longer says what its
// poster says, and the new one is dropped until the poster posts it again with power.
TEST_F(EicasDauTest, ADarkUnitKeepsItsListButNoReplacedTextAndDropsNewPosts) {
    // Message 40 is posted again only with power, and 42 is posted again while the unit is dark.
    post(kEicasCaution, 40, "KEPT");
    post(kEicasCaution, 42, "STALE");
    setSourceSwitch(scenario.electric(), Electric::kGpuButton, false);
    scenario.request("TaviBatt1Click");
    scenario.request("TaviBatt2Click");
    scenario.step(3);
    // Ground power is off and both battery requests are sent; three frames later the unit must
    // report no power and show no flash.
    ASSERT_TRUE(unit().unpowered());
    EXPECT_FALSE(unit().cautionFlash());
    post(kEicasCaution, 42, "STALE NO MORE");
    post(kEicasWarning, 41, "DROPPED");
    // The untouched message keeps its text. The re-posted 42 leaves the list, and the new warning
    // 41 is neither stored nor latched.
    EXPECT_EQ(unit().findMessage(key(kEicasCaution, 40))->text, "KEPT");
    EXPECT_EQ(unit().findMessage(key(kEicasCaution, 42)), unit().messages().end());
    EXPECT_EQ(unit().findMessage(key(kEicasWarning, 41)), unit().messages().end());
    EXPECT_FALSE(unit().warningLatched());
}

// The affected units are numbered from 1 by their position among the flags and joined with "-".
// One true flag gives a single number, and none gives an empty string.
TEST(EicasUnitListTest, NumbersTheAffectedUnits) {
    EXPECT_EQ(eicasUnitList({true, false, true, false}), "1-3");
    EXPECT_EQ(eicasUnitList({true, true}), "1-2");
    EXPECT_EQ(eicasUnitList({false, false, true}), "3");
    EXPECT_EQ(eicasUnitList({false, false}), "");
}

} // namespace
} // namespace tavi::test
