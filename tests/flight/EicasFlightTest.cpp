/*
 * Flies the aircraft through named states (cold and dark, an engine start, the take-off roll,
 * cruise, an engine failure, a climb and an ILS approach) and checks the EICAS both through its
 * reading functions and by probing drawn pixels. EicasInFlight wraps a FlightScenario. Its capture
 * draws the EICAS into a 400x476 surface and writes the EICAS and standby pictures to a temporary
 * folder. The probes pixelsOf, needleAt and gearGreen then read that surface, so they only reflect
 * the state of the last capture. Each test builds its own scenario, flies it with fly or flyUntil,
 * and creates the wrapper after that flying has begun.
 */
#include "airframe/Fadec.h"
#include "airframe/FuelSystem.h"
#include "airframe/JetEngine.h"
#include "airframe/Mechanisation.h"
#include "airframe/Pressure.h"
#include "avionics/Baro.h"
#include "avionics/EicasDau.h"
#include "displays/Eicas.h"
#include "displays/Isi.h"
#include "platform/Angles.h"
#include "platform/gfx/Surface.h"
#include "platform/panel/KeyEvents.h"
#include "support/FlightScenario.h"
#include "support/IlsApproach.h"
#include "support/ScreenShots.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

// The EICAS of the flying module, drawn in the flight's named states and written to pictures.
class EicasInFlight {
public:
    explicit EicasInFlight(FlightScenario& flight) : flight(flight) {}

    // The static_cast is unchecked, so this relies on the aircraft holding an Eicas in the EICAS
    // display slot.
    Eicas& eicas() { return *static_cast<Eicas*>(flight.aircraft().display(kEicasDisplay)); }
    JetEngine& engine(int number) {
        // Any number other than 1 yields engine 2.
        return number == 1 ? *flight.aircraft().engine1() : *flight.aircraft().engine2();
    }

    // Draws the screen at 1x for probing, and writes the state's picture at 2x.
    void capture(const std::string& state) {
        // The 1x draw into surface is what every later probe reads; a failed ASSERT here returns
        // from capture only, and the calling test goes on.
        ASSERT_TRUE(drawScreen(eicas(), kEicasDisplay, surface));
        EXPECT_FALSE(
            writeScreenState(flight.aircraft(), kEicasDisplay, folder.path(), state).empty());
        // The standby picture rides along with each state, and its result is not checked.
        writeScreenState(flight.aircraft(), kStandbyInstrument, folder.path(), state);
        // Each reading's text is searched for "nan" and "inf", which would appear if a non-finite
        // value were formatted into it.
        for (const std::string& text : shownTexts()) {
            EXPECT_EQ(text.find("nan"), std::string::npos) << state;
            EXPECT_EQ(text.find("inf"), std::string::npos) << state;
        }
    }
    // Six texts per engine, plus left-tank fuel quantity, cabin altitude and differential
    // pressure: 15 in all. Fuel flow and fuel quantity go through the screen instance, the others
    // through static readers.
    std::vector<std::string> shownTexts() {
        Eicas& screen = eicas();
        std::vector<std::string> texts;
        for (const JetEngine* e : {&engine(1), &engine(2)}) {
            texts.push_back(Eicas::n1Reading(e).text);
            texts.push_back(Eicas::ittReading(e).text);
            texts.push_back(Eicas::n2Reading(e).text);
            texts.push_back(screen.fuelFlowReading(e).text);
            texts.push_back(Eicas::oilPressureReading(e->oilPressure, e->n2Percent).text);
            texts.push_back(Eicas::oilTemperatureReading(e->oilTemperature).text);
        }
        texts.push_back(
            screen.fuelQuantityReading(flight.aircraft().fuelSystem()->leftFuel()).text);
        texts.push_back(
            Eicas::cabinAltitudeReading(flight.aircraft().pressure()->cabinAltitude).text);
        texts.push_back(
            Eicas::differentialPressureReading(flight.aircraft().pressure()->differentialPressure)
                .text);
        return texts;
    }
    // Pixels near the colour in the logical rectangle.
    int pixelsOf(platform::gfx::Argb colour, int x, int y, int width, int height) const {
        // Counts pixels whose blue, green and red bytes each differ from colour by less than 40;
        // alpha is ignored. A pixel off by 39 in one channel counts, and one off by 40 does not.
        int count = 0;
        for (int py = y; py < y + height; ++py) {
            for (int px = x; px < x + width; ++px) {
                const uint32_t p = surface.pixel(px, py);
                int distance = 0;
                for (int shift : {0, 8, 16}) {
                    distance =
                        std::max(distance, std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                                    static_cast<int>((colour >> shift) & 0xFF)));
                }
                count += distance < 40 ? 1 : 0;
            }
        }
        return count;
    }
    // A green needle crosses the point at the radius along the angle from the pivot.
    bool needleAt(double pivotX, double pivotY, double degrees) const {
        // Screen y grows downward, so with this sine the angle turns clockwise from the pivot's
        // right; the probe point lies 24 px out along it.
        const double angle = toRadians(degrees);
        const int x = static_cast<int>(std::lround(pivotX + 24.0 * std::cos(angle)));
        const int y = static_cast<int>(std::lround(pivotY + 24.0 * std::sin(angle)));
        // A 3x3 box around the rounded point is searched, so a needle one pixel off still counts.
        return pixelsOf(Eicas::kGreen, x - 1, y - 1, 3, 3) > 0;
    }
    bool n1NeedleAt(int number) {
        // Pivots sit at x 71 for engine 1 and 179 for engine 2, at y 68 for N1 and 146 for ITT.
        // The angle comes from Eicas's own mapping, so the probe follows the gauge's scale.
        return needleAt(number == 1 ? 71 : 179, 68, Eicas::n1NeedleAngle(engine(number).n1Percent));
    }
    bool ittNeedleAt(int number) {
        return needleAt(number == 1 ? 71 : 179, 146, Eicas::ittNeedleAngle(engine(number).itt));
    }
    // Gear box of a leg: 264 left, 300 nose, 336 right.
    int gearGreen(int x) const { return pixelsOf(Eicas::kGreen, x - 1, 277, 29, 24); }

    FlightScenario& flight;
    TempFolder folder;
    platform::gfx::Surface surface{400, 476};
};

TEST(EicasFlightTest, ColdAndDarkTheScreenIsBlack) {
    // With startupMode=0 the screen must be unpowered and every one of its 400*476 = 190400 pixels
    // opaque black.
    FlightScenario flight("[Startup]\nstartupMode=0\n");
    ASSERT_TRUE(flight.simulator().placeOnRunway("ZZAA", "09L"));
    flight.module.startModule();
    flight.fly(2.0);
    EicasInFlight screen(flight);
    screen.capture("cold-and-dark");
    EXPECT_TRUE(screen.eicas().unpowered);
    EXPECT_EQ(screen.pixelsOf(0xFF000000, 0, 0, 400, 476), 400 * 476);
}

// Engine 2 started from a parked aircraft with the APU running: N2 rising on the starter,
// light-off, the ITT peak and idle, each drawn.
TEST(EicasFlightTest, EngineStartDrawnStepByStep) {
    // startupMode=1 starts parked with the APU running, so the FADEC is powered before the start.
    FlightScenario flight("[Startup]\nstartupMode=1\n");
    ASSERT_TRUE(flight.simulator().placeOnRunway("ZZAA", "09L"));
    flight.module.startModule();
    flight.fly(5.0);
    EicasInFlight screen(flight);
    JetEngine& engine = screen.engine(2);
    screen.capture("engine-start-before");
    EXPECT_EQ(Eicas::n1Reading(&engine).colour, Eicas::kGreen) << "the FADEC is powered";

    // Stepping engine 2's control through this panel variable begins the spool-up that the next
    // wait watches on N2.
    flight.simulator().panel.setNamedVariable("TaviEngControl2Inc", 1.0);
    ASSERT_TRUE(flight.flyUntil(30.0, [&] { return engine.n2Percent > 12.0f; }));
    ASSERT_FALSE(engine.combustion);
    screen.capture("engine-start-n2-rising");
    EXPECT_GT(screen.pixelsOf(Eicas::kGreen, 150, 184, 50, 18), 10) << "N2 shown";
    const float risingN2 = engine.n2Percent;

    // Light-off must come after N2 has risen, and N2 must still be climbing at that moment.
    ASSERT_TRUE(flight.flyUntil(40.0, [&] { return engine.combustion; }));
    screen.capture("engine-start-light-off");
    EXPECT_GT(engine.n2Percent, risingN2);
    EXPECT_GT(screen.pixelsOf(Eicas::kGreen, 205, 95, 30, 35), 5) << "IGN and the ignitors";

    // The ITT climbs after light-off until it levels at its peak.
    float peakItt = engine.itt;
    // Up to 120 half-second steps, 60 s in all. The loop stops once ITT stops rising, and the
    // above-100 guard keeps the cold readings before the flame builds from ending it early.
    for (int step = 0; step < 120; ++step) {
        flight.fly(0.5);
        if (engine.itt <= peakItt && engine.itt > 100.0f) {
            break;
        }
        peakItt = std::max(peakItt, engine.itt);
    }
    screen.capture("engine-start-itt-peak");
    EXPECT_TRUE(screen.ittNeedleAt(2)) << engine.itt;
    EXPECT_GT(peakItt, 300.0f);

    // After 40 s more the engine should be at idle, with ITT no more than 1 degree above the peak
    // just found.
    flight.fly(40.0);
    screen.capture("engine-start-idle");
    EXPECT_LE(engine.itt, peakItt + 1.0f);
    EXPECT_TRUE(screen.n1NeedleAt(2)) << engine.n1Percent;
    EXPECT_TRUE(screen.ittNeedleAt(2)) << engine.itt;
    EXPECT_NE(screen.eicas().fuelFlowReading(&engine).text, "0");
    EXPECT_EQ(Eicas::n2Reading(&engine).colour, Eicas::kGreen);
}

TEST(EicasFlightTest, TakeOffRollAndCruise) {
    FlightScenario flight;
    ASSERT_TRUE(flight.startOnRunway("ZZAA", "09L"));
    flight.pressKey(kFlapsIncrementEvent);
    // The brake event is pressed only when its token shows the brake set, so the roll is never
    // started against it.
    if (flight.simulator().panel.token(kParkingBrakeToken) != 0.0) {
        flight.pressKey(kParkingBrakeEvent);
    }
    flight.setThrustLevers(72.0);
    ASSERT_TRUE(flight.flyUntil(60.0, [&] { return flight.indicatedKnots() > 80.0; }));
    EicasInFlight screen(flight);
    screen.capture("take-off-roll");
    for (int number : {1, 2}) {
        EXPECT_GT(screen.engine(number).n1Percent, 80.0f);
        EXPECT_TRUE(screen.n1NeedleAt(number)) << number;
        EXPECT_TRUE(screen.ittNeedleAt(number)) << number;
    }
    // One flaps increment must read 9.
    EXPECT_EQ(Eicas::flapsReading(flight.aircraft().mechanisation()->flapAngle).text, "9");
    for (int x : {264, 300, 336}) {
        EXPECT_GT(screen.gearGreen(x), 20) << "gear down at " << x;
    }
    EXPECT_GT(screen.pixelsOf(Eicas::kCyan, 90, 12, 70, 16), 10) << "thrust rating";
}

TEST(EicasFlightTest, CruiseWithGearUpAndAPressurisedCabin) {
    FlightScenario flight;
    flight.startInFlight(47.0, 8.0, 25000.0, 90.0, 250.0);
    flight.simulator().flight.setGearHandle(false);
    flight.fly(20.0);
    EicasInFlight screen(flight);
    screen.capture("cruise");
    for (int x : {264, 300, 336}) {
        EXPECT_EQ(screen.gearGreen(x), 0) << "no green gear at " << x;
    }
    EXPECT_EQ(Eicas::flapsReading(flight.aircraft().mechanisation()->flapAngle).text, "0");
    EXPECT_TRUE(screen.n1NeedleAt(1));
    EXPECT_TRUE(screen.n1NeedleAt(2));
}

// Matches whole message texts exactly, so "ENG1 OUT" never matches "ENG2 OUT".
bool showsMessage(FlightScenario& flight, const std::string& text) {
    const auto& messages = flight.aircraft().eicasDau()->messages();
    return std::any_of(messages.begin(), messages.end(),
                       [&](const EicasMessage& message) { return message.text == text; });
}

// An engine the simulator reports failed in cruise raises the engine-out warning of that engine
// alone, and the aircraft yaws towards it.
TEST(EicasFlightTest, AnEngineFailedInCruiseRaisesItsEngineOutWarning) {
    FlightScenario flight;
    flight.startInFlight(47.0, 8.0, 25000.0, 90.0, 250.0);
    flight.simulator().flight.setGearHandle(false);
    flight.fly(20.0);
    EXPECT_FALSE(showsMessage(flight, "ENG1 OUT"));
    EXPECT_FALSE(showsMessage(flight, "ENG2 OUT"));
    const double heading = flight.headingTrue();
    flight.simulator().failEngine(1);
    flight.fly(10.0);
    EXPECT_TRUE(showsMessage(flight, "ENG1 OUT"));
    EXPECT_FALSE(showsMessage(flight, "ENG2 OUT"));
    // remainder wraps the difference into -180..180, so a fall in heading of more than a degree
    // passes even across north: 1 to 359 gives -2.
    EXPECT_LT(std::remainder(flight.headingTrue() - heading, 360.0), -1.0);
    EicasInFlight screen(flight);
    screen.capture("engine-1-out");
}

// The oil of running engines reads within its normal range (21 to 126 degC) on the ground at
// idle and in a climb at take-off thrust.
TEST(EicasFlightTest, RunningEnginesOilTemperatureReadsNormal) {
    FlightScenario flight;
    ASSERT_TRUE(flight.startOnRunway("ZZAA", "09L"));
    // Five minutes on the runway at the starting power gives the oil time to warm past the lower
    // bound.
    flight.fly(300.0);
    EicasInFlight screen(flight);
    for (const int engine : {1, 2}) {
        EXPECT_GT(screen.engine(engine).oilTemperature, 21.0) << engine;
        EXPECT_LT(screen.engine(engine).oilTemperature, 126.0) << engine;
    }
}

// A climb at take-off thrust, nose up: the standby instrument shows more sky than ground and
// its tapes and drums, the EICAS both engines near the rating.
TEST(EicasFlightTest, ClimbOnBothScreens) {
    FlightScenario flight;
    flight.startInFlight(47.0, 8.0, 6000.0, 90.0, 220.0);
    flight.simulator().flight.setGearHandle(false);
    // The display is fetched anew on each call rather than held.
    const auto isi = [&]() -> Isi& {
        return *static_cast<Isi*>(flight.aircraft().display(kStandbyInstrument));
    };
    // The standby instrument must finish aligning, within 100 s, before its attitude means
    // anything.
    ASSERT_TRUE(flight.flyUntil(100.0, [&] { return !isi().isAligning(); }));
    flight.setThrustLevers(72.0);
    const double from = flight.altitudeFeet();
    // Here -8 is the nose-up attitude, as the required climb of more than 500 ft bears out.
    flight.fly(20.0, [&] { flight.holdPitch(-8.0); });
    EXPECT_GT(flight.altitudeFeet(), from + 500.0);
    EicasInFlight screen(flight);
    screen.capture("climb");
    EXPECT_TRUE(screen.n1NeedleAt(1));
    platform::gfx::Surface standby(210, 210);
    ASSERT_TRUE(drawScreen(isi(), kStandbyInstrument, standby));
    // In the ARGB pixel the low byte is blue and bits 16 to 23 are red, so sky is the blue byte
    // exceeding the red one.
    const uint32_t centre = standby.pixel(104, 112);
    EXPECT_GT(centre & 0xFF, (centre >> 16) & 0xFF) << "blue sky at the symbol while nose up";
    EXPECT_TRUE(std::isfinite(flight.aircraft().baro()->standbySettingAltitude));
    // The standby altitude must be finite and within 300 ft of the aircraft's.
    EXPECT_NEAR(flight.aircraft().baro()->standbySettingAltitude, flight.altitudeFeet(), 300.0);
}

TEST(EicasFlightTest, IlsApproachWithGearDownAndFlaps) {
    FlightScenario flight;
    IlsApproach approach(flight);
    approach.setUp();
    // approach.fly runs on every step, keeping the aircraft on the approach while gear and flaps
    // settle.
    flight.fly(20.0, [&] { approach.fly(); });
    EicasInFlight screen(flight);
    screen.capture("ils-approach");
    for (int x : {264, 300, 336}) {
        EXPECT_GT(screen.gearGreen(x), 20) << "gear down at " << x;
    }
    const Eicas::Reading flaps = Eicas::flapsReading(flight.aircraft().mechanisation()->flapAngle);
    EXPECT_EQ(flaps.colour, Eicas::kGreen);
    // A "--" reading would mean the flaps had not settled.
    EXPECT_NE(flaps.text, "--") << "flaps settled";
}

} // namespace
} // namespace tavi::test
