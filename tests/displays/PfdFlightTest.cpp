/*
 * Flies the whole module on a scripted flight model and checks the primary flight displays by
 * counting pixels of known colours in fixed rectangles of the 400 x 476 picture. Each test sets up
 * a flight state through FlightScenario, flies it for simulated seconds, then calls draw for one
 * side and probes the surface. draw reuses one surface for both sides, so every probe reads the
 * side drawn last. Helpers reach the aircraft's electrics, air data and both displays, and when
 * PFD_SCREENS is set, draw also saves every screen under the state's name for inspection.
 */
#include "airframe/Electric.h"
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/FlightDirector.h"
#include "avionics/Radio.h"
#include "displays/Pfd.h"
#include "platform/Angles.h"
#include "platform/gfx/Surface.h"
#include "platform/panel/KeyEvents.h"
#include "support/FlightScenario.h"
#include "support/HeldAirDataFlags.h"
#include "support/IlsApproach.h"
#include "support/NonFiniteValues.h"
#include "support/OverheadSwitches.h"
#include "support/ScreenInk.h"
#include "support/ScreenShots.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace tavi::test {
namespace {

// Colours of the display's green, red and amber symbols and of the sphere's sky and ground,
// matched within kCloseInkLevels by count.
constexpr uint32_t kGreenInk = 0xFF00FF00;
constexpr uint32_t kRedInk = 0xFFFF0000;
constexpr uint32_t kAmberInk = 0xFFF8DF23;
constexpr uint32_t kSkyInk = 0xFF005096;
constexpr uint32_t kGroundInk = 0xFF543900;

// The module flying on the stand-in's flight model, its displays drawn at their logical size.
class PfdFlightTest : public testing::Test {
protected:
    // Side 1 is the left slot and any other number the right; the cast's result is dereferenced
    // without a check, so both slots must hold Pfd objects.
    Pfd& pfd(int side) {
        return *dynamic_cast<Pfd*>(flight.aircraft().display(side == 1 ? kPfdLeft : kPfdRight));
    }

    // Draws the side's display (again when the frame throttle skipped it); when PFD_SCREENS
    // names a folder, every screen of the state is written there at twice its size, in a folder
    // of the state's name.
    void draw(int side, const std::string& name) {
        surface.setLogicalSize(Pfd::kWidth, Pfd::kHeight);
        // Cleared so that only a paint during this call ends the loop below.
        surface.changed = false;
        for (int attempt = 0; attempt < 5 && !surface.changed; ++attempt) {
            pfd(side).draw(surface, 400, 476, false);
        }
        if (const char* folder = std::getenv("PFD_SCREENS")) {
            const auto state = std::filesystem::path(folder) / name;
            std::filesystem::create_directories(state);
            writeScreens(flight.aircraft(), state, 2);
        }
    }

    // Pixels of about the colour in the rectangle.
    int count(uint32_t colour, int x, int y, int width, int height) const {
        return inkCount(surface, colour, x, y, width, height, kCloseInkLevels);
    }
    // Counts lit pixels of any colour, where count needs one colour.
    int lit(int x, int y, int width, int height) const {
        return litCount(surface, x, y, width, height);
    }
    // Green ink on the vertical speed needle, 70 units from the scale's centre at the angle.
    bool needleAt(double degrees) const {
        // Worked: at 0 degrees the probe is at (339, 380), 70 units left of the centre (409, 380);
        // positive angles move it up, because the sine is subtracted from y.
        const double a = toRadians(degrees);
        const int x = static_cast<int>(std::lround(409.0 - 70.0 * std::cos(a)));
        const int y = static_cast<int>(std::lround(380.0 - 70.0 * std::sin(a)));
        // A 5 x 5 box around the point allows for the needle's width and for the rounding of the
        // point.
        return count(kGreenInk, x - 2, y - 2, 5, 5) > 0;
    }
    // The last drawn screen shows the text.
    bool shows(const std::string& text) const {
        // Needs a whole recorded text to match exactly; parts of a text do not count.
        return std::any_of(
            surface.texts().begin(), surface.texts().end(),
            [&](const platform::gfx::ShownText& shown) { return shown.text == text; });
    }
    Electric& electric() { return *flight.aircraft().electric(); }
    Adc& adc() { return *flight.aircraft().adc(); }

    FlightScenario flight;
    platform::gfx::Surface surface{400, 476};
};

TEST_F(PfdFlightTest, TakeOffRollShowsTheGroundAttitudeAndTheDrumFromFortyKnots) {
    // Starting on the runway with the director on and TO/GA pressed puts TO in the vertical mode
    // cell before the roll.
    ASSERT_TRUE(flight.startOnRunway("ZZAA", "09L"));
    flight.pressKey(kFlightDirectorToggleEvent);
    flight.pressKey(kToGaEvent);
    flight.fly(1.0);
    draw(1, "TakeOffStand");
    // When every lit pixel in the drum window has the near-white colour, no green digits are drawn
    // there.
    EXPECT_EQ(lit(22, 137, 37, 20), count(0xFFF5F5F5, 22, 137, 37, 20))
        << "below 40 kt the speed drum is empty";
    EXPECT_GT(count(kSkyInk, 160, 80, 80, 40), 500);
    EXPECT_GT(count(kGroundInk, 160, 160, 80, 40), 500);
    EXPECT_GT(count(kGreenInk, 224, 7, 20, 16), 10) << "TO in the vertical mode cell";

    // The brake key toggles, so it is pressed only when the token shows the brake set.
    if (flight.simulator().panel.token(kParkingBrakeToken) != 0.0) {
        flight.pressKey(kParkingBrakeEvent);
    }
    flight.setThrustLevers(72.0);
    // Fails the test if 100 kt is not reached within 90 simulated seconds.
    ASSERT_TRUE(flight.flyUntil(90.0, [&] { return flight.indicatedKnots() >= 100.0; }));
    draw(1, "TakeOffRoll");
    EXPECT_GT(count(kGreenInk, 22, 125, 38, 44), 30) << "the drum shows the speed";
    EXPECT_TRUE(needleAt(0.0)) << "no climb on the runway";
}

TEST_F(PfdFlightTest, ClimbTurnsTheNeedleAndShowsTheRoundedReadout) {
    flight.startInFlight(46.96, 7.62, 5000.0, 90.0, 220.0);
    flight.setThrustLevers(72.0);
    // The pitch is held at -8 through each step of the 20 s; a negative pitch is nose up here, as
    // the required climb above 600 fpm confirms.
    flight.fly(20.0, [&] { flight.holdPitch(-8.0); });
    const float climb = flight.aircraft().ahrs()->unit(1).verticalSpeed;
    ASSERT_GT(climb, 600.0f);
    draw(1, "Climb");
    // The climb is truncated through int32_t to whole feet per minute before the lookup, and that
    // deflection is where the needle must be found.
    const float deflection = Pfd::vsiDeflection(static_cast<float>(static_cast<int32_t>(climb)));
    EXPECT_TRUE(needleAt(deflection)) << climb;
    EXPECT_GT(count(kGreenInk, 329, 370, 40, 18), 10) << "readout beyond 500 fpm";
    EXPECT_GT(count(kSkyInk, 160, 100, 80, 30), 500) << "nose up: sky fills the upper sphere";
}

TEST_F(PfdFlightTest, CruiseArcWithTheFmsSourceWithoutAPlan) {
    flight.startInFlight(46.96, 7.62, 12000.0, 60.0, 250.0);
    flight.fly(5.0);
    // The first request turns side 1 to the arc and the second is expected to make side 1 use the
    // FMS source; the extra second of flight lets both be taken.
    flight.simulator().panel.setNamedVariable("TaviPfd1FullWxClick", 1.0);
    flight.simulator().panel.setNamedVariable("RuriRaz1OroDezor", 1.0);
    flight.fly(1.0);
    ASSERT_TRUE(pfd(1).hsiArcMode());
    draw(1, "CruiseArcFms");
    EXPECT_GT(count(kGreenInk, 22, 255, 36, 20), 10) << "the Mach readout from Mach 0.45";
    EXPECT_GT(count(kGreenInk, 185, 274, 32, 18), 10) << "the heading readout";
    EXPECT_GT(count(kRedInk, 160, 425, 80, 20), 10) << "the course flag without LNAV";
    EXPECT_GT(count(kAmberInk, 22, 325, 40, 18), 4) << "no active waypoint";
    // Side 2 got neither request, so it stays in the rose, and its red flag lies higher, in the
    // band at y 370.
    draw(2, "CruiseRose");
    EXPECT_LT(count(kRedInk, 160, 425, 80, 20), count(kRedInk, 160, 370, 80, 20))
        << "side 2 keeps its rose and its course flag about the rose centre";
}

TEST_F(PfdFlightTest, IlsApproachShowsTheGlideSlopeScaleAndModes) {
    IlsApproach approach(flight);
    approach.setUp();
    // Flies the approach for up to 240 s until the director's vertical mode is GS, then keeps
    // flying it for five more seconds before the draw.
    ASSERT_TRUE(flight.flyUntil(
        240.0, [&] { return flight.fd().verticalMode() == FdVerticalMode::Gs; },
        [&] { approach.fly(); }));
    flight.fly(5.0, [&] { approach.fly(); });
    draw(1, "IlsApproach");
    EXPECT_GT(count(kGreenInk, 224, 7, 26, 16), 10) << "GS active";
    EXPECT_GT(count(0xFFF5F5F5, 289, 166, 12, 12), 4) << "the scale's lower dots";
    const double gsi = flight.aircraft().radio()->unit(1).gsi();
    // The pointer centre is y 147 plus 52 units per 120 of gsi: a gsi of 60 puts it at 147 + 26 =
    // 173, and a negative gsi puts it above the centre.
    const int pointerY = static_cast<int>(std::lround(147.0 + gsi * 52.0 / 120.0));
    EXPECT_GT(count(kGreenInk, 291, pointerY - 6, 12, 13), 5) << gsi;
    // The two counts are summed, so the pointer may show either in the strip at y 380 or anywhere
    // in the compass area.
    EXPECT_GT(count(kGreenInk, 250, 380, 40, 10) + count(kGreenInk, 160, 300, 80, 160), 50)
        << "the localizer course pointer";
}

TEST_F(PfdFlightTest, SideTwoPowerLossLeavesSideOneWithAmberComparisons) {
    flight.startInFlight(46.96, 7.62, 8000.0, 90.0, 240.0);
    // Only side 2's avionics master is switched off; the 11 s of flight pass before either side is
    // checked.
    setAvionicsMaster2(electric(), false);
    flight.fly(11.0);
    EXPECT_TRUE(pfd(2).unpowered);
    draw(2, "SideTwoOff");
    // An unpowered display leaves every pixel of the surface unlit.
    EXPECT_EQ(lit(0, 0, 400, 476), 0);
    draw(1, "SideOneComparing");
    EXPECT_GT(count(kAmberInk, 122, 102, 34, 18), 10) << "ATT comparison";
    EXPECT_GT(count(kAmberInk, 23, 41, 12, 44), 10) << "IAS letters";
    EXPECT_GT(count(kAmberInk, 365, 41, 12, 44), 10) << "ALT letters";
    EXPECT_GT(count(kAmberInk, 220, 258, 40, 20), 10) << "HDG comparison";
    EXPECT_EQ(count(kRedInk, 177, 87, 46, 34), 0) << "side 1's attitude is good";
    EXPECT_GT(count(kGreenInk, 22, 125, 38, 44), 30) << "side 1's speed drum is whole";
}

// The two units answer the stand-in differently: each PFD draws its own side's attitude and
// heading, and a heading only unit 2 cannot read fails side 2 alone.
TEST_F(PfdFlightTest, EachSideDrawsItsOwnUnitsAttitudeAndHeading) {
    flight.startInFlight(46.96, 7.62, 8000.0, 90.0, 240.0);
    // Answers pitch, zero bank and heading for one unit's index, so each unit can be fed its own
    // readings.
    auto answer = [&](int unit, double pitch, double heading) {
        flight.simulator().panel.answerVariable("ATTITUDE INDICATOR PITCH DEGREES", unit, pitch);
        flight.simulator().panel.answerVariable("ATTITUDE INDICATOR BANK DEGREES", unit, 0.0);
        flight.simulator().panel.answerVariable("PLANE HEADING DEGREES GYRO", unit, heading);
    };
    // Both sides switch to the arc, where the heading readout lies in the box that headingReadout
    // copies.
    for (const char* click : {"TaviPfd1FullWxClick", "TaviPfd2FullWxClick"}) {
        flight.simulator().panel.setNamedVariable(click, 1.0);
    }
    // Draws the side and copies the 40 x 18 readout box row by row, so two draws can be compared
    // pixel for pixel.
    auto headingReadout = [&](int side, const std::string& name) {
        draw(side, name);
        std::vector<uint32_t> pixels;
        for (int y = 274; y < 292; ++y) {
            for (int x = 180; x < 220; ++x) {
                pixels.push_back(surface.pixel(x, y));
            }
        }
        return pixels;
    };

    // Both units agree first, so both readouts must be the same pixels.
    answer(1, 0.0, 90.0);
    answer(2, 0.0, 90.0);
    flight.fly(3.0);
    ASSERT_TRUE(pfd(1).hsiArcMode() && pfd(2).hsiArcMode());
    EXPECT_EQ(headingReadout(1, "UnitsAgree1"), headingReadout(2, "UnitsAgree2"))
        << "one heading, one readout";

    // Unit 2 reads 15 degrees nose up and heading 200.
    answer(2, -15.0, 200.0);
    flight.fly(3.0);
    const std::vector<uint32_t> readout1 = headingReadout(1, "UnitsDiffer1");
    // Side 1 still draws unit 1's level attitude while unit 2 reads nose up.
    EXPECT_GT(count(kGroundInk, 160, 160, 80, 30), 500) << "PFD 1 level: ground under the centre";
    EXPECT_EQ(count(kRedInk, 177, 87, 46, 34), 0);
    const std::vector<uint32_t> readout2 = headingReadout(2, "UnitsDiffer2");
    EXPECT_GT(count(kSkyInk, 160, 160, 80, 30), 500) << "PFD 2 nose up: sky under the centre";
    EXPECT_NE(readout1, readout2) << "PFD 2 reads unit 2's heading";
    EXPECT_GT(count(kGreenInk, 180, 274, 40, 18), 10) << "side 2's heading is valid";

    // A NaN heading from unit 2 alone must invalidate only unit 2.
    flight.simulator().panel.answerVariable("PLANE HEADING DEGREES GYRO", 2, kNaN);
    flight.fly(1.0);
    EXPECT_FALSE(flight.aircraft().ahrs()->headingValidity(1).invalid);
    EXPECT_TRUE(flight.aircraft().ahrs()->headingValidity(2).invalid);
    EXPECT_EQ(headingReadout(1, "UnitTwoHeadingLost1"), readout1) << "side 1 keeps its heading";
    headingReadout(2, "UnitTwoHeadingLost2");
    EXPECT_GT(count(kAmberInk, 180, 274, 40, 18), 10) << "side 2's readout shows dashes";
    EXPECT_FLOAT_EQ(flight.aircraft().ahrs()->frozenHeading(2), 200.0f)
        << "side 2 holds its own unit's last heading";
}

// A side's air data tests itself for a minute after its avionics master comes back on: that
// side's display shows its attitude, heading and speed failed, the other side's keeps them.
TEST_F(PfdFlightTest, PowerUpTestFailsItsOwnSidesAttitudeAndHeadingForAMinute) {
    flight.startInFlight(46.96, 7.62, 8000.0, 90.0, 240.0);
    for (const int side : {1, 2}) {
        // 3 - side maps 1 to 2 and 2 to 1.
        const int other = 3 - side;
        const std::string name = "PowerUpTest" + std::to_string(side);
        // One second off and two back on, so the drawing happens while the self-test runs on this
        // side only.
        setAvionicsMaster(electric(), side, false);
        flight.fly(1.0);
        setAvionicsMaster(electric(), side, true);
        flight.fly(2.0);
        ASSERT_TRUE(adc().selfTest(side));
        ASSERT_FALSE(adc().selfTest(other));
        draw(side, name);
        EXPECT_GT(count(kRedInk, 177, 87, 46, 34), 20) << "ATT FAIL on side " << side;
        EXPECT_GT(count(kRedInk, 180, 330, 40, 30), 10) << "HDG TEST on side " << side;
        EXPECT_TRUE(shows("TEST"));
        EXPECT_EQ(count(kGroundInk, 130, 180, 140, 50), 0) << "a plain sky without a horizon";
        EXPECT_GT(count(kAmberInk, 40, 10, 30, 24), 5) << "speed target dashes";
        draw(other, name + "Other");
        EXPECT_EQ(count(kRedInk, 177, 87, 46, 34), 0) << "side " << other << " keeps its attitude";
        EXPECT_FALSE(shows("TEST")) << "and its heading";
        EXPECT_GT(count(kGroundInk, 130, 180, 140, 50), 100);
        EXPECT_EQ(count(kAmberInk, 40, 10, 30, 24), 0) << "and its speed target";
        // Sixty more seconds carry the test past its minute, so this side must show its horizon
        // again.
        flight.fly(60.0);
        draw(side, name + "Over");
        EXPECT_EQ(count(kRedInk, 177, 87, 46, 34), 0);
        EXPECT_GT(count(kGroundInk, 130, 180, 140, 50), 100);
    }
}

TEST_F(PfdFlightTest, SelfTestPagePassesItemByItem) {
    flight.startInFlight(46.96, 7.62, 8000.0, 90.0, 240.0);
    // Nothing in the aircraft starts the air data's IBIT; the page is shown while it runs.
    AdcWithHeldFlags& held = holdAirDataFlags(flight.aircraft());
    held.holdFailed(1, true);
    held.holdPowerOnTime(1, flight.aircraft().simTimeMs);
    // After 7 s the first item has passed and the second has not yet.
    flight.fly(7.0);
    draw(1, "SelfTestEarly");
    EXPECT_GT(count(kGreenInk, 50, 120, 80, 20), 20) << "the page title";
    EXPECT_GT(count(kAmberInk, 290, 120, 50, 20), 10) << "WAIT";
    EXPECT_GT(count(kGreenInk, 290, 160, 50, 20), 10) << "the first item passed at 6 s";
    EXPECT_GT(count(kRedInk, 290, 182, 50, 20), 10) << "the second fails until 9 s";
    EXPECT_EQ(count(kSkyInk, 120, 60, 160, 180), 0) << "no instrument under the page";
    // Moving the power-on time 31 s back puts every item past its time, so no red or amber stays
    // on the page.
    held.holdPowerOnTime(1, flight.aircraft().simTimeMs - 31000);
    draw(1, "SelfTestDone");
    EXPECT_EQ(count(kRedInk, 290, 160, 50, 200), 0);
    EXPECT_EQ(count(kAmberInk, 290, 120, 50, 20), 0);
    // Side 2's flags are untouched, so its display shows the sphere and not the page.
    draw(2, "SelfTestOtherSide");
    EXPECT_GT(count(kSkyInk, 120, 60, 160, 100), 100) << "only side 1 runs its test";
}

} // namespace
} // namespace tavi::test
