#include "airframe/Mechanisation.h"
#include "avionics/Adc.h"
#include "avionics/Gps.h"
#include "cdu/CduKeyCodes.h"
#include "cdu/FmsParser.h"
#include "cdu/PerfInit.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/CduPages.h"
#include "cdu/pages/PageConventions.h"
#include "cdu/pages/PerfPages.h"
#include "fms/DescentPath.h"
#include "fms/LegPrediction.h"
#include "fms/LnavState.h"
#include "fms/PathSegment.h"
#include "support/CduInitialisation.h"
#include "support/CduSession.h"
#include "support/LegPathWriter.h"
#include "support/PlannedProfile.h"
#include "support/PredictionRoute.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

using namespace cdu_key;
using namespace page_conventions;

using Phase = FlightPhasePages::Phase;

// CLIMB, CRUISE and DESCENT on a route of four 60 nm legs, the predictions and the air data
// written by the test; no frame runs after the set-up but a take-off's.
class FlightPhases : public testing::Test {
protected:
    FlightPhases() {
        buildPredictionRoute(activeFlightPlan, 4, 60.0);
        Adc& air = adc();
        air.maxOperatingSpeed = 320.0f;
        air.gearLimitSpeed = 320.0f;
        air.flapLimitSpeed = 200.0f;
        air.indicatedAltitude = 5000.0f;
        air.zuluSeconds = 14 * 3600;
    }
    PerfInit& perf() { return cdu.fms().perfInit(); }
    PerfPrediction& predicted() { return cdu.fms().predictor().record().route; }
    SpeedTargets& targets() { return cdu.fms().predictor().schedules.targets(); }
    // A step climb the predictions planned, cheaper than the cruise without it, at the distance
    // along the route; none.
    static void planStepAt(double distance) {
        activeFlightPlan.setProfile(currentProfile(activeFlightPlan),
                                    {.planned = true, .distance = distance, .fuelRatio = 0.9});
    }
    static void planNoStep() { activeFlightPlan.setProfile(currentProfile(activeFlightPlan)); }
    // At 1400Z, taken off and predicted: the take-off's frame has sequenced the route's first fix;
    // the active leg, whose index is given back, runs 60 nm east to the next, two more legs follow
    // it, and the legs flown predict no time.
    void airborneOnTheSecondLeg(std::size_t& index) {
        cdu.setZuluSeconds(14 * 3600);
        cdu.placeAircraft(0.0, 0.001);
        cdu.takeOff();
        confirmPredictions();
        FlightPlan& plan = activeFlightPlan;
        index = plan.activeLeg;
        ASSERT_EQ(index + 3, plan.legCount());
        std::vector<PlannedLeg> profile = currentProfile(plan);
        for (std::size_t i = 0; i < index; ++i) {
            profile[i].prediction.time = 0.0f;
        }
        plan.setProfile(profile);
    }
    // The "HH+MM" on the row of the page shown, as minutes.
    int32_t minutesOn(int32_t row) {
        const std::string text = cdu.row(row);
        const std::size_t plus = text.find('+');
        if (plus == std::string::npos || plus < 2) {
            ADD_FAILURE() << "no time: " << text;
            return 0;
        }
        return 60 * std::stoi(text.substr(plus - 2, 2)) + std::stoi(text.substr(plus + 1, 2));
    }
    // PROGRESS's TO line: the time to the active fix, in minutes.
    int32_t toLineMinutes() {
        cdu.show(cdu_page::kProgress);
        return minutesOn(2);
    }
    // Seconds the predictions put between the active fix and the end of leg index.
    static double predictedAfterTheActiveFix(std::size_t index) {
        double seconds = 0.0;
        for (std::size_t i = activeFlightPlan.activeLeg + 1; i <= index; ++i) {
            seconds += activeFlightPlan.planned(i).prediction.time;
        }
        return seconds;
    }
    Adc& adc() { return *cdu.module.aircraft().adc(); }
    FlightPhasePages& pages() { return cdu.fms().cduPages().perfPages().phases; }
    // The aircraft at the route's origin, the predictions made and their summary written.
    void confirmPredictions() {
        cdu.fms().position.latitude = activeFlightPlan.org.latitude;
        cdu.fms().position.longitude = activeFlightPlan.org.longitude;
        confirmLoadedAircraft(cdu.fms(), 25000);
        PerfInit& p = perf();
        p.initCrzAlt = 25000;
        p.fuelWeight = 8000.0;
        predicted()[PerfPrediction::TocTime] = 1100.0f;
        predicted()[PerfPrediction::TocFuelOnBoard] = 7400.0f;
        predicted()[PerfPrediction::TocDistance] = 123.4f;
        predicted()[PerfPrediction::ClimbAltitude] = 25000.0f;
        predicted()[PerfPrediction::TodDistance] = 150.0f;
        predicted()[PerfPrediction::TodFuelOnBoard] = 6600.0f;
        predicted()[PerfPrediction::ReserveFuel] = 2000.0f;
    }
    // And every leg predicted to take ten minutes and to leave 6,000 lb on board at its fix.
    void predict() {
        confirmPredictions();
        std::vector<PlannedLeg> profile = currentProfile(activeFlightPlan);
        for (PlannedLeg& leg : profile) {
            leg.prediction.time = 600.0f;
            leg.prediction.fuelRemaining = 6000.0f;
        }
        activeFlightPlan.setProfile(profile);
    }

    CduSession cdu;
};

TEST_F(FlightPhases, NotInitializedBeforeThePredictions) {
    const std::pair<int32_t, const char*> titles[] = {
        {cdu_page::kClimb, "     270/.56M CLIMB  1/1"},
        {cdu_page::kCruise, "   LONG RANGE CRUISE 1/2"},
        {cdu_page::kDescent, "   310/.76M DESCENT  1/1"},
    };
    for (const auto& [page, title] : titles) {
        cdu.show(page);
        EXPECT_EQ(cdu.row(0), title);
        EXPECT_EQ(cdu.at(2, 4, 15), "NOT INITIALIZED") << page;
    }
    cdu.press(kNext);
    EXPECT_EQ(cdu.at(2, 4, 15), "NOT INITIALIZED") << "CRUISE 2";
}

TEST_F(FlightPhases, ThePageSpeedCommandKeepsEveryLimit) {
    targets().climbLimited = SpeedTarget(270, 0.70);
    targets().descentLimited = SpeedTarget(280, 0.74);
    const struct {
        const char* what;
        Phase phase;
        double altitude;
        std::function<void(Aircraft&)> set;
        int32_t speed;
        double mach;
    } cases[] = {
        {"below the limit altitude", Phase::Climb, 9000.0, [](Aircraft&) {}, 240, 0.70},
        {"at the limit altitude", Phase::Climb, 10000.0, [](Aircraft&) {}, 270, 0.70},
        {"descending, 2000 ft above it", Phase::Descent, 11900.0, [](Aircraft&) {}, 240, 0.74},
        {"flaps out", Phase::Climb, 15000.0,
         [](Aircraft& a) { a.mechanisation()->flapAngle = 5.0f; }, 200, 0.70},
        {"gear limit", Phase::Climb, 15000.0, [](Aircraft& a) { a.adc()->gearLimitSpeed = 230; },
         230, 0.70},
        {"a Mach constraint lowers only the Mach", Phase::Climb, 15000.0,
         [](Aircraft&) {
             activeFlightPlan.legs[0].vnav.hasSpeed = true;
             activeFlightPlan.legs[0].vnav.mach = 0.65f;
         },
         270, 0.65},
        {"an entered hold's speed", Phase::Climb, 15000.0,
         [](Aircraft&) { activeFlightPlan.legs[0].holding.entered = 1; }, 220, 0.70},
    };
    for (const auto& c : cases) {
        c.set(cdu.module.aircraft());
        const auto command = pages().pageSpeedCommand(c.phase, c.altitude);
        EXPECT_EQ(command.speed, c.speed) << c.what;
        EXPECT_NEAR(command.mach, c.mach, 1e-6) << c.what;
        cdu.module.aircraft().mechanisation()->flapAngle = 0.0f;
        adc().gearLimitSpeed = 320.0f;
        activeFlightPlan.legs[0].vnav.hasSpeed = false;
        activeFlightPlan.legs[0].holding.entered = 0;
    }
    targets().climbLimited = SpeedTarget(200, 0.70);
    activeFlightPlan.legs[0].holding.entered = 1;
    EXPECT_EQ(pages().pageSpeedCommand(Phase::Climb, 15000.0).speed, 200)
        << "the target below the hold's speed";
}

TEST_F(FlightPhases, ClimbShowsTheTopOfClimbOrPast) {
    predict();
    targets().climbLimited = SpeedTarget(250, 0.62);
    cdu.show(cdu_page::kClimb);
    EXPECT_EQ(cdu.row(1), "  TOC ALT      ETE/ETA");
    EXPECT_EQ(cdu.row(2), " FL250      00+18/");
    EXPECT_EQ(cdu.row(4), " 240/.62");
    EXPECT_TRUE(cdu.cell(4, 1).large) << "the speed limits";
    EXPECT_FALSE(cdu.cell(4, 5).large);
    EXPECT_EQ(cdu.row(5), "  DTG<\u2013\u2013TOC\u2013\u2013>FUEL REM");
    EXPECT_EQ(cdu.row(6), " 123.4              7.4");
    EXPECT_EQ(cdu.row(7), "\u25C4TAKEOFF         CRUISE\u25BA");
    // Airborne at the route's origin: the take-off's frame brings the simulator's clock to the
    // air data and runs the predictions. The time is the one they put to the top of climb from
    // the aircraft, as on PROGRESS, and the ETA the clock's 1400Z plus it.
    cdu.setZuluSeconds(14 * 3600);
    cdu.placeAircraft(0.0, 0.001);
    cdu.takeOff();
    cdu.show(cdu_page::kProgress, 2);
    const int32_t onProgress = minutesOn(4);
    cdu.show(cdu_page::kClimb);
    const std::string ete = FmsParser::formatElapsedTime(60.0 * onProgress);
    EXPECT_EQ(cdu.row(2), " FL250      " + ete + "/14" + ete.substr(3, 2) + "Z");

    perf().cruiseReached = true;
    cdu.fms().drawPage();
    EXPECT_EQ(cdu.row(2), "                  PAST");
    EXPECT_EQ(cdu.row(4), "");
    EXPECT_EQ(cdu.row(6), "");
    cdu.press(kR4);
    EXPECT_EQ(cdu.fms().currentPage, cdu_page::kCruise);
}

// In the air the time to the top of climb is counted as PROGRESS counts its TO line, at the pace
// the predictions laid out along the drawn path: a top of climb on the active leg comes before the
// TO line's time, one past it after; neither follows LNAV's time at the ground speed of the
// moment. The share of the leg's fix-to-fix length took LNAV's time for the rest of the leg as
// the whole leg's, counted the part flown twice past the leg, and lost all measure on a leg drawn
// longer than its line.
TEST_F(FlightPhases, TheTimeToTheTopOfClimbStartsFromTheToLine) {
    cdu.setZuluSeconds(14 * 3600);
    cdu.placeAircraft(0.0, 0.001);
    cdu.takeOff();
    predict();
    // The take-off's frame has sequenced the route's first fix; the active leg runs 60 nm east to
    // the next.
    const std::size_t index = activeFlightPlan.activeLeg;
    const double legStart = 60.0 * static_cast<double>(index);
    const struct {
        const char* what;
        double line;
        double toc;
    } cases[] = {
        {"on the active leg", 60.0, 50.0},
        {"past the active leg", 60.0, 123.4},
        {"on a 5 nm line drawn 60 nm round", 5.0, 50.0},
        {"past a 5 nm line drawn 60 nm round", 5.0, 123.4},
    };
    LnavState& lnav = *cdu.fms().lnavState();
    FlightPlanLeg& active = activeFlightPlan.legs[index];
    for (const auto& c : cases) {
        LegPathWriter::draw(activeFlightPlan, index,
                            {straightPiece(0.0, legStart / 60.0, 0.0, legStart / 60.0 + 1.0)});
        active.distance = c.line;
        predicted()[PerfPrediction::TocDistance] = static_cast<float>(legStart + c.toc);
        for (const double along : {12.0, 31.0, 47.0}) {
            cdu.fms().position.longitude = (legStart + along) / 60.0;
            lnav.legAlongTrack = along;
            lnav.distanceToGo = 60.0 - along;
            lnav.timeToGo = 9999.0;
            const int32_t toLine = toLineMinutes();
            cdu.show(cdu_page::kClimb);
            const int32_t toc = minutesOn(2);
            if (c.toc < 60.0) {
                EXPECT_LE(toc, toLine) << c.what << ", " << along << " nm: " << cdu.row(2);
            } else {
                EXPECT_GE(toc, toLine) << c.what << ", " << along << " nm: " << cdu.row(2);
            }
            EXPECT_LT(toc, 9999 / 60) << c.what << ", " << along << " nm: " << cdu.row(2);
        }
    }
}

TEST_F(FlightPhases, DescentEndsAtTheFirstConstraintAfterTheTopOfDescent) {
    predict();
    activeFlightPlan.dest.elevation = 3000;
    cdu.show(cdu_page::kDescent);
    EXPECT_EQ(cdu.row(2), " 3000       00+40/") << "no constraint: the last leg, at the airport";
    EXPECT_EQ(cdu.row(6), " 240                6.0");
    activeFlightPlan.legs[2].vnav.hasAltitude = true;
    activeFlightPlan.legs[2].vnav.altitude = 8000;
    activeFlightPlan.legs[2].vnav.pathAngle = 3.0f;
    cdu.fms().drawPage();
    EXPECT_EQ(cdu.row(2), " 8000       00+30/");
    EXPECT_EQ(cdu.at(4, 20, 4), " 3.0");
    EXPECT_EQ(cdu.row(6), " 180                6.0");
    activeFlightPlan.legs[1].vnav.hasAltitude = true;
    cdu.fms().drawPage();
    EXPECT_EQ(cdu.row(6).substr(0, 4), " 180") << "the constraint before the top of descent";

    // Legs of 40, 40 and 19.9 nm, drawn along their lines.
    const double ends[] = {0.0, 40.0, 80.0, 99.9};
    for (std::size_t i = 0; i < 3; ++i) {
        FlightPlanLeg& leg = activeFlightPlan.legs[i];
        leg.distance = ends[i + 1] - ends[i];
        LegPathWriter::draw(activeFlightPlan, i,
                            {straightPiece(0.0, ends[i] / 60.0, 0.0, ends[i + 1] / 60.0)});
    }
    activeFlightPlan.legs[1].vnav.hasAltitude = false;
    predicted()[PerfPrediction::TodDistance] = 50.0f;
    cdu.fms().drawPage();
    EXPECT_EQ(cdu.row(6).substr(0, 5), " 99.9");
}

// In the air past the route's first leg DESCENT counts to the bottom of descent as PROGRESS
// counts to a fix ahead: the TO line's distance and time, then the drawn legs after it and their
// predicted times (the predictions give the legs flown no time). The bottom of descent is the
// first constraint at or after the leg that holds the top of descent, which lies so far from the
// route's start along the drawn paths. Counted from the route's first leg, the distance took in
// every leg flown again; the top of descent was looked for that many legs too far on, and the
// legs' fix-to-fix lines stood for their drawn paths.
TEST_F(FlightPhases, TheBottomOfDescentIsCountedFromTheAircraftPastTheFirstLeg) {
    FlightPlan& plan = activeFlightPlan;
    std::size_t index = 0;
    ASSERT_NO_FATAL_FAILURE(airborneOnTheSecondLeg(index));
    const double legStart = 60.0 * static_cast<double>(index);
    const struct {
        const char* what;
        double line;
        // Nautical miles from the active leg's start.
        double tod;
        // The legs with an altitude constraint and the one the descent ends at, counted from the
        // active leg.
        std::vector<std::size_t> constrained;
        std::size_t bottom;
    } cases[] = {
        {"the top of descent and a constraint on the active leg", 60.0, 30.0, {0, 1}, 0},
        {"the top of descent on the active leg, the constraint a leg on", 60.0, 30.0, {1}, 1},
        {"a constraint before the top of descent", 60.0, 70.0, {0, 2}, 2},
        {"no constraint: the last fix", 60.0, 70.0, {}, 2},
        {"a 5 nm line drawn 60 nm round, the top of descent on it", 5.0, 30.0, {0, 1}, 0},
        {"a 5 nm line drawn 60 nm round, the top of descent a leg on", 5.0, 70.0, {1, 2}, 1},
        {"a 5 nm line drawn 60 nm round, no constraint", 5.0, 70.0, {}, 2},
    };
    LnavState& lnav = *cdu.fms().lnavState();
    FlightPlanLeg& active = plan.legs[index];
    for (const auto& c : cases) {
        LegPathWriter::draw(activeFlightPlan, index,
                            {straightPiece(0.0, legStart / 60.0, 0.0, legStart / 60.0 + 1.0)});
        active.distance = c.line;
        plan.totalDistance = 180.0 + c.line;
        predicted()[PerfPrediction::TodDistance] = static_cast<float>(legStart + c.tod);
        for (std::size_t i = index; i < plan.legCount(); ++i) {
            LegConstraints& vnav = plan.legs[i].vnav;
            vnav.altitude = 9000 - 1000 * static_cast<int32_t>(i - index);
            vnav.hasAltitude = std::ranges::find(c.constrained, i - index) != c.constrained.end();
        }
        const std::string altitude = std::to_string(9000 - 1000 * static_cast<int32_t>(c.bottom));
        for (const double along : {12.0, 31.0, 47.0}) {
            cdu.fms().position.longitude = (legStart + along) / 60.0;
            lnav.legAlongTrack = along;
            lnav.distanceToGo = 60.0 - along;
            const auto after = static_cast<double>(c.bottom);
            const std::string distance = FmsParser::formatDistance(60.0 - along + 60.0 * after);
            const double toLine = toLineMinutes();
            cdu.show(cdu_page::kDescent);
            EXPECT_EQ(cdu.at(2, 1, 4), altitude) << c.what << ", " << along << " nm";
            EXPECT_NEAR(minutesOn(2), toLine + predictedAfterTheActiveFix(index + c.bottom) / 60.0,
                        1.0)
                << c.what << ", " << along << " nm: " << cdu.row(2);
            EXPECT_EQ(cdu.at(6, 1, distance.size() + 1), distance + " ")
                << c.what << ", " << along << " nm: " << cdu.row(6);
            // The route's last fix: the destination's distance on PROGRESS.
            if (index + c.bottom + 1 == plan.legCount()) {
                cdu.show(cdu_page::kProgress);
                EXPECT_EQ(cdu.at(4, 11 - static_cast<int32_t>(distance.size()), distance.size()),
                          distance)
                    << c.what << ", " << along << " nm: " << cdu.row(4);
            }
        }
    }
}

// DESCENT's ETA is the ETE it shows from the clock, as on CLIMB. The active leg's drawn path
// ends short of LNAV's straight distance to its fix where a fly-by turn leaves it early; the
// legs' ETAs as LNAV's last frame counted them from that straight distance put the ETA minutes
// after the clock plus the ETE beside it.
TEST_F(FlightPhases, TheDescentEtaIsTheEteShownFromTheClock) {
    // 144 kt over the ground: 25 s a mile.
    constexpr double kSecondsPerMile = 25.0;
    FlightPlan& plan = activeFlightPlan;
    std::size_t index = 0;
    ASSERT_NO_FATAL_FAILURE(airborneOnTheSecondLeg(index));
    const double legStart = 60.0 * static_cast<double>(index);
    LnavState& lnav = *cdu.fms().lnavState();
    predicted()[PerfPrediction::TodDistance] = static_cast<float>(legStart + 30.0);
    const struct {
        const char* what;
        // Nautical miles of the active leg's drawn path; LNAV counts 60 to its fix.
        double path;
        // The leg with the first altitude constraint, counted from the active leg.
        std::size_t bottom;
    } cases[] = {
        {"drawn along its line, the constraint on the active leg", 60.0, 0},
        {"drawn along its line, the constraint a leg on", 60.0, 1},
        {"left 8 nm early in a turn, the constraint on the active leg", 52.0, 0},
        {"left 8 nm early in a turn, the constraint two legs on", 52.0, 2},
    };
    for (const auto& c : cases) {
        LegPathWriter::draw(plan, index,
                            {straightPiece(0.0, legStart / 60.0, 0.0, (legStart + c.path) / 60.0)});
        for (std::size_t i = index; i < plan.legCount(); ++i) {
            plan.legs[i].vnav.altitude = 9000;
            plan.legs[i].vnav.hasAltitude = i - index == c.bottom;
        }
        for (const double along : {12.0, 31.0, 47.0}) {
            cdu.fms().position.longitude = (legStart + along) / 60.0;
            lnav.legAlongTrack = along;
            lnav.distanceToGo = 60.0 - along;
            lnav.timeToGo = lnav.distanceToGo * kSecondsPerMile;
            const double toLine = toLineMinutes();
            cdu.show(cdu_page::kDescent);
            const int32_t ete = minutesOn(2);
            // Both times cut to the minute; the path left early, laid out after the prediction,
            // moves 8 nm of the leg's pace into the next legs'.
            EXPECT_NEAR(ete, toLine + predictedAfterTheActiveFix(index + c.bottom) / 60.0, 1.5)
                << c.what << ", " << along << " nm: " << cdu.row(2);
            // The ETA's minute is the ETE's from 1400Z, or the next where the seconds carry.
            const int32_t etaMinute = std::stoi(cdu.at(2, 20, 2));
            EXPECT_TRUE(etaMinute == ete % 60 || etaMinute == (ete + 1) % 60)
                << c.what << ", " << along << " nm: " << cdu.row(2);
        }
    }
}

TEST_F(FlightPhases, CruiseSpeedAndStepClimb) {
    predict();
    targets().cruiseLimited = SpeedTarget(0, 0.70);
    perf().cruizeMode = 1;
    cdu.show(cdu_page::kCruise);
    EXPECT_EQ(cdu.row(0), "     MAX END CRUISE  1/2");
    EXPECT_EQ(cdu.row(4), ".00") << "the cruise Mach of maximum endurance";
    planStepAt(0.0);
    cdu.fms().drawPage();
    EXPECT_EQ(cdu.row(4), ".00                PAST");
    planNoStep();
    cdu.fms().drawPage();
    EXPECT_EQ(cdu.row(4), ".00");
    cdu.press(kL4);
    EXPECT_EQ(cdu.fms().currentPage, cdu_page::kClimb);
}

// Before the top of climb the step comes the time to the top of climb and then the miles past
// it: the climb's own miles are in the time to the top of climb already.
// Counted again at the cruise speed, they put a step at the top of climb later than the top of
// climb itself by the time the climb's miles take at the cruise speed.
TEST_F(FlightPhases, TheStepBeforeTheTopOfClimbCountsTheClimbsMilesOnce) {
    // The predictions' figures as the pages read them; the FMS predicts again at lift-off.
    const auto predictTheStep = [this] {
        predict();
        fillPerformanceTables(cdu.fms().performance());
    };
    predictTheStep();
    const double toc = predicted()[PerfPrediction::TocDistance];
    const struct {
        const char* what;
        bool airborne;
        double along;
    } positions[] = {
        {"on the ground at the origin", false, 0.0},
        {"in the air 12 nm along the active leg", true, 12.0},
        {"in the air 47 nm along the active leg", true, 47.0},
    };
    std::optional<int32_t> stepPastTheClimb;
    for (const auto& p : positions) {
        if (p.airborne && !cdu.fms().airborne) {
            cdu.setZuluSeconds(14 * 3600);
            cdu.placeAircraft(0.0, 0.001);
            cdu.takeOff();
            predictTheStep();
        }
        if (p.airborne) {
            const std::size_t index = activeFlightPlan.activeLeg;
            const double legStart = 60.0 * static_cast<double>(index);
            LegPathWriter::draw(activeFlightPlan, index,
                                {straightPiece(0.0, legStart / 60.0, 0.0, legStart / 60.0 + 1.0)});
            LnavState& lnav = *cdu.fms().lnavState();
            cdu.fms().position.longitude = (legStart + p.along) / 60.0;
            lnav.legAlongTrack = p.along;
            lnav.distanceToGo = 60.0 - p.along;
            lnav.timeToGo = lnav.distanceToGo * 25.0;
        }
        cdu.show(cdu_page::kClimb);
        const int32_t climb = minutesOn(2);
        planStepAt(toc);
        cdu.show(cdu_page::kCruise);
        EXPECT_EQ(minutesOn(4), climb) << p.what << ", the step at the top of climb";
        // 200 nm past the top of climb: the same time at the cruise speed from anywhere in the
        // climb, give or take the minute the page cuts off.
        planStepAt(toc + 200.0);
        cdu.fms().drawPage();
        const int32_t past = minutesOn(4) - climb;
        EXPECT_GT(past, 0) << p.what;
        // On the ground the miles past the climb go at the cruise speed; in the air at the
        // predicted pace, the same from anywhere along the climb.
        if (!p.airborne) {
            continue;
        }
        if (stepPastTheClimb) {
            EXPECT_NEAR(past, *stepPastTheClimb, 1) << p.what;
        } else {
            stepPastTheClimb = past;
        }
    }
}

// In the air a step at the active fix comes when the TO line says the fix does, whatever the
// ground speed of the moment: in a gust to 520 kt over the ground the step's time, counted at
// that speed, came minutes before the fix's.
TEST_F(FlightPhases, AStepAtTheActiveFixComesWhenTheToLineSays) {
    std::size_t index = 0;
    ASSERT_NO_FATAL_FAILURE(airborneOnTheSecondLeg(index));
    fillPerformanceTables(cdu.fms().performance());
    perf().cruiseReached = true;
    planStepAt(activeFlightPlan.legStartDistance(index + 1));
    cdu.module.aircraft().gps()->groundSpeed = 520.0;
    const int32_t toLine = toLineMinutes();
    cdu.show(cdu_page::kCruise);
    EXPECT_EQ(minutesOn(4), toLine) << cdu.row(4);
}

// The step climb is the predictions' own: predicted again, CLIMB and CRUISE show the same top of
// climb, the same step altitude and the same time to the step.
TEST_F(FlightPhases, ThePagesShowTheSameStepFromEveryPrediction) {
    buildPredictionRoute(activeFlightPlan, 60, 20.0);
    cdu.fms().position.latitude = activeFlightPlan.org.latitude;
    cdu.fms().position.longitude = activeFlightPlan.org.longitude;
    fillPerformanceTables(cdu.fms().performance());
    confirmLoadedAircraft(cdu.fms(), 31000);
    loadHeavyAircraftOnAHotDay(perf());
    perf().stepIncrement = 2000;
    const auto pageRows = [this] {
        std::vector<std::string> rows;
        for (const int32_t page : {cdu_page::kClimb, cdu_page::kCruise}) {
            cdu.show(page);
            for (const int32_t row : {2, 4, 6}) {
                rows.push_back(cdu.row(row));
            }
        }
        return rows;
    };
    cdu.fms().updateFuelPredictions();
    ASSERT_TRUE(activeFlightPlan.stepClimb().flown());
    const std::vector<std::string> first = pageRows();
    EXPECT_EQ(first[3], "FL310      FL288  FL330") << "CRZ ALT, OPT and STEP";
    EXPECT_NE(first[4].find('+'), std::string::npos) << "the time to the step: " << first[4];

    cdu.fms().updateFuelPredictions();
    EXPECT_EQ(pageRows(), first) << "predicted again";
}

TEST_F(FlightPhases, TheRangeLoopEndsAtTheReserve) {
    predict();
    fillPerformanceTables(cdu.fms().performance());
    const LegPrediction range = pages().rangeToReserve();
    EXPECT_GE(range.fuel, 6000.0f);
    EXPECT_LT(range.distance, 10.0f * FlightPhasePages::kMaxRangeSteps);
    EXPECT_EQ(std::fmod(range.distance, 10.0f), 0.0f) << "whole 10 nm steps";

    perf().fuelWeight = 1500.0;
    EXPECT_EQ(pages().rangeToReserve().distance, 0.0f) << "at or below the reserve";
    cdu.show(cdu_page::kCruise, 2);
    EXPECT_EQ(cdu.row(2), " 0.0              00+00");
}

TEST_F(FlightPhases, TablesThatBurnNothingStillEndTheRangeLoop) {
    predict();
    cdu.show(cdu_page::kCruise, 2);
    EXPECT_EQ(pages().rangeToReserve().distance, 10.0f * FlightPhasePages::kMaxRangeSteps);
    EXPECT_EQ(cdu.row(2).substr(0, 6), " 20000");
    EXPECT_EQ(cdu.row(6), " 150.0              6.6");
    perf().descentStarted = true;
    cdu.fms().drawPage();
    EXPECT_EQ(cdu.row(2), "");
    EXPECT_EQ(cdu.row(6), "");
}

} // namespace
} // namespace tavi::test
