// The shipped ILS 04 of ZXOR flown in LNAV on the stand-in's flight model, with the default
// simulator folder's navigation data and magnetic variation: the final approach from FELDA
// lines up with runway 04 and crosses its threshold on the centreline.
#include "cdu/CduKeyCodes.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/records/ArrivalPage.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "sim/Geodesy.h"
#include "support/CduFlight.h"
#include "support/FlightScenario.h"
#include "support/NavFixtureFiles.h"
#include "support/SweepDraws.h"
#include "tools/magdec/FieldModel.h"
#include "tools/magdec/MagdecFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

using namespace cdu_key;

// Runway 04 of ZXOR and its final approach fix, as data/nd/region.sql holds them.
constexpr double kThresholdLatitude = 60.9875;
constexpr double kThresholdLongitude = 23.9772;
constexpr double kRunwayHeading = 40.0;
constexpr double kFeldaLatitude = 60.91083;
constexpr double kFeldaLongitude = 23.84499;
constexpr double kApproachAltitude = 3000.0;
constexpr double kThresholdToleranceFeet = 100.0;

// Where a flight starts and how it joins the approach: over its transition from GORAN, or
// direct to FELDA.
struct IlsEntry {
    const char* name;
    double bearingFromFelda;
    double distanceNm;
    double heading;
    bool viaTransition;
    double knots;
    double windFrom;
    double windKnots;
};

std::ostream& operator<<(std::ostream& out, const IlsEntry& entry) {
    return out << entry.name;
}

// Position against runway 04's extended centreline: feet right of it, nm before the threshold.
struct CentrelineOffset {
    double rightFeet;
    double beforeNm;
};

CentrelineOffset offsetFromCentreline(double latitude, double longitude) {
    double behindLatitude = 0.0;
    double behindLongitude = 0.0;
    GcNav(kThresholdLatitude, kThresholdLongitude)
        .destination(kRunwayHeading + 180.0, 1.0, behindLatitude, behindLongitude);
    double crossTrack = 0.0;
    double alongTrack = 0.0;
    GcNav::crossTrackBetween(kThresholdLatitude, kThresholdLongitude, behindLatitude,
                             behindLongitude, latitude, longitude, crossTrack, alongTrack);
    // The line runs outbound from the threshold, so its right is the approach's left.
    return {-crossTrack * sim::kFeetPerNm, alongTrack};
}

class ShippedIlsFlight : public CduFlight {
protected:
    // The default simulator folder's navigation database and variation file.
    ShippedIlsFlight() {
        const std::filesystem::path root = flight.module.folder.path();
        platform::db::createDatabase(root / "Orvane/Nd/nd.sqlite",
                                     navSchema() +
                                         readText(kFixtures / "../../data/nd/region.sql"));
        tools::writeMagdecFile(root / "Scenery/Base/Scenery/magdec.bgl", [](int column, int row) {
            return tools::rawFromDegrees(tools::modelVariation(row - 90.0, column));
        });
    }

    // The ILS 04 chosen on ARRIVAL with its transition GORAN and no STAR, activated, then DIRECT
    // TO the first fix the flight joins at.
    void activateIls04(bool viaTransition) {
        enterRouteEnds("ZXNB", "ZXOR");
        ASSERT_NO_FATAL_FAILURE(openApproaches());
        lineKey(kL1);
        ASSERT_EQ(fms().arrivalPage().iapSel, "I04");
        ASSERT_EQ(fms().currentPage, cdu_page::kApproachTrans);
        lineKey(kL1);
        ASSERT_EQ(fms().arrivalPage().iapTransitionSel, "GORAN");
        ASSERT_EQ(fms().currentPage, cdu_page::kStar);
        lineKey(kR4);
        ASSERT_EQ(fms().currentPage, cdu_page::kArrival);
        lineKey(kR4);
        ASSERT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);
        ASSERT_EQ(activeFlightPlan.destRwy.ident, "RW04");
        const std::string joinAt = viaTransition ? "GORAN" : "FELDA";
        cduKey(kDir);
        typeThenPress(joinAt, kL1);
        ASSERT_EQ(activeFix(), joinAt);
    }

    // Flies the approach to the threshold and measures the path against the centreline.
    void flyToThreshold(const IlsEntry& entry) {
        flight.simulator().atmosphere.setWind(entry.windFrom, entry.windKnots);
        double startLatitude = 0.0;
        double startLongitude = 0.0;
        GcNav(kFeldaLatitude, kFeldaLongitude)
            .destination(entry.bearingFromFelda, entry.distanceNm, startLatitude, startLongitude);
        flight.startInFlight(startLatitude, startLongitude, kApproachAltitude, entry.heading,
                             entry.knots);
        openCdu();
        activateIls04(entry.viaTransition);
        if (HasFatalFailure()) {
            return;
        }
        engageLnav();
        flight.fly(10.0, [&] { flight.holdSpeed(entry.knots); });
        ASSERT_EQ(flight.fd().lateralMode(), FdLateralMode::Lnav) << entry;

        double closestToFelda = 1e9;
        double feldaOffset = 0.0;
        double worstLastTwoNm = 0.0;
        CentrelineOffset previous = offsetFromCentreline(latitude(), longitude());
        double previousLatitude = latitude();
        double previousLongitude = longitude();
        double crossingOffset = 1e9;
        double crossingTrack = 0.0;
        bool lnavToTheEnd = true;
        const bool crossed = flight.flyUntil(
            1200.0,
            [&] {
                const CentrelineOffset now = offsetFromCentreline(latitude(), longitude());
                const double fromFelda = GcNav::distanceBetween(latitude(), longitude(),
                                                                kFeldaLatitude, kFeldaLongitude);
                if (fromFelda < closestToFelda) {
                    closestToFelda = fromFelda;
                    feldaOffset = now.rightFeet;
                }
                if (now.beforeNm < 2.0 && now.beforeNm > 0.0) {
                    worstLastTwoNm = std::max(worstLastTwoNm, std::fabs(now.rightFeet));
                    lnavToTheEnd = lnavToTheEnd && flight.autopilot().engaged() &&
                                   flight.fd().lateralMode() == FdLateralMode::Lnav;
                }
                const bool passed = previous.beforeNm > 0.0 && now.beforeNm <= 0.0;
                if (passed) {
                    const double share = previous.beforeNm / (previous.beforeNm - now.beforeNm);
                    crossingOffset =
                        previous.rightFeet + share * (now.rightFeet - previous.rightFeet);
                    crossingTrack = GcNav::courseBetween(previousLatitude, previousLongitude,
                                                         latitude(), longitude());
                }
                previous = now;
                previousLatitude = latitude();
                previousLongitude = longitude();
                return passed;
            },
            [&] { flight.holdSpeed(entry.knots); });
        std::printf("%-28s %s %3.0f kt, wind %03.0f/%02.0f: FELDA passed %6.0f ft right, last 2 nm "
                    "within %4.0f ft, threshold crossed %5.1f ft right on %5.1f true "
                    "(margin %4.1f ft)\n",
                    entry.name, entry.viaTransition ? "GORAN" : "FELDA", entry.knots,
                    entry.windFrom, entry.windKnots, feldaOffset, worstLastTwoNm, crossingOffset,
                    crossingTrack, kThresholdToleranceFeet - std::fabs(crossingOffset));
        ASSERT_TRUE(crossed) << entry << ": the threshold was never reached";
        EXPECT_LT(std::fabs(crossingOffset), kThresholdToleranceFeet) << entry;
        EXPECT_LT(std::fabs(crossingTrack - kRunwayHeading), 2.0) << entry;
        EXPECT_LT(std::fabs(feldaOffset), 1000.0) << entry << ": FELDA lies on the centreline";
        EXPECT_TRUE(lnavToTheEnd) << entry << ": the autopilot flies the last 2 nm in LNAV";
    }
};

class ShippedIlsEntries : public ShippedIlsFlight, public testing::WithParamInterface<IlsEntry> {};

TEST_P(ShippedIlsEntries, CrossesTheThresholdOnTheCentreline) {
    flyToThreshold(GetParam());
}

std::string entryName(const testing::TestParamInfo<IlsEntry>& info) {
    std::string name = info.param.name;
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0; }, '_');
    return name + "_" + std::to_string(info.index);
}

// Starts drawn beyond GORAN for the transition, or around the final for a join direct to FELDA
// within 45 degrees of the final course, at clean approach speeds (the aircraft flies with its
// flaps up, above the 155 kt the low-speed protection holds clean) and in winds up to 25 kt.
std::vector<IlsEntry> drawnIlsEntries() {
    std::mt19937 random(4);
    std::bernoulli_distribution overTransition(0.5);
    std::uniform_real_distribution<double> transitionBearing(195.0, 245.0);
    std::uniform_real_distribution<double> directBearing(175.0, 265.0);
    std::uniform_real_distribution<double> distance(8.0, 13.0);
    std::uniform_real_distribution<double> knots(160.0, 175.0);
    std::uniform_real_distribution<double> windFrom(0.0, 360.0);
    std::uniform_real_distribution<double> windKnots(0.0, 25.0);
    std::vector<IlsEntry> entries;
    for (int draw = sweepDraws(2, 24); draw > 0; --draw) {
        IlsEntry entry{"drawn start", 0.0, 0.0, 0.0, overTransition(random), 0.0, 0.0, 0.0};
        entry.bearingFromFelda =
            entry.viaTransition ? transitionBearing(random) : directBearing(random);
        entry.distanceNm = distance(random);
        entry.heading = normalize360(entry.bearingFromFelda + 180.0);
        entry.knots = knots(random);
        entry.windFrom = windFrom(random);
        entry.windKnots = windKnots(random);
        entries.push_back(entry);
    }
    return entries;
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ShippedIlsEntries,
    testing::Values(
        IlsEntry{"over GORAN, calm", 220.0, 10.0, 40.0, true, 160.0, 0.0, 0.0},
        IlsEntry{"over GORAN, wind from left", 220.0, 10.0, 40.0, true, 170.0, 310.0, 20.0},
        IlsEntry{"direct FELDA from the south", 175.0, 9.0, 355.0, false, 160.0, 130.0, 20.0},
        IlsEntry{"direct FELDA from the west", 265.0, 9.0, 85.0, false, 160.0, 40.0, 25.0}),
    entryName);
INSTANTIATE_TEST_SUITE_P(Sweep, ShippedIlsEntries, testing::ValuesIn(drawnIlsEntries()), entryName);

} // namespace
} // namespace tavi::test
