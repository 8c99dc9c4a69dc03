// The missed approach of the ILS 09L of ZZAA begun with MISSED APRCH on ACTIVE FLT PLAN and flown
// on the stand-in's flight model: the climb on the runway track to 3000 ft, then on to MH09L and
// into its hold, from every point where the crew can begin it.
#include "cdu/CduKeyCodes.h"
#include "core/Format.h"
#include "fms/Fms.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "platform/panel/KeyEvents.h"
#include "support/CduFlight.h"
#include "support/DrawnPath.h"
#include "support/ProgressToLine.h"
#include "support/SweepDraws.h"
#include "support/TypedRoute.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

using namespace cdu_key;

// Runway 09L's threshold, its final approach fix and the missed approach's holding fix, as
// tests/fixtures/navdb holds them.
constexpr double kThresholdLatitude = 47.0;
constexpr double kThresholdLongitude = 7.98;
constexpr double kFinalFixLatitude = 47.0;
constexpr double kFinalFixLongitude = 7.85;
constexpr double kHoldLatitude = 47.0;
constexpr double kHoldLongitude = 8.2;
constexpr double kClimbToAltitude = 3000.0;
constexpr double kFieldElevation = 1410.0;
constexpr int32_t kMissedApproachAltitude = 5000;
constexpr double kApproachSpeed = 160.0;
constexpr double kGoAroundSpeed = 170.0;
constexpr int kApproachFlapSteps = 2;

// Where the crew begins the missed approach: nm before the threshold (below zero past it), at an
// altitude held in ALT.
struct MissedApproachStart {
    std::string name;
    double beforeThresholdNm;
    double altitude;
};

std::ostream& operator<<(std::ostream& out, const MissedApproachStart& start) {
    return out << start.name;
}

// A crew with the ILS 09L of ZZAA ahead.
class Ils09LFlight : public CduFlight {
protected:
    double fromThreshold() {
        return GcNav::distanceBetween(latitude(), longitude(), kThresholdLatitude,
                                      kThresholdLongitude);
    }
    double fromHoldingFix() {
        return GcNav::distanceBetween(latitude(), longitude(), kHoldLatitude, kHoldLongitude);
    }
    // West of the threshold on the final approach course, gear down and approach flaps, the
    // missed approach's altitude preselected as the briefing has it.
    void startOnFinal(double altitude) {
        flight.startInFlight(kThresholdLatitude, kThresholdLongitude - 12.0 / 40.9, altitude, 90.0,
                             kApproachSpeed);
        flight.simulator().flight.setGearHandle(true);
        for (int step = 0; step < kApproachFlapSteps; ++step) {
            flight.pressKey(kFlapsIncrementEvent);
        }
        flight.setAltitudePreselect(kMissedApproachAltitude);
        openCdu();
    }
    // The ILS 09L chosen on ARRIVAL without a transition, activated, then DIRECT TO its final
    // approach fix.
    void activateIls09L() {
        enterRouteEnds("ZZAB", "ZZAA");
        ASSERT_NO_FATAL_FAILURE(selectIls09L());
        ASSERT_NO_FATAL_FAILURE(directToFinalFix());
    }
    void fly(double seconds) {
        flight.fly(seconds, [this] { flight.holdSpeed(kApproachSpeed); });
    }
};

class MissedApproachFlight : public Ils09LFlight,
                             public testing::WithParamInterface<MissedApproachStart> {};

// How the missed approach was flown, as a check pilot would note it.
struct MissedApproachFigures {
    double climbLegEndedAt = 0.0;
    double closestToHoldingFix = 1e9;
    double secondsToHold = -1.0;
    double farthestInHold = 0.0;
    double fromRunwayAtSixMinutes = 0.0;
};

TEST_P(MissedApproachFlight, IsFlownLegByLegIntoItsHold) {
    const MissedApproachStart& start = GetParam();
    startOnFinal(start.altitude);
    activateIls09L();
    ASSERT_FALSE(HasFatalFailure());
    engageLnav();
    fly(5.0);
    ASSERT_EQ(flight.fd().lateralMode(), FdLateralMode::Lnav);
    ASSERT_TRUE(flight.flyUntil(
        600.0,
        [&] {
            const double before =
                longitude() < kThresholdLongitude ? fromThreshold() : -fromThreshold();
            return before <= start.beforeThresholdNm;
        },
        [&] { flight.holdSpeed(kApproachSpeed); }));

    // MISSED APRCH, then the crew's go-around: thrust up, gear up, NAV once climbing.
    cduKey(kFpl);
    ASSERT_NE(row(7).find("MISSED APRCH"), std::string::npos) << row(7);
    lineKey(kL4);
    const double pressedAt = flight.simulator().simulatorSeconds();
    EXPECT_EQ(flight.fd().verticalMode(), FdVerticalMode::Toga);
    MissedApproachFigures figures;
    std::string lastFix = activeFix();
    // Begun above its altitude, the climb leg may be over in the frame of the key press.
    if (lastFix.rfind("*ALT", 0) != 0) {
        figures.climbLegEndedAt = flight.altitudeFeet();
    }
    bool holding = false;
    bool climbing = true;
    const auto watch = [&] {
        const std::string fix = activeFix();
        if (lastFix != fix && lastFix.rfind("*ALT", 0) == 0) {
            figures.climbLegEndedAt = flight.altitudeFeet();
        }
        lastFix = fix;
        const double toHold = fromHoldingFix();
        const double since = flight.simulator().simulatorSeconds() - pressedAt;
        if (!holding) {
            figures.closestToHoldingFix = std::min(figures.closestToHoldingFix, toHold);
            holding = row(2).find("HOLDING") != std::string::npos;
            if (holding) {
                figures.secondsToHold = since;
            }
        } else {
            figures.farthestInHold = std::max(figures.farthestInHold, toHold);
        }
        if (since < 360.0) {
            figures.fromRunwayAtSixMinutes = fromThreshold();
        }
    };
    flight.setThrustLevers(72.0);
    flight.fly(5.0, watch);
    flight.simulator().flight.setGearHandle(false);
    flight.pressKey(kNavModeEvent);
    flight.fly(600.0, [&] {
        climbing = climbing && flight.fd().verticalMode() == FdVerticalMode::Toga;
        if (!climbing) {
            flight.holdSpeed(kGoAroundSpeed);
        }
        watch();
    });
    std::printf("%-22s %.1f nm out at %4.0f ft: *ALT01 left at %4.0f ft, MH09L passed %.2f nm "
                "off, holding after %3.0f s, at most %.1f nm from MH09L, %.1f nm from the runway "
                "after 6 min, now %5.0f ft in %s: %s\n",
                start.name.c_str(), start.beforeThresholdNm, start.altitude,
                figures.climbLegEndedAt, figures.closestToHoldingFix, figures.secondsToHold,
                figures.farthestInHold, figures.fromRunwayAtSixMinutes, flight.altitudeFeet(),
                flight.fd().lateralMode() == FdLateralMode::Lnav ? "LNAV" : "another mode",
                flight.monitor.summary().c_str());
    EXPECT_GE(figures.climbLegEndedAt, std::min(start.altitude, kClimbToAltitude) - 25.0)
        << start << ": the climb to 3000 ft ends there, or at once above it";
    EXPECT_LT(figures.closestToHoldingFix, 1.0) << start << ": over the holding fix";
    ASSERT_TRUE(holding) << start << ": the hold is never entered";
    EXPECT_LT(figures.farthestInHold, 8.0) << start << ": the racetrack stays by its fix";
    EXPECT_EQ(activeFix(), "MH09L") << start << ": still holding";
    EXPECT_EQ(flight.fd().lateralMode(), FdLateralMode::Lnav) << start;
    EXPECT_NEAR(flight.altitudeFeet(), kMissedApproachAltitude, 100.0) << start;
}

std::string startName(const testing::TestParamInfo<MissedApproachStart>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(BegunFrom, MissedApproachFlight,
                         testing::Values(MissedApproachStart{"FiveMilesAt2300", 5.0, 2300.0},
                                         MissedApproachStart{"FiveMilesAt3500", 5.0, 3500.0},
                                         MissedApproachStart{"OverTheThresholdAt1950", 0.1, 1950.0},
                                         MissedApproachStart{"PastTheThresholdAt1700", -0.5,
                                                             1700.0}),
                         startName);

// Seeded draws of where the crew begins it: from the final approach fix to a mile past the
// threshold, up to the 2,500 ft above the runway where MISSED APRCH is offered.
std::vector<MissedApproachStart> drawnStarts() {
    std::mt19937 random(55001);
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    std::vector<MissedApproachStart> starts;
    const SweepDrawRange draws = sweepDrawRange(2, 20);
    for (int draw = 0; draw < draws.end; ++draw) {
        const double before = uniform(-1.0, 5.0);
        const double altitude = std::round(uniform(1700.0, 3850.0) / 10.0) * 10.0;
        if (!draws.flies(draw)) {
            continue;
        }
        starts.push_back({format("Draw%d%s%.1fNmAt%.0f", draw, before < 0.0 ? "Past" : "Before",
                                 std::fabs(before), altitude),
                          before, altitude});
        std::replace(starts.back().name.begin(), starts.back().name.end(), '.', '_');
    }
    return starts;
}

INSTANTIATE_TEST_SUITE_P(Sweep, MissedApproachFlight, testing::ValuesIn(drawnStarts()), startName);

// TO/GA on the final at several heights, PROGRESS read at once, NAV pressed and the gear up 5 s
// later: the TO line shows what is then flown to where the climb to 3000 ft ends, and LNAV flies
// that climb on the final course.
class GoAroundClimbFlight : public MissedApproachFlight {};

TEST_P(GoAroundClimbFlight, ProgressShowsWhatTheClimbStillFlies) {
    const MissedApproachStart& start = GetParam();
    startOnFinal(start.altitude);
    activateIls09L();
    ASSERT_FALSE(HasFatalFailure());
    engageLnav();
    ASSERT_TRUE(flight.flyUntil(
        600.0,
        [&] {
            return longitude() < kThresholdLongitude && fromThreshold() <= start.beforeThresholdNm;
        },
        [&] { flight.holdSpeed(kApproachSpeed); }));
    flight.pressKey(kToGaEvent);
    flight.setThrustLevers(72.0);
    cduKey(kProg);
    const ProgressToLine shown = readProgressToLine(row(2));
    ASSERT_EQ(shown.ident.rfind("*ALT", 0), 0u) << shown.text;
    ASSERT_TRUE(shown.distance.has_value()) << shown.text;
    flight.pressKey(kNavModeEvent);
    const double pressedAt = flight.simulator().simulatorSeconds();
    double flown = 0.0;
    double worstOffFinal = 0.0;
    double lastLatitude = latitude();
    double lastLongitude = longitude();
    const bool ended = flight.flyUntil(
        120.0, [&] { return readProgressToLine(row(2)).ident != shown.ident; },
        [&] {
            flown += GcNav::distanceBetween(lastLatitude, lastLongitude, latitude(), longitude());
            lastLatitude = latitude();
            lastLongitude = longitude();
            double offFinal = 0.0;
            double along = 0.0;
            GcNav::crossTrackBetween(kFinalFixLatitude, kFinalFixLongitude, kThresholdLatitude,
                                     kThresholdLongitude, latitude(), longitude(), offFinal, along);
            worstOffFinal = std::max(worstOffFinal, std::fabs(offFinal));
            if (flight.simulator().simulatorSeconds() - pressedAt >= 5.0) {
                flight.simulator().flight.setGearHandle(false);
            }
        });
    std::printf("%-18s TO/GA at %4.0f ft: \"%s\" then %.2f nm flown to the climb's end at "
                "%4.0f ft, at most %.2f nm off the final course: %s\n",
                start.name.c_str(), start.altitude, shown.text.c_str(), flown,
                flight.altitudeFeet(), worstOffFinal, flight.monitor.summary().c_str());
    ASSERT_TRUE(ended) << start << ": the climb leg never ends";
    EXPECT_NEAR(*shown.distance, flown, 0.2) << start << ": " << shown.text;
    EXPECT_NEAR(flight.altitudeFeet(), kClimbToAltitude, 60.0) << start;
    EXPECT_LE(worstOffFinal, 0.1) << start << ": the climb on the final course";
    EXPECT_EQ(flight.fd().lateralMode(), FdLateralMode::Lnav) << start;
}

INSTANTIATE_TEST_SUITE_P(BegunFrom, GoAroundClimbFlight,
                         testing::Values(MissedApproachStart{"SixMilesAt2400", 6.0, 2400.0},
                                         MissedApproachStart{"FourMilesAt2200", 4.0, 2200.0},
                                         MissedApproachStart{"TwoMilesAt1900", 2.0, 1900.0},
                                         MissedApproachStart{"OneMileAt1700", 1.0, 1700.0}),
                         startName);

// The crew's ways of beginning the missed approach on the final, 950 ft above the field and
// still descending: MISSED APRCH on the CDU, the TO/GA button, or both, the button after the CDU
// (once TO/GA flies, the CDU no longer offers MISSED APRCH). Each flies the go-around onto the
// missed approach's climb: the button never cancels the go-around the CDU began.
enum class GoAroundAction { MissedAprch, ToGaButton };

struct GoAroundActions {
    const char* name;
    std::vector<GoAroundAction> actions;
};

std::ostream& operator<<(std::ostream& out, const GoAroundActions& row) {
    return out << row.name;
}

class GoAroundActionsFlight : public Ils09LFlight,
                              public testing::WithParamInterface<GoAroundActions> {
protected:
    // Down the ILS 09L at VS -700 to 950 ft above the field, where the crew goes around; eachFrame
    // is called at every frame from the crew's first action on.
    void goAround(const GoAroundActions& crew, const std::function<void()>& eachFrame = {}) {
        startOnFinal(2800.0);
        ASSERT_NO_FATAL_FAILURE(activateIls09L());
        engageLnav();
        flight.fd().selectVerticalSpeedMode(true);
        flight.pressKey(kVerticalSpeedEvent, -700);
        ASSERT_TRUE(flight.flyUntil(
            120.0, [&] { return flight.altitudeFeet() <= kFieldElevation + 950.0; },
            [&] { flight.holdSpeed(kApproachSpeed); }));
        startedAt = flight.altitudeFeet();
        cduKey(kFpl);
        for (const GoAroundAction action : crew.actions) {
            if (action == GoAroundAction::MissedAprch) {
                ASSERT_NE(row(7).find("MISSED APRCH"), std::string::npos) << row(7);
                lineKey(kL4);
            } else {
                flight.pressKey(kToGaEvent);
            }
            flight.fly(1.0, eachFrame);
        }
    }
    // The presses of the TO/GA button that end the go-around (none if it never ends).
    int pressesToCancel() {
        for (int press = 1; press <= 3; ++press) {
            flight.pressKey(kToGaEvent);
            flight.fly(0.5);
            if (flight.fd().verticalMode() != FdVerticalMode::Toga) {
                return press;
            }
        }
        return 0;
    }
    double startedAt = 0.0;
};

TEST_P(GoAroundActionsFlight, EveryWayFliesTheMissedApproach) {
    const GoAroundActions& crew = GetParam();
    ASSERT_NO_FATAL_FAILURE(goAround(crew));
    flight.setThrustLevers(72.0);
    flight.fly(5.0);
    flight.simulator().flight.setGearHandle(false);
    flight.pressKey(kNavModeEvent);
    double lowest = flight.altitudeFeet();
    flight.fly(40.0, [&] { lowest = std::min(lowest, flight.altitudeFeet()); });
    std::printf("%-22s from %4.0f ft: lowest %4.0f ft, after 45 s %4.0f ft in %s, to %s, AP %s: "
                "%s\n",
                crew.name, startedAt, lowest, flight.altitudeFeet(),
                flight.fd().verticalMode() == FdVerticalMode::Toga ? "TO/GA" : "another mode",
                activeFix().c_str(), flight.autopilot().engaged() ? "on" : "off",
                flight.monitor.summary().c_str());
    const FdVerticalMode mode = flight.fd().verticalMode();
    EXPECT_TRUE(mode == FdVerticalMode::Toga || mode == FdVerticalMode::Asel) << crew;
    EXPECT_TRUE(flight.autopilot().engaged()) << crew;
    EXPECT_GT(lowest, startedAt - 150.0) << crew << ": the descent is stopped";
    EXPECT_GT(flight.altitudeFeet(), startedAt + 500.0) << crew << ": the go-around climbs";
    const std::string fix = activeFix();
    EXPECT_TRUE(fix.rfind("*ALT", 0) == 0 || fix == "MH09L")
        << crew << ": the missed approach is flown, not " << fix;
}

// The missed approach put in place is the plan's change for the go-around, counted in the frame
// the legs change, whichever way the crew begins it.
TEST_P(GoAroundActionsFlight, TheMissedApproachIsThePlansChangeForTheGoAround) {
    const GoAroundActions& crew = GetParam();
    const FlightPlan& plan = activeFlightPlan;
    std::vector<std::string> legsSeen;
    uint64_t countSeen = 0;
    int uncountedFrames = 0;
    ASSERT_NO_FATAL_FAILURE(goAround(crew, [&] {
        std::vector<std::string> legs = legIdents();
        if (!legsSeen.empty() && legs != legsSeen && plan.lastChange().count == countSeen) {
            ++uncountedFrames;
        }
        legsSeen = std::move(legs);
        countSeen = plan.lastChange().count;
    }));
    ASSERT_EQ(flight.fd().verticalMode(), FdVerticalMode::Toga) << crew;
    EXPECT_EQ(uncountedFrames, 0) << crew << ": the legs changed in a frame the plan did not count";
    EXPECT_EQ(plan.lastChange().activeLegReplacedBy, PlanChangeReason::GoAround) << crew;
    EXPECT_TRUE(activeFix().rfind("*ALT", 0) == 0 || activeFix() == "MH09L") << activeFix();
}

INSTANTIATE_TEST_SUITE_P(
    Crews, GoAroundActionsFlight,
    testing::Values(GoAroundActions{"MissedAprch", {GoAroundAction::MissedAprch}},
                    GoAroundActions{"ToGa", {GoAroundAction::ToGaButton}},
                    GoAroundActions{"MissedAprchThenToGa",
                                    {GoAroundAction::MissedAprch, GoAroundAction::ToGaButton}}),
    [](const testing::TestParamInfo<GoAroundActions>& info) { return info.param.name; });

// Saved in the go-around, cancelled, then loaded: the go-around flies again and ends with the
// presses it took when saved, one once the button was pressed in it, two after MISSED APRCH alone
// (the first joins it).
TEST_P(GoAroundActionsFlight, TheSavedGoAroundComesBackWithTheButtonsPress) {
    const GoAroundActions& crew = GetParam();
    ASSERT_NO_FATAL_FAILURE(goAround(crew));
    const bool pressed = crew.actions.back() == GoAroundAction::ToGaButton;
    const std::filesystem::path saved = flight.module.folder.path() / "go-around.flt";
    flight.simulator().saveFlight(saved.string());
    flight.fly(0.5);
    EXPECT_EQ(pressesToCancel(), pressed ? 1 : 2) << crew << ": before the save";
    flight.simulator().loadFlight(saved.string());
    flight.fly(0.5);
    ASSERT_EQ(flight.fd().verticalMode(), FdVerticalMode::Toga) << crew << ": loaded";
    EXPECT_EQ(pressesToCancel(), pressed ? 1 : 2) << crew << ": loaded";
}

class SecondApproachFlight : public Ils09LFlight {
protected:
    // Goes around 5 nm out, holds a lap at MH09L and comes back by DIRECT TO FF09L at `speed`:
    // how far the aircraft is from the path after FF09L, and off the final course 0.64 nm out.
    void flySecondApproach(double speed) {
        startOnFinal(2300.0);
        ASSERT_NO_FATAL_FAILURE(activateIls09L());
        engageLnav();
        ASSERT_TRUE(flight.flyUntil(
            600.0, [&] { return longitude() < kThresholdLongitude && fromThreshold() <= 5.0; },
            [&] { flight.holdSpeed(kApproachSpeed); }));
        cduKey(kFpl);
        lineKey(kL4);
        flight.setThrustLevers(72.0);
        flight.fly(5.0);
        flight.simulator().flight.setGearHandle(false);
        flight.pressKey(kNavModeEvent);
        const auto goAround = [&] {
            flight.holdSpeed(kGoAroundSpeed);
        };
        ASSERT_TRUE(flight.flyUntil(
            900.0,
            [&] {
                const FlightPlan& plan = activeFlightPlan;
                return plan.activeLeg < plan.legCount() &&
                       plan.legs[plan.activeLeg].holding.entered != 0;
            },
            goAround))
            << "the hold at MH09L is entered";
        flight.fly(240.0, goAround);
        // At the second approach's speed, then the keys.
        const auto holdSpeed = [&] {
            flight.holdSpeed(speed);
        };
        flight.fly(60.0, holdSpeed);
        clearMessages();
        ASSERT_NO_FATAL_FAILURE(selectIls09L());
        ASSERT_NO_FATAL_FAILURE(directToFinalFix());
        cduKey(kProg);
        bool finalFixPassed = false;
        double worstAfterFinalFix = 0.0;
        const bool nearThreshold = flight.flyUntil(
            900.0,
            [&] {
                return finalFixPassed && longitude() < kThresholdLongitude &&
                       fromThreshold() <= 0.64;
            },
            [&] {
                holdSpeed();
                finalFixPassed = finalFixPassed || activeFix() != "FF09L";
                if (finalFixPassed && activeFlightPlan.activeLeg < activeFlightPlan.legCount()) {
                    const FlightPlanLeg& leg = activeFlightPlan.legs[activeFlightPlan.activeLeg];
                    worstAfterFinalFix = std::max(
                        worstAfterFinalFix, distanceFromDrawnPath(leg, latitude(), longitude()));
                }
            });
        double offFinal = 0.0;
        double along = 0.0;
        GcNav::crossTrackBetween(kFinalFixLatitude, kFinalFixLongitude, kThresholdLatitude,
                                 kThresholdLongitude, latitude(), longitude(), offFinal, along);
        std::printf("second approach at %.0f kt by DIRECT TO FF09L from the hold: %.2f nm at most "
                    "from the path after FF09L, %.2f nm off the final course %.2f nm before the "
                    "threshold: %s\n",
                    speed, worstAfterFinalFix, std::fabs(offFinal), fromThreshold(),
                    flight.monitor.summary().c_str());
        ASSERT_TRUE(nearThreshold) << "back on the final course to the threshold";
        EXPECT_LE(worstAfterFinalFix, 0.5) << "the turn onto the final course";
        EXPECT_LE(std::fabs(offFinal), 0.15) << "on the final course before the threshold";
    }
};

// The crew goes around 5 nm out, is held at MH09L, and after a lap comes back for a second
// approach: the ILS 09L selected again on ARRIVAL and DIRECT TO FF09L typed on the CDU over the
// runway; the reversal at FF09L onto the 090 course and that course down to the threshold are
// flown along the path the map draws, at the approach speed and at the go-around's.
TEST_F(SecondApproachFlight, DirectToTheFinalFixFromTheHoldFliesTheFinalCourse) {
    flySecondApproach(kApproachSpeed);
}

TEST_F(SecondApproachFlight, DirectToTheFinalFixAtTheGoAroundSpeedFliesTheFinalCourse) {
    flySecondApproach(kGoAroundSpeed);
}

// Where a crew back from the missed approach is when it goes DIRECT TO FF09L again: bearing
// (deg true) and distance (nm) from FF09L, and the heading flown.
struct FinalFixDirectToStart {
    std::string name;
    double bearingFromFix;
    double distanceNm;
    double heading;
};

std::ostream& operator<<(std::ostream& out, const FinalFixDirectToStart& start) {
    return out << start.name;
}

class FinalFixDirectToFlight : public Ils09LFlight {
protected:
    static constexpr double kAltitude = 2400.0;
    // A 3-degree path down to the runway passes 1,000 ft this far before the threshold.
    static constexpr double kThousandFeetBeforeThresholdNm = 3.1;

    void startBeside(const FinalFixDirectToStart& start) {
        double startLatitude = 0.0;
        double startLongitude = 0.0;
        GcNav(kFinalFixLatitude, kFinalFixLongitude)
            .destination(start.bearingFromFix, start.distanceNm, startLatitude, startLongitude);
        flight.startInFlight(startLatitude, startLongitude, kAltitude, start.heading,
                             kApproachSpeed);
        flight.simulator().flight.setGearHandle(true);
        for (int step = 0; step < kApproachFlapSteps; ++step) {
            flight.pressKey(kFlapsIncrementEvent);
        }
        flight.setAltitudePreselect(static_cast<int32_t>(kAltitude));
        openCdu();
        enterRouteEnds("ZZAB", "ZZAA");
    }
    // DIRECT TO FF09L from `start` in LNAV down the final at the approach speed: lined up with
    // the runway from 1,000 ft on the 3-degree path to 0.64 nm out, and flown on the drawn path.
    void flyToTheThreshold(const FinalFixDirectToStart& start) {
        startBeside(start);
        ASSERT_NO_FATAL_FAILURE(selectIls09L());
        ASSERT_NO_FATAL_FAILURE(directToFinalFix());
        engageLnav();
        cduKey(kProg);
        double worstOffFinal = 0.0;
        double offAtThousandFeet = -1.0;
        double offAtFinalFix = -1.0;
        const bool nearThreshold = flight.flyUntil(
            1200.0,
            [&] {
                return activeFix() != "FF09L" && longitude() < kThresholdLongitude &&
                       fromThreshold() <= 0.64;
            },
            [&] {
                flight.holdSpeed(kApproachSpeed);
                if (activeFix() != "FF09L" && offAtFinalFix < 0.0) {
                    offAtFinalFix = offFinalCourse();
                }
                if (activeFix() == "FF09L" || longitude() >= kThresholdLongitude ||
                    fromThreshold() > kThousandFeetBeforeThresholdNm) {
                    return;
                }
                if (offAtThousandFeet < 0.0) {
                    offAtThousandFeet = offFinalCourse();
                }
                worstOffFinal = std::max(worstOffFinal, offFinalCourse());
            });
        std::printf("%-22s DIRECT TO FF09L: %.2f nm off the final course at FF09L, %.2f nm 3.1 nm "
                    "out, at most %.2f nm on to the threshold: %s\n",
                    start.name.c_str(), offAtFinalFix, offAtThousandFeet, worstOffFinal,
                    flight.monitor.summary().c_str());
        ASSERT_TRUE(nearThreshold) << start << ": on the final course to the threshold";
        EXPECT_GE(offAtThousandFeet, 0.0) << start;
        EXPECT_LE(offAtFinalFix, 0.3) << start << ": FF09L crossed on the final course";
        EXPECT_LE(offAtThousandFeet, 0.3) << start << ": lined up at 1,000 ft";
        EXPECT_LE(worstOffFinal, 0.3) << start << ": on the centreline to the threshold";
        EXPECT_LE(flight.monitor.worstPathDistance(), 0.5) << start << ": on the drawn path";
    }
    double offFinalCourse() {
        double offFinal = 0.0;
        double along = 0.0;
        GcNav::crossTrackBetween(kFinalFixLatitude, kFinalFixLongitude, kThresholdLatitude,
                                 kThresholdLongitude, latitude(), longitude(), offFinal, along);
        return std::fabs(offFinal);
    }
};

class FinalFixDirectToSideFlight : public FinalFixDirectToFlight,
                                   public testing::WithParamInterface<FinalFixDirectToStart> {};

// The ILS 09L chosen on ARRIVAL and DIRECT TO FF09L typed beside the final approach course: the
// path turns onto that course before the fix, so that the course on to the runway is flown as
// drawn and the aircraft is lined up with the runway from 1,000 ft on the 3-degree path. Typed
// abeam the fix or past it, as by a crew back from the missed approach's hold, where no intercept
// reaches the course before the fix, the path turns away and back onto it near the bank limit
// and LNAV flies that turn back as drawn.
TEST_P(FinalFixDirectToSideFlight, IsLinedUpWithTheRunwayByOneThousandFeet) {
    flyToTheThreshold(GetParam());
}

std::string finalFixStartName(const testing::TestParamInfo<FinalFixDirectToStart>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    From, FinalFixDirectToSideFlight,
    testing::Values(FinalFixDirectToStart{"NorthWest", 315.0, 8.0, 135.0},
                    FinalFixDirectToStart{"NorthWestHeadingEast", 315.0, 6.0, 90.0},
                    FinalFixDirectToStart{"SouthWest", 225.0, 8.0, 45.0},
                    FinalFixDirectToStart{"SouthWestHeadingWest", 225.0, 5.0, 270.0}),
    finalFixStartName);

INSTANTIATE_TEST_SUITE_P(
    AbeamOrPast, FinalFixDirectToSideFlight,
    testing::Values(FinalFixDirectToStart{"AbeamNorthHeadingSouth", 0.0, 7.0, 180.0},
                    FinalFixDirectToStart{"AbeamNorthHeadingNorth", 0.0, 4.0, 0.0},
                    FinalFixDirectToStart{"AbeamSouthHeadingNorth", 180.0, 6.0, 0.0},
                    FinalFixDirectToStart{"AbeamSouthHeadingSouth", 180.0, 5.0, 180.0},
                    FinalFixDirectToStart{"PastHeadingWest", 90.0, 9.0, 270.0},
                    FinalFixDirectToStart{"PastHeadingEast", 95.0, 3.0, 90.0},
                    FinalFixDirectToStart{"FromTheHoldsTurn", 75.0, 15.0, 200.0}),
    finalFixStartName);

// Where a crew joins the ILS 09L by closing the break before FF09L: the fix typed on DIR, its
// bearing (deg true) and distance (nm) from FF09L, and the bearing from that fix of the point the
// aircraft starts at, 8 nm out and heading for it.
struct BreakClosedStart {
    std::string name;
    double fixBearingFromFinalFix;
    double fixDistanceNm;
    double startBearingFromFix;
};

class BreakClosedFlight : public FinalFixDirectToFlight,
                          public testing::WithParamInterface<BreakClosedStart> {};

// DIRECT TO a position west of FF09L, the ILS 09L chosen on ARRIVAL, and DEL on the break
// between that position and FF09L: the approach is flown on from the position, along the path
// the map draws, through FF09L onto the final course, lined up with the runway by 1,000 ft.
TEST_P(BreakClosedFlight, FliesOnFromTheFixBeforeTheBreakOntoTheFinal) {
    const BreakClosedStart& start = GetParam();
    TypedFix fix{};
    GcNav(kFinalFixLatitude, kFinalFixLongitude)
        .destination(start.fixBearingFromFinalFix, start.fixDistanceNm, fix.latitude,
                     fix.longitude);
    FinalFixDirectToStart from{start.name, 0.0, 0.0, 0.0};
    double startLatitude = 0.0;
    double startLongitude = 0.0;
    GcNav(fix.latitude, fix.longitude)
        .destination(start.startBearingFromFix, 8.0, startLatitude, startLongitude);
    from.bearingFromFix =
        GcNav::courseBetween(kFinalFixLatitude, kFinalFixLongitude, startLatitude, startLongitude);
    from.distanceNm = GcNav::distanceBetween(kFinalFixLatitude, kFinalFixLongitude, startLatitude,
                                             startLongitude);
    from.heading = normalize360(start.startBearingFromFix + 180.0);
    startBeside(from);
    ASSERT_NO_FATAL_FAILURE(selectIls09L());
    clearMessages();
    cduKey(kDir);
    typeThenPress(typedPosition(fix), kL1);
    const std::string fixIdent = activeFix();
    ASSERT_EQ(fixIdent.rfind("*LL", 0), 0u) << row(8);
    deleteBreakAhead();
    const std::vector<std::string> idents = legIdents();
    const auto at = std::find(idents.begin(), idents.end(), fixIdent);
    ASSERT_TRUE(at != idents.end() && at + 1 != idents.end() && *(at + 1) == "FF09L")
        << "FF09L after the break closed: " << testing::PrintToString(idents);
    engageLnav();
    double offAtThousandFeet = -1.0;
    const bool nearThreshold = flight.flyUntil(
        900.0,
        [&] {
            return activeFix() == "RW09L" && longitude() < kThresholdLongitude &&
                   fromThreshold() <= 0.64;
        },
        [&] {
            flight.holdSpeed(kApproachSpeed);
            if (offAtThousandFeet < 0.0 && activeFix() == "RW09L" &&
                fromThreshold() <= kThousandFeetBeforeThresholdNm) {
                offAtThousandFeet = offFinalCourse();
            }
        });
    std::printf("%-10s DEL on the break after %s: %.2f nm off the final course 3.1 nm out: %s\n",
                start.name.c_str(), fixIdent.c_str(), offAtThousandFeet,
                flight.monitor.summary().c_str());
    ASSERT_TRUE(nearThreshold) << start.name << ": on the final course to the threshold";
    EXPECT_GE(offAtThousandFeet, 0.0) << start.name;
    EXPECT_LE(offAtThousandFeet, 0.3) << start.name << ": lined up at 1,000 ft";
    EXPECT_LE(flight.monitor.worstPathDistance(), 0.5) << start.name << ": on the drawn path";
}

// The final's course is coded with a right turn at FF09L, FF09L's with a left one at the fix
// before: turns of 30 degrees left at both fixes, 30 right at both, 30 right then straight on, 50
// then 40 left.
INSTANTIATE_TEST_SUITE_P(Joined, BreakClosedFlight,
                         testing::Values(BreakClosedStart{"NorthWest", 300.0, 10.0, 330.0},
                                         BreakClosedStart{"SouthWest", 240.0, 10.0, 210.0},
                                         BreakClosedStart{"West", 270.0, 12.0, 240.0},
                                         BreakClosedStart{"FarNorthWest", 310.0, 9.0, 0.0}),
                         [](const testing::TestParamInfo<BreakClosedStart>& info) {
                             return info.param.name;
                         });

} // namespace
} // namespace tavi::test
