#include "cdu/CduKeyCodes.h"
#include "cdu/FmsParser.h"
#include "cdu/PerfInit.h"
#include "fms/DescentPath.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"
#include "support/CduInitialisation.h"
#include "support/ConstrainedRoute.h"
#include "support/FlightScenario.h"
#include "support/SweepDraws.h"
#include "support/TakeOff.h"
#include "support/VnavCrew.h"
#include "support/WindAloft.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

constexpr int32_t kDescentCruiseAltitude = 20000;

// North from ZZAA along 8 degrees east at FL200, then down through three altitudes 9 nm apart
// to 4000 ft at ID3; past IE1 the route turns back south to ZZAE. The descent is the crew's
// default one (310 kt, Mach .76, 3 degrees) with the 250-kt limit below 10,000 ft, which keeps
// 7 nm to slow down from 310 kt. The top of descent lies on the 50-nm leg to IX, which passes
// the speed-limit altitude and ends 4 nm before ID1.
constexpr std::array<ConstrainedFix, 9> kNorthDescent{{
    {{"IC1", 47.1, 8.0}, ""},
    {{"IC2", 47.2, 8.0}, ""},
    {{"IC3", 47.3, 8.0}, ""},
    {{"IC4", 47.45, 8.0}, ""},
    {{"IX", 48.283, 8.0}, ""},
    {{"ID1", 48.35, 8.0}, "8000"},
    {{"ID2", 48.5, 8.0}, "6000"},
    {{"ID3", 48.65, 8.0}, "4000"},
    {{"IE1", 48.8, 8.0}, ""},
}};
// The flight ends once ID3 is passed.
constexpr std::size_t kLastConstrainedLeg = 7;
// Feet off an AT constraint at which the crossing still meets it.
constexpr double kCrossingTolerance = 100.0;

struct DescentStartCase {
    // Knots of wind along the route (positive from behind), at every altitude.
    double tailWind;
    double cruiseSpeed;
    // The sky's wind grows with height up to the cruise (windAloft) rather than blowing the same
    // at every height; the crew types it on PERF INIT, with its altitude where it grows, or not.
    bool growsWithHeight = false;
    bool typed = true;
};

// Route positions (nm from ZZAA, as the predictions count them) and deviations of one descent.
struct DescentFigures {
    double predictedTod = 0.0;
    std::optional<double> pathDown;
    std::optional<double> descentStarted;
    std::optional<double> leftCruise;
    int32_t largestSequencingStep = 0;
    int32_t largestFrameStep = 0;
    int32_t largestDeviation = 0;
    // Knots, on the way down and below the speed-limit altitude.
    double fastest = 0.0;
    double fastestBelowLimit = 0.0;
};

// The crew of support/VnavCrew.h, doing only what VNAV shows, descends from FL200 in a wind
// it entered on PERF INIT; LNAV flies the route.
class VnavDescentFlight : public testing::Test {
protected:
    ~VnavDescentFlight() override { resetGlobalFlightPlans(); }

    Fms& fms() { return *flight.aircraft().fms(); }
    const VnavState& vnav() { return fms().vnav().state; }
    const FlightPlan& plan() const { return activeFlightPlan; }

    void start(const DescentStartCase& c) {
        if (c.growsWithHeight) {
            flight.simulator().atmosphere.setWindLayers(
                windAloft(kTakeOffFieldElevation, kDescentCruiseAltitude, windFrom(c),
                          std::fabs(c.tailWind)));
        } else {
            flight.simulator().atmosphere.setWind(windFrom(c), std::fabs(c.tailWind));
        }
        ASSERT_TRUE(route.flyOnto(profile, 47.0, 8.0, kDescentCruiseAltitude, 0.0, c.cruiseSpeed));
        // PERFORMANCE INIT with FL200 and the wind at every altitude, then CONFIRM INIT.
        const char* refusal = route.enterWeightsAndCruise(kDescentCruiseAltitude);
        ASSERT_EQ(refusal, nullptr) << refusal;
        if (c.typed) {
            enterCruiseWindByKeys(c);
        }
        confirmPerformanceByKeys(fms());
        ASSERT_TRUE(fms().predictionsAvailable());
        ASSERT_TRUE(plan().descentEndFound);
        activeLeg = plan().activeLeg;
    }
    static double windFrom(const DescentStartCase& c) { return c.tailWind >= 0.0 ? 180.0 : 0.0; }

    // The wind typed on PERFORMANCE INIT's CRZ WINDS.
    void enterCruiseWindByKeys(const DescentStartCase& c) {
        const auto direction = static_cast<int32_t>(std::lround(windFrom(c)));
        const auto speed = static_cast<int32_t>(std::lround(std::fabs(c.tailWind)));
        ASSERT_TRUE(route.typeCruiseWind(direction, speed)) << direction << "/" << speed;
        if (c.growsWithHeight) {
            ASSERT_TRUE(route.typeCruiseWindAltitude(kDescentCruiseAltitude));
        }
    }

    double routeDistance() {
        return routePosition(plan(), fms().position.latitude, fms().position.longitude,
                             fms().lnavState()->legAlongTrack);
    }

    // Once a frame from CONFIRM INIT to ID3: where the top of descent is predicted, where VNAV
    // starts the descent and its path first goes down, and how the deviation moves from frame
    // to frame and where LNAV moves to the next leg.
    void record() {
        const PerfInit& perf = fms().perfInit();
        const double position = routeDistance();
        route.noteNearestToFixes();
        const bool sequenced = plan().activeLeg != activeLeg;
        activeLeg = plan().activeLeg;
        const int32_t deviation = vnav().verticalDeviation;
        if (!perf.descentStarted) {
            figures.predictedTod = fms().predictions().route[PerfPrediction::TodDistance];
        } else if (!figures.descentStarted) {
            figures.descentStarted = position;
        } else {
            const int32_t step = std::abs(deviation - lastDeviation);
            figures.largestFrameStep = std::max(figures.largestFrameStep, step);
            figures.largestDeviation = std::max(figures.largestDeviation, std::abs(deviation));
            if (sequenced) {
                figures.largestSequencingStep = std::max(figures.largestSequencingStep, step);
            }
        }
        lastDeviation = deviation;
        // The path goes down where VNAV first commands the VS wheel's first step or more.
        if (!figures.pathDown && perf.descentStarted && vnav().requiredVerticalSpeed <= -100.0) {
            figures.pathDown = position;
        }
        if (!figures.leftCruise && flight.altitudeFeet() < kDescentCruiseAltitude - 100.0) {
            figures.leftCruise = position;
        }
        if (figures.leftCruise) {
            figures.fastest = std::max(figures.fastest, flight.indicatedKnots());
            if (flight.altitudeFeet() < perf.altLim) {
                figures.fastestBelowLimit =
                    std::max(figures.fastestBelowLimit, flight.indicatedKnots());
            }
        }
    }

    void flyTheDescent(const std::string& name, bool typed) {
        const bool flown = flight.flyUntil(
            2400.0, [this] { return plan().activeLeg > kLastConstrainedLeg; },
            [this] {
                crew.fly();
                record();
            });
        ASSERT_TRUE(flown) << name << ": stopped at " << routeDistance() << " nm, "
                           << flight.altitudeFeet() << " ft";
        ASSERT_TRUE(figures.pathDown && figures.descentStarted && figures.leftCruise) << name;
        std::printf("VNAV descent, %s: top of descent predicted at %.2f nm; VNAV started the "
                    "descent at %.2f nm (%+.2f), its path down at %.2f nm (%+.2f); FL200 left at "
                    "%.2f nm\n",
                    name.c_str(), figures.predictedTod, *figures.descentStarted,
                    *figures.descentStarted - figures.predictedTod, *figures.pathDown,
                    *figures.pathDown - figures.predictedTod, *figures.leftCruise);
        std::printf("VNAV descent, %s: deviation up to %d ft, its steps up to %d ft a frame, %d ft "
                    "at a sequencing; up to %.1f kt on the way down, %.1f kt below %d ft\n",
                    name.c_str(), figures.largestDeviation, figures.largestFrameStep,
                    figures.largestSequencingStep, figures.fastest, figures.fastestBelowLimit,
                    fms().perfInit().altLim);
        for (std::size_t i = 0; i < kNorthDescent.size(); ++i) {
            const LegConstraints c = route.typedConstraint(i);
            if (!c.hasAltitude) {
                continue;
            }
            const double error = route.passage(i).altitude - c.altitude;
            std::printf("VNAV descent, %s: AT %d crossed %+.0f ft "
                        "(%.0f ft to spare)\n",
                        name.c_str(), c.altitude, error, kCrossingTolerance - std::fabs(error));
            EXPECT_LE(std::fabs(error), kCrossingTolerance)
                << name << ", " << kNorthDescent[i].fix.ident;
        }
        // Idle holds the path in every wind typed: a wind from behind makes it shallower over the
        // ground, so that it stays 3 degrees through the air. A wind not typed is met only on
        // the way down, the path above laid out without it.
        std::printf("VNAV descent, %s: speed brakes out %.0f s\n", name.c_str(),
                    crew.speedBrakeSeconds());
        if (typed) {
            EXPECT_EQ(crew.speedBrakeSeconds(), 0.0) << name;
        }
        EXPECT_NEAR(*figures.descentStarted, figures.predictedTod, 0.5) << name;
        EXPECT_NEAR(*figures.pathDown, figures.predictedTod, 0.5) << name;
        EXPECT_LE(figures.largestSequencingStep, 60) << name;
        EXPECT_LE(figures.largestFrameStep, 60) << name;
    }

    FlightScenario flight;
    StandInProfile profile;
    ConstrainedRoute route{flight, kNorthDescent};
    VnavCrew crew{flight, profile.climbFeetPerMinute, kDescentCruiseAltitude};
    DescentFigures figures;
    std::size_t activeLeg = 0;
    int32_t lastDeviation = 0;
};

class VnavDescentStart : public VnavDescentFlight,
                         public testing::WithParamInterface<DescentStartCase> {};

std::string descentCaseName(const DescentStartCase& c) {
    return std::to_string(std::lround(c.tailWind)) + " kt tail wind" +
           (c.growsWithHeight ? " at FL200 growing with height" : "") +
           (c.typed ? "" : " not typed") + ", cruise at " +
           std::to_string(std::lround(c.cruiseSpeed)) + " kt";
}

// VNAV's descent starts where the predictions and PROGRESS put the top of descent, in still
// air and in winds of up to 80 kt from behind and 70 kt from ahead, and its deviation runs on
// without a jump, where LNAV moves to the next leg and where the predictions run again after it.
// Its path is one the aircraft flies at idle: the crew, without speed brakes, meets every AT
// constraint.
TEST_P(VnavDescentStart, TheDescentStartsAtThePredictedTopAndMeetsEveryConstraintAtIdle) {
    ASSERT_NO_FATAL_FAILURE(start(GetParam()));
    flyTheDescent(descentCaseName(GetParam()), GetParam().typed);
}

INSTANTIATE_TEST_SUITE_P(Winds, VnavDescentStart,
                         testing::ValuesIn(tableRows(std::vector{
                             DescentStartCase{0.0, 280.0}, DescentStartCase{40.0, 280.0},
                             DescentStartCase{-40.0, 280.0}, DescentStartCase{80.0, 300.0},
                             DescentStartCase{-70.0, 260.0}})));

// Winds that grow with height, typed or not: the wind the aircraft meets changes on the way down
// and the predictions lay the path out anew for it every minute or so.
INSTANTIATE_TEST_SUITE_P(
    WindsGrowingWithHeight, VnavDescentStart,
    testing::ValuesIn(tableRows(std::vector{
        DescentStartCase{60.0, 280.0, true, true}, DescentStartCase{60.0, 280.0, true, false},
        DescentStartCase{80.0, 300.0, true, false}, DescentStartCase{-60.0, 260.0, true, false}})));

// Seeded draws of the wind along the route and the cruise speed.
std::vector<DescentStartCase> descentStartDraws() {
    std::mt19937 random(4711);
    std::uniform_real_distribution<double> wind(-70.0, 80.0);
    std::uniform_real_distribution<double> speed(250.0, 300.0);
    std::vector<DescentStartCase> cases;
    const SweepDrawRange draws = sweepDrawRange(2, 12);
    for (int draw = 0; draw < draws.end; ++draw) {
        const double tailWind = std::round(wind(random));
        const double crewSpeed = std::round(speed(random));
        if (draws.flies(draw)) {
            cases.push_back({tailWind, crewSpeed});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(SweepOfWindsAndSpeeds, VnavDescentStart,
                         testing::ValuesIn(descentStartDraws()));

// The crew goes DIRECT TO a fix ahead on the straight part of the route, 3 nm past ID1 in the
// descent to ID2: the miles left to fly stay as they were, so the path under the aircraft stays
// where it was drawn, also where a wind not typed had the path joined anew on the way down.
struct DirectToInDescentCase {
    const char* name;
    const char* target;
    DescentStartCase descent;
};

void PrintTo(const DirectToInDescentCase& c, std::ostream* out) {
    *out << c.name;
}

class VnavDirectToInDescent : public VnavDescentFlight,
                              public testing::WithParamInterface<DirectToInDescentCase> {
protected:
    static constexpr std::size_t kId1 = 5;
    static constexpr std::size_t kId3 = 7;
    static constexpr double kPastId1Nm = 3.0;
    // Feet the deviation may move in the frame of the DIRECT TO: the aircraft's own climb or
    // sink against the path over one frame.
    static constexpr int32_t kFrameStepFeet = 30;

    // The messages cleared (the pad takes no typing while one shows), then DIR, the fix's
    // ident, L1.
    void directTo(const std::string& ident) {
        for (int shown = 0; shown < 30 && fms().hasMessage(); ++shown) {
            pressCduKeys(fms(), {cdu_key::kClr});
        }
        pressCduKeys(fms(), {cdu_key::kDir});
        for (const char character : ident) {
            fms().typeCharacter(character);
        }
        fms().pressKey(cdu_key::kL1);
    }
    bool pastId1() {
        const RouteFix& id1 = kNorthDescent[kId1].fix;
        return plan().activeLeg == kId1 + 1 &&
               GcNav::distanceBetween(fms().position.latitude, fms().position.longitude,
                                      id1.latitude, id1.longitude) >= kPastId1Nm;
    }
};

TEST_P(VnavDirectToInDescent, ThePointerStaysWhereItWasAndTheConstraintsLeftAreMet) {
    const DirectToInDescentCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(c.descent));
    const auto fly = [this] {
        crew.fly();
        record();
    };
    ASSERT_TRUE(flight.flyUntil(
        2400.0, [this] { return pastId1(); }, fly));
    const int32_t before = vnav().verticalDeviation;
    directTo(c.target);
    ASSERT_EQ(plan().legs[plan().activeLeg].wpt.ident, c.target);
    flight.fly(0.1, fly);
    const int32_t after = vnav().verticalDeviation;
    const bool flown = flight.flyUntil(
        1800.0, [this] { return plan().legs[plan().activeLeg].wpt.ident == "IE1"; }, fly);
    ASSERT_TRUE(flown) << c.name << ": ID3 never passed";
    const double id3Error = route.passage(kId3).altitude - route.typedConstraint(kId3).altitude;
    std::printf("DIRECT TO %s 3 nm past ID1: deviation %+d ft before, %+d ft after; ID3 crossed "
                "%+.0f ft\n",
                c.target, before, after, id3Error);
    EXPECT_LE(std::abs(after - before), kFrameStepFeet) << c.name;
    EXPECT_LE(std::fabs(id3Error), kCrossingTolerance) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, VnavDirectToInDescent,
    testing::ValuesIn(tableRows(std::vector{
        DirectToInDescentCase{"TheActiveFix", "ID2", {0.0, 280.0}},
        DirectToInDescentCase{"PastTheActiveFix", "ID3", {0.0, 280.0}},
        DirectToInDescentCase{"TheActiveFixInAWindNotTyped", "ID2", {60.0, 280.0, true, false}},
        DirectToInDescentCase{
            "PastTheActiveFixInAWindNotTyped", "ID3", {-60.0, 260.0, true, false}}})),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavi::test
