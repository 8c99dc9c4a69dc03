/*
 * Drives the small instrument gauges (bearing panels, clocks, compass, master lights) through
 * clicks, tooltips and element values, and checks the state they change on the PFDs, flight
 * director, radio altimeter, clock and EICAS data unit. The fixture starts the module in startup
 * mode 2 and runs one frame. Element values are looked up by artwork name in a gauge's element
 * tree, so the main panel's copies can be compared with the standalone gauges. A separate test
 * checks what acts before the module is started.
 */
#include "airframe/Lights.h"
#include "avionics/Clock.h"
#include "avionics/EicasDau.h"
#include "avionics/FlightDirector.h"
#include "avionics/RadAlt.h"
#include "displays/Pfd.h"
#include "gauges/Gauges.h"
#include "support/GaugeClicks.h"
#include "support/MainPanelControlsGauge.h"
#include "support/ModuleHarness.h"
#include "support/PanelLighting.h"

#include <gtest/gtest.h>
#include <string>

namespace tavi::test {
namespace {

// The small instrument gauges with the aircraft ready on the ground.
class InstrumentGaugesTest : public testing::Test {
protected:
    // The ini must be written before startModule for the startup mode to apply. The single step
    // then updates every system once before the first click.
    InstrumentGaugesTest() {
        module.writeIni("[Startup]\nstartupMode=2\n");
        module.startModule();
        module.simulator.step();
    }

    // Side 1 picks the left PFD and any other value picks the right one. The reference
    // dynamic_cast throws std::bad_cast if that display is not a Pfd.
    Pfd& pfd(int side) {
        return dynamic_cast<Pfd&>(*module.aircraft().display(side == 1 ? kPfdLeft : kPfdRight));
    }
    Clock& clock() { return *module.aircraft().clock(); }
    void light(int look) { lightPanel(module, look); }
    // Counts matches in collect's order, so index 0 is the first match in the tree. Too few
    // matches fail the expectation and return -1 instead of indexing past the vector.
    static double value(platform::GaugeHeader& gauge, const char* artwork, int index = 0) {
        std::vector<platform::GaugeElement*> found;
        collect(gauge.root, artwork, found);
        EXPECT_GT(found.size(), static_cast<std::size_t>(index)) << artwork;
        return found.size() > static_cast<std::size_t>(index) ? elementValue(*found[index]) : -1;
    }
    // Depth-first, parent before children: a matching element is appended before its subtree is
    // searched. Elements without artwork are not matched, but their children are still searched.
    static void collect(platform::GaugeElement& element, const std::string& name,
                        std::vector<platform::GaugeElement*>& found) {
        if (element.artwork && name == element.artwork->name) {
            found.push_back(&element);
        }
        for (platform::GaugeElement& child : element.children) {
            collect(child, name, found);
        }
    }

    ModuleHarness module;
    // Members initialise in declaration order, so this is built after module but before the
    // constructor body starts the module.
    platform::GaugeHeader mainPanel = mainPanelControlsOnly();
};

// The bearing knobs step through OFF, VOR, ADF and FMS without wrapping; bearing 1's upper half
// steps down, bearing 2's up.
TEST_F(InstrumentGaugesTest, BearingKnobsStepTheirSideAndStopAtTheEnds) {
    // Rows share one fixture, so each starts where the last left off. Bearing 1 rises two to 2,
    // and five clicks down stop at 0. Bearing 2 then climbs five clicks but stops at 3, and one
    // click down leaves 2.
    const struct {
        platform::GaugeHeader* gauge;
        int side;
        int x;
        int y;
        int clicks;
        int32_t bearing1;
        int32_t bearing2;
    } cases[] = {
        {&brg1Gauge, 1, 35, 65, 2, 2, 0},  // bearing 1 lower half: up
        {&brg1Gauge, 1, 35, 52, 5, 0, 0},  // bearing 1 upper half: down, stops at OFF
        {&brg2Gauge, 2, 188, 52, 5, 0, 3}, // bearing 2 upper half: up, stops at FMS
        {&brg2Gauge, 2, 188, 65, 1, 0, 2}, // bearing 2 lower half: down
    };
    for (const auto& c : cases) {
        for (int i = 0; i < c.clicks; ++i) {
            EXPECT_TRUE(leftClick(*c.gauge, c.x, c.y));
        }
        EXPECT_EQ(pfd(c.side).bearingSource(1), c.bearing1) << c.x << "," << c.y;
        EXPECT_EQ(pfd(c.side).bearingSource(2), c.bearing2) << c.x << "," << c.y;
    }
    EXPECT_EQ(pfd(1).bearingSource(2), 0) << "Brg2 leaves PFD 1 alone";
    // PFD 2's bearing 2 was left at 2, which the tooltip names ADF 2.
    EXPECT_EQ(tooltipAt(brg2Gauge, 188, 60), "2nd Bearing Source (ADF 2)");
    EXPECT_EQ(tooltipAt(brg1Gauge, 35, 60), "1st Bearing Source (OFF)");
}

TEST_F(InstrumentGaugesTest, BearingPointersByLookAndSource) {
    const struct {
        int32_t source;
        double bearing1;
        double bearing2;
    } cases[] = {{0, -50, -40}, {1, -20, -5}, {2, 5, 20}, {3, 35, 60}};
    for (const auto& c : cases) {
        for (int bearing : {1, 2}) {
            // A full-range step down pins the source at its lower stop, so the next step sets it
            // to c.source from a known start.
            pfd(1).stepBearingSource(bearing, -Pfd::kBearingFms);
            pfd(1).stepBearingSource(bearing, c.source);
        }
        EXPECT_EQ(value(brg1Gauge, "bearing pointer", 0), c.bearing1) << c.source;
        EXPECT_EQ(value(brg1Gauge, "bearing pointer", 1), c.bearing2) << c.source;
        EXPECT_EQ(value(mainPanel, "bearing pointer", 0), c.bearing1) << "main panel copy";
    }
    platform::GaugeElement* day = findElement(brg1Gauge, "bearing pointer");
    platform::GaugeElement* lit = findElement(brg1Gauge, "bearing pointer lit");
    // Evaluating each element updates its flags before they are read. Under flood lighting the day
    // image hides and the lit image shows.
    light(Lights::kFloodLit);
    elementValue(*day);
    elementValue(*lit);
    EXPECT_TRUE(day->flags & platform::kImageHidden);
    EXPECT_FALSE(lit->flags & platform::kImageHidden);
}

// Each bearing panel's top-row buttons act only on their own side. On bearing 2, one button sets
// FMS and the one at x 160 clears it.
TEST_F(InstrumentGaugesTest, DisplayControlButtons) {
    FlightDirector& fd = *module.aircraft().flightDirector();
    RadAlt& radAlt = *module.aircraft().radAlt();
    EXPECT_TRUE(leftClick(brg2Gauge, 30, 20));
    EXPECT_TRUE(pfd(2).hsiArcMode());
    EXPECT_FALSE(pfd(1).hsiArcMode());
    EXPECT_TRUE(leftClick(brg1Gauge, 60, 20));
    EXPECT_TRUE(pfd(1).showTimeToGo());
    EXPECT_TRUE(leftClick(brg2Gauge, 190, 20));
    EXPECT_TRUE(fd.isFmsSource(2));
    EXPECT_FALSE(fd.isFmsSource(1));
    EXPECT_TRUE(leftClick(brg2Gauge, 160, 20));
    EXPECT_FALSE(fd.isFmsSource(2));
    EXPECT_TRUE(leftClick(brg1Gauge, 190, 20));
    EXPECT_TRUE(fd.isFmsSource(1));

    const struct {
        int32_t from;
        int x;
        int32_t to;
    } heights[] = {{200, 100, 210}, {200, 85, 195}, {195, 100, 200}, {210, 85, 200}};
    for (const auto& c : heights) {
        radAlt.setDecisionHeight(c.from);
        EXPECT_TRUE(leftClick(brg1Gauge, c.x, 50));
        EXPECT_EQ(radAlt.decisionHeight(), c.to) << c.from << " at x " << c.x;
    }
    EXPECT_EQ(tooltipAt(brg1Gauge, 90, 50), "Decision Height Selection");

    EXPECT_TRUE(leftClick(brg2Gauge, 135, 20));
    EXPECT_TRUE(clock().showsChronometer(2)) << "elapsed time of clock 2";
    EXPECT_FALSE(clock().showsChronometer(1));
}

TEST_F(InstrumentGaugesTest, ClockControlsModeIconAndSecondsHand) {
    // Clock 1 is already at GMT, so a further step at y 115 leaves it there. Three clicks at y 95
    // then reach date mode, and clock 2 stays in UTC.
    ASSERT_EQ(clock().displayMode(1), Clock::kUtcMode);
    EXPECT_TRUE(leftClick(clock1Gauge, 10, 115));
    EXPECT_EQ(clock().displayMode(1), Clock::kUtcMode) << "GMT Time ignores a further step";
    EXPECT_EQ(tooltipAt(clock1Gauge, 10, 100), "Clock Mode (GMT Time)");
    EXPECT_TRUE(leftClick(clock1Gauge, 10, 95));
    EXPECT_TRUE(leftClick(clock1Gauge, 10, 95));
    EXPECT_TRUE(leftClick(clock1Gauge, 10, 95));
    EXPECT_EQ(clock().displayMode(1), Clock::kDateMode);
    EXPECT_EQ(clock().displayMode(2), Clock::kUtcMode);
    // The clock mode value depends on the look: 0 by day, 1 in the gauge's lit look, 2 in the main
    // panel's flood look. Clock 2, left in UTC, reads 7.
    EXPECT_EQ(value(clock1Gauge, "clock mode"), 0.0);
    light(Lights::kFloodLit);
    EXPECT_EQ(value(clock1Gauge, "clock mode"), 1.0) << "the clock gauge's lit look";
    EXPECT_EQ(value(mainPanel, "clock mode"), 2.0) << "the main panel's flood look";
    EXPECT_EQ(value(clock2Gauge, "clock mode"), 7.0);

    EXPECT_TRUE(leftClick(clock2Gauge, 100, 16));
    EXPECT_EQ(clock().chronoState(2), Clock::kChronoRunning);
    EXPECT_EQ(clock().chronoState(1), Clock::kChronoReset);
    EXPECT_TRUE(leftClick(clock1Gauge, 32, 118));
    EXPECT_TRUE(clock().showsChronometer(1));
    EXPECT_EQ(tooltipAt(clock1Gauge, 100, 16), "Chronometer");
    EXPECT_EQ(tooltipAt(clock1Gauge, 32, 118), "Elapsed Time");

    // The chronometer of clock 1 runs; each row is the time it has run.
    EXPECT_TRUE(leftClick(clock1Gauge, 100, 16));
    // The hand moves 6 degrees per whole second and wraps each minute. For example, 5.5 s gives 5
    // × 6 = 30, and 60.5 s gives 0.
    const struct {
        double seconds;
        double angle;
    } hands[] = {{0, 0}, {0.5, 0}, {5.5, 30}, {59.5, 354}, {60.5, 0}, {61.5, 6}};
    // ran holds the time already simulated, so each row advances only the difference. The rows
    // must therefore rise.
    double ran = 0.0;
    for (const auto& c : hands) {
        if (c.seconds > ran) {
            module.simulator.stepBy(c.seconds - ran);
            ran = c.seconds;
        }
        EXPECT_EQ(value(clock1Gauge, "seconds hand lit"), c.angle) << c.seconds;
    }
}

// The card shows the heading under the lubber line, a heading in [0, 1) one degree off.
TEST_F(InstrumentGaugesTest, CompassCardFollowsItsToken) {
    // Values are truncated and 360 wraps to 0. For example, 180.7 shows 180 and 1.2 shows 1.
    const struct {
        double heading;
        double image;
    } cases[] = {{90, 90}, {360, 0}, {0, 1}, {0.5, 1}, {359, 359}, {180.7, 180}, {1.2, 1}};
    platform::GaugeElement* card = findElement(wiskeyGauge, "compass card");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->sourceToken, kCompassToken);
    for (const auto& c : cases) {
        // The value goes straight into the element's source, so elementValue works from c.heading
        // without a token update.
        card->source.value = c.heading;
        EXPECT_EQ(elementValue(*card), c.image) << c.heading;
    }
    platform::GaugeElement* lit = findElement(wiskeyGauge, "compass card lit");
    light(Lights::kPanelLit);
    elementValue(*card);
    elementValue(*lit);
    EXPECT_TRUE(card->flags & platform::kImageHidden);
    EXPECT_FALSE(lit->flags & platform::kImageHidden);
}

TEST_F(InstrumentGaugesTest, MasterLightsFlashAndAcknowledge) {
    EicasDau& dau = *module.aircraft().eicasDau();
    auto post = [&](int32_t level, int32_t id) {
        showEicasMessage(&dau, module.aircraft().simTimeMs, level, static_cast<EicasMessageId>(id),
                         "MASTER TEST");
    };
    // A push clears that master's latch, as shown below. Pushing both before posting clears
    // anything latched at startup.
    EXPECT_TRUE(leftClick(warningGauge, 15, 15));
    EXPECT_TRUE(leftClick(cautionGauge, 15, 15));
    post(kEicasWarning, 200);
    // One frame turns the posted warning into a flash. No caution has been posted yet, so the
    // caution does not flash.
    module.simulator.step();
    ASSERT_TRUE(dau.warningFlash());
    ASSERT_FALSE(dau.cautionFlash());
    EXPECT_EQ(value(warningGauge, "master warning"), 1.0);
    EXPECT_EQ(value(cautionGauge, "master caution"), 0.0);
    EXPECT_EQ(value(mainPanel, "master warning"), 1.0);
    // The latch is checked without a frame, so it follows the post at once. Each push clears only
    // its own master.
    post(kEicasCaution, 201);
    ASSERT_TRUE(dau.warningLatched() && dau.cautionLatched());
    EXPECT_TRUE(leftClick(warningGauge, 15, 15));
    EXPECT_FALSE(dau.warningLatched());
    EXPECT_TRUE(dau.cautionLatched());
    EXPECT_TRUE(leftClick(cautionGauge, 15, 15));
    EXPECT_FALSE(dau.cautionLatched());
    EXPECT_EQ(tooltipAt(warningGauge, 15, 15), "Master Warning");
    EXPECT_EQ(tooltipAt(cautionGauge, 15, 15), "Master Caution");
    // The exact match means the caution image carries the bright flag and no other, so it is not
    // hidden.
    EXPECT_EQ(findElement(cautionGauge, "master caution")->flags, platform::kImageBright);
}

// init alone leaves the aircraft unready. Clicks return false, tooltips that need state come back
// empty while fixed ones still show, and element values read 0.
TEST(InstrumentGaugesReadinessTest, NothingActsBeforeTheAircraftIsReady) {
    ModuleHarness module;
    module.init();
    EXPECT_FALSE(leftClick(brg1Gauge, 30, 20));
    EXPECT_FALSE(leftClick(clock1Gauge, 100, 16));
    EXPECT_FALSE(leftClick(warningGauge, 15, 15));
    EXPECT_EQ(tooltipAt(brg1Gauge, 35, 60), "") << "no source to name yet";
    EXPECT_EQ(tooltipAt(clock2Gauge, 10, 100), "");
    EXPECT_EQ(tooltipAt(clock1Gauge, 34, 120), "Elapsed Time") << "a tooltip without arguments";
    EXPECT_EQ(elementValue(*findElement(wiskeyGauge, "compass card")), 0.0);
    EXPECT_EQ(elementValue(*findElement(clock1Gauge, "clock mode")), 0.0);
}

} // namespace
} // namespace tavi::test
