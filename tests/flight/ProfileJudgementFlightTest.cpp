// The vertical profile as the crew reads it on the CDU, judged from the plan, the entries and the
// aircraft alone: an entry typed again with the value it has gives the same profile, whatever the
// predictions made of it the time before.
#include "airframe/Fadec.h"
#include "cdu/CduKeyCodes.h"
#include "cdu/FmsParser.h"
#include "cdu/PerfInit.h"
#include "cdu/pages/CduPageIds.h"
#include "fms/DescentPath.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "platform/db/Database.h"
#include "platform/host/VirtualKeys.h"
#include "platform/panel/KeyEvents.h"
#include "support/CduFlight.h"
#include "support/DestinationOverhead.h"
#include "support/MapTopOfDescent.h"
#include "support/NavFixtureFiles.h"
#include "support/PredictionRoute.h"
#include "support/ProgressToLine.h"
#include "support/SweepDraws.h"
#include "support/TakeOff.h"
#include "support/TypedRoute.h"
#include "support/VnavCrew.h"
#include "support/WorstByAir.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

using namespace cdu_key;

// The top of climb and of descent (nm from the route's start) and the label of a fix's line on
// ACTIVE FLT PLAN.
struct ReadProfile {
    float topOfClimb = 0.0f;
    float topOfDescent = 0.0f;
    std::string label;
};

class ProfileJudgement : public CduFlight {
protected:
    // The cruise altitude typed again on PERFORMANCE INIT.
    void typeCruise(int32_t altitude) {
        cduKey(kPerf);
        lineKey(kL1);
        ASSERT_EQ(fms().currentPage, cdu_page::kPerformanceInit);
        for (int subPage = 1; subPage < 4; ++subPage) {
            key(kVkPageDown);
        }
        typeThenPress(std::to_string(altitude), kL2);
        ASSERT_EQ(fms().perfInit().initCrzAlt, altitude) << row(7);
    }
    // The label right of the fix's line: CLB or DES where the line has an altitude constraint.
    std::string labelOf(const std::string& ident) {
        cduKey(kFpl);
        for (int page = 0; page < 4; ++page) {
            for (int32_t line = 1; line <= 3; ++line) {
                if (row(2 * line).rfind(ident, 0) == 0) {
                    const std::string above = row(2 * line - 1);
                    return above.substr(above.find_last_not_of(' ') - 2, 3);
                }
            }
            key(kVkPageDown);
        }
        return "";
    }
    ReadProfile read(const std::string& ident) {
        for (int frame = 0; frame < 20; ++frame) {
            flight.simulator().step();
        }
        const PerfPrediction& prediction = fms().predictions().route;
        return {prediction[PerfPrediction::TocDistance], prediction[PerfPrediction::TodDistance],
                labelOf(ident)};
    }
};

// In level flight at 5,000 ft, AT 7000 typed in the climb on the second fix: the cruise typed as
// 9000 twice judges the constraint alike both times, and alike with nothing typed.
TEST_F(ProfileJudgement, ACruiseTypedTwiceJudgesAClimbConstraintAlike) {
    const std::vector<TypedFix> fixes = routeFixes({{0.0, 10.0}, {0.0, 30.0}, {0.0, 40.0}});
    ASSERT_NO_FATAL_FAILURE(startOnTypedRoute(typedPositions(fixes), 5000.0, 220.0, 0.0, 0.0));
    fillPerformanceTables(fms().performance());
    flight.engageAltitudeAndHeadingHold(5000.0);
    flight.fd().selectNavigationSource(1, true);
    flight.pressKey(kNavModeEvent);
    const std::string second = activeFlightPlan.legs[1].wpt.ident;
    ASSERT_NO_FATAL_FAILURE(enterOnLine(second, kR1, "7000"));
    ASSERT_TRUE(activeFlightPlan.legs[1].vnav.hasAltitude) << row(7);
    ASSERT_EQ(activeFlightPlan.legs[1].vnav.phase, kPhaseClimb);
    ASSERT_NO_FATAL_FAILURE(confirmPerformance(9000));
    std::vector<ReadProfile> reads{read(second)};
    ASSERT_NO_FATAL_FAILURE(typeCruise(9000));
    reads.push_back(read(second));
    ASSERT_NO_FATAL_FAILURE(typeCruise(9000));
    reads.push_back(read(second));
    reads.push_back(read(second));
    for (std::size_t i = 0; i < reads.size(); ++i) {
        std::printf("cruise 9000 at 5,000 ft, AT 7000 on %s, read %zu: TOC %.1f nm, TOD %.1f nm, "
                    "%s\n",
                    second.c_str(), i + 1, reads[i].topOfClimb, reads[i].topOfDescent,
                    reads[i].label.c_str());
    }
    ASSERT_TRUE(reads[0].label == "CLB" || reads[0].label == "DES") << reads[0].label;
    for (std::size_t i = 1; i < reads.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "read " << i + 1);
        EXPECT_EQ(reads[i].label, reads[0].label);
        // The aircraft flies on between the reads: the tops move by its few hundred feet of
        // climb at most, never by the miles a judgement the other way gives.
        EXPECT_NEAR(reads[i].topOfClimb, reads[0].topOfClimb, 1.0f);
        EXPECT_NEAR(reads[i].topOfDescent, reads[0].topOfDescent, 1.0f);
    }
}

// From ZZAA runway 09L on SID ALPHA1 and its ENRA transition, which carries FL100 on R with the
// climb phase, then on past S and T to ZZT1 175 nm south. The crew climbs as the CDU shows: every
// few seconds it pages through ACTIVE FLT PLAN from the active leg for the first altitude
// labelled CLB, sets the preselect to it (to the cruise altitude where there is none), climbs in
// VS at its rate while below it (ASEL levels the aircraft) and holds PROGRESS 2's speed with the
// levers.
class DepartureCrew : public ProfileJudgement {
protected:
    static constexpr int32_t kClimbFeetPerMinute = 1800;
    // Feet the level-off at a constraint ends within.
    static constexpr double kLevelledFeet = 150.0;
    // R's constraint, below every cruise altitude of the table.
    static constexpr int32_t kAtR = 10000;

    DepartureCrew() { writeArrivalDatabase(flight.module.folder.path()); }

    // Every 5 s the crew reads PROGRESS 2's speed, sets the preselect to the altitude its
    // reading of the pages gives (from PROGRESS 2's command line) and climbs in VS while below
    // it; the levers hold the speed.
    template <class LevelOff>
    void climbAsRead(LevelOff levelOffRead) {
        const double now = flight.simulator().simulatorSeconds();
        if (now - lastRead >= 5.0) {
            lastRead = now;
            cduKey(kProg);
            key(kVkPageDown);
            const std::string command = row(2);
            if (const std::optional<double> shown =
                    VnavCrew::speedCommandShown(command, flight.altitudeFeet())) {
                speed = *shown;
            }
            const int32_t levelOff = levelOffRead(command);
            altitudeRead = levelOff;
            if (std::lround(flight.fd().altitudePreselect()) != levelOff) {
                flight.setAltitudePreselect(levelOff);
            }
            const FdVerticalMode mode = flight.fd().verticalMode();
            const FdVerticalMode climbMode =
                climbAtClimbThrust ? FdVerticalMode::Speed : FdVerticalMode::Vs;
            if (flight.altitudeFeet() < levelOff - 100.0 && mode != FdVerticalMode::Asel &&
                mode != climbMode) {
                if (climbAtClimbThrust) {
                    flight.fd().selectSpeedMode(true);
                } else {
                    flight.fd().selectVerticalSpeedMode(true);
                    flight.fd().setVerticalSpeedTarget(kClimbFeetPerMinute);
                }
            }
        }
        const bool speedByPitch = flight.fd().verticalMode() == FdVerticalMode::Speed;
        if (speedByPitch &&
            std::lround(flight.fd().iasTarget()) != std::lround(speed + overCommand)) {
            flight.pressKey(kIasEvent, static_cast<int32_t>(std::lround(speed + overCommand)));
        }
        if (speedByPitch) {
            flight.setThrustLevers(climbLever);
        } else if (speed > 0.0) {
            flight.holdSpeed(speed + overCommand);
        }
    }
    // The climb ends at the cruise, or where PROGRESS 2 commands the descent below the aircraft.
    bool climbEnded(int32_t cruise) {
        const double altitude = flight.altitudeFeet();
        return altitude >= cruise - kLevelledFeet ||
               (altitudeRead && *altitudeRead < altitude - kLevelledFeet);
    }
    void flyTheClimb(int32_t cruise) {
        climbAsRead([&](const std::string&) { return firstClimbAltitude().value_or(cruise); });
    }
    // The crew of the same route that flies PROGRESS 2's command alone: its altitude as well.
    void followProgressTwo() {
        climbAsRead([&](const std::string& command) {
            const std::size_t slash = command.find('/');
            if (slash == std::string::npos) {
                return static_cast<int32_t>(std::lround(flight.fd().altitudePreselect()));
            }
            std::string shown = command.substr(slash + 1);
            shown.erase(shown.find_last_not_of(' ') + 1);
            return altitudeOf(shown);
        });
    }
    // On ZZAA's runway 09L: the route to ZZT1 over S and T with ALPHA1 and its ENRA transition.
    // With a cruise typed first, PERFORMANCE INIT is confirmed with it before the departure.
    void enterTheDeparture(std::optional<int32_t> cruiseTypedFirst = std::nullopt) {
        ASSERT_TRUE(flight.startOnRunway("ZZAA", "09L"));
        openCdu();
        enterRouteEnds("ZZAA", "ZZT1");
        typeThenPress("S", kL2);
        typeThenPress("ZZT1", kL3);
        typeThenPress("T", kL3);
        if (cruiseTypedFirst) {
            ASSERT_NO_FATAL_FAILURE(confirmPerformance(*cruiseTypedFirst));
        }
        ASSERT_NO_FATAL_FAILURE(activateFirstDeparture());
        ASSERT_EQ(legIdents(),
                  (std::vector<std::string>{"*ALT01", "P", "Q", "R", "S", "T", "ZZT1"}));
    }
    // The same, PERFORMANCE INIT confirmed with the cruise, the take-off flown in TO/GA and LNAV
    // engaged; the tables are the test's own or, with the stand-in's performance file in the
    // simulator folder, that file's.
    void takeOffOnTheDeparture(int32_t cruise) {
        ASSERT_NO_FATAL_FAILURE(enterTheDeparture());
        if (!standInPerformance) {
            fillPerformanceTables(fms().performance());
        }
        ASSERT_NO_FATAL_FAILURE(confirmPerformance(cruise));
        ASSERT_NO_FATAL_FAILURE(takeOffInToGa(flight, 3000));
        flight.fd().selectNavigationSource(1, true);
        flight.pressKey(kNavModeEvent);
    }
    // The altitude of the first leg line from the active one labelled CLB.
    std::optional<int32_t> firstClimbAltitude() {
        cduKey(kFpl);
        for (int page = 0; page < 4; ++page) {
            for (int32_t line = page == 0 ? 2 : 1; line <= 3; ++line) {
                const std::string label = row(2 * line - 1);
                const std::size_t end = label.find_last_not_of(' ');
                if (end != std::string::npos && end >= 2 && label.substr(end - 2, 3) == "CLB") {
                    const std::string value = row(2 * line);
                    return altitudeOf(value.substr(value.rfind('/') + 1));
                }
            }
            key(kVkPageDown);
        }
        return std::nullopt;
    }
    static int32_t altitudeOf(const std::string& text) {
        return text.rfind("FL", 0) == 0 ? 100 * std::atoi(text.c_str() + 2)
                                        : std::atoi(text.c_str());
    }

    std::size_t legIndex(const std::string& ident) {
        const FlightPlan& plan = activeFlightPlan;
        for (std::size_t i = 0; i < plan.legCount(); ++i) {
            if (plan.legs[i].wpt.ident == ident) {
                return i;
            }
        }
        return plan.legCount();
    }

    // Flies on with the pilot's hands until the aircraft is over the destination, when that was;
    // false where two hours did not do. The flaps come up 1,000 ft above the field.
    bool flyToTheDestination(std::optional<double>& overhead, const std::function<void()>& pilot) {
        return flight.flyUntil(
            7200.0,
            [&] {
                const std::optional<DestinationOverhead> over = destinationOverhead(flight);
                overhead = over ? std::optional<double>(over->seconds) : std::nullopt;
                return over.has_value();
            },
            [&] {
                pilot();
                raiseFlapsWhenClear();
            });
    }
    // The flaps come up 1,000 ft above the field.
    void raiseFlapsWhenClear() {
        if (!flapsUp && flight.altitudeFeet() > kTakeOffFieldElevation + 1000.0) {
            flight.pressKey(kFlapsDecrementEvent);
            flapsUp = true;
        }
    }

    bool flapsUp = false;
    double lastRead = -1.0e9;
    double speed = 0.0;
    // The altitude the crew last read to level at.
    std::optional<int32_t> altitudeRead;
    // Knots the crew flies over the speed it reads (under it where negative).
    double overCommand = 0.0;
    // The stand-in's performance file in the simulator folder, as a first flight on the stand-in
    // has it: the predictions are then those of the aircraft flown.
    void useStandInPerformance() {
        const std::filesystem::path perfFile =
            flight.module.folder.path() / "Orvane/PerfDB/vosk300x.perf";
        std::filesystem::create_directories(perfFile.parent_path());
        std::filesystem::copy_file(TAVI_DEFAULT_PERF_FILE, perfFile);
        standInPerformance = true;
    }

    bool standInPerformance = false;
    // The climbs flown in SPD at the speed read, the levers at the climb detent: the climb the
    // predictions draw. Otherwise in VS at the crew's rate, the levers holding the speed.
    bool climbAtClimbThrust = false;
    // Where the crew sets the levers for a climb in SPD.
    double climbLever = FlightScenario::kClimbLever;
};

// The crew of that departure at each cruise altitude.
class DepartureClimbConstraint : public DepartureCrew,
                                 public testing::WithParamInterface<int32_t> {};

TEST_P(DepartureClimbConstraint, LevelsTheClimbAtItAndGoesOnAfterIt) {
    const int32_t cruise = GetParam();
    ASSERT_NO_FATAL_FAILURE(enterTheDeparture());
    const std::size_t r = legIndex("R");
    ASSERT_EQ(activeFlightPlan.legs[r].vnav.altitude, kAtR);
    ASSERT_EQ(activeFlightPlan.legs[r].vnav.phase, kPhaseClimb);
    fillPerformanceTables(fms().performance());
    ASSERT_NO_FATAL_FAILURE(confirmPerformance(cruise));
    ASSERT_NO_FATAL_FAILURE(takeOffInToGa(flight, 3000));
    flight.fd().selectNavigationSource(1, true);
    flight.pressKey(kNavModeEvent);

    // Up to R: the label, VNAV's target and the descent's bottom all keep R a climb constraint.
    double highest = 0.0;
    std::string judgedAtR;
    std::optional<int32_t> targetBeforeR;
    bool bottomAtR = false;
    const FlightPlan& plan = activeFlightPlan;
    double atR = 0.0;
    const bool reachedR = flight.flyUntil(
        1800.0,
        [&] {
            atR = flight.altitudeFeet();
            return plan.activeLeg > r;
        },
        [&] {
            flyTheClimb(cruise);
            highest = std::max(highest, flight.altitudeFeet());
            if (plan.planned(r).flownPhase() != kPhaseClimb && judgedAtR.empty()) {
                judgedAtR = "descent at " + std::to_string(std::lround(flight.altitudeFeet()));
            }
            const VnavState& vnav = fms().vnav().state;
            if (plan.activeLeg >= legIndex("P") && !targetBeforeR) {
                targetBeforeR = vnav.targetAltitude;
            }
            bottomAtR =
                bottomAtR || (vnav.descentConstraintFound && vnav.descentConstraintLeg == r);
        });
    ASSERT_TRUE(reachedR) << flight.monitor.summary();
    const LegConstraints& crossed = plan.legs[r].vnav;

    // After R: on to the cruise altitude.
    const bool cruiseReached = flight.flyUntil(
        1200.0, [&] { return flight.altitudeFeet() >= cruise - kLevelledFeet; },
        [&] { flyTheClimb(cruise); });
    std::printf("SID ALPHA1 FL100 at R, cruise %d: R crossed at %.0f ft (highest before %.0f), "
                "VNAV target after P %d, R judged %s, the descent's bottom at R %s; cruise "
                "reached %s at %.0f ft; %s\n",
                cruise, atR, highest, targetBeforeR.value_or(0),
                judgedAtR.empty() ? "the climb's throughout" : judgedAtR.c_str(),
                bottomAtR ? "yes" : "no", cruiseReached ? "yes" : "no", flight.altitudeFeet(),
                flight.monitor.summary().c_str());
    EXPECT_TRUE(judgedAtR.empty()) << "R stays the climb's: " << judgedAtR;
    EXPECT_FALSE(bottomAtR) << "the descent never ends at R";
    EXPECT_EQ(targetBeforeR.value_or(0), kAtR) << "VNAV levels at R";
    EXPECT_NEAR(atR, kAtR, kLevelledFeet);
    EXPECT_LE(highest, kAtR + kLevelledFeet);
    EXPECT_EQ(crossed.crossedPhase, kPhaseClimb);
    EXPECT_TRUE(cruiseReached) << "the climb goes on after R";
}

// The crew flies PROGRESS 2's command, which names R's FL100 up to R and the cruise after it;
// at the level-off the top of descent lies ahead where the predictions put it, at the cruise
// altitude: the climb's predictions reach the cruise over the long leg after T, whose end is the
// descent's. Descended to that end instead, the predicted climb ended at T at 13,300 ft whatever
// the cruise, and VNAV began the descent at the level-off, 105-121 nm before its top.
TEST_P(DepartureClimbConstraint, ProgressTwoCommandsItsAltitudeAndTheCruiseAfterIt) {
    const int32_t cruise = GetParam();
    ASSERT_NO_FATAL_FAILURE(takeOffOnTheDeparture(cruise));
    const std::size_t r = legIndex("R");
    const FlightPlan& plan = activeFlightPlan;
    double highest = 0.0;
    const bool reachedR = flight.flyUntil(
        1800.0, [&] { return plan.activeLeg > r; },
        [&] {
            followProgressTwo();
            highest = std::max(highest, flight.altitudeFeet());
        });
    ASSERT_TRUE(reachedR) << flight.monitor.summary();
    const bool levelled = flight.flyUntil(
        1800.0, [&] { return flight.altitudeFeet() >= cruise - kLevelledFeet; },
        [&] { followProgressTwo(); });
    flight.fly(60.0, [&] { followProgressTwo(); });
    const PerfPrediction& route = fms().predictions().route;
    const double toTod = route[PerfPrediction::TodDistance] - fms().routeDistanceFlown();
    std::printf("SID ALPHA1 FL100 at R, cruise %d, PROGRESS 2 followed: highest before R %.0f ft, "
                "cruise reached %s, 60 s on: top of descent %.1f nm ahead at %.0f ft, descent "
                "begun %s; %s\n",
                cruise, highest, levelled ? "yes" : "no", toTod, route[PerfPrediction::TodAltitude],
                fms().perfInit().descentStarted ? "yes" : "no", flight.monitor.summary().c_str());
    EXPECT_LE(highest, kAtR + kLevelledFeet);
    ASSERT_TRUE(levelled);
    EXPECT_FALSE(fms().perfInit().descentStarted);
    EXPECT_GT(toTod, 1.0);
    EXPECT_GE(route[PerfPrediction::TodAltitude], cruise - kLevelledFeet);
}

// What the crew read of the time ahead once a minute in the climb: PROGRESS 1's DEST line,
// PROGRESS 2's top of descent and DESCENT's bottom of descent (the destination: no constraint
// after the top of descent), each in whole minutes.
struct TimesAheadRead {
    double readAt = 0.0;
    int destination = 0;
    int topOfDescent = 0;
    int bottomOfDescent = 0;
};

// With the stand-in's performance file, the crew follows PROGRESS 2's command up to the cruise
// (or to where it commands the descent), with the flaps up 1,000 ft above the field, climbing in
// SPD at the command's speed with the levers at the climb detent, then flies VNAV's cruise and
// descent (support/VnavCrew.h) to the destination. The times read in the climb are those then
// flown, within 5 % besides the minute shown: to the top of descent where VNAV begins the descent,
// to the destination overhead it. With the climb's predictions ending at T below the cruise, DEST's
// and DESCENT's times were up to 17 % off. A top of descent passed in the climb is one the crew
// read ahead: taking over at the cruise without it, the VNAV crew never began the descent and timed
// a flight over the destination at the cruise altitude against the descent's time.
TEST_P(DepartureClimbConstraint, TheTimesReadInTheClimbAreThoseFlown) {
    constexpr double kReadInterval = 60.0;
    constexpr double kTimeTolerance = 0.05;
    // 2 nm out the descent's 3-degree path lies 640 ft above the destination.
    constexpr double kDescendedFeet = 1000.0;
    // What the climb's rate gives in the crew's 5 s between readings of PROGRESS 2 and the VNAV
    // crew's second to take over.
    constexpr double kClimbedPastTheTopFeet = 150.0;
    const int32_t cruise = GetParam();
    useStandInPerformance();
    ASSERT_NO_FATAL_FAILURE(takeOffOnTheDeparture(cruise));
    climbAtClimbThrust = true;
    VnavCrew cruiseCrew(flight, kClimbFeetPerMinute, cruise);
    bool levelled = false;
    double lastTimesRead = -kReadInterval;
    std::vector<TimesAheadRead> reads;
    std::optional<double> descentBegun;
    double altitudeAtTheTop = 0.0;
    double highestPastTheTop = 0.0;
    std::optional<double> overhead;
    const auto readTimesAhead = [&] {
        TimesAheadRead read{flight.simulator().simulatorSeconds()};
        cduKey(kProg);
        const std::string dest = row(4);
        key(kVkPageDown);
        const std::string topOfDescent = row(6);
        pressCduKeys(fms(), {kPerf, kL4});
        const std::string bottom = row(2);
        const std::optional<int> toDestination = minutesShown(dest);
        // From 0.1 nm before the top of descent the line shows it PAST: no minute ahead.
        const std::optional<int> toTop = topOfDescent.find("PAST") != std::string::npos
                                             ? std::optional<int>(0)
                                             : minutesShown(topOfDescent);
        const std::optional<int> toBottom = minutesShown(bottom);
        ASSERT_TRUE(toDestination && toTop && toBottom)
            << dest << " | " << topOfDescent << " | " << bottom;
        read.destination = *toDestination;
        read.topOfDescent = *toTop;
        read.bottomOfDescent = *toBottom;
        reads.push_back(read);
    };
    const bool arrived = flyToTheDestination(overhead, [&] {
        const double now = flight.simulator().simulatorSeconds();
        if (!levelled && climbEnded(cruise)) {
            levelled = true;
            // Each time read in the climb had the top of descent's time ahead.
            if (!reads.empty()) {
                cruiseCrew.takeOverTopOfDescentSeenAhead();
            }
        }
        if (levelled) {
            cruiseCrew.fly();
        } else {
            followProgressTwo();
        }
        if (!descentBegun && fms().perfInit().descentStarted) {
            descentBegun = now;
            altitudeAtTheTop = flight.altitudeFeet();
        }
        if (descentBegun) {
            highestPastTheTop = std::max(highestPastTheTop, flight.altitudeFeet());
        }
        if (flapsUp && !fms().perfInit().cruiseReached && now - lastTimesRead >= kReadInterval) {
            lastTimesRead = now;
            readTimesAhead();
        }
    });
    ASSERT_TRUE(arrived && overhead && descentBegun)
        << "stopped at " << fms().routeDistanceFlown() << " nm, " << flight.altitudeFeet()
        << " ft; " << flight.monitor.summary();
    ASSERT_FALSE(reads.empty());
    const double destinationHeight =
        flight.altitudeFeet() - static_cast<double>(activeFlightPlan.dest.elevation);
    std::printf("SID ALPHA1 FL100 at R, cruise %d, %.0f ft above the destination 2 nm out, read "
                "in the climb against flown (s):\n",
                cruise, destinationHeight);
    EXPECT_LT(destinationHeight, kDescendedFeet) << "the times flown are those of the descent";
    std::printf("  descent begun at %.0f ft, %.0f ft climbed past it\n", altitudeAtTheTop,
                highestPastTheTop - altitudeAtTheTop);
    EXPECT_LE(highestPastTheTop - altitudeAtTheTop, kClimbedPastTheTopFeet)
        << "the climb ends where the descent begins";
    std::printf("  read at   DEST min / flown (out)   T/D min / flown (out)   DESCENT min (out)\n");
    for (const TimesAheadRead& r : reads) {
        const double toDestination = *overhead - r.readAt;
        const double toTop = *descentBegun - r.readAt;
        const double destinationOff = outsideTheMinute(r.destination, toDestination);
        const double topOff = outsideTheMinute(r.topOfDescent, toTop);
        const double bottomOff = outsideTheMinute(r.bottomOfDescent, toDestination);
        std::printf("  %6.0f s  %3d / %5.0f (%4.0f)      %3d / %5.0f (%4.0f)    %3d (%4.0f)\n",
                    r.readAt, r.destination, toDestination, destinationOff, r.topOfDescent, toTop,
                    topOff, r.bottomOfDescent, bottomOff);
        EXPECT_LE(destinationOff, kTimeTolerance * toDestination) << "DEST read at " << r.readAt;
        EXPECT_LE(topOff, kTimeTolerance * toTop) << "T/D read at " << r.readAt;
        EXPECT_LE(bottomOff, kTimeTolerance * toDestination) << "DESCENT read at " << r.readAt;
    }
}

INSTANTIATE_TEST_SUITE_P(Cruise, DepartureClimbConstraint,
                         testing::ValuesIn(tableRows(std::vector{12000, 17000, 24000, 15000, 19000,
                                                                 31000})),
                         [](const testing::TestParamInfo<int32_t>& info) {
                             return "FL" + std::to_string(info.param / 100);
                         });

// In the wide tables: FL350, where the climb on the crew's levers ends at the top of descent,
// predicted there at 33,600 ft and flown there at 33,700 ft, 146.9 nm from the origin, where
// PROGRESS 2 commands the descent: 100 ft climbed past it, 1,223 s from the top of descent to the
// destination for the 20 minutes read there. Commanded on to FL350, the crew climbed 1,200 ft
// past the top and began the descent 9 nm late.
INSTANTIATE_TEST_SUITE_P(WideCruise, DepartureClimbConstraint,
                         testing::ValuesIn(wideTableRows(std::vector{35000})),
                         [](const testing::TestParamInfo<int32_t>& info) {
                             return "FL" + std::to_string(info.param / 100);
                         });

// The same departure flown to ZZT1 in the air and at the weight of each row, PERFORMANCE INIT
// confirmed before or after ALPHA1 is activated, the crew a few knots off the speed it reads:
// PROGRESS 2's command up to the cruise or the descent it commands, then VNAV's cruise and descent
// (support/VnavCrew.h). R's FL100 caps the climb, the cruise is reached where the top of climb was
// predicted, the descent begins where the top of descent lay at the level-off, and PROGRESS 1's
// DEST time read once the flaps are up is the time then flown to the destination, within 5 %
// besides the minute shown.
// The tops and the aircraft are taken in miles before the route's end, where VNAV keeps its path: a
// crew a few knots over the speed a leg was laid out for has it joined from the aircraft, which
// changes the miles from the origin behind the aircraft (4.3 nm on the leg to ZZT1 in air 25
// degrees warm). The top of climb read once a minute in the climb is judged by one rule for every
// crew: the one flown lies within a share of the climb the prediction still has ahead and a few
// miles for the level-off. A crew climbing in VS at a rate of its own outclimbs the thrust the
// prediction flies by up to a quarter of that climb; the standard day's pace in air 25 degrees warm
// put the top of climb ahead of the aircraft by up to 41 % of it, and the one read as the flaps
// came up 25 nm short.
struct DepartureAirRow {
    const char* name;
    int32_t cruise;
    double isaDeviation;
    double gallonsPerTank;
    double overCommand;
    bool cruiseBeforeTheDeparture;
    // The climb in SPD at the levers' climb detent; otherwise in VS at the crew's rate.
    bool climbAtClimbThrust;
};

void PrintTo(const DepartureAirRow& row, std::ostream* out) {
    *out << row.name;
}

// The top of climb predicted at a point of the climb: nautical miles before the route's end.
struct TopOfClimbRead {
    double at = 0.0;
    double predicted = 0.0;
};

// The worst figures of the rows in one band of air temperature: the top of climb read once the
// flaps were up off the one flown and the descent begun off the top of descent at the level-off
// (nm), the climb past R's cap (ft), and DEST's time outside its minute off the time flown.
struct WorstDepartureOfBand {
    double topOfClimb = 0.0;
    double topOfDescent = 0.0;
    double pastTheCap = 0.0;
    double destinationTime = 0.0;

    void print() const {
        std::printf("worst top of climb %.1f nm, top of descent %.2f nm, climb %.0f ft past the "
                    "cap, DEST time %.1f %%\n",
                    topOfClimb, topOfDescent, pastTheCap, 100.0 * destinationTime);
    }
};

class DepartureInTheAir : public DepartureCrew,
                          public testing::WithParamInterface<DepartureAirRow> {
protected:
    static constexpr double kTopOfClimbShare = 0.3;
    static constexpr double kTopOfClimbNm = 4.0;
    static constexpr double kTopOfClimbReadInterval = 60.0;

    static void TearDownTestSuite() {
        WorstByAir<WorstDepartureOfBand>::ofSuite().print("departures in ");
    }
    static void noteWorstByAir(double isaDeviation, const WorstDepartureOfBand& flown) {
        WorstDepartureOfBand& worst =
            WorstByAir<WorstDepartureOfBand>::ofSuite().flownIn(isaDeviation);
        worst.topOfClimb = std::max(worst.topOfClimb, flown.topOfClimb);
        worst.topOfDescent = std::max(worst.topOfDescent, flown.topOfDescent);
        worst.pastTheCap = std::max(worst.pastTheCap, flown.pastTheCap);
        worst.destinationTime = std::max(worst.destinationTime, flown.destinationTime);
    }
};

TEST_P(DepartureInTheAir, FliesOneProfileToTheDestination) {
    const DepartureAirRow& air = GetParam();
    flight.simulator().atmosphere.setTemperatureDeviation(air.isaDeviation);
    flight.simulator().engines.setFuel(air.gallonsPerTank);
    useStandInPerformance();
    if (air.cruiseBeforeTheDeparture) {
        ASSERT_NO_FATAL_FAILURE(enterTheDeparture(air.cruise));
    } else {
        ASSERT_NO_FATAL_FAILURE(enterTheDeparture());
        ASSERT_NO_FATAL_FAILURE(confirmPerformance(air.cruise));
    }
    ASSERT_NO_FATAL_FAILURE(takeOffInToGa(flight, 3000));
    flight.fd().selectNavigationSource(1, true);
    flight.pressKey(kNavModeEvent);
    climbAtClimbThrust = air.climbAtClimbThrust;
    overCommand = air.overCommand;
    VnavCrew cruiseCrew(flight, kClimbFeetPerMinute, air.cruise);
    cruiseCrew.flyOverTheCommand(air.overCommand);
    const std::size_t r = legIndex("R");
    const FlightPlan& plan = activeFlightPlan;
    double highestBeforeR = 0.0;
    // Nautical miles before the route's end.
    std::optional<double> todAtLevelOff;
    std::vector<TopOfClimbRead> tocReads;
    double lastTocRead = 0.0;
    double tocFlown = 0.0;
    const auto beforeTheEnd = [&](double fromOrigin) {
        return routeLength(activeFlightPlan) - fromOrigin;
    };
    std::optional<double> descentBegunAt;
    std::optional<int> destinationMinutes;
    double readAt = 0.0;
    std::optional<double> overhead;
    const bool arrived = flyToTheDestination(overhead, [&] {
        if (plan.activeLeg <= r) {
            highestBeforeR = std::max(highestBeforeR, flight.altitudeFeet());
        }
        if (!todAtLevelOff && climbEnded(air.cruise)) {
            tocFlown = beforeTheEnd(fms().routeDistanceFlown());
            todAtLevelOff = beforeTheEnd(fms().predictions().route[PerfPrediction::TodDistance]);
        }
        if (todAtLevelOff) {
            cruiseCrew.fly();
        } else {
            followProgressTwo();
        }
        if (flapsUp && !destinationMinutes &&
            flight.altitudeFeet() > kTakeOffFieldElevation + 3000.0) {
            readAt = flight.simulator().simulatorSeconds();
            cduKey(kProg);
            destinationMinutes = minutesShown(row(4));
        }
        const double now = flight.simulator().simulatorSeconds();
        if (destinationMinutes && !fms().perfInit().cruiseReached &&
            now - lastTocRead >= kTopOfClimbReadInterval) {
            lastTocRead = now;
            tocReads.push_back(
                {beforeTheEnd(fms().routeDistanceFlown()),
                 beforeTheEnd(fms().predictions().route[PerfPrediction::TocDistance])});
        }
        if (!descentBegunAt && fms().perfInit().descentStarted) {
            descentBegunAt = beforeTheEnd(fms().routeDistanceFlown());
        }
    });
    ASSERT_TRUE(arrived && overhead && todAtLevelOff && !tocReads.empty() && descentBegunAt &&
                destinationMinutes)
        << "stopped at " << fms().routeDistanceFlown() << " nm, " << flight.altitudeFeet()
        << " ft; " << flight.monitor.summary();
    const double flown = *overhead - readAt;
    const double destinationOff = outsideTheMinute(*destinationMinutes, flown);
    std::printf("ALPHA1 to ZZT1 %s: highest before R %.0f ft; in nm before the route's end: top of "
                "climb predicted %.1f, flown %.1f; top of descent at the level-off %.1f, descent "
                "begun %.1f; "
                "DEST %d min read, %.0f s flown (%.0f s "
                "outside the minute); %s\n",
                air.name, highestBeforeR, tocReads.front().predicted, tocFlown, *todAtLevelOff,
                *descentBegunAt, *destinationMinutes, flown, destinationOff,
                flight.monitor.summary().c_str());
    noteWorstByAir(air.isaDeviation,
                   {std::fabs(tocReads.front().predicted - tocFlown),
                    std::fabs(*descentBegunAt - *todAtLevelOff),
                    std::max(highestBeforeR - kAtR, 0.0), destinationOff / flown});
    EXPECT_LE(highestBeforeR, kAtR + kLevelledFeet);
    for (const TopOfClimbRead& read : tocReads) {
        std::printf("  top of climb read %.1f nm before the end: %.1f predicted\n", read.at,
                    read.predicted);
        EXPECT_NEAR(read.predicted, tocFlown,
                    kTopOfClimbShare * std::max(read.at - read.predicted, 0.0) + kTopOfClimbNm)
            << "read at " << read.at << " nm";
    }
    EXPECT_NEAR(*descentBegunAt, *todAtLevelOff, 1.0);
    EXPECT_LE(destinationOff, 0.05 * flown);
}

// Every run: ISA-20 with half tanks, the cruise typed before the departure, the crew 7 kt under
// the command. Wide: ISA+25 with half tanks to FL310, and to FL170 in VS 10 kt over the command,
// with full tanks to FL250, and between those corners from FL190 to FL350. ISA+25 with full
// tanks to FL310 is not a row: that cruise cannot be reached before the top of descent
// (CruiseOutOfReach).
const DepartureAirRow kDepartureAirRows[] = {
    {"Fl240ColdLightCruiseFirstUnder", 24000, -20.0, 800.0, -7.0, true, true},
};
const DepartureAirRow kDepartureAirWideRows[] = {
    {"Fl310HotLightCruiseFirst", 31000, 25.0, 800.0, 0.0, true, true},
    {"Fl170HotLightVsOver", 17000, 25.0, 800.0, 10.0, true, false},
    {"Fl310ColdHeavyVsUnder", 31000, -20.0, 1600.0, -10.0, false, false},
    {"Fl250HotHeavyConfirmedAfter", 25000, 25.0, 1600.0, 0.0, false, true},
    {"Fl210WarmHeavy", 21000, 15.0, 1600.0, 0.0, false, true},
    {"Fl270CoolVsOverCruiseFirst", 27000, -10.0, 1200.0, 5.0, true, false},
    {"Fl190WarmLightUnder", 19000, 15.0, 800.0, -4.0, false, true},
    {"Fl350CoolLightCruiseFirst", 35000, -10.0, 800.0, 0.0, true, true},
    {"Fl250MildHeavyVsOver", 25000, 5.0, 1600.0, 3.0, false, false},
    // Where the descent began at the level-off with VNAV's deviation pinned at 9,999 ft.
    {"Fl310TenDegreesWarm", 31000, 10.0, 1200.0, 0.0, false, true},
};

// The sanitized flights leave them to the departure's times read in the climb, which fly the same
// code.
std::vector<DepartureAirRow> departureAirRows() {
    if (firstDrawsOnly()) {
        return {};
    }
    return {std::begin(kDepartureAirRows), std::end(kDepartureAirRows)};
}

INSTANTIATE_TEST_SUITE_P(Air, DepartureInTheAir, testing::ValuesIn(departureAirRows()),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Sweep, DepartureInTheAir,
                         testing::ValuesIn(wideTableRows(kDepartureAirWideRows)),
                         [](const auto& info) { return std::string(info.param.name); });

// Under the sanitizers the table flies none.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DepartureInTheAir);

// Heavy in air 25 degrees warm, level at 13,000 ft on a typed route north, the crew climbs to
// FL250 as PROGRESS 2 commands, in SPD with the levers at 62 deg, short of the detent: the pitch
// holds the speed and the levers' thrust gives the climb. The top of climb read a minute into the
// climb lies where the aircraft levels, within a tenth of the climb ahead and a few miles for the
// level-off: 3 nm past it. Taken on the detent's thrust it lay 24 nm short of it, a third of the
// climb.
TEST_F(DepartureCrew, AClimbInSpdIsPredictedOnTheThrustOfTheLevers) {
    constexpr int32_t kCruise = 25000;
    flight.simulator().atmosphere.setTemperatureDeviation(25.0);
    flight.simulator().engines.setFuel(1600.0);
    useStandInPerformance();
    const std::vector<TypedFix> fixes = routeFixes({{0.0, 10.0}, {0.0, 150.0}, {0.0, 150.0}});
    ASSERT_NO_FATAL_FAILURE(startOnTypedRoute(typedPositions(fixes), 13000.0, 250.0, 0.0, 0.0));
    flight.engageAltitudeAndHeadingHold(13000.0);
    flight.fd().selectNavigationSource(1, true);
    flight.pressKey(kNavModeEvent);
    ASSERT_NO_FATAL_FAILURE(confirmPerformance(kCruise));
    climbAtClimbThrust = true;
    flight.fly(70.0, [&] { followProgressTwo(); });
    ASSERT_EQ(flight.fd().verticalMode(), FdVerticalMode::Speed);
    const double readAt = fms().routeDistanceFlown();
    const double predicted = fms().predictions().route[PerfPrediction::TocDistance];
    ASSERT_TRUE(flight.flyUntil(
        1800.0, [&] { return flight.altitudeFeet() >= kCruise - kLevelledFeet; },
        [&] { followProgressTwo(); }));
    const double flown = fms().routeDistanceFlown();
    std::printf("SPD at 62 deg from 13,000 ft to FL250, ISA+25, heavy, at %.0f kt: top of climb "
                "read at %.1f nm predicted at %.1f, flown at %.1f; %s\n",
                flight.indicatedKnots(), readAt, predicted, flown,
                flight.monitor.summary().c_str());
    EXPECT_NEAR(predicted, flown, 0.1 * (flown - readAt) + 4.0);
}

// Level at 5,000 ft on a typed route north, in the air and at the weight of each row, the crew
// climbs to the cruise as PROGRESS 2 commands, in SPD with the levers in the rating detent. The top
// of climb first predicted in the climb lies where the aircraft levels: never ahead of it by more
// than the level-off takes, and behind it by a few miles and a quarter of the climb left at most.
// At the detent the stand-in climbs 2,200 to 4,800 fpm up to FL250; predicted at the tables' 1,500
// fpm, the top of climb lay 31 to 53 nm beyond the one flown, up to as far again as the climb.
// On shares of the drag and of the climb fitted at 5,000 ft in place of the aircraft's thrust and
// drag, it lay up to 12.6 nm beyond heavy in hot air to FL310.
struct DetentClimbRow {
    const char* name;
    int32_t cruise;
    double isaDeviation;
    double gallonsPerTank;
};

void PrintTo(const DetentClimbRow& row, std::ostream* out) {
    *out << row.name;
}

class DetentClimb : public DepartureCrew, public testing::WithParamInterface<DetentClimbRow> {
protected:
    static constexpr double kStartFeet = 5000.0;
    // Miles the level-off and the speed-up at the speed limit's altitude take.
    static constexpr double kAheadNm = 2.5;
    static constexpr double kBehindNm = 4.0;
    static constexpr double kBehindShare = 0.25;
};

TEST_P(DetentClimb, TheTopOfClimbPredictedInTheClimbIsWhereItIsFlown) {
    const DetentClimbRow& air = GetParam();
    flight.simulator().atmosphere.setTemperatureDeviation(air.isaDeviation);
    flight.simulator().engines.setFuel(air.gallonsPerTank);
    useStandInPerformance();
    const std::vector<TypedFix> fixes =
        routeFixes({{0.0, 10.0}, {0.0, 150.0}, {0.0, 150.0}, {0.0, 150.0}});
    ASSERT_NO_FATAL_FAILURE(startOnTypedRoute(typedPositions(fixes), kStartFeet, 240.0, 0.0, 0.0));
    flight.engageAltitudeAndHeadingHold(kStartFeet);
    flight.fd().selectNavigationSource(1, true);
    flight.pressKey(kNavModeEvent);
    ASSERT_NO_FATAL_FAILURE(confirmPerformance(air.cruise));
    climbAtClimbThrust = true;
    climbLever = Fadec::kRatingAngle;
    const auto madeLevel = fms().predictions().time;
    std::optional<double> predicted;
    double readAtFeet = 0.0;
    double readAt = 0.0;
    ASSERT_TRUE(flight.flyUntil(
        3600.0, [&] { return flight.altitudeFeet() >= air.cruise - kLevelledFeet; },
        [&] {
            followProgressTwo();
            if (!predicted && fms().predictions().time != madeLevel) {
                predicted = fms().predictions().route[PerfPrediction::TocDistance];
                readAtFeet = flight.altitudeFeet();
                readAt = fms().routeDistanceFlown();
            }
        }));
    ASSERT_TRUE(predicted);
    const double flown = fms().routeDistanceFlown();
    std::printf("%s: at the detent from 5,000 ft, top of climb predicted first in the climb (at "
                "%.0f ft) %.1f nm, flown %.1f nm (%+.1f); %s\n",
                air.name, readAtFeet, *predicted, flown, *predicted - flown,
                flight.monitor.summary().c_str());
    EXPECT_GE(*predicted, flown - kAheadNm) << "a climb predicted faster than the aircraft's";
    EXPECT_LE(*predicted, flown + kBehindNm + kBehindShare * (flown - readAt));
}

const DetentClimbRow kDetentClimbRows[] = {
    {"Fl250StdLight", 25000, 0.0, 800.0},
    {"Fl250HotHeavy", 25000, 25.0, 1600.0},
};
const DetentClimbRow kDetentClimbWideRows[] = {
    {"Fl250ColdLight", 25000, -20.0, 800.0}, {"Fl250ColdHeavy", 25000, -20.0, 1600.0},
    {"Fl250StdHeavy", 25000, 0.0, 1600.0},   {"Fl250HotLight", 25000, 25.0, 800.0},
    {"Fl350ColdLight", 35000, -20.0, 800.0}, {"Fl350ColdHeavy", 35000, -20.0, 1600.0},
    {"Fl350StdLight", 35000, 0.0, 800.0},    {"Fl350StdHeavy", 35000, 0.0, 1600.0},
    {"Fl350HotLight", 35000, 25.0, 800.0},   {"Fl310HotHeavy", 31000, 25.0, 1600.0},
};

INSTANTIATE_TEST_SUITE_P(Air, DetentClimb, testing::ValuesIn(tableRows(kDetentClimbRows)),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Sweep, DetentClimb, testing::ValuesIn(wideTableRows(kDetentClimbWideRows)),
                         [](const auto& info) { return std::string(info.param.name); });

// The same departure in air 25 degrees warm with full tanks: the cruise typed cannot be reached
// before the top of descent (FL310 is reached 180 nm out, the top of descent lies at 154 nm). The
// crew follows PROGRESS 2's command up to its cruise. As the top of descent passes in the climb
// the crew is told on the scratch pad line; untold, it climbed on to its cruise with the descent
// begun under it. The crew's climb ends where PROGRESS 2 commands the descent below it. The seconds
// the PFD's pointer sits at full fly-down while the aircraft still climbs are shown.
class CruiseOutOfReach : public DepartureCrew, public testing::WithParamInterface<int32_t> {};

TEST_P(CruiseOutOfReach, TellsTheCrewAsTheDescentBeginsInTheClimb) {
    constexpr double kFullFlyDown = 120.0;
    const int32_t cruise = GetParam();
    flight.simulator().atmosphere.setTemperatureDeviation(25.0);
    flight.simulator().engines.setFuel(1600.0);
    useStandInPerformance();
    ASSERT_NO_FATAL_FAILURE(enterTheDeparture(cruise));
    ASSERT_NO_FATAL_FAILURE(takeOffInToGa(flight, 3000));
    flight.fd().selectNavigationSource(1, true);
    flight.pressKey(kNavModeEvent);
    climbAtClimbThrust = true;
    std::optional<double> begunAt;
    std::string told;
    double pinnedClimbing = 0.0;
    double lastAltitude = flight.altitudeFeet();
    double lastTime = flight.simulator().simulatorSeconds();
    const bool climbed = flight.flyUntil(
        3600.0, [&] { return climbEnded(cruise); },
        [&] {
            followProgressTwo();
            raiseFlapsWhenClear();
            const double now = flight.simulator().simulatorSeconds();
            const bool climbing = flight.altitudeFeet() > lastAltitude;
            if (!begunAt && fms().perfInit().descentStarted) {
                begunAt = flight.altitudeFeet();
                told = row(VnavCrew::kScratchpadRow);
            }
            if (begunAt && climbing && fms().vnav().deviationScale >= kFullFlyDown) {
                pinnedClimbing += now - lastTime;
            }
            lastAltitude = flight.altitudeFeet();
            lastTime = now;
        });
    std::printf("FL%d out of reach at ISA+25: descent begun at %.0f ft, \"%s\" shown, pointer at "
                "full fly-down %.0f s while climbing on; %s\n",
                cruise / 100, begunAt.value_or(0.0), told.c_str(), pinnedClimbing,
                flight.monitor.summary().c_str());
    ASSERT_TRUE(climbed && begunAt) << flight.monitor.summary();
    EXPECT_LT(*begunAt, cruise - kLevelledFeet) << "the top of descent passed in the climb";
    EXPECT_NE(told.find(Vnav::kCheckAltConstraint), std::string::npos) << told;
}

std::vector<int32_t> cruisesOutOfReach() {
    const int32_t cruises[] = {31000};
    return wideTableRows(cruises);
}

INSTANTIATE_TEST_SUITE_P(Sweep, CruiseOutOfReach, testing::ValuesIn(cruisesOutOfReach()),
                         [](const testing::TestParamInfo<int32_t>& info) {
                             return "FL" + std::to_string(info.param / 100);
                         });

// Every run flies none: the wide table's.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CruiseOutOfReach);

// STAR CELM1 over SVO from 100 nm south-east of SVO, level at the cruise altitude: the crew
// activates the arrival, then presses CONFIRM INIT before or after DIRECT TO SVO (before it the
// plan starts with the break before SVO), and flies what VNAV shows. VNAV begins the descent at
// the top of descent the pages show once both entries are made, whatever their order, and the
// pointer shows the aircraft on the level path up to it.
struct EntryOrderCase {
    int32_t cruise = 0;
    bool confirmFirst = false;
};

// The shipped navigation database in the simulator folder.
class ShippedArrival : public ProfileJudgement {
protected:
    ShippedArrival() {
        platform::db::createDatabase(flight.module.folder.path() / "Orvane/Nd/nd.sqlite",
                                     navSchema() +
                                         readText(kFixtures / "../../data/nd/region.sql"));
    }
    void directToSvo() {
        cduKey(kDir);
        typeThenPress("SVO", kL1);
        ASSERT_EQ(activeFix(), "SVO");
    }
};

class DescentAfterTheCrewsEntries : public ShippedArrival,
                                    public testing::WithParamInterface<EntryOrderCase> {};

TEST_P(DescentAfterTheCrewsEntries, BeginsAtTheTopOfDescentShown) {
    const EntryOrderCase c = GetParam();
    double latitude = 0.0;
    double longitude = 0.0;
    GcNav(60.40, 25.00).destination(135.0, 100.0, latitude, longitude);
    flight.startInFlight(latitude, longitude, c.cruise, 315.0, 250.0);
    openCdu();
    enterRouteEnds("ZXSV", "ZXOR");
    ASSERT_NO_FATAL_FAILURE(chooseStar("CELM1", "SVO"));
    lineKey(kR4);
    fillPerformanceTables(fms().performance());
    if (c.confirmFirst) {
        ASSERT_NO_FATAL_FAILURE(confirmPerformance(c.cruise));
        ASSERT_NO_FATAL_FAILURE(directToSvo());
    } else {
        ASSERT_NO_FATAL_FAILURE(directToSvo());
        ASSERT_NO_FATAL_FAILURE(confirmPerformance(c.cruise));
    }
    engageLnav();
    VnavCrew crew(flight, 1800.0, c.cruise);
    const auto flown = [&] {
        return fms().routeDistanceFlown();
    };
    const auto toTod = [&] {
        return fms().predictions().route[PerfPrediction::TodDistance] - flown();
    };
    flight.fly(30.0, [&] { crew.fly(); });
    ASSERT_FALSE(fms().perfInit().descentStarted) << "begun " << toTod() << " nm before its top";
    const double expected = flown() + toTod();
    double worstDeviation = 0.0;
    MapTopOfDescentWatch map;
    const bool begun = flight.flyUntil(
        1500.0, [&] { return fms().perfInit().descentStarted; },
        [&] {
            crew.fly();
            const Vnav& vnav = fms().vnav();
            if (vnav.deviationShown && toTod() > 2.0) {
                worstDeviation = std::max(worstDeviation, std::fabs(vnav.deviationScale));
            }
            map.observe(flight.aircraft(), fms(), flight.simulator().simulatorSeconds());
        });
    const double off = flown() - expected;
    const double markOff = map.farthestFrom(fms().position.latitude, fms().position.longitude);
    std::printf("CELM1 over SVO, cruise %d, CONFIRM INIT %s DIRECT TO: descent begun %+.2f nm from "
                "its top, pointer at most %.0f units before it, the map's mark at most %.2f nm "
                "from it (%zu frames read, %d without a mark, %d of %d pictures without the "
                "diamond); %s\n",
                c.cruise, c.confirmFirst ? "before" : "after", off, worstDeviation, markOff,
                map.marksRead(), map.framesWithoutMark, map.picturesWithoutDiamond, map.pictures,
                flight.monitor.summary().c_str());
    ASSERT_TRUE(begun);
    EXPECT_NEAR(off, 0.0, 1.0);
    EXPECT_LT(worstDeviation, 30.0) << "the pointer shows the level path before the top";
    EXPECT_LE(markOff, MapTopOfDescentWatch::kAllowanceNm) << "the map's top of descent";
    EXPECT_EQ(map.framesWithoutMark, 0) << "the map showed no top of descent in the cruise";
    EXPECT_GT(map.pictures, 0);
    EXPECT_EQ(map.picturesWithoutDiamond, 0) << "the mark read is drawn";
}

INSTANTIATE_TEST_SUITE_P(Entries, DescentAfterTheCrewsEntries,
                         testing::ValuesIn(tableRows(std::vector<EntryOrderCase>{
                             {19000, true}, {24000, true}, {24000, false}})),
                         [](const testing::TestParamInfo<EntryOrderCase>& info) {
                             return "FL" + std::to_string(info.param.cruise / 100) +
                                    (info.param.confirmFirst ? "ConfirmFirst" : "DirectFirst");
                         });

// STAR CELM1 over SVO joined 8 nm south-east of SVO, level at a cruise level below CELMA's AT
// FL100: the aircraft never climbs in the descent, so CELMA is crossed at the cruise level, and
// the prediction of CELMA's crossing made before the aircraft gets there is that level, while
// ACTIVE FLT PLAN keeps showing the procedure's constraint.
class ConstraintAboveTheCruise : public ShippedArrival,
                                 public testing::WithParamInterface<int32_t> {
protected:
    // The altitude the CELMA line of ACTIVE FLT PLAN 1 shows right of its path angle.
    std::string celmaAltitudeShown() {
        cduKey(kFpl);
        for (int32_t line = 1; line <= 3; ++line) {
            if (row(2 * line).rfind("CELMA", 0) == 0) {
                const std::string text = row(2 * line);
                return text.substr(text.find_last_of('/') + 1);
            }
        }
        return "";
    }
};

TEST_P(ConstraintAboveTheCruise, IsCrossedAtTheCruiseLevelAsPredicted) {
    const int32_t cruise = GetParam();
    double latitude = 0.0;
    double longitude = 0.0;
    GcNav(60.40, 25.00).destination(135.0, 8.0, latitude, longitude);
    flight.startInFlight(latitude, longitude, cruise, 315.0, 250.0);
    openCdu();
    enterRouteEnds("ZXSV", "ZXOR");
    ASSERT_NO_FATAL_FAILURE(chooseStar("CELM1", "SVO"));
    lineKey(kR4);
    fillPerformanceTables(fms().performance());
    ASSERT_NO_FATAL_FAILURE(directToSvo());
    ASSERT_NO_FATAL_FAILURE(confirmPerformance(cruise));
    engageLnav();
    VnavCrew crew(flight, 1800.0, cruise);
    flight.fly(5.0, [&] { crew.fly(); });
    const std::string shown = celmaAltitudeShown();
    const auto celma = [&] {
        for (const FlightPlanLeg& leg : activeFlightPlan.legs) {
            if (leg.wpt.ident == "CELMA") {
                return activeFlightPlan.planned(leg).predictedAltitude;
            }
        }
        return 0;
    };
    const int32_t predicted = celma();
    double highest = flight.altitudeFeet();
    const bool reached = flight.flyUntil(
        600.0, [&] { return activeFix() != "SVO" && activeFix() != "CELMA"; },
        [&] {
            crew.fly();
            highest = std::max(highest, flight.altitudeFeet());
        });
    const double crossed = flight.altitudeFeet();
    std::printf("CELM1 at cruise %d: CELMA shown \"%s\", predicted %d ft, crossed at %.0f ft, "
                "highest %.0f ft; %s\n",
                cruise, shown.c_str(), predicted, crossed, highest,
                flight.monitor.summary().c_str());
    ASSERT_TRUE(reached) << "CELMA never sequenced";
    EXPECT_NEAR(crossed, cruise, 100.0) << "crossed at the cruise level";
    EXPECT_NEAR(predicted, crossed, 100.0) << "the crossing predicted as flown";
    EXPECT_EQ(shown, "10000") << "the constraint shown as the procedure gives it";
    EXPECT_LT(highest, cruise + 100.0) << "no climb in the descent";
}

INSTANTIATE_TEST_SUITE_P(Cruise, ConstraintAboveTheCruise,
                         testing::ValuesIn(tableRows(std::vector<int32_t>{7000, 9000})),
                         [](const testing::TestParamInfo<int32_t>& info) {
                             return "FL" + std::to_string(info.param / 100);
                         });
// The ILS 04 of ZXOR over its transition GORAN chosen on ARRIVAL with the stand-in's default
// perf file in place, joined from 25 nm south-west of GORAN at 5,000 ft, and flown as VNAV shows
// it in the air of each row, its wind never typed: the fuel PROGRESS 1 shows at the destination
// is what is left over the runway threshold. Down the final in a wind from ahead the path through
// the air is shallower than the tables' and the engines give more than idle: priced as the
// tables' band, the trip came out 4.6-5.6 % short (040/15 to 040/30, ISA and ISA+25). The
// leg from GORAN down to FELDA, 600 ft over 4.6 nm, is flown with thrust; taken as the tables'
// idle descent it was predicted at 15 lb for 49 burned, the trip 11.8 % short. The final from
// FELDA is the procedure's 3-degree path: its angle coded negative was read as none, and VNAV
// flew 4.3 degrees, 780 ft above the path 5.5 nm out.
constexpr double kFuelTolerance = 0.05;
constexpr double kRunway04Latitude = 60.9875;
constexpr double kRunway04Longitude = 23.9772;
// Runway 04's threshold (ft) and the height the approach's path crosses it at, and where on the
// final its height is read (nm before the threshold).
constexpr double kRunway04Elevation = 415.0;
constexpr double kRunway04CrossingHeight = 50.0;
constexpr double kFinalReadAtNm = 5.5;
// Feet above or below the 3-degree path there: VS steps of the crew on VNAV's path.
constexpr double kFinalPathTolerance = 150.0;
constexpr double kFeetPerNm = 6076.12;

// The air an approach is flown in: its temperature off the standard day (deg C) and its wind
// (from, kt), the same at every height.
struct ApproachAir {
    const char* name;
    double isaDeviation;
    double windFrom;
    double windKnots;
};

std::ostream& operator<<(std::ostream& out, const ApproachAir& air) {
    return out << air.name;
}

class ApproachFuel : public ShippedArrival, public testing::WithParamInterface<ApproachAir> {
protected:
    ApproachFuel() {
        const std::filesystem::path perfFile =
            flight.module.folder.path() / "Orvane/PerfDB/vosk300x.perf";
        std::filesystem::create_directories(perfFile.parent_path());
        std::filesystem::copy_file(TAVI_DEFAULT_PERF_FILE, perfFile);
    }
    void chooseIls04OverGoran() {
        enterRouteEnds("ZXNB", "ZXOR");
        ASSERT_NO_FATAL_FAILURE(openApproaches());
        lineKey(kL1);
        ASSERT_EQ(fms().arrivalPage().iapSel, "I04");
        lineKey(kL1);
        ASSERT_EQ(fms().arrivalPage().iapTransitionSel, "GORAN");
        lineKey(kR4);
        lineKey(kR4);
        ASSERT_EQ(activeFlightPlan.destRwy.ident, "RW04");
        cduKey(kDir);
        typeThenPress("GORAN", kL1);
        ASSERT_EQ(activeFix(), "GORAN");
    }
    double fuelOnBoard() { return flight.simulator().engines.fuelWeightKg() * kPoundsPerKg; }
    double toThreshold() {
        const auto& state = flight.simulator().flight.state();
        return GcNav::distanceBetween(state.latitude, state.longitude, kRunway04Latitude,
                                      kRunway04Longitude);
    }
};

TEST_P(ApproachFuel, TheDestinationFuelIsWhatIsLeftAtTheThreshold) {
    constexpr int32_t kCruise = 5000;
    const ApproachAir air = GetParam();
    flight.simulator().atmosphere.setTemperatureDeviation(air.isaDeviation);
    flight.simulator().atmosphere.setWind(air.windFrom, air.windKnots);
    double latitude = 0.0;
    double longitude = 0.0;
    GcNav(60.85, 23.75).destination(220.0, 25.0, latitude, longitude);
    flight.startInFlight(latitude, longitude, kCruise, 40.0, 220.0);
    openCdu();
    ASSERT_NO_FATAL_FAILURE(chooseIls04OverGoran());
    ASSERT_NO_FATAL_FAILURE(confirmPerformance(kCruise));
    engageLnav();
    VnavCrew crew(flight, 1800.0, kCruise);
    flight.fly(20.0, [&] { crew.fly(); });
    cduKey(kProg);
    const std::string shown = row(4);
    const FlightPlan& plan = activeFlightPlan;
    const double atDestination = plan.planned(plan.legCount() - 1).prediction.fuelRemaining;
    const double start = fuelOnBoard();
    std::optional<double> onFinal;
    const bool arrived = flight.flyUntil(
        900.0, [&] { return toThreshold() < 0.3; },
        [&] {
            if (!onFinal && toThreshold() < kFinalReadAtNm) {
                onFinal = flight.altitudeFeet();
            }
            crew.fly();
        });
    const double predicted = start - atDestination;
    const double burnt = start - fuelOnBoard();
    const double threeDegrees = kRunway04Elevation + kRunway04CrossingHeight +
                                kFinalReadAtNm * kFeetPerNm * std::tan(toRadians(3.0));
    std::printf("ILS 04 over GORAN, %s: DEST \"%s\", trip %.0f lb predicted, %.0f lb flown to the "
                "threshold (%+.1f %%); %.1f nm out at %.0f ft, %+.0f ft off the 3-degree path; "
                "%s\n",
                air.name, shown.c_str(), predicted, burnt, 100.0 * (predicted / burnt - 1.0),
                kFinalReadAtNm, onFinal.value_or(0.0), onFinal.value_or(0.0) - threeDegrees,
                flight.monitor.summary().c_str());
    ASSERT_TRUE(arrived);
    ASSERT_TRUE(onFinal) << "the final never flown";
    EXPECT_NEAR(*onFinal, threeDegrees, kFinalPathTolerance) << "the final's 3-degree path";
    // PROGRESS shows the destination fuel in hundreds of pounds: the figure behind it is compared.
    EXPECT_NEAR(predicted, burnt, kFuelTolerance * burnt);
}

// The winds blow from 040, straight down the final; the last two rows in the wide table only.
std::vector<ApproachAir> approachAirs() {
    std::vector<ApproachAir> airs{{"StillAir", 0.0, 0.0, 0.0},
                                  {"Isa25Ahead30", 25.0, 40.0, 30.0},
                                  {"IsaAhead30", 0.0, 40.0, 30.0},
                                  {"IsaAhead15", 0.0, 40.0, 15.0}};
    airs.resize(std::min(airs.size(), static_cast<std::size_t>(sweepDraws(2, 4))));
    return airs;
}

INSTANTIATE_TEST_SUITE_P(Air, ApproachFuel, testing::ValuesIn(approachAirs()),
                         [](const testing::TestParamInfo<ApproachAir>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tavi::test
