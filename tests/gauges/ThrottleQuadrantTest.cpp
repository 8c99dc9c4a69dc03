/*
 * Tests the throttle quadrant and thrust rating gauges on an aircraft the fixture starts from an
 * ini startup mode and runs for three frames. Drags arrive in displayed pixels and are scaled by
 * the size of a reference image, which the gauge measures during its pre-update. measureReference
 * therefore gives that image a surface 100 times the scale square and sends a pre-update before
 * any drag. The helpers read element values, vertical offsets and the hidden flag by artwork name.
 * The tests cover levers, the speed brake, buttons, guarded shaker cut-outs, flap and lock
 * pictures, and behaviour before the aircraft is ready.
 */
#include "airframe/Fadec.h"
#include "airframe/JetEngine.h"
#include "airframe/Lights.h"
#include "airframe/Mechanisation.h"
#include "airframe/Pneumatic.h"
#include "avionics/Autopilot.h"
#include "avionics/Aws.h"
#include "avionics/FlightDirector.h"
#include "gauges/Gauges.h"
#include "platform/gfx/Surface.h"
#include "platform/panel/KeyEvents.h"
#include "platform/panel/PanelTokens.h"
#include "support/GaugeClicks.h"
#include "support/LoopbackSounds.h"
#include "support/ModuleHarness.h"
#include "support/PanelLighting.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace tavi::test {
namespace {

constexpr uint32_t kLeftDrag = platform::kMouseLeftDrag;
constexpr uint32_t kRightDrag = platform::kMouseRightDrag;
// The parking brake token at full brake.
constexpr double kFullBrake = 32767.0;

// The throttle quadrant with the aircraft ready on the ground, engines running; the host has
// made the lever reference image `scale` times its design size and run a pre-update.
class ThrottleQuadrantTest : public testing::Test {
protected:
    ThrottleQuadrantTest() {
        // The ini must be written before startModule so the module reads the startup mode when it
        // starts.
        module.writeIni("[Startup]\nstartupMode=2\n");
        module.startModule();
        for (int frame = 0; frame < 3; ++frame) {
            module.simulator.step();
        }
    }
    // The reference surface belongs to the fixture, so the global gauge loses its pointer before
    // the surface is freed.
    ~ThrottleQuadrantTest() override { reference().surface = nullptr; }

    static platform::GaugeElement& reference() {
        return throttleGauge.root.children.at(0).children.at(0);
    }

    void measureReference(int scale) {
        // 100 pixels per side at scale 1; scale 2 gives a 200 by 200 surface.
        surface = std::make_unique<platform::gfx::Surface>(100 * scale, 100 * scale);
        reference().surface = surface.get();
        // The pre-update is where the gauge measures the reference image; without it drags have no
        // scale.
        throttleGauge.callback(throttleGauge, platform::kServicePreUpdate, nullptr);
    }

    Fadec& fadec() { return *module.aircraft().fadec(); }
    Mechanisation& mechanisation() { return *module.aircraft().mechanisation(); }
    Autopilot& autopilot() { return *module.aircraft().autopilot(); }
    double value(const char* artwork) {
        platform::GaugeElement* element = findElement(throttleGauge, artwork);
        EXPECT_NE(element, nullptr) << artwork;
        // A missing element fails the expectation and reads -1, so the test goes on without
        // dereferencing null.
        return element ? elementValue(*element) : -1.0;
    }
    double offsetY(const char* artwork) {
        platform::GaugeElement* element = findElement(throttleGauge, artwork);
        return element && element->valueY ? element->valueY(*element) : -1.0;
    }
    bool hidden(const char* artwork) {
        // The offset is read first and discarded because the element's callback updates its flags.
        offsetY(artwork);
        return (findElement(throttleGauge, artwork)->flags & platform::kImageHidden) != 0;
    }
    void light(int look) { lightPanel(module, look); }

    ModuleHarness module;
    std::unique_ptr<platform::gfx::Surface> surface;
};

// Before the first pre-update has measured the reference image a drag has no scale: it is taken
// and moves nothing.
TEST_F(ThrottleQuadrantTest, DragsWaitForTheReferenceSize) {
    // Without a surface the pre-update has nothing to measure.
    reference().surface = nullptr;
    throttleGauge.callback(throttleGauge, platform::kServicePreUpdate, nullptr);
    const float before = fadec().leverAngle()[0];
    // Both drags are taken but move nothing, neither the lever nor the speed brake.
    EXPECT_TRUE(mouseEvent(throttleGauge, 182, 130, kLeftDrag));
    EXPECT_TRUE(mouseEvent(throttleGauge, 40, 340, kLeftDrag));
    EXPECT_EQ(fadec().leverAngle()[0], before);
    EXPECT_EQ(mechanisation().speedBrakeLever(), 0.0f);
}

TEST_F(ThrottleQuadrantTest, LeftDragMovesBothLeversRightDragOnlyItsOwn) {
    measureReference(1);
    EXPECT_TRUE(mouseEvent(throttleGauge, 182, 130, kLeftDrag));
    // A left drag moves both thrust levers together, to 75 degrees, and the lever image rises by
    // 75.
    EXPECT_EQ(fadec().leverAngle()[0], 75.0f);
    EXPECT_EQ(fadec().leverAngle()[1], 75.0f);
    EXPECT_EQ(offsetY("thrust lever 1"), -75.0);
    EXPECT_EQ(tooltipAt(throttleGauge, 182, 130), "Thrust Lever 1 (75.0°)");

    EXPECT_TRUE(mouseEvent(throttleGauge, 246, 270, kRightDrag));
    EXPECT_EQ(fadec().leverAngle()[0], 75.0f);
    // A right drag moves only lever 2; 150 design pixels below the top gives 34.375 degrees.
    EXPECT_EQ(fadec().leverAngle()[1], 34.375f) << "150 design pixels below the top";
    // The tooltip rounds to one decimal, so 34.375 shows as 34.4.
    EXPECT_EQ(tooltipAt(throttleGauge, 246, 270), "Thrust Lever 2 (34.4°)");

    // A right single click on lever 1 drops it to the forward idle angle and leaves lever 2 alone.
    EXPECT_TRUE(mouseEvent(throttleGauge, 182, 390, platform::kMouseRightSingle));
    EXPECT_EQ(fadec().leverAngle()[0], Fadec::kForwardIdleAngle)
        << "0, as low as the FADEC takes it";
    EXPECT_EQ(fadec().leverAngle()[1], 34.375f);
}

// The pointer arrives in displayed pixels: a quadrant shown twice its size halves it.
TEST_F(ThrottleQuadrantTest, DragsScaleByTheReferenceImage) {
    measureReference(2);
    // The press selects the lever; findControl then gives its control, so the drag handler can be
    // called with its own coordinates.
    EXPECT_TRUE(mouseEvent(throttleGauge, 182, 121, platform::kMouseLeftSingle));
    const platform::MouseControl* lever = platform::findControl(throttleGauge, 182, 121);
    ASSERT_NE(lever, nullptr);
    // At scale 2, 300 displayed pixels are 150 design pixels, giving the same 34.375 degrees as at
    // scale 1.
    lever->areas.at(0).handler(10, 300, kLeftDrag);
    EXPECT_EQ(fadec().leverAngle()[0], 34.375f);

    const platform::MouseControl* brake = platform::findControl(throttleGauge, 20, 300);
    ASSERT_NE(brake, nullptr);
    const struct {
        int y;
        float lever;
    } cases[] = {{4, 0.0f}, {64, 0.5f}, {124, 1.0f}, {160, 1.0f}};
    for (const auto& c : cases) {
        brake->areas.at(0).handler(10, c.y, kLeftDrag);
        EXPECT_EQ(mechanisation().speedBrakeLever(), c.lever) << c.y;
    }
    EXPECT_EQ(tooltipAt(throttleGauge, 20, 300), "Speed Brake (100%)");
    EXPECT_EQ(offsetY("speed brake"), 100.0);
}

TEST_F(ThrottleQuadrantTest, LeverImagesFollowTheAngle) {
    const struct {
        float angle;
        double offset;
    } cases[] = {{0.0f, 0.0}, {11.0f, -9.0}, {22.0f, -18.0}, {48.5f, -46.5}, {75.0f, -75.0}};
    // Reverse angles need the aircraft on the ground.
    module.simulator.panel.setToken(kOnGroundToken, 1.0);
    // The step lets the aircraft take the on-ground token before the angles are set.
    module.simulator.step();
    for (const auto& c : cases) {
        fadec().setThrustLever2(c.angle);
        EXPECT_DOUBLE_EQ(offsetY("thrust lever 2"), c.offset) << c.angle;
        EXPECT_DOUBLE_EQ(offsetY("thrust lever 2 lit"), c.offset) << c.angle;
    }
    EXPECT_FALSE(hidden("thrust lever 2"));
    // Unlit, the plain lever shows and the lit copy is hidden; flood light swaps them and hides
    // the speed brake image.
    EXPECT_TRUE(hidden("thrust lever 2 lit"));
    light(Lights::kFloodLit);
    EXPECT_TRUE(hidden("thrust lever 2"));
    EXPECT_FALSE(hidden("thrust lever 2 lit"));
    EXPECT_TRUE(hidden("speed brake"));
}

TEST_F(ThrottleQuadrantTest, ButtonsActOnTheirSystems) {
    // Earlier key events are cleared so the flap events found below come from these clicks.
    module.simulator.panel.clearKeyEventsSent();
    EXPECT_TRUE(leftClick(throttleGauge, 270, 48));
    EXPECT_TRUE(fadec().takeoffCheckRequested());
    EXPECT_TRUE(leftClick(throttleGauge, 390, 380));
    EXPECT_TRUE(leftClick(throttleGauge, 390, 470));
    const auto& events = module.simulator.panel.keyEventsSent();
    EXPECT_NE(std::find(events.begin(), events.end(), sim::KeyEvent{kFlapsDecrementEvent, 0}),
              events.end())
        << "upper half: flaps up";
    EXPECT_NE(std::find(events.begin(), events.end(), sim::KeyEvent{kFlapsIncrementEvent, 0}),
              events.end())
        << "lower half: flaps down";

    const bool locked = fadec().throttleLock();
    // The lock lever's picture is itself clickable and toggles the lock.
    EXPECT_TRUE(leftClick(throttleGauge, 86, 10)) << "on the lock lever's picture";
    EXPECT_NE(fadec().throttleLock(), locked);
    EXPECT_EQ(tooltipAt(throttleGauge, 86, 10),
              fadec().throttleLock() ? "Throttle Lock (Locked)" : "Throttle Lock (Free)");

    const float brake = mechanisation().parkingBrake;
    EXPECT_TRUE(leftClick(throttleGauge, 50, 460));
    EXPECT_NE(mechanisation().parkingBrake, brake);
    EXPECT_EQ(tooltipAt(throttleGauge, 50, 460),
              mechanisation().parkingBrake != 0.0f ? "Parking Brake (On)" : "Parking Brake (Off)");

    // Flight director 1 is toggled before the TOGA button is clicked, and the click must then set
    // the vertical mode to TOGA.
    module.aircraft().flightDirector()->toggleFlightDirector1();
    EXPECT_TRUE(leftClick(throttleGauge, 120, 200));
    EXPECT_EQ(module.aircraft().flightDirector()->verticalMode(), FdVerticalMode::Toga);
}

TEST_F(ThrottleQuadrantTest, RatingButtonsOnBothGauges) {
    // Lifted off at 1000 ft and climbed to 8000 ft, both engines running.
    module.simulator.placeInFlight(47.0, 8.0, 1000.0, 90.0, 250.0);
    module.simulator.stepSeconds(2.0);
    module.simulator.placeInFlight(47.0, 8.0, 8000.0, 90.0, 250.0);
    module.simulator.stepSeconds(2.0);
    const struct {
        const platform::GaugeHeader* gauge;
        int x;
        int y;
        int32_t rating;
        const char* tooltip;
    } cases[] = {
        {&throttleGauge, 290, 420, kCruiseRating, "CRZ Thrust Rating"},
        {&throttleGauge, 130, 420, kTakeoffRating, "T/O-1 Thrust Rating"},
        {&throttleGauge, 240, 420, kClimbRating, "CLB Thrust Rating"},
        {&thrustRatingGauge, 100, 20, kContinuousRating, "CON Thrust Rating"},
        {&thrustRatingGauge, 40, 20, kTakeoffRating, "T/O-1 Thrust Rating"},
        {&thrustRatingGauge, 210, 20, kCruiseRating, "CRZ Thrust Rating"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(leftClick(*c.gauge, c.x, c.y)) << c.tooltip;
        EXPECT_EQ(fadec().thrustRating(), c.rating) << c.tooltip;
        EXPECT_EQ(tooltipAt(*c.gauge, c.x, c.y), c.tooltip);
    }
}

// The cover takes the right click, silently; the cut-out the left click, only with it open.
TEST_F(ThrottleQuadrantTest, ShakerCutoutsAreGuardedAndClick) {
    LoopbackSounds sounds;
    // Without an OpenAL loopback device the sound checks cannot run, so the test is skipped.
    if (!sounds.install(module, {{46, 100}})) {
        GTEST_SKIP() << "no OpenAL loopback device";
    }
    Aws& aws = *module.aircraft().aws();
    // With the cover closed the left click is taken but does nothing and makes no sound.
    EXPECT_TRUE(leftClick(throttleGauge, 130, 500));
    EXPECT_FALSE(autopilot().shaker1Cutout());
    EXPECT_FALSE(aws.isPlaying(sounds::kButtonClick));
    EXPECT_EQ(value("stick shaker 1 cut-out"), 0.0);

    EXPECT_TRUE(rightClick(throttleGauge, 130, 500));
    EXPECT_FALSE(aws.isPlaying(sounds::kButtonClick));
    // The right click opens the cover silently, and the cut-out then reads 2.
    EXPECT_EQ(value("stick shaker 1 cut-out"), 2.0) << "cover open";
    EXPECT_TRUE(leftClick(throttleGauge, 130, 500));
    EXPECT_TRUE(autopilot().shaker1Cutout());
    EXPECT_TRUE(aws.isPlaying(sounds::kButtonClick));
    EXPECT_EQ(value("stick shaker 1 cut-out"), 3.0) << "cut-out lit, cover open";
    EXPECT_EQ(tooltipAt(throttleGauge, 130, 500), "Stick Shaker 1 (Off)");
    EXPECT_EQ(tooltipAt(throttleGauge, 230, 500), "Stick Shaker 2 (On)");
    light(Lights::kPanelLit);
    // Panel lighting adds 4 to each picture: shaker 1 goes from 3 to 7 and shaker 2 from 0 to 4.
    EXPECT_EQ(value("stick shaker 1 cut-out"), 7.0);
    EXPECT_EQ(value("stick shaker 2 cut-out"), 4.0) << "shaker 2's cover is its own";
    // The cover is closed again at the end.
    EXPECT_TRUE(rightClick(throttleGauge, 130, 500));
}

// A flap handle index that is no reading keeps the picture of the last: the indicator never asks
// for a picture it does not have. The handle's first and last positions are taken.
TEST_F(ThrottleQuadrantTest, AFlapHandleIndexThatIsNoReadingKeepsTheLastPicture) {
    const struct {
        double index;
        double picture;
    } rows[] = {{std::nan(""), 2.0}, {HUGE_VAL, 2.0}, {-HUGE_VAL, 2.0}, {1e30, 2.0},
                {4.01, 2.0},         {-0.01, 2.0},    {0.0, 0.0},       {4.0, 4.0}};
    for (const auto& row : rows) {
        // Each row first sets index 2 and steps, so the picture to keep is 2 before the row's
        // value arrives.
        module.simulator.panel.setVariable("FLAPS HANDLE INDEX", 0, 2.0);
        module.simulator.step();
        module.simulator.panel.setVariable("FLAPS HANDLE INDEX", 0, row.index);
        module.simulator.step();
        EXPECT_EQ(value("flap indicator"), row.picture) << row.index;
    }
}

TEST_F(ThrottleQuadrantTest, IndicatorImagesByState) {
    // The simulator's flap handle in its third position and its parking brake set.
    module.simulator.panel.setVariable("FLAPS HANDLE INDEX", 0, 2.0);
    module.simulator.panel.setToken(kParkingBrakeToken, kFullBrake);
    module.simulator.step();
    EXPECT_EQ(value("flap indicator"), 2.0);
    EXPECT_EQ(value("parking brake"), 1.0);
    fadec().setThrottleLock(false);
    EXPECT_EQ(value("lock mark"), 0.0);
    EXPECT_EQ(value("throttle lock"), 0.0);
    light(Lights::kPanelLit);
    // Lit, the flap picture for index 2 moves from 2 to 7, the parking brake from 1 to 3 and the
    // throttle lock from 0 to 1.
    EXPECT_EQ(value("flap indicator"), 7.0);
    EXPECT_EQ(value("parking brake"), 3.0);
    EXPECT_EQ(value("throttle lock"), 1.0);
    EXPECT_EQ(findElement(throttleGauge, "throttle lock")->flags & platform::kImageBright,
              platform::kImageBright);
    fadec().setThrottleLock(true);
    EXPECT_EQ(value("lock mark"), 2.0);
    EXPECT_EQ(value("throttle lock"), 2.0);
    light(Lights::kUnlit);
    // Unlit, the locked mark reads 1, against 2 under panel lighting.
    EXPECT_EQ(value("lock mark"), 1.0);
}

TEST(ThrottleQuadrantReadinessTest, NothingActsBeforeTheAircraftIsReady) {
    ModuleHarness module;
    // Init alone leaves the aircraft not ready: clicks and drags are not taken, on either gauge.
    module.init();
    EXPECT_FALSE(leftClick(throttleGauge, 270, 48));
    EXPECT_FALSE(mouseEvent(throttleGauge, 182, 130, kLeftDrag));
    EXPECT_FALSE(leftClick(thrustRatingGauge, 40, 20));
    // The parking brake tooltip is empty with no position to name, while the lever tooltip still
    // shows 0.0 degrees.
    EXPECT_EQ(tooltipAt(throttleGauge, 50, 460), "") << "no position to name yet";
    EXPECT_EQ(tooltipAt(throttleGauge, 182, 130), "Thrust Lever 1 (0.0°)");
    EXPECT_EQ(elementValue(*findElement(throttleGauge, "flap indicator")), 0.0);
}

} // namespace
} // namespace tavi::test
