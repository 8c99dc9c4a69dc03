// The shipped arrival CELM1 over SVO into the ILS 04 of ZXOR, both chosen on the CDU's ARRIVAL
// page with the default simulator folder's navigation data, magnetic variation and the
// stand-in's default perf file in place, flown by the VNAV crew in a wind that
// grows with height and that the crew never types: the times the predictions give to each fix
// once the flight has settled are flown, FELDA is crossed at the approach's altitude, and the
// fuel PROGRESS 1 shows at the destination is what is left over the runway threshold. The crew
// flies VNAV's path in VS, not the ILS: it stops on the final 1,100 ft above the field, and the
// last miles to the threshold are what the predictions give for them there.
#include "cdu/CduKeyCodes.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/records/ArrivalPage.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"
#include "platform/db/Database.h"
#include "support/CduFlight.h"
#include "support/NavFixtureFiles.h"
#include "support/SweepDraws.h"
#include "support/VnavCrew.h"
#include "tools/magdec/FieldModel.h"
#include "tools/magdec/MagdecFile.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

using namespace cdu_key;

// A fix's time flown against the one predicted, and the trip's fuel, within this share.
constexpr double kArrivalTimeShare = 0.05;
constexpr double kArrivalFuelShare = 0.05;
// Feet off FELDA's altitude the crew following VNAV crosses it within: the flight monitor's
// constraint check.
constexpr double kFeldaCrossingFeet = 100.0;
constexpr double kArrivalStopFeet = 420.0 + 1100.0;
constexpr double kArrivalThresholdLatitude = 60.9875;
constexpr double kArrivalThresholdLongitude = 23.9772;
constexpr double kSvoLatitude = 60.40;
constexpr double kSvoLongitude = 25.00;

// The wind at ZXOR's field and at the cruise level (from, kt), and the cruise level flown.
struct ArrivalWind {
    const char* name;
    double from;
    double atField;
    double atCruise;
    int32_t cruise;
};

std::ostream& operator<<(std::ostream& out, const ArrivalWind& wind) {
    return out << wind.name << " from " << wind.from << ", FL" << wind.cruise / 100;
}

// What was predicted to a fix and when the aircraft came nearest to it.
struct FixTime {
    std::string ident;
    std::size_t leg = 0;
    double predicted = 0.0;
    double nearest = 1.0e9;
    double flown = 0.0;
    // The fuel predicted to the fix and burnt when the aircraft came nearest it (lb).
    double fuelPredicted = 0.0;
    double fuelBurnt = 0.0;
};

// The ground speed and fuel flow of the last 10 s of flight.
struct RecentPace {
    static constexpr double kWindowSeconds = 10.0;

    void observe(double seconds, double latitude, double longitude, double fuel) {
        if (seconds - start.seconds < kWindowSeconds) {
            return;
        }
        if (start.seconds > 0.0) {
            const double span = seconds - start.seconds;
            knots = GcNav::distanceBetween(start.latitude, start.longitude, latitude, longitude) /
                    span * 3600.0;
            poundsPerSecond = (start.fuel - fuel) / span;
        }
        start = {seconds, latitude, longitude, fuel};
    }

    struct Sample {
        double seconds = 0.0;
        double latitude = 0.0;
        double longitude = 0.0;
        double fuel = 0.0;
    } start;
    double knots = 0.0;
    double poundsPerSecond = 0.0;
};

class ArrivalInAWindNotTyped : public CduFlight, public testing::WithParamInterface<ArrivalWind> {
protected:
    ArrivalInAWindNotTyped() {
        const std::filesystem::path root = flight.module.folder.path();
        platform::db::createDatabase(root / "Orvane/Nd/nd.sqlite",
                                     navSchema() +
                                         readText(kFixtures / "../../data/nd/region.sql"));
        const std::filesystem::path perfFile = root / "Orvane/PerfDB/vosk300x.perf";
        std::filesystem::create_directories(perfFile.parent_path());
        std::filesystem::copy_file(TAVI_DEFAULT_PERF_FILE, perfFile);
        tools::writeMagdecFile(root / "Scenery/Base/Scenery/magdec.bgl", [](int column, int row) {
            return tools::rawFromDegrees(tools::modelVariation(row - 90.0, column));
        });
    }

    double fuelOnBoard() { return flight.simulator().engines.fuelWeightKg() * kPoundsPerKg; }
    // On the final below the height the flight stops at.
    bool onShortFinal() {
        const FlightPlan& plan = activeFlightPlan;
        return plan.legs[plan.activeLeg].wpt.ident == "RW04" &&
               flight.altitudeFeet() < kArrivalStopFeet;
    }

    // CELM1 over SVO, then the ILS 04 with no transition of its own (the arrival ends at its
    // final approach fix), both on ARRIVAL, activated, then DIRECT TO SVO.
    void chooseArrivalAndApproach() {
        enterRouteEnds("ZXSV", "ZXOR");
        ASSERT_NO_FATAL_FAILURE(chooseStar("CELM1", "SVO"));
        lineKey(kL2);
        ASSERT_EQ(fms().currentPage, cdu_page::kApproach);
        lineKey(kL1);
        ASSERT_EQ(fms().arrivalPage().iapSel, "I04");
        if (fms().currentPage == cdu_page::kApproachTrans) {
            lineKey(kR4);
        }
        ASSERT_EQ(fms().currentPage, cdu_page::kArrival) << row(0);
        lineKey(kR4);
        ASSERT_EQ(activeFlightPlan.destRwy.ident, "RW04");
        clearMessages();
        cduKey(kDir);
        typeThenPress("SVO", kL1);
        ASSERT_EQ(activeFix(), "SVO");
    }

    // The fixes from the active one to the runway, each with the time the predictions give to
    // it from the aircraft.
    std::vector<FixTime> predictedTimes() {
        const FlightPlan& plan = activeFlightPlan;
        std::vector<FixTime> times;
        double time = 0.0;
        double fuel = 0.0;
        for (std::size_t i = plan.activeLeg; i < plan.legCount(); ++i) {
            time += plan.planned(i).prediction.time;
            fuel += plan.planned(i).prediction.fuel;
            times.push_back({plan.legs[i].wpt.ident, i, time});
            times.back().fuelPredicted = fuel;
            if (plan.legs[i].wpt.ident == "RW04") {
                break;
            }
        }
        return times;
    }
    // Once a frame: each fix timed where the aircraft comes nearest to it on its leg or the next.
    void noteNearest(std::vector<FixTime>& times, double start, double fuelAtStart) {
        const std::size_t active = activeFlightPlan.activeLeg;
        for (FixTime& fix : times) {
            if (active != fix.leg && active != fix.leg + 1) {
                continue;
            }
            const FlightPlanLeg& leg = activeFlightPlan.legs[fix.leg];
            const double distance = GcNav::distanceBetween(latitude(), longitude(),
                                                           leg.wpt.latitude, leg.wpt.longitude);
            if (distance < fix.nearest) {
                fix.nearest = distance;
                fix.flown = flight.simulator().simulatorSeconds() - start;
                fix.fuelBurnt = fuelAtStart - fuelOnBoard();
            }
        }
    }
};

TEST_P(ArrivalInAWindNotTyped, FixTimesFeldaAndTheDestinationFuelAreFlownAsPredicted) {
    const ArrivalWind wind = GetParam();
    flight.simulator().atmosphere.setWindLayers(
        {{420.0, wind.from, wind.atField}, {double(wind.cruise), wind.from, wind.atCruise}});
    double startLatitude = 0.0;
    double startLongitude = 0.0;
    GcNav(kSvoLatitude, kSvoLongitude).destination(135.0, 40.0, startLatitude, startLongitude);
    flight.startInFlight(startLatitude, startLongitude, wind.cruise, 315.0, 250.0);
    openCdu();
    ASSERT_NO_FATAL_FAILURE(chooseArrivalAndApproach());
    ASSERT_NO_FATAL_FAILURE(confirmPerformance(wind.cruise));
    engageLnav();
    VnavCrew crew(flight, 1800.0, wind.cruise);
    flight.fly(30.0, [&] { crew.fly(); });
    const uint32_t stamp = fms().predictions().time;
    flight.flyUntil(
        60.0, [&] { return fms().predictions().time != stamp; }, [&] { crew.fly(); });
    cduKey(kProg);
    const std::string destination = row(4);
    const FlightPlan& plan = activeFlightPlan;
    const double atDestination = plan.planned(plan.legCount() - 1).prediction.fuelRemaining;
    std::vector<FixTime> times = predictedTimes();
    const double start = flight.simulator().simulatorSeconds();
    const double fuelAtStart = fuelOnBoard();
    std::optional<double> feldaCrossed;
    int32_t feldaAltitude = 0;
    std::size_t legBefore = plan.activeLeg;
    RecentPace pace;
    const bool arrived = flight.flyUntil(
        2400.0, [&] { return onShortFinal(); },
        [&] {
            if (plan.activeLeg != legBefore && plan.legs[legBefore].wpt.ident == "FELDA") {
                feldaCrossed = flight.altitudeFeet();
                feldaAltitude = plan.legs[legBefore].vnav.altitude;
            }
            legBefore = plan.activeLeg;
            pace.observe(flight.simulator().simulatorSeconds(), latitude(), longitude(),
                         fuelOnBoard());
            crew.fly();
            noteNearest(times, start, fuelAtStart);
        });
    // The rest of the final at the ground speed and fuel flow of its last seconds flown.
    const double restOfFinal =
        GcNav::distanceBetween(latitude(), longitude(), kArrivalThresholdLatitude,
                               kArrivalThresholdLongitude) /
        pace.knots * 3600.0;
    times.back().flown = flight.simulator().simulatorSeconds() - start + restOfFinal;
    const double burnt = fuelAtStart - fuelOnBoard() + restOfFinal * pace.poundsPerSecond;
    times.back().fuelBurnt = burnt;
    const double tripPredicted = fuelAtStart - atDestination;
    std::printf("CELM1 + ILS 04, %s: DEST \"%s\", trip %.0f lb predicted, %.0f flown (%+.1f %%); "
                "FELDA %d crossed at %.0f ft; %s\n",
                wind.name, destination.c_str(), tripPredicted, burnt,
                100.0 * (tripPredicted / burnt - 1.0), feldaAltitude, feldaCrossed.value_or(0.0),
                flight.monitor.summary().c_str());
    for (const FixTime& fix : times) {
        std::printf("  %-6s predicted %5.0f s, flown %5.0f s (%+.1f %%); fuel %4.0f lb "
                    "predicted, %4.0f burnt\n",
                    fix.ident.c_str(), fix.predicted, fix.flown,
                    100.0 * (fix.predicted / fix.flown - 1.0), fix.fuelPredicted, fix.fuelBurnt);
    }
    ASSERT_TRUE(arrived) << "the final never reached";
    for (const FixTime& fix : times) {
        EXPECT_NEAR(fix.predicted, fix.flown, kArrivalTimeShare * fix.flown) << fix.ident;
    }
    ASSERT_TRUE(feldaCrossed) << "FELDA never sequenced";
    EXPECT_EQ(feldaAltitude, 2400) << "the approach's altitude at its final fix";
    EXPECT_NEAR(*feldaCrossed, feldaAltitude, kFeldaCrossingFeet);
    EXPECT_NEAR(tripPredicted, burnt, kArrivalFuelShare * burnt);
}

std::string arrivalWindName(const testing::TestParamInfo<ArrivalWind>& info) {
    return std::string(info.param.from < 180.0 ? "Tail" : "Head") + "FL" +
           std::to_string(info.param.cruise / 100) + "_" + std::to_string(info.index);
}

// Winds from every side, 35 to 50 kt, at cruise levels from FL150 to FL240: the wide table only.
std::vector<ArrivalWind> drawnArrivalWinds() {
    static constexpr int32_t kCruises[] = {15000, 19000, 24000};
    std::mt19937 random(8610);
    std::uniform_real_distribution<double> from(0.0, 360.0);
    std::uniform_real_distribution<double> atField(35.0, 40.0);
    std::uniform_real_distribution<double> atCruise(45.0, 50.0);
    std::vector<ArrivalWind> winds;
    const SweepDrawRange draws = sweepDrawRange(0, 12);
    for (int draw = 0; draw < draws.end; ++draw) {
        const ArrivalWind wind{"drawn wind", std::round(from(random)), std::round(atField(random)),
                               std::round(atCruise(random)), kCruises[draw % 3]};
        if (draws.flies(draw)) {
            winds.push_back(wind);
        }
    }
    return winds;
}

INSTANTIATE_TEST_SUITE_P(Winds, ArrivalInAWindNotTyped,
                         testing::ValuesIn(tableRows(std::vector<ArrivalWind>{
                             {"head wind 35 to 50 kt", 300.0, 35.0, 50.0, 15000},
                             {"tail wind 35 to 50 kt", 120.0, 35.0, 50.0, 15000}})),
                         arrivalWindName);
INSTANTIATE_TEST_SUITE_P(Sweep, ArrivalInAWindNotTyped, testing::ValuesIn(drawnArrivalWinds()),
                         arrivalWindName);

} // namespace
} // namespace tavi::test
