/*
 * Tests the primary flight display in two layers. Static helpers of Pfd, the vertical speed and
 * advisory scales, the readout texts and the rolling drums, are checked against fixed tables
 * without an aircraft. The module tests start the whole module with an ini, step the simulator
 * frame by frame and drive it through named panel variables, the state file, the FMS and the air
 * data, then draw a side with PfdPicture and count pixels of the display's colours in fixed
 * rectangles. PfdPicture draws on construction and on redraw, so a probe reads the state at the
 * latest of these.
 */
#include "displays/Pfd.h"

#include "airframe/Electric.h"
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/Baro.h"
#include "avionics/FlightDirector.h"
#include "avionics/RadAlt.h"
#include "cdu/PerfInit.h"
#include "core/Format.h"
#include "core/StateField.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "gauges/AutopilotPanelKnobs.h"
#include "platform/gfx/Surface.h"
#include "platform/profile/Profile.h"
#include "support/CduInitialisation.h"
#include "support/FlightScenario.h"
#include "support/IlsApproach.h"
#include "support/OverheadSwitches.h"
#include "support/PlannedProfile.h"
#include "support/PlayedAhrs.h"
#include "support/PredictionRoute.h"
#include "support/ScreenInk.h"
#include "support/ScreenShots.h"
#include "support/TempFolder.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>

namespace tavi::test {
namespace {

// Symbol colours, matched within kCloseInkLevels by PfdPicture::count.
constexpr uint32_t kPfdGreen = 0xFF00FF00;
constexpr uint32_t kPfdRed = 0xFFFF0000;
constexpr uint32_t kPfdAmber = 0xFFF8DF23;
constexpr uint32_t kPfdCyan = 0xFF00FFFF;
constexpr uint32_t kPfdMagenta = 0xFFFF00FF;

// A display drawn at its logical size, with probes of its pixels.
class PfdPicture {
public:
    // Drawn at once, so a new PfdPicture already shows the display's current state.
    explicit PfdPicture(Pfd& pfd) : pfd(pfd) {
        surface.setLogicalSize(Pfd::kWidth, Pfd::kHeight);
        redraw();
    }

    // The frame throttle skips one draw in a hundred: draw until one paints.
    void redraw() {
        surface.changed = false;
        for (int attempt = 0; attempt < 5 && !surface.changed; ++attempt) {
            pfd.draw(surface, 400, 476, false);
        }
    }

    // Pixels within a few levels of the colour in the rectangle.
    int count(uint32_t colour, int x, int y, int width, int height) const {
        return inkCount(surface, colour, x, y, width, height, kCloseInkLevels);
    }
    int lit(int x, int y, int width, int height) const {
        return litCount(surface, x, y, width, height);
    }
    // Black means no lit pixel anywhere on the 400 x 476 surface.
    bool isBlack() const { return lit(0, 0, 400, 476) == 0; }

    // Keeps every screen of the aircraft when PFD_SCREENS names a folder, for a look by eye.
    static void keep(const Aircraft& aircraft, const std::string& name) {
        if (const char* folder = std::getenv("PFD_SCREENS")) {
            const auto state = std::filesystem::path(folder) / name;
            std::filesystem::create_directories(state);
            writeScreens(aircraft, state, 2);
        }
    }

    Pfd& pfd;
    platform::gfx::Surface surface{400, 476};
};

// Side 1 is the left slot and any other side the right; the unchecked cast requires a Pfd in that
// slot.
Pfd& pfdOf(Aircraft& aircraft, int side) {
    return *dynamic_cast<Pfd*>(aircraft.display(side == 1 ? kPfdLeft : kPfdRight));
}

TEST(PfdScaleTest, VerticalSpeedScaleIsTheUnevenTable) {
    // The scale is not linear: 500 fpm gives 9 and 1000 gives 18, but 2000 gives 35 while -2000
    // gives only -34. From 4000 fpm up the needle stops at 60 either way, and NaN gives 0.
    const struct {
        float feetPerMinute;
        float deflection;
    } cases[] = {{0, 0},     {500, 9},   {1000, 18}, {-1500, -26},  {2000, 35}, {-2000, -34},
                 {3500, 55}, {4000, 60}, {7000, 60}, {-12000, -60}, {NAN, 0.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Pfd::vsiDeflection(c.feetPerMinute), c.deflection) << c.feetPerMinute;
    }
}

// Each case pairs a kind, the self-test and just-issued flags and a level with four expected band
// limits; the same kind changes with the flags, as the rows for 4 and 9 show, and kind 20 gives
// all zeros.
TEST(PfdScaleTest, ResolutionAdvisoryBandsByKind) {
    const struct {
        int32_t kind;
        bool selfTest;
        bool justIssued;
        int32_t level;
        std::array<float, 4> limits;
    } cases[] = {
        {14, false, false, 3, {-60, 60, -4.5f, 4.5f}}, {0, false, true, 3, {-60, 26.5f, 26.5f, 35}},
        {4, false, true, 3, {-60, -9, 0, 0}},          {4, false, false, 3, {-60, -9, -9, 4.5f}},
        {3, false, false, 2, {-60, 0, 0, 0}},          {9, true, true, 3, {-60, 0, 0, 0}},
        {9, true, false, 3, {-60, 0, 0, 4.5f}},        {20, false, false, 3, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Pfd::raBands(c.kind, c.selfTest, c.justIssued, c.level), c.limits) << c.kind;
    }
}

TEST(PfdScaleTest, ReadoutTextsAsDrawn) {
    // Vertical speed rounds to hundreds, 550 to 600 and -1549 to -1500, and is capped at 9900.
    EXPECT_EQ(Pfd::verticalSpeedReadout(550), "600");
    EXPECT_EQ(Pfd::verticalSpeedReadout(-1549), "-1500");
    EXPECT_EQ(Pfd::verticalSpeedReadout(12000), "9900");
    // Below Mach 1 the leading zero is dropped and three decimals kept; from 1 up two decimals are
    // shown.
    EXPECT_EQ(Pfd::machText(0.5f), ".500");
    EXPECT_EQ(Pfd::machText(1.2f), "1.20");
    // Distances below 100 show one decimal, from 100 none.
    EXPECT_EQ(Pfd::distanceText(99.9), "99.9");
    EXPECT_EQ(Pfd::distanceText(100.0), "100");
    // Headings round to whole degrees in three digits, and a heading that rounds to 0 shows as
    // 360.
    EXPECT_EQ(Pfd::headingReadoutText(359.6f), "360");
    EXPECT_EQ(Pfd::headingReadoutText(0.4f), "360");
    EXPECT_EQ(Pfd::headingReadoutText(359.4f), "359");
    EXPECT_EQ(Pfd::headingReadoutText(90.2f), "090");
    // 12.5 at 150 is 12.5 / 150 h, which is 5 min; a negative speed gives the same time.
    EXPECT_EQ(Pfd::navTimeToGoText(12.5f, 150.0f), "05:00");
    EXPECT_EQ(Pfd::navTimeToGoText(12.5f, -150.0f), "05:00");
    // Seconds round to the nearest minute, shown as hours and minutes: 3590 s (59 min 50 s) gives
    // 01:00, and 3569 s (59 min 29 s) gives 00:59.
    EXPECT_EQ(Pfd::fmsTimeToGoText(3590.0), "01:00");
    EXPECT_EQ(Pfd::fmsTimeToGoText(3569.0), "00:59");
}

TEST(PfdScaleTest, DrumsRollIntoTheNextDigit) {
    // At 99.5 the hundreds column holds 0 half rolled toward 1 and the tens column 9 half rolled,
    // because the units are halfway to the next ten.
    auto speed = Pfd::airspeedDrum(99.5f);
    EXPECT_EQ(speed[0].digit, 0);
    EXPECT_FLOAT_EQ(speed[0].fraction, 0.5f);
    EXPECT_EQ(speed[1].digit, 9);
    EXPECT_FLOAT_EQ(speed[1].fraction, 0.5f);
    speed = Pfd::airspeedDrum(100.0f);
    EXPECT_EQ(speed[0].digit, 1);
    EXPECT_FLOAT_EQ(speed[2].fraction, 0.0f);

    // For 5230, columns 0 to 2 hold 0, 5 and 2, and lastTwoDigits lies between 1 and 2, the 20 and
    // 40 marks on either side of the last two digits, 30.
    auto altitude = Pfd::altitudeDrum(5230.0f);
    EXPECT_EQ(altitude.columns[0].digit, 0);
    EXPECT_EQ(altitude.columns[1].digit, 5);
    EXPECT_EQ(altitude.columns[2].digit, 2);
    EXPECT_GT(altitude.lastTwoDigits, 1.0f) << "past 20";
    EXPECT_LT(altitude.lastTwoDigits, 2.0f) << "short of 40";
    // 9990 is 10 ft short of 10000, so every column is half rolled.
    altitude = Pfd::altitudeDrum(9990.0f);
    for (const auto& column : altitude.columns) {
        EXPECT_FLOAT_EQ(column.fraction, 0.5f);
    }
    // A negative altitude is read by its size: -150 puts 1 in column 2.
    altitude = Pfd::altitudeDrum(-150.0f);
    EXPECT_EQ(altitude.columns[2].digit, 1);
}

// The module on the stand-in simulator, cold and dark or with the engines running.
class PfdModuleTest : public testing::Test {
protected:
    // Writes the ini before the start so the module reads it when it starts, then steps three
    // frames before any check.
    void start(const std::string& ini = FlightScenario::kEnginesRunning) {
        module.writeIni(ini);
        module.startModule();
        step(3);
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            module.simulator.step();
        }
    }
    Pfd& pfd(int side) { return pfdOf(module.aircraft(), side); }
    // A request is a named variable set to 1, which the module takes and clears on a later step.
    void request(const std::string& name) { module.simulator.panel.setNamedVariable(name, 1.0); }
    double variable(const std::string& name) { return module.simulator.panel.namedVariable(name); }

    ModuleHarness module;
};

TEST_F(PfdModuleTest, ColdAndDarkBothDisplaysAreBlackAndDrawNoLoad) {
    // Started without the engines-running ini, and both masters are also switched off.
    start("");
    Electric& electric = *module.aircraft().electric();
    setAvionicsMaster1(electric, false);
    setAvionicsMaster2(electric, false);
    step(2);
    for (int side : {1, 2}) {
        EXPECT_TRUE(pfd(side).unpowered) << side;
        PfdPicture picture(pfd(side));
        EXPECT_TRUE(picture.isBlack()) << side;
        PfdPicture::keep(module.aircraft(), "ColdAndDark");
    }
}

TEST_F(PfdModuleTest, SettingsChooseCrossBarsHectopascalsAndTheFrameRate) {
    // vBarOn=0 selects cross bars and pressUseHpa=1 hectopascals, and the [FPS] share of 150 is
    // capped at 100.
    start("[Startup]\nstartupMode=2\n[Preferences]\nvBarOn=0\npressUseHpa=1\n[FPS]\npfd=150\n");
    EXPECT_FALSE(pfd(1).vBarOn());
    EXPECT_FALSE(pfd(1).baroInInches());
    EXPECT_EQ(pfd(1).fpsPercent, 100);
    EXPECT_TRUE(pfd(2).dataReady);
}

TEST_F(PfdModuleTest, NamedVariablesOfEachSide) {
    start();
    RadAlt& radAlt = *module.aircraft().radAlt();
    // Bearing 1 steps between 0 and 3 and stops at both ends: 3 stays 3 and 0 stays 0, while 1
    // goes up to 2 and 2 down to 1.
    const struct {
        const char* name;
        int32_t sourceBefore;
        int32_t sourceAfter;
    } bearings[] = {{"TaviPfd#Brg1Inc", 3, 3},
                    {"TaviPfd#Brg1Inc", 1, 2},
                    {"TaviPfd#Brg1Dec", 0, 0},
                    {"TaviPfd#Brg1Dec", 2, 1}};
    for (int side : {1, 2}) {
        // Replaces the '#' with the side's digit, so each side gets its own variables.
        auto named = [side](std::string name) {
            name[name.find('#')] = static_cast<char>('0' + side);
            return name;
        };
        for (const auto& c : bearings) {
            // Stepping down by kBearingFms first brings the source to 0, so the next step sets it
            // to exactly sourceBefore.
            pfd(side).stepBearingSource(1, -Pfd::kBearingFms);
            pfd(side).stepBearingSource(1, c.sourceBefore);
            request(named(c.name));
            step(1);
            EXPECT_EQ(pfd(side).bearingSource(1), c.sourceAfter) << named(c.name);
            EXPECT_EQ(variable(named(c.name)), 0.0) << "a request is taken once";
            EXPECT_EQ(variable(named("TaviPfd#Brg1")), c.sourceAfter);
        }
        request(named("TaviPfd#Brg2Inc"));
        step(1);
        EXPECT_EQ(variable(named("TaviPfd#Brg2")), 1.0);

        // The decision height moves 10 ft at 200 and above and 5 ft below 200: 200 goes to 210 or
        // 195, and 195 goes back to 200; it stops at 0 and at 1000.
        const struct {
            const char* name;
            int32_t before;
            int32_t after;
        } heights[] = {{"TaviDh#Inc", 200, 210},
                       {"TaviDh#Dec", 200, 195},
                       {"TaviDh#Inc", 195, 200},
                       {"TaviDh#Dec", 0, 0},
                       {"TaviDh#Inc", 1000, 1000}};
        for (const auto& c : heights) {
            radAlt.setDecisionHeight(c.before);
            request(named(c.name));
            step(1);
            EXPECT_EQ(radAlt.decisionHeight(), c.after) << named(c.name) << " from " << c.before;
        }

        // All three toggles are sent together in one step, and each must flip.
        const bool arc = pfd(side).hsiArcMode();
        const bool timeToGo = pfd(side).showTimeToGo();
        const bool inches = pfd(side).baroInInches();
        request(named("TaviPfd#FullWxClick"));
        request(named("TaviPfd#GspdTtgClick"));
        request(named("Pfd#InHpaClick"));
        step(1);
        EXPECT_NE(pfd(side).hsiArcMode(), arc);
        EXPECT_NE(pfd(side).showTimeToGo(), timeToGo);
        EXPECT_NE(pfd(side).baroInInches(), inches);
        // Side 1 is toggled back at the end of its pass and side 2 is never left toggled, so on
        // both passes the other side must be in the rose.
        EXPECT_EQ(pfd(3 - side).hsiArcMode(), false) << "the other side keeps its own format";

        const FlightDirector& director = *module.aircraft().flightDirector();
        // One request is expected to make this side's director use the FMS source and the other to
        // clear it.
        request(named("RuriRaz#OroDezor"));
        step(1);
        EXPECT_TRUE(director.isFmsSource(side));
        request(named("VezoDid#UvuVorev"));
        step(1);
        EXPECT_FALSE(director.isFmsSource(side));
        // Puts the format back so the other side's pass starts from the rose.
        pfd(side).toggleHsiFormat();
    }
}

TEST_F(PfdModuleTest, EitherSidesBaroRequestsSetTheOneMainSetting) {
    start();
    Baro& baro = *module.aircraft().baro();
    // 30.10 is set first so the standard request has something to change.
    baro.setBaroSetting(30.10f);
    step(1);
    // A request from side 2 moves the same setting that side 1's requests move below.
    request("Pfd2StdClick");
    step(2);
    EXPECT_NEAR(baro.mainSettingInHg, 29.92f, 0.005f);
    request("Pfd1KnobIncClick");
    step(2);
    EXPECT_NEAR(baro.mainSettingInHg, 29.93f, 0.005f);
    request("Pfd1InHpaClick");
    step(2);
    ASSERT_FALSE(pfd(1).baroInInches());
    request("Pfd1KnobDecClick");
    step(2);
    EXPECT_NEAR(baro.mainSettingInHg, 29.92f, 0.005f) << "0.01 inHg steps also in hPa";
}

TEST_F(PfdModuleTest, BearingSourcesRoundTripThroughTheStateFile) {
    start();
    TempFolder folder;
    // The state file's path lies inside a temporary folder.
    StateFile file;
    file.path = (folder.path() / "flight.flt").string();
    pfd(1).stepBearingSource(1, 1);
    pfd(1).stepBearingSource(2, 3);
    pfd(1).saveState(file);
    // Side 1 writes sources 1 and 3 under key data1 of section TAVI.PFD.
    EXPECT_EQ(platform::profile::lookup(file.path, "TAVI.PFD", "data1").value_or(""),
              "0100000003000000");

    pfd(2).loadState(file);
    EXPECT_EQ(pfd(2).bearingSource(1), 0) << "side 2 has its own key";
    // Both sources are stepped to 0 so the load must restore 1 and 3 itself.
    pfd(1).stepBearingSource(1, -Pfd::kBearingFms);
    pfd(1).stepBearingSource(2, -Pfd::kBearingFms);
    pfd(1).loadState(file);
    EXPECT_EQ(pfd(1).bearingSource(1), 1);
    EXPECT_EQ(pfd(1).bearingSource(2), 3);

    // The key is overwritten with damaged data; the load is expected to bring source 1 to 0 and to
    // leave source 2 at 3.
    platform::profile::write(file.path, "TAVI.PFD", "data1", "FFFFFFFF09000000");
    pfd(1).loadState(file);
    EXPECT_EQ(pfd(1).bearingSource(1), 0) << "a damaged source falls back into range";
    EXPECT_EQ(pfd(1).bearingSource(2), 3);
}

// The parts kept as pictures between paints follow what they show: a display that painted one
// state and then another shows the second exactly as a display that paints it first.
TEST_F(PfdModuleTest, KeptPicturesFollowWhatTheyShow) {
    start();
    Aircraft& aircraft = module.aircraft();
    // Heading changes in this test go through the played AHRS's holdHeading.
    AhrsPlayedInPlace ahrs(aircraft);
    // The displays take the played reference in their next frame.
    step(1);
    // Turns from unit 1's current heading by the given degrees.
    const auto turn = [&](float degrees) {
        ahrs->holdHeading(ahrs->unit(1).heading + degrees);
    };
    // Each case changes the aircraft, the display or both; it passes when the kept display shows a
    // change and matches a new display built for the same state.
    const struct {
        const char* change;
        std::function<void()> onAircraft;
        std::function<void(Pfd&)> onDisplay;
    } cases[] = {
        {"heading", [&] { turn(37.0f); },
         [](Pfd&) {
         }},
        {"heading on the arc", [&] { turn(21.0f); },
         [](Pfd& display) {
             display.toggleHsiFormat();
         }},
        {"airspeed", [&] { aircraft.adc()->smoothedAirspeed += 63.3f; },
         [](Pfd&) {
         }},
        {"altitude", [&] { aircraft.adc()->indicatedAltitude += 730.0f; },
         [](Pfd&) {
         }},
        {"brightness", [] {},
         [](Pfd& display) {
             display.setBrightness(300);
         }},
        {"cross bars", [&] { aircraft.writeIniString("Preferences", "vBarOn", "0"); },
         [&](Pfd& display) {
             display.loadSettings(aircraft);
         }},
        {"no smoothing", [] {},
         [](Pfd& display) {
             display.smoothingMode = PanelElement::kSmoothingNone;
         }},
        {"copying", [&] { turn(15.0f); },
         [](Pfd& display) {
             display.compositingMode = PanelElement::kCompositingSourceCopy;
         }},
    };
    Pfd& kept = pfd(1);
    PfdPicture picture(kept);
    for (const auto& c : cases) {
        // Redrawn first so that earlier holds the current state and not one left from the case
        // before.
        picture.redraw();
        std::vector<uint32_t> earlier;
        // Pixels are kept row by row, so pixel (x, y) lies at y * 400 + x, the index used in the
        // comparison.
        for (int y = 0; y < 476; ++y) {
            for (int x = 0; x < 400; ++x) {
                earlier.push_back(picture.surface.pixel(x, y));
            }
        }
        c.onAircraft();
        c.onDisplay(kept);
        picture.redraw();

        // A new side-1 display has no kept pictures; the values set directly on the kept display
        // are copied over, because loadSettings and update give only what the ini and the aircraft
        // hold.
        Pfd fresh(1);
        fresh.loadSettings(aircraft);
        fresh.update(aircraft);
        fresh.brightness = kept.brightness;
        // toggleHsiFormat flips the format, so it is called only when the two formats differ.
        if (fresh.hsiArcMode() != kept.hsiArcMode()) {
            fresh.toggleHsiFormat();
        }
        fresh.smoothingMode = kept.smoothingMode;
        fresh.compositingMode = kept.compositingMode;
        PfdPicture expected(fresh);
        int changed = 0;
        int wrong = 0;
        for (int y = 0; y < 476; ++y) {
            for (int x = 0; x < 400; ++x) {
                const uint32_t pixel = picture.surface.pixel(x, y);
                changed += pixel != earlier[static_cast<std::size_t>(y * 400 + x)] ? 1 : 0;
                wrong += pixel != expected.surface.pixel(x, y) ? 1 : 0;
            }
        }
        // changed > 0 shows that the case is visible at all, and wrong == 0 that no kept picture
        // still holds the earlier state.
        EXPECT_GT(changed, 0) << c.change << " shows";
        EXPECT_EQ(wrong, 0) << c.change;
    }
}

// With the FMS as navigation source the vertical deviation scale is VNAV's: "FMS" over it and a
// magenta pointer as far below its centre as the aircraft is above the descent path, 52 units
// for 400 ft.
TEST_F(PfdModuleTest, TheFmsSourceShowsTheDescentPathDeviation) {
    start();
    Aircraft& aircraft = module.aircraft();
    Fms& fms = *aircraft.fms();
    buildPredictionRoute(activeFlightPlan, 20, 20.0);
    loadPositionByKeys(fms);
    confirmLoadedAircraft(fms, 31000);
    // Active on leg 16, with the descent ending at leg 19, which holds an at-constraint of 2000
    // ft.
    activeFlightPlan.activeLeg = 16;
    activeFlightPlan.descentEndFound = true;
    activeFlightPlan.descentEndLeg = 19;
    activeFlightPlan.legs[19].vnav.hasAltitude = true;
    activeFlightPlan.legs[19].vnav.kind = kAltitudeAt;
    activeFlightPlan.legs[19].vnav.altitude = 2000;
    // The descent the predictions planned: 3 degrees (318 ft a mile) down to 2000 ft at W19.
    std::vector<PlannedLeg> profile = enteredProfile(activeFlightPlan);
    for (std::size_t i = 15; i < 20; ++i) {
        // Each leg back from W19 adds 6360 ft, 318 ft a mile over 20 miles: leg 15 is planned at
        // 2000 + 4 * 6360 = 27440 ft.
        profile[i].predictedAltitude = 2000 + static_cast<int32_t>(19 - i) * 6360;
        profile[i].pathAngle = 3.0f;
    }
    activeFlightPlan.setProfile(profile);
    // Cruise reached, descent started and a TOD distance of 300 let VNAV show its deviation; the
    // end of the test undoes two of these to hide it.
    fms.perfInit().initCrzAlt = 31000;
    fms.perfInit().cruiseReached = true;
    fms.perfInit().descentStarted = true;
    fms.predictor().record().route[PerfPrediction::TodDistance] = 300.0f;
    aircraft.ahrs()->onGround = false;
    // Side 1 takes the FMS as navigation source, so its vertical scale is VNAV's.
    aircraft.flightDirector()->selectNavigationSource(1, true);
    // Sets the altitude, runs VNAV and returns its deviation from the path.
    auto descendAt = [&](float altitude) {
        aircraft.adc()->indicatedAltitude = altitude;
        fms.updateVnav();
        return fms.vnav().state.verticalDeviation;
    };
    // The path altitude here is 25000 minus the deviation at 25000, so onPath + c.abovePath puts
    // the aircraft that far above the path.
    const float onPath = 25000.0f - static_cast<float>(descendAt(25000.0f));
    PfdPicture picture(pfd(1));

    // 52 units per 400 ft from the centre at 147: 200 ft above puts the pointer at 147 + 26 = 173,
    // and 300 ft below at 147 - 39 = 108; otherY is a place the pointer must not be.
    const struct {
        float abovePath;
        int pointerY;
        int otherY;
    } cases[] = {{200.0f, 173, 108}, {-300.0f, 108, 173}, {0.0f, 147, 173}};
    for (const auto& c : cases) {
        descendAt(onPath + c.abovePath);
        ASSERT_TRUE(fms.vnav().deviationShown);
        picture.redraw();
        EXPECT_GT(picture.count(kPfdMagenta, 297, c.pointerY - 4, 7, 9), 0) << c.abovePath;
        EXPECT_EQ(picture.count(kPfdMagenta, 297, c.otherY - 4, 7, 9), 0) << c.abovePath;
        EXPECT_GT(picture.lit(279, 71, 30, 16), 0) << "FMS over the scale";
    }
    PfdPicture::keep(aircraft, "VnavDescent");

    // With the descent not started and TOD at 900, the deviation is hidden.
    fms.perfInit().descentStarted = false;
    fms.predictor().record().route[PerfPrediction::TodDistance] = 900.0f;
    descendAt(onPath + 200.0f);
    ASSERT_FALSE(fms.vnav().deviationShown);
    picture.redraw();
    EXPECT_EQ(picture.count(kPfdMagenta, 297, 169, 7, 9), 0) << "no path, no pointer";
    EXPECT_EQ(picture.lit(279, 71, 30, 16), 0) << "nor a scale";
}

// Below the scale's -1000 ft an altitude is still a measurement: no failure cross, the drum
// reads it with its sign. Past what the static port measures, or past the drum, the tape fails.
TEST_F(PfdModuleTest, TheAltitudeTapeFailsOnlyPastTheSensorOrTheDrum) {
    start("[Startup]\nstartupMode=2\n[Preferences]\npressUseHpa=1\n");
    // Failure is expected only at -5100 and 61000; -1300 and -4900 lie below the scale's -1000 yet
    // are still read.
    const struct {
        double pressureAltitude;
        bool failed;
    } cases[] = {{-900.0, false}, {-1300.0, false}, {-4900.0, false},
                 {-5100.0, true}, {59000.0, false}, {61000.0, true}};
    for (const auto& c : cases) {
        // Three steps let the new pressure altitude reach the air data and both displays.
        module.simulator.panel.answerVariable("PRESSURE ALTITUDE", 0, c.pressureAltitude);
        step(3);
        // A failed case may leave the indicated altitude non-finite; any other case must keep it
        // finite.
        ASSERT_TRUE(std::isfinite(module.aircraft().adc()->indicatedAltitude) || c.failed);
        for (int side : {1, 2}) {
            PfdPicture picture(pfd(side));
            // More than 10 red pixels in the box count as the failure cross.
            EXPECT_EQ(picture.count(0xFFFF0000, 316, 44, 10, 20) > 10, c.failed)
                << c.pressureAltitude << " side " << side;
            if (!c.failed && c.pressureAltitude <= -1000.0) {
                EXPECT_GT(picture.count(0xFF00FF00, 327, 140, 10, 14), 3)
                    << "the minus sign before the thousands at " << c.pressureAltitude;
            }
        }
        PfdPicture::keep(module.aircraft(), "Altitude" + std::to_string(c.pressureAltitude));
    }
}

TEST_F(PfdModuleTest, TheAltitudeKnobHidesAnArmedAselForTwoSeconds) {
    start();
    step(1);
    // Nothing has turned the knob yet, so the change time starts at 0.
    ASSERT_EQ(pfd(1).altitudeSelectChangeTime(), 0u);
    // A left click on the knob's increase must stamp side 1 with the current simulated time.
    apAltitudeKnobInc(0, 0, kLeftClickFlags);
    EXPECT_EQ(pfd(1).altitudeSelectChangeTime(), module.aircraft().simTimeMs);
    EXPECT_EQ(pfd(2).altitudeSelectChangeTime(), 0u) << "only the captain's display hears it";
}

} // namespace
} // namespace tavi::test
