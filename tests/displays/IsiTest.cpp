/*
 * Drives the standby instrument on an avionics bench through its alignment, cage button, named
 * variables, settings, electric load and drawing, and checks both its state and the pixels it
 * paints. The fixture waits out the alignment that the bench's first power-up starts, so each test
 * begins with an aligned instrument that holds fixed air data and a 90° heading. Tests then change
 * the bench's air data, attitude or baro, step the bench, and read isi() or call drawn(). drawn()
 * paints into the fixture's 210 by 210 surface, which near, sky, ground and yellowIn then sample.
 */
#include "displays/Isi.h"

#include "avionics/Baro.h"
#include "platform/gfx/Surface.h"
#include "support/AvionicsBench.h"
#include "support/NonFiniteValues.h"
#include "support/OverheadSwitches.h"
#include "support/ScreenShots.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <string>

namespace tavi::test {
namespace {

// The standby instrument on the module, its air data and attitude played by the test.
class StandbyInstrument : public testing::Test {
protected:
    StandbyInstrument() {
        // Mach 0.3 lies below the 0.45 at which MachReadoutHysteresis first sees the readout, so
        // every test starts with it hidden.
        bench.adc.maxOperatingSpeed = 250.0f;
        bench.adc.smoothedAirspeed = 180.0f;
        bench.adc.mach = 0.3f;
        bench.ahrs.holdHeading(90.0f);
        // The bench powers the buses after the module's first frames, which starts an alignment.
        while (isi().isAligning()) {
            // One-second steps until the power-up alignment ends; if the alignment never ended,
            // every test's fixture would hang here.
            bench.stepBy(1.0);
        }
    }

    // Looks the element up again on each call and casts it to Isi without a check, so the standby
    // slot must hold an Isi.
    Isi& isi() { return *static_cast<Isi*>(bench.aircraft().display(kStandbyInstrument)); }
    Baro& baro() { return *bench.aircraft().baro(); }
    // One bench step in each state lets the instrument see the loss of master 2, which feeds it,
    // and then its return; PowerUpAlignsForNinetySeconds expects this to start the 90 s alignment.
    void powerCycle() {
        setAvionicsMaster2(bench.network, false);
        bench.step();
        setAvionicsMaster2(bench.network, true);
        bench.step();
    }
    void runFor(double seconds) {
        // Half-second frames; the 1e-6 margin keeps a summed float from adding a frame, so
        // runFor(1.5) runs exactly three frames (t = 0, 0.5, 1.0) and runFor(91.0) runs 182.
        for (double t = 0.0; t < seconds - 1e-6; t += 0.5) {
            bench.stepBy(0.5);
        }
    }
    platform::gfx::Surface& drawn() {
        // A failed draw is recorded but does not stop the test; the pixel helpers read whatever
        // the last successful draw left.
        EXPECT_TRUE(drawScreen(isi(), kStandbyInstrument, surface));
        return surface;
    }
    // Whether the pixel is close to the colour.
    bool near(int x, int y, platform::gfx::Argb colour) {
        // Compares the three low bytes one by one and ignores the top byte; for example, a channel
        // of 0x60 against 0x50 differs by 16 and passes, while 0x70 differs by 32 and fails.
        const uint32_t p = surface.pixel(x, y);
        for (int shift : {0, 8, 16}) {
            if (std::abs(static_cast<int>((p >> shift) & 0xFF) -
                         static_cast<int>((colour >> shift) & 0xFF)) > 24) {
                return false;
            }
        }
        return true;
    }
    // Either of two shades counts, so a point passes whichever sky or ground shade is drawn there.
    bool sky(int x, int y) { return near(x, y, 0xFF005096) || near(x, y, 0xFF005DA5); }
    bool ground(int x, int y) { return near(x, y, 0xFF543900) || near(x, y, 0xFF683C00); }
    // The flag tests compare these counts with thresholds such as 400 rather than match the
    // letters' exact shapes.
    int yellowIn(int x, int y, int width, int height) {
        int count = 0;
        for (int py = y; py < y + height; ++py) {
            for (int px = x; px < x + width; ++px) {
                count += near(px, py, Isi::kYellow) ? 1 : 0;
            }
        }
        return count;
    }

    AvionicsBench bench;
    platform::gfx::Surface surface{210, 210};
};

TEST_F(StandbyInstrument, MachReadoutHysteresis) {
    const struct {
        float mach;
        bool shown;
    } steps[] = {{0.30f, false}, {0.44f, false},  {0.45f, true},
                 {0.42f, true},  {0.399f, false}, {0.42f, false}};
    // From 0.45 the readout stays on down to 0.42 and goes only at 0.399; the last 0.42 stays off
    // because it is reached from below.
    for (const auto& s : steps) {
        bench.adc.mach = s.mach;
        bench.step();
        EXPECT_EQ(isi().machShown(), s.shown) << s.mach;
    }
    EXPECT_EQ(Isi::machText(1.2f), ".99");
    EXPECT_EQ(Isi::machText(0.78f), ".78");
}

TEST_F(StandbyInstrument, PowerUpAlignsForNinetySecondsThroughAPowerCycle) {
    powerCycle();
    ASSERT_EQ(isi().alignmentText(), "INIT 90s");
    const uint32_t start = bench.now();
    runFor(30.0);
    powerCycle();
    // Timed from the first power cycle, so if the second cycle had restarted the alignment the
    // text would still be there at the check half a second later.
    while (bench.now() - start < Isi::kAlignMs - 100) {
        bench.step();
    }
    EXPECT_EQ(isi().alignmentText(), "INIT 90s");
    runFor(0.5);
    EXPECT_EQ(isi().alignmentText(), "") << "a power-up while aligning does not restart it";
}

TEST_F(StandbyInstrument, CageHeldTwoSecondsRunsTheShortAlignment) {
    isi().setCageButton(true);
    runFor(1.5);
    isi().setCageButton(false);
    // A hold of 1.5 s starts nothing.
    runFor(3.0);
    EXPECT_FALSE(isi().isAligning()) << "released after 1.5 s";

    isi().setCageButton(true);
    runFor(2.5);
    ASSERT_EQ(isi().alignmentText(), "INIT 10s");
    isi().setCageButton(false);
    // The 10 s alignment began during the 2.5 s hold, so it outlasts the next 8 s after release
    // and is over within 2 s more.
    runFor(8.0);
    EXPECT_EQ(isi().alignmentText(), "INIT 10s");
    runFor(2.0);
    EXPECT_FALSE(isi().isAligning());

    isi().setCageButton(true);
    // A repeated press while the button is already held must not break the hold, which keeps
    // starting alignments one after the other.
    isi().setCageButton(true);
    runFor(2.5);
    int unflaggedFrames = 0;
    for (int i = 0; i < 60; ++i) {
        runFor(0.5);
        unflaggedFrames += isi().isAligning() ? 0 : 1;
    }
    EXPECT_LE(unflaggedFrames, 3) << "held 30 s: each period starts the frame after the last";
}

TEST_F(StandbyInstrument, NamedVariablesActOnceAndReadZeroAgain) {
    const struct {
        const char* name;
        int presses;
        float inHg;
        int32_t brightness;
    } cases[] = {
        {"IsiKnobIncClick", 3, 30.03f, 255},   {"IsiKnobDecClick", 2, 30.01f, 255},
        {"IsiStdClick", 1, 29.92f, 255},       {"IsiDecBrightClick", 30, 29.92f, 128},
        {"IsiIncBrightClick", 2, 29.92f, 138},
    };
    baro().setStandbyBaroSetting(30.0f);
    for (const auto& c : cases) {
        for (int i = 0; i < c.presses; ++i) {
            bench.panel().setNamedVariable(c.name, 1.0);
            bench.step();
            // Each variable is cleared in the frame that acts on it, so the next set counts as a
            // new press; the cases run on from each other's state: from 30.00 inHg, three
            // increments give 30.03 and two decrements 30.01, and after thirty dim clicks end at
            // 128, two bright clicks add 10.
            EXPECT_EQ(bench.panel().namedVariable(c.name), 0.0) << c.name;
        }
        EXPECT_NEAR(baro().standbySettingInHg(), c.inHg, 0.001) << c.name;
        EXPECT_EQ(isi().brightness, c.brightness) << c.name;
    }
}

TEST_F(StandbyInstrument, PressureUnitAndPowerFromBusTwoBehindTheMaster) {
    const struct {
        const char* value;
        bool inches;
    } units[] = {{"1", false}, {"3", false}, {"0", true}, {"", true}, {"hpa", true}};
    for (const auto& u : units) {
        bench.aircraft().writeIniString("Preferences", "pressUseHpa", u.value);
        isi().loadSettings(bench.aircraft());
        // 1 and 3 select hPa; 0 and other text keep inches.
        EXPECT_EQ(isi().baroInInches(), u.inches) << u.value;
    }
    BusLoads loads;
    isi().addElectricLoad(bench.aircraft(), loads);
    // The load is booked on bus 2 only while powered; once master 2 is off, the instrument is
    // unpowered, books nothing and draws its centre black.
    EXPECT_FLOAT_EQ(loads[2], 5.0f);
    setAvionicsMaster2(bench.network, false);
    bench.step();
    EXPECT_TRUE(isi().unpowered);
    BusLoads dark;
    isi().addElectricLoad(bench.aircraft(), dark);
    EXPECT_FLOAT_EQ(dark[2], 0.0f);
    drawn();
    EXPECT_EQ(surface.pixel(104, 100), 0xFF000000u);
}

TEST_F(StandbyInstrument, DrumsAndHeadingLabels) {
    // Near 9985 ft the hundreds and thousands drums roll by the same fraction while the
    // ten-thousands drum stays at 0; -150 ft gives hundreds 1 and rest 50.
    const Isi::Drums high = Isi::altitudeDrums(9985.0f);
    EXPECT_EQ(high.hundreds, 9);
    EXPECT_FLOAT_EQ(high.hundredsRoll, 0.25f);
    EXPECT_EQ(high.thousands, 9);
    EXPECT_FLOAT_EQ(high.thousandsRoll, 0.25f);
    EXPECT_EQ(high.tenThousands, 0);
    const Isi::Drums low = Isi::altitudeDrums(-150.0f);
    EXPECT_EQ(low.hundreds, 1);
    EXPECT_EQ(low.rest, 50);
    EXPECT_FLOAT_EQ(low.hundredsRoll, 0.0f);
    const struct {
        int32_t degrees;
        const char* label;
    } labels[] = {{0, "36"}, {360, "36"}, {20, "2"}, {-20, "34"}, {400, "4"}};
    for (const auto& l : labels) {
        EXPECT_EQ(Isi::headingLabel(l.degrees), l.label) << l.degrees;
    }
}

TEST_F(StandbyInstrument, SphereFollowsPitchAndBank) {
    drawn();
    EXPECT_TRUE(sky(104, 80));
    EXPECT_TRUE(ground(104, 120));
    EXPECT_TRUE(sky(60, 95) && ground(60, 105)) << "level horizon at y 100";
    // The attitude is held on side 2, the side the standby draws; the horizon at y 100 moves up 34
    // for 10° of pitch, so y 80 turns to ground while y 60 stays sky.
    bench.ahrs.holdSideAttitude(2, 10.0f, 0.0f);
    drawn();
    EXPECT_TRUE(ground(60, 80)) << "shifted up by 34";
    EXPECT_TRUE(sky(60, 60));
    bench.ahrs.holdSideAttitude(2, 0.0f, 30.0f);
    drawn();
    EXPECT_TRUE(ground(50, 110) != ground(158, 110)) << "banked horizon";
}

TEST_F(StandbyInstrument, FlagsWhileAligningOrFailed) {
    drawn();
    EXPECT_EQ(yellowIn(84, 45, 40, 20), 0) << "no ATT flag";
    EXPECT_EQ(yellowIn(164, 94, 36, 16), 0) << "no ALT flag";
    powerCycle();
    drawn();
    EXPECT_GT(yellowIn(84, 45, 40, 20), 400) << "ATT";
    EXPECT_GT(yellowIn(69, 150, 70, 20), 700) << "INIT 90s";
    EXPECT_GT(yellowIn(10, 92, 40, 20), 400) << "IAS";
    EXPECT_GT(yellowIn(162, 92, 40, 20), 400) << "ALT";
    EXPECT_EQ(yellowIn(95, 178, 20, 22), 0) << "no heading pointer";
    TempFolder folder;
    writeScreenState(bench.aircraft(), kStandbyInstrument, folder.path(), "aligning");

    // 91 s runs past the 90 s alignment that the power cycle started; then side 2's airspeed alone
    // is made invalid, so IAS is flagged and ALT is not.
    runFor(91.0);
    bench.adc.holdInvalid(kAirspeedGroup, 2, true);
    drawn();
    EXPECT_GT(yellowIn(10, 92, 40, 20), 400) << "IAS failed on the standby's side";
    EXPECT_EQ(yellowIn(164, 94, 36, 16), 0);
    EXPECT_GT(yellowIn(95, 178, 20, 22), 20) << "heading pointer";
    writeScreenState(bench.aircraft(), kStandbyInstrument, folder.path(), "airspeed-failed");
    bench.adc.holdInvalid(kAirspeedGroup, 2, false);
    // No checks follow; the last picture shows the rolled drums and a pitched and banked sphere.
    baro().standbySettingAltitude = 9985.0f;
    bench.ahrs.holdSideAttitude(2, -5.0f, -15.0f);
    writeScreenState(bench.aircraft(), kStandbyInstrument, folder.path(), "normal");
}

TEST_F(StandbyInstrument, ValuesThatAreNoNumberShowTheirFlags) {
    // Each non-finite input raises only its own flag, while the heading stays valid and keeps its
    // pointer.
    bench.adc.smoothedAirspeed = static_cast<float>(kNaN);
    baro().standbySettingAltitude = static_cast<float>(kInfinity);
    bench.ahrs.holdSideAttitude(2, static_cast<float>(kNaN), 0.0f);
    drawn();
    EXPECT_GT(yellowIn(10, 92, 40, 20), 400) << "IAS";
    EXPECT_GT(yellowIn(162, 92, 40, 20), 400) << "ALT";
    EXPECT_GT(yellowIn(84, 45, 40, 20), 400) << "ATT";
    EXPECT_GT(yellowIn(95, 178, 20, 22), 20) << "the heading is still good";
    EXPECT_EQ(Isi::machText(static_cast<float>(kNaN)), ".00");
}

TEST_F(StandbyInstrument, DimsUnderAVeilBelowNeutral) {
    drawn();
    // Only the byte under mask 0xFF0000 of one pixel below the horizon is compared, before and
    // after brightness 128.
    const uint32_t bright = surface.pixel(104, 120);
    isi().setBrightness(128);
    drawn();
    EXPECT_LT(surface.pixel(104, 120) & 0xFF0000, bright & 0xFF0000);
}

} // namespace
} // namespace tavi::test
