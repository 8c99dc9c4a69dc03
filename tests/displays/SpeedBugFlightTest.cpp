#include "cdu/CduKeyCodes.h"
#include "displays/PanelElement.h"
#include "displays/Pfd.h"
#include "gauges/AutopilotPanelKnobs.h"
#include "platform/gfx/Surface.h"
#include "support/CduFlight.h"
#include "support/ScreenInk.h"
#include "support/VnavCrew.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace tavi::test {

// Level in ALT and LNAV at a speed held on the thrust levers, in a wind, PERFORMANCE INIT
// confirmed at the altitude flown: the speed the CDU commands there and the maximum operating
// speed, where the PFD's bug stands while no speed was selected on the panel.
struct SpeedBugRow {
    std::string name;
    double speed;
    double altitude;
    double windFrom;
    double windKnots;
    double command;
    double parkedBug;
};

void PrintTo(const SpeedBugRow& row, std::ostream* out) {
    *out << row.name;
}

namespace {

using namespace cdu_key;

constexpr uint32_t kSpeedBugInk = 0xFF00FFFF;
constexpr int kSpeedBugPictureWidth = 400;
constexpr int kSpeedBugPictureHeight = 476;
// The speed tape's reference line and scale on the PFD's picture.
constexpr double kSpeedBugTapeCentre = 147.0;
constexpr double kSpeedBugKnotPixels = 2.5;
// The bug's right edge, 20 px tall, and the picture's rows where the tape shows it.
constexpr int kSpeedBugEdge = 71;
constexpr int kSpeedBugTop = 30;
constexpr int kSpeedBugBottom = 265;
constexpr double kSpeedBugHalfHeight = 10.0;
// Seconds the crew takes to bring the speed onto the command with the thrust levers.
constexpr double kSpeedBugSettleSeconds = 150.0;
// Where the bug parks when the target lies off the tape.
constexpr double kSpeedBugParked = 107.0;

class SpeedBugFlightTest : public CduFlight, public testing::WithParamInterface<SpeedBugRow> {
protected:
    void setUp(const SpeedBugRow& flown) {
        flight.startInFlight(47.0, 8.0, flown.altitude, 0.0, flown.speed);
        flight.simulator().atmosphere.setWind(flown.windFrom, flown.windKnots);
        openCdu();
        // Through T, 75 nm out, so that the top of descent lies ahead: straight to ZZAE, 40 nm
        // away, the descent from 15,000 ft begins behind the aircraft.
        ASSERT_NO_FATAL_FAILURE(enterRouteThrough({"T"}));
        ASSERT_NO_FATAL_FAILURE(confirmPerformance(static_cast<int32_t>(flown.altitude)));
        engageLnav();
        flight.fly(30.0, [&] { flight.holdSpeed(flown.speed); });
    }

    // The command on ACTIVE FLT PLAN's SPD CMD line and on PROGRESS 2's, as the crew reads them.
    std::optional<double> commandOnFlightPlan() {
        cduKey(kFpl);
        for (int page = 0; page < 4; ++page) {
            for (int32_t label = 1; label <= 5; label += 2) {
                if (row(label).find("SPD CMD") != std::string::npos) {
                    const std::string text = row(label + 1);
                    return VnavCrew::speedCommandShown(text.substr(text.find_last_of(' ')),
                                                       flight.altitudeFeet());
                }
            }
            key(kVkPageUp);
        }
        return std::nullopt;
    }
    std::optional<double> commandOnProgress() {
        cduKey(kProg);
        cduKey(kNext);
        return VnavCrew::speedCommandShown(row(2), flight.altitudeFeet());
    }

    // Pixels below the tape's reference line where PFD 1 draws the speed bug.
    std::optional<double> bugOffset() {
        auto& pfd = *dynamic_cast<Pfd*>(flight.aircraft().display(kPfdLeft));
        surface.setLogicalSize(Pfd::kWidth, Pfd::kHeight);
        surface.changed = false;
        for (int attempt = 0; attempt < 5 && !surface.changed; ++attempt) {
            pfd.draw(surface, kSpeedBugPictureWidth, kSpeedBugPictureHeight, false);
        }
        int first = -1;
        int last = -1;
        for (int y = kSpeedBugTop; y < kSpeedBugBottom; ++y) {
            if (inkCount(surface, kSpeedBugInk, kSpeedBugEdge, y, 3, 1, kCloseInkLevels) > 0) {
                first = first < 0 ? y : first;
                last = y;
            }
        }
        if (first < 0) {
            return std::nullopt;
        }
        // The tape's clip cuts a parked bug: its other end still marks its place.
        if (last - first < 2 * kSpeedBugHalfHeight) {
            return first < kSpeedBugTapeCentre ? last - kSpeedBugHalfHeight - kSpeedBugTapeCentre
                                               : first + kSpeedBugHalfHeight - kSpeedBugTapeCentre;
        }
        return (first + last) / 2.0 - kSpeedBugTapeCentre;
    }
    // Where the bug of a target stands against the speed the drum shows, parked at a tape end
    // beyond it.
    double offsetOf(double target) {
        return std::clamp((flight.indicatedKnots() - target) * kSpeedBugKnotPixels,
                          -kSpeedBugParked, kSpeedBugParked);
    }

    // Flying the command on the thrust levers, the crew turns the speed knob, by tens while the
    // bug stands ten knots or more from the speed flown (or parks at a tape end), then by ones,
    // until the bug sits on it.
    void dialBugTo(double command) {
        for (int click = 0; click < 60; ++click) {
            const std::optional<double> offset = bugOffset();
            ASSERT_TRUE(offset.has_value()) << "the bug is drawn";
            const double knots = -*offset / kSpeedBugKnotPixels;
            if (std::fabs(knots) < 0.5) {
                return;
            }
            const uint32_t flags = std::fabs(knots) >= 10.0 ? kRightClickFlags : kLeftClickFlags;
            knots > 0.0 ? apSpeedKnobDec(0, 0, flags) : apSpeedKnobInc(0, 0, flags);
            flight.fly(0.5, [&] { flight.holdSpeed(command); });
        }
    }

    platform::gfx::Surface surface{kSpeedBugPictureWidth, kSpeedBugPictureHeight};
};

// The FMS's speed command is advice the crew reads on the CDU; the PFD's bug shows the speed
// selected on the panel, the maximum operating speed until one is. Both CDU pages show the
// schedule's command; flown at the command, the bug stands where the panel put it, and the knob
// brings it onto the speed flown, within a knot on the picture.
TEST_P(SpeedBugFlightTest, BugShowsThePanelSpeedAndTheKnobSetsItOnTheCommand) {
    const SpeedBugRow& flown = GetParam();
    ASSERT_NO_FATAL_FAILURE(setUp(flown));
    const std::optional<double> planned = commandOnFlightPlan();
    const std::optional<double> progress = commandOnProgress();
    ASSERT_TRUE(planned.has_value()) << row(2);
    ASSERT_TRUE(progress.has_value()) << row(2);
    EXPECT_EQ(*planned, flown.command) << "ACTIVE FLT PLAN";
    EXPECT_EQ(*progress, flown.command) << "PROGRESS 2";
    flight.fly(kSpeedBugSettleSeconds, [&] { flight.holdSpeed(*progress); });

    std::optional<double> offset = bugOffset();
    ASSERT_TRUE(offset.has_value()) << "the bug is drawn";
    EXPECT_NEAR(*offset, offsetOf(flown.parkedBug), 3.0) << "before the crew selects a speed";

    ASSERT_NO_FATAL_FAILURE(dialBugTo(*progress));
    flight.fly(20.0, [&] { flight.holdSpeed(*progress); });
    offset = bugOffset();
    ASSERT_TRUE(offset.has_value()) << "the bug is drawn";
    EXPECT_NEAR(*offset, offsetOf(flown.command), kSpeedBugKnotPixels) << "after the knob";
    const std::optional<double> after = commandOnProgress();
    ASSERT_TRUE(after.has_value()) << row(2);
    EXPECT_EQ(*after, flown.command) << "the command stays while the bug is set";
}

// Slow below the speed limit's altitude in a strong wind: long-range cruise's 240 kt is below the
// 250-kt limit and the bug rests off the tape at 250, the maximum operating speed there. Fast at
// 15,000 ft, above the limit's altitude: long-range cruise still commands 240 kt (its Mach 0.60
// lies far above), and the bug rests at 320 kt.
INSTANTIATE_TEST_SUITE_P(
    LevelFlight, SpeedBugFlightTest,
    testing::Values(SpeedBugRow{"SlowAt6000FtInA37KtWind", 185.0, 6000.0, 40.0, 37.0, 240.0, 250.0},
                    SpeedBugRow{"FastAt15000Ft", 317.0, 15000.0, 270.0, 20.0, 240.0, 320.0}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tavi::test
