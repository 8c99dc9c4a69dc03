// The shipped ILS 04 of ZXOR flown in LNAV on the stand-in's flight model, with the default
// simulator folder's navigation data and magnetic variation: the final approach from FELDA
// lines up with runway 04 and crosses its threshold on the centreline. Flown on the ILS itself
// from FELDA's altitude, the glide slope is captured and brings the aircraft over the threshold
// at the glide slope's height there.
#include "avionics/Radio.h"
#include "avionics/RadioUnit.h"
#include "cdu/CduKeyCodes.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/records/ArrivalPage.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "platform/panel/KeyEvents.h"
#include "sim/Geodesy.h"
#include "support/CduFlight.h"
#include "support/FlightScenario.h"
#include "support/IlsApproach.h"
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
// The ILS IORA of runway 04 (110.10 MHz) with its course on the course knob (magnetic, 8.7
// degrees east at ZXOR), FELDA's altitude on the procedure, and the height the glide slope's 3
// degrees give over the threshold from its antenna 1,000 ft down the runway.
constexpr int32_t kIoraFrequency = 0x01101000;
constexpr int32_t kIoraCourse = 31;
constexpr double kMagneticVariation = 8.7;
constexpr int32_t kFeldaAltitude = 2400;
constexpr double kThresholdElevation = 415.0;
constexpr double kThresholdCrossingHeight = 52.0;
constexpr double kThresholdCrossingTolerance = 20.0;
// Dots of the glide slope scale within which FELDA lies on it.
constexpr double kFeldaGlideSlopeDots = 0.5;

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

// The point this far out on runway 04's extended centreline, then this far left of it (nm).
void pointBeforeThreshold(double outNm, double leftNm, double& latitude, double& longitude) {
    double onLatitude = 0.0;
    double onLongitude = 0.0;
    GcNav(kThresholdLatitude, kThresholdLongitude)
        .destination(kRunwayHeading + 180.0, outNm, onLatitude, onLongitude);
    GcNav(onLatitude, onLongitude).destination(kRunwayHeading - 90.0, leftNm, latitude, longitude);
}

CentrelineOffset offsetFromCentreline(double latitude, double longitude) {
    double behindLatitude = 0.0;
    double behindLongitude = 0.0;
    pointBeforeThreshold(1.0, 0.0, behindLatitude, behindLongitude);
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

// From 2 nm left of the final 14 nm out, level at FELDA's altitude on the ILS 04 chosen on the
// CDU (DIRECT TO FELDA, LNAV left off), gear down and approach flaps, a 30-degree intercept in
// HDG under ALT with the autopilot engaged and the ILS tuned on the radio, APPR arms LOC and GS;
// the landing flaps go out at the glide slope's capture.
TEST_F(ShippedIlsFlight, TheGlideSlopeFromFeldaCrossesTheThresholdAtItsHeight) {
    double startLatitude = 0.0;
    double startLongitude = 0.0;
    pointBeforeThreshold(14.0, 2.0, startLatitude, startLongitude);
    constexpr double kKnots = 160.0;
    constexpr double kIntercept = 30.0;
    flight.startInFlight(startLatitude, startLongitude, kFeldaAltitude, kRunwayHeading + kIntercept,
                         kKnots);
    openCdu();
    ASSERT_NO_FATAL_FAILURE(activateIls04(false));
    ASSERT_EQ(activeFlightPlan.legs[activeFlightPlan.activeLeg].vnav.altitude, kFeldaAltitude)
        << "the aircraft levels at FELDA's altitude on the procedure";
    flight.simulator().flight.setGearHandle(true);
    flight.pressKey(kFlapsIncrementEvent);
    flight.pressKey(kFlapsIncrementEvent);
    RadioUnit& nav = flight.aircraft().radio()->unit(1);
    nav.setNavActive(kIoraFrequency);
    nav.setCourse(kIoraCourse);
    flight.pressAutopilotEngage();
    flight.pressKey(kAltitudeHoldEvent);
    flight.setHeadingBug(
        static_cast<int32_t>(std::lround(kRunwayHeading + kIntercept - kMagneticVariation)));
    flight.pressKey(kHeadingModeEvent);
    flight.fly(5.0, [&] { flight.holdSpeed(kKnots); });
    flight.fd().pressApproach();

    bool landingFlaps = false;
    bool glideSlopeCaptured = false;
    double closestToFelda = 1e9;
    double feldaHeight = 0.0;
    double feldaDots = 0.0;
    CentrelineOffset previous = offsetFromCentreline(latitude(), longitude());
    double previousHeight = flight.altitudeFeet();
    double crossingHeight = 0.0;
    const bool crossed = flight.flyUntil(
        600.0,
        [&] {
            const CentrelineOffset now = offsetFromCentreline(latitude(), longitude());
            const double fromFelda =
                GcNav::distanceBetween(latitude(), longitude(), kFeldaLatitude, kFeldaLongitude);
            if (fromFelda < closestToFelda) {
                closestToFelda = fromFelda;
                feldaHeight = flight.altitudeFeet();
                feldaDots = nav.gsi() / IlsApproach::kGsiPerDot;
            }
            glideSlopeCaptured =
                glideSlopeCaptured || flight.fd().verticalMode() == FdVerticalMode::Gs;
            const bool passed = previous.beforeNm > 0.0 && now.beforeNm <= 0.0;
            if (passed) {
                const double share = previous.beforeNm / (previous.beforeNm - now.beforeNm);
                crossingHeight = previousHeight + share * (flight.altitudeFeet() - previousHeight) -
                                 kThresholdElevation;
            }
            previous = now;
            previousHeight = flight.altitudeFeet();
            return passed;
        },
        [&] {
            flight.holdSpeed(kKnots);
            if (!landingFlaps && flight.fd().verticalMode() == FdVerticalMode::Gs) {
                flight.pressKey(kFlapsIncrementEvent);
                landingFlaps = true;
            }
        });
    std::printf("ILS 04 from FELDA's altitude: FELDA passed at %.0f ft (%.2f dots off the glide "
                "slope), the threshold crossed %.0f ft above it; %s\n",
                feldaHeight, feldaDots, crossingHeight, flight.monitor.summary().c_str());
    ASSERT_TRUE(crossed) << "the threshold was never reached";
    EXPECT_TRUE(glideSlopeCaptured);
    EXPECT_LT(std::fabs(feldaDots), kFeldaGlideSlopeDots) << "FELDA on the glide slope";
    EXPECT_NEAR(crossingHeight, kThresholdCrossingHeight, kThresholdCrossingTolerance);
}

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
    const SweepDrawRange draws = sweepDrawRange(2, 24);
    for (int draw = 0; draw < draws.end; ++draw) {
        IlsEntry entry{"drawn start", 0.0, 0.0, 0.0, overTransition(random), 0.0, 0.0, 0.0};
        entry.bearingFromFelda =
            entry.viaTransition ? transitionBearing(random) : directBearing(random);
        entry.distanceNm = distance(random);
        entry.heading = normalize360(entry.bearingFromFelda + 180.0);
        entry.knots = knots(random);
        entry.windFrom = windFrom(random);
        entry.windKnots = windKnots(random);
        if (draws.flies(draw)) {
            entries.push_back(entry);
        }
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
