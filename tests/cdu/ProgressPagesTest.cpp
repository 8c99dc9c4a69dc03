/*
 * Tests the three PROGRESS sub-pages. Sub-page 1 covers the TO and DEST lines (distance, time,
 * fuel) and NAV tuning. Sub-page 2 covers the speed/altitude command, TOC, TOD, vertical speed at
 * TOD and weights. Sub-page 3 covers cross-track error, track, drift, wind and ground speed. The
 * fixture shows the page. flyRoute builds a ZZAA–P–ZZAE plan, and placeAircraft writes the FMS
 * position and LNAV's along-track distance to match. Tests write predictions, LNAV values and
 * sensor readings directly and call redraw, which draws the page without running a frame, so the
 * page reads exactly what the test wrote.
 */
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/Gps.h"
#include "avionics/Radio.h"
#include "cdu/CduKeyCodes.h"
#include "cdu/CduMessageQueue.h"
#include "cdu/CduScreen.h"
#include "cdu/FmsParser.h"
#include "cdu/PerfInit.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/CduPages.h"
#include "cdu/pages/PageConventions.h"
#include "cdu/pages/ProgressPage.h"
#include "cdu/records/RadTunePage.h"
#include "fms/PathSegment.h"
#include "support/CduInitialisation.h"
#include "support/CduSession.h"
#include "support/PlannedProfile.h"
#include "support/PlayedAhrs.h"

#include <gtest/gtest.h>

namespace tavi::test {
namespace {

using namespace cdu_page;
using namespace cdu_key;
using namespace page_conventions;

// PROGRESS over a route ZZAA - P - ZZAE with the sensors set by the test; no frame runs after
// the set-up but a take-off's, so what the test writes is what the page reads.
class Progress : public testing::Test {
protected:
    // Messages raised while the page first opens are cleared, so a later message check sees only
    // what the test caused.
    Progress() {
        cdu.show(kProgress);
        cdu.fms().messages().clear();
    }

    // Builds ZZAA (47° N) to P (47.5° N) to ZZAE (47.667° N), all on 8° E: a 30 nm leg to P and 10
    // nm on to ZZAE. An ASSERT failing here ends only this helper, not the calling test.
    void flyRoute() {
        Waypoint end;
        end.kind = WaypointKind::Airport;
        end.ident = "ZZAA";
        end.latitude = 47.0;
        end.longitude = 8.0;
        // The same Waypoint is reused, so ZZAE keeps ZZAA's kind and longitude and changes only
        // ident, airport ident and latitude.
        activeFlightPlan.setOrigin(end, fms().planContext());
        end.ident = "ZZAE";
        end.aptIdent = "ZZAE";
        // 47 + 40/60: 40 nm north of ZZAA.
        end.latitude = 47.6666666666667;
        activeFlightPlan.setDestination(end, fms().planContext());
        // If setting the destination added no leg, ZZAE is inserted as one so that P, inserted at
        // index 0 below, comes before it.
        if (activeFlightPlan.legs.empty()) {
            ASSERT_TRUE(activeFlightPlan.insertWaypoint(end, 0, false, fms().planContext()));
        }
        Waypoint fix;
        fix.kind = WaypointKind::DatabaseWaypoint;
        fix.ident = "P";
        fix.latitude = 47.5;
        fix.longitude = 8.0;
        ASSERT_TRUE(activeFlightPlan.insertWaypoint(fix, 0, false, fms().planContext()));
        ASSERT_TRUE(activeFlightPlan.routeEndFound);
    }
    Fms& fms() { return cdu.fms(); }
    LnavState& lnav() { return *fms().lnavState(); }
    // On the first leg, due north of ZZAA, the miles flown.
    void placeAircraft(double miles) {
        fms().position.latitude = 47.0 + miles / 60.0;
        fms().position.longitude = 8.0;
        lnav().legAlongTrack = miles;
    }
    Adc& adc() { return *cdu.module.aircraft().adc(); }
    Gps& gps() { return *cdu.module.aircraft().gps(); }
    // Draws without a frame, so values written into LNAV, predictions or sensors are not
    // recomputed first.
    void redraw() { fms().drawPage(); }

    CduSession cdu;
};

TEST_F(Progress, TheRouteLinesShowTheActiveFixAndTheDestination) {
    // Before any route the TO line is empty, and both NAV receivers show automatic tuning with no
    // frequency.
    EXPECT_EQ(cdu.row(0), "        PROGRESS     1/3");
    EXPECT_EQ(cdu.row(1), " TO    DIST   ETE  FUEL");
    EXPECT_EQ(cdu.row(2), "") << "no route";
    EXPECT_EQ(cdu.row(3), " DEST");
    EXPECT_EQ(cdu.row(5), "         GPS LRN=1 USED");
    EXPECT_EQ(cdu.row(6), "A\u2013\u2013\u2013 0.00      A\u2013\u2013\u2013 0.00");
    EXPECT_EQ(cdu.row(7), "\u25C4NAV 1<\u2013\u2013SELECT\u2013\u2013>NAV 2\u25BA");

    flyRoute();
    std::vector<PlannedLeg> profile = enteredProfile(activeFlightPlan);
    // The active leg's predicted time is 600 s, shown on the ground as 00+10. The last leg's
    // remaining fuel of 8600 is drawn as 8.6.
    profile[activeFlightPlan.activeLeg].prediction = {600.0f, 0.0f, 9400.0f, 0.0f};
    profile.back().prediction.fuelRemaining = 8600.0f;
    activeFlightPlan.setProfile(profile);
    placeAircraft(17.7);
    lnav().distanceToGo = 12.3;
    lnav().timeToGo = 180.0;
    redraw();
    EXPECT_EQ(cdu.at(2, 0, 1), "P");
    EXPECT_EQ(cdu.cell(2, 0).colour, CduColour::Magenta);
    // DIST on the TO line is LNAV's distanceToGo as written, 12.3.
    EXPECT_EQ(cdu.at(2, 7, 4), "12.3") << "the rest of the leg's drawn path";
    EXPECT_EQ(cdu.at(2, 13, 5), "00+10") << "on the ground the leg's predicted time";
    EXPECT_EQ(cdu.cell(2, 10).colour, CduColour::Green);
    EXPECT_EQ(cdu.at(4, 0, 4), "ZZAE");
    EXPECT_EQ(cdu.cell(4, 0).colour, CduColour::Green);
    // The DEST distance is 12.3 to P plus the 10 nm from P to ZZAE.
    EXPECT_EQ(cdu.at(4, 7, 4), "22.3") << "the route ahead";
    EXPECT_EQ(cdu.at(4, 20, 3), "8.6") << cdu.row(4);

    // After take-off the TO line's time is compared with LNAV's timeToGo as it stands after the
    // take-off, no longer the 600 s prediction.
    cdu.takeOff();
    redraw();
    EXPECT_EQ(cdu.at(2, 13, 5), FmsParser::formatElapsedTime(lnav().timeToGo))
        << "in the air the time LNAV expects";
    EXPECT_NE(cdu.at(2, 13, 5), "00+10");
}

// The DEST line's ident, distance and time are those of one point, the destination: on a route
// that ends short of the airport, the line named the last fix; the distance and time run on
// direct from it to the airport, 10 nm from P to ZZAE.
TEST_F(Progress, TheDestinationLineCountsOnToTheAirportBeyondARouteThatEndsShort) {
    flyRoute();
    FlightPlan& plan = activeFlightPlan;
    ASSERT_EQ(plan.legs.back().wpt.ident, "ZZAE");
    // Deleting the last leg leaves P as the route's end while ZZAE stays the destination.
    ASSERT_TRUE(plan.deleteLeg(plan.legCount() - 1, fms().planContext()));
    ASSERT_EQ(plan.legs.back().wpt.ident, "P");
    placeAircraft(17.7);
    lnav().distanceToGo = 12.3;
    lnav().timeToGo = 180.0;
    redraw();
    EXPECT_EQ(cdu.at(4, 0, 4), "ZZAE") << cdu.row(4);
    EXPECT_EQ(cdu.at(2, 7, 4), "12.3") << cdu.row(2);
    EXPECT_EQ(cdu.at(4, 7, 4), "22.3") << cdu.row(4);
    // Seconds to fly the 10 nm from P to ZZAE at the last leg's speed in knots; at 300 kt that is
    // 120 s.
    const double tenMiles = 10.0 / plan.legs.back().speed * 3600.0;
    const double toP = plan.legTime(plan.activeLeg);
    EXPECT_EQ(cdu.at(2, 13, 5), FmsParser::formatElapsedTime(toP)) << cdu.row(2);
    EXPECT_EQ(cdu.at(4, 13, 5), FmsParser::formatElapsedTime(toP + tenMiles)) << cdu.row(4);

    cdu.takeOff();
    redraw();
    EXPECT_EQ(cdu.at(4, 0, 4), "ZZAE") << cdu.row(4);
    EXPECT_EQ(cdu.at(4, 13, 5), FmsParser::formatElapsedTime(lnav().timeToGo + tenMiles))
        << "in the air LNAV's time to P, then the line on to ZZAE: " << cdu.row(4);
}

// In the air the destination's time is the time to the active fix and then the legs after it,
// whatever share of its fix-to-fix length the active leg has flown: past that length (a late turn
// round onto a short leg) or counted from the aircraft by the predictions, the leg's time less
// that share fell below zero.
TEST_F(Progress, TheTimeToTheDestinationIsTheActiveFixsAndTheLegsAfter) {
    flyRoute();
    cdu.takeOff();
    FlightPlan& plan = activeFlightPlan;
    std::vector<PlannedLeg> profile = enteredProfile(plan);
    profile[plan.activeLeg].prediction.time = 600.0f;
    profile.back().prediction.time = 300.0f;
    plan.setProfile(profile);
    ASSERT_EQ(plan.timeToGo(), 900.0);
    // "HH+MM" as minutes.
    const auto minutesOf = [](const std::string& text) {
        // Parses "HH+MM" at fixed positions: "01+05" gives 65.
        return std::stoi(text.substr(0, 2)) * 60 + std::stoi(text.substr(3, 2));
    };
    // 55 nm lies beyond the 30 nm leg's length, the case where subtracting the flown share would
    // go negative. The '-' check catches any negative time.
    for (const double along : {10.0, 30.0, 55.0}) {
        placeAircraft(along);
        lnav().distanceToGo = 6.0;
        lnav().timeToGo = 180.0;
        redraw();
        const std::string toFix = cdu.at(2, 13, 5);
        const std::string destination = cdu.at(4, 13, 5);
        ASSERT_EQ((toFix + destination).find('-'), std::string::npos)
            << along << " nm: " << cdu.row(2) << " / " << cdu.row(4);
        EXPECT_EQ(minutesOf(destination), minutesOf(toFix) + 5)
            << along << " nm: " << cdu.row(2) << " / " << cdu.row(4);
    }
}

TEST_F(Progress, AnActiveLegWithoutLengthLeavesTheTimeToTheDestinationBlank) {
    flyRoute();
    // With no fix-to-fix length there is no share of the leg to count, and the DEST time field is
    // left as five blanks.
    activeFlightPlan.legs[activeFlightPlan.activeLeg].distance = 0.0;
    lnav().legAlongTrack = 1.0;
    redraw();
    EXPECT_EQ(cdu.at(4, 13, 5), "     ") << cdu.row(4);
}

TEST_F(Progress, PagingWrapsAtBothEnds) {
    // PREV from sub-page 1 wraps to 3, and NEXT from 3 wraps back to 1.
    cdu.press(kPrev);
    EXPECT_EQ(fms().cduPages().progressPage().subPage, 3);
    cdu.press(kNext);
    EXPECT_EQ(fms().cduPages().progressPage().subPage, 1);
    cdu.press(kNext);
    EXPECT_EQ(cdu.row(0), "        PROGRESS     2/3");
    // The PROG key reopens the page at sub-page 1 even from sub-page 2.
    fms().pressKey(cdu_key::kProg);
    EXPECT_EQ(fms().cduPages().progressPage().subPage, 1) << "PROG opens sub-page 1";
}

TEST_F(Progress, PromptsLeadToTheTuningListAirDataAndFlightSummary) {
    // L4 and R4 on sub-page 1 open the NAV tuning list for receiver 1 or 2, set to return to
    // PROGRESS.
    cdu.press(kL4);
    EXPECT_EQ(fms().currentPage, kNavTuneList);
    EXPECT_EQ(fms().radTunePage().navListSide, 1);
    EXPECT_EQ(fms().radTunePage().navListReturnPage, kProgress);
    cdu.show(kProgress, 1);
    cdu.press(kR4);
    EXPECT_EQ(fms().radTunePage().navListSide, 2);
    // On sub-pages 2 and 3, L4 and R4 lead to AIR DATA and FLIGHT SUMMARY. L3 has no NAV field
    // there, so it does nothing.
    for (const int32_t subPage : {2, 3}) {
        cdu.show(kProgress, subPage);
        cdu.press(kL4);
        EXPECT_EQ(fms().currentPage, cdu_page::kAirData);
        cdu.show(kProgress, subPage);
        cdu.press(kR4);
        EXPECT_EQ(fms().currentPage, kFlightSummary);
        cdu.show(kProgress, subPage);
        cdu.press(kL3);
        EXPECT_EQ(fms().currentPage, kProgress) << "no NAV fields here";
    }
}

TEST_F(Progress, TheNavFieldsTuneAsOnRadioTuning) {
    cdu.enter("112.3", kL3);
    // The entered frequency is stored in the form the tuning page holds and marked as manual.
    EXPECT_EQ(fms().radTunePage().nav1, 0x01123000);
    EXPECT_TRUE(fms().radTunePage().nav1Manual);
    EXPECT_EQ(cdu.row(6).substr(0, 11), "MVTX 112.30");
    // *DELETE* on the NAV field hands the receiver back to automatic tuning, shown by the leading
    // "A".
    fms().setScratchpad("*DELETE*");
    cdu.press(kL3);
    EXPECT_EQ(cdu.at(6, 0, 1), "A");
    EXPECT_FALSE(fms().radTunePage().nav1Manual);

    // A copy of the tuning state taken before the refused entry shows that NAV 2 and its manual
    // flag are untouched by it.
    const RadTunePage before = fms().radTunePage();
    cdu.enter("A/B", kR3);
    EXPECT_EQ(cdu.message(), "INVALID ENTRY");
    EXPECT_EQ(cdu.scratchpad(), "A/B");
    EXPECT_EQ(fms().radTunePage().nav2, before.nav2);
    EXPECT_EQ(fms().radTunePage().nav2Manual, before.nav2Manual);
}

TEST_F(Progress, TheCommandFallsBackToTheSpeedLimits) {
    flyRoute();
    cdu.show(kProgress, 2);
    EXPECT_EQ(cdu.row(1), "  SPD/ALT CMD");
    EXPECT_EQ(cdu.row(2), "") << "performance not initialised";
    EXPECT_EQ(cdu.row(3), "  TOC         FUEL QTY");
    EXPECT_EQ(cdu.row(5), "  TOD         GROSS WT");
    EXPECT_EQ(cdu.row(7), "\u25C4AIR DATA       FLT SUM\u25BA");
    // Once the aircraft is confirmed loaded, the command line shows VMO in cyan.
    confirmLoadedAircraft(fms(), 24000);
    cdu.show(kProgress, 2);
    EXPECT_EQ(cdu.row(2).substr(0, 5), " VMO/") << "VMO is the lower at a low altitude";
    EXPECT_EQ(cdu.cell(2, 1).colour, CduColour::Cyan);
}

TEST_F(Progress, TopOfClimbAndDescentShowDistanceAndTimeToGo) {
    flyRoute();
    // ZZAA to P is the 30 nm active leg, 10 nm of it flown; on the ground its time to go is its
    // predicted 300 s. Times are shown in whole minutes, cut.
    std::vector<PlannedLeg> profile = enteredProfile(activeFlightPlan);
    profile[0].prediction.time = 300.0f;
    activeFlightPlan.setProfile(profile);
    placeAircraft(10.0);
    confirmLoadedAircraft(fms(), 24000);
    PerfInit& perf = fms().perfInit();
    // TOC and TOD are written as route distances from the start. With the aircraft at 10 nm, TOC
    // at 40 is 30.0 nm ahead. Its predicted 560 s is 9.3 minutes, cut to 00+09.
    fms().predictor().record().route[PerfPrediction::TocDistance] = 40.0f;
    fms().predictor().record().route[PerfPrediction::TocTime] = 560.0f;
    fms().predictor().record().route[PerfPrediction::TodDistance] = 25.0f;
    cdu.show(kProgress, 2);
    EXPECT_EQ(cdu.row(4).substr(0, 13), " 30.0NM/00+09") << "on the ground the predicted 560 s";
    // TOD at 25 is 15 nm ahead, half of the 30 nm leg, so half of its 300 s: 150 s, cut to 00+02.
    EXPECT_EQ(cdu.row(6).substr(0, 13), " 15.0NM/00+02") << "half the active leg's 300 s";
    EXPECT_EQ(cdu.cell(4, 1).colour, CduColour::Green);
    EXPECT_TRUE(cdu.cell(4, 1).large);
    EXPECT_FALSE(cdu.cell(4, 5).large) << "NM is small";

    // With the climb done, TOC shows PAST. TOD at 10.05 leaves 0.05 nm, under the 0.1 nm below
    // which TOD also shows PAST.
    perf.climbDone = true;
    fms().predictor().record().route[PerfPrediction::TodDistance] = 10.05f;
    redraw();
    EXPECT_EQ(cdu.row(4).substr(0, 5), " PAST");
    EXPECT_EQ(cdu.row(6).substr(0, 5), " PAST") << "less than 0.1 nm to go";
}

// In the air every time on PROGRESS counts from the aircraft at the pace the predictions laid out
// along the drawn path: LNAV's time at the ground speed of the moment changes none of them (after
// take-off it put 12 minutes on the TO line for 8.2 flown), and between two predictions they all
// fall together as the aircraft flies on.
TEST_F(Progress, InTheAirTheTimesKeepThePredictedPace) {
    flyRoute();
    confirmLoadedAircraft(fms(), 24000);
    cdu.takeOff();
    placeAircraft(4.0);
    fms().updateFuelPredictions();
    const FlightPlan& plan = activeFlightPlan;
    const PerfPrediction& predicted = fms().predictions().route;
    // TOC must lie more than 6 nm ahead so that moving from 4 to 10 nm below does not pass it and
    // turn its time into PAST.
    ASSERT_GT(predicted[PerfPrediction::TocDistance], fms().routeDistanceFlown() + 6.0);
    // The row's "HH+MM", as minutes.
    const auto minutesAt = [this](int32_t subPage, int32_t row) {
        cdu.show(kProgress, subPage);
        const std::string text = cdu.row(row);
        const std::size_t plus = text.find('+');
        if (plus == std::string::npos || plus < 2) {
            ADD_FAILURE() << "no time: " << text;
            return 0;
        }
        return std::stoi(text.substr(plus - 2, 2)) * 60 + std::stoi(text.substr(plus + 1, 2));
    };
    struct Times {
        int32_t toFix, destination, toc;
    };
    const auto shown = [&] {
        return Times{minutesAt(1, 2), minutesAt(1, 4), minutesAt(2, 4)};
    };
    // Whole minutes, cut, as the page draws them: 150 s gives 2.
    const auto minutes = [](double seconds) {
        return static_cast<int32_t>(seconds / 60.0);
    };
    const Times atPrediction = shown();
    EXPECT_EQ(atPrediction.toFix, minutes(plan.legTime(plan.activeLeg)));
    EXPECT_EQ(atPrediction.destination, minutes(plan.timeToGo()));
    EXPECT_EQ(atPrediction.toc, minutes(predicted[PerfPrediction::TocTime]));

    // Tripling LNAV's time, as a slower ground speed would, must leave all three shown times
    // unchanged.
    lnav().timeToGo *= 3.0;
    const Times slowerOverTheGround = shown();
    EXPECT_EQ(slowerOverTheGround.toFix, atPrediction.toFix);
    EXPECT_EQ(slowerOverTheGround.destination, atPrediction.destination);
    EXPECT_EQ(slowerOverTheGround.toc, atPrediction.toc);

    // Six more miles flown: every time falls by the same number of minutes, within one for the cut
    // to whole minutes.
    placeAircraft(10.0);
    const Times further = shown();
    const int32_t fell = atPrediction.toFix - further.toFix;
    EXPECT_GT(fell, 0);
    EXPECT_NEAR(atPrediction.destination - further.destination, fell, 1);
    EXPECT_NEAR(atPrediction.toc - further.toc, fell, 1);
}

// The vertical speed at the top of descent: the path angle of the leg the TOD lies on, at that
// leg's descent speed (or the descent schedule's 310 kt / .76 without a constraint), in the
// entered wind brought down to the TOD altitude, on the standard day the crew typed. Both legs of
// the route run north.
TEST_F(Progress, VerticalSpeedAtTheTopOfDescent) {
    flyRoute();
    // Setting the ISA deviation to 0 through the keys gives the standard day the vertical speed is
    // computed on.
    ASSERT_TRUE(typeIsaDeviationByKeys(fms(), 0));
    confirmLoadedAircraft(fms(), 24000);
    PerfInit& perf = fms().perfInit();
    // The TOC is put at 5 nm so that each TOD below lies on the descent side of it.
    fms().predictor().record().route[PerfPrediction::TocDistance] = 5.0f;
    std::vector<PlannedLeg> profile = enteredProfile(activeFlightPlan);
    // Leg 0 (ZZAA to P, 30 nm) descends at 3° and leg 1 (P to ZZAE) at 4°. A TOD at 25 nm is on
    // leg 0, one at 35 nm on leg 1.
    profile[0].pathAngle = 3.0f;
    profile[1].pathAngle = 4.0f;
    activeFlightPlan.setProfile(profile);
    // Vertical speed is ground speed × 101.27 ft/min per knot × tan(path angle), rounded to
    // hundreds. Traced: 289 kt at 3° gives 1533 → 1500; at 4° 2046 → 2000. 436 kt gives 2313 →
    // 2300. A 60 kt headwind leaves 229 kt, giving 1215 → 1200. Wind falling linearly from 55 kt
    // at 20000 ft to 5 kt on the ground is 30 kt at 10000 ft: 259 kt gives 1374 → 1400.
    const struct {
        const char* name;
        float todDistance;
        float todAltitude;
        int32_t speed;
        float mach;
        int32_t windFromNorth;
        int32_t windAltitude;
        const char* shown;
    } cases[] = {
        {"250 kt at 10000 ft, 289 kt true", 25.0f, 10000.0f, 250, 0.0f, 0, 0, "1500"},
        {"the leg beyond P, 4 degrees", 35.0f, 10000.0f, 250, 0.0f, 0, 0, "2000"},
        {"Mach .74 at FL300, 436 kt true", 25.0f, 30000.0f, 0, 0.74f, 0, 0, "2300"},
        {"the smaller of 300 kt and .74", 25.0f, 30000.0f, 300, 0.74f, 0, 0, "2300"},
        {"no constraint: the schedule's 310 kt", 25.0f, 10000.0f, 0, 0.0f, 0, 0, "1900"},
        {"60 kt headwind entered at and below the TOD", 25.0f, 10000.0f, 250, 0.0f, 60, 8000,
         "1200"},
        {"half way down to 5 kt at the ground", 25.0f, 10000.0f, 250, 0.0f, 55, 20000, "1400"},
    };
    for (const auto& c : cases) {
        fms().predictor().record().route[PerfPrediction::TodDistance] = c.todDistance;
        fms().predictor().record().route[PerfPrediction::TodAltitude] = c.todAltitude;
        // Every leg gets the case's speed and Mach, so whichever leg holds the TOD carries the
        // constraint; zero means none.
        for (FlightPlanLeg& leg : activeFlightPlan.legs) {
            leg.vnav.speed = c.speed;
            leg.vnav.mach = c.mach;
        }
        // Wind from 0° on a route flown north is a pure headwind.
        perf.crzWindDir = 0;
        perf.crzWindStrength = c.windFromNorth;
        perf.crzWindAlt = c.windAltitude;
        cdu.show(kProgress, 2);
        EXPECT_EQ(cdu.at(1, 17, 6), "VS@TOD") << c.name;
        EXPECT_EQ(cdu.at(2, 18, 5), std::string(c.shown) + "\u2193") << c.name;
        EXPECT_EQ(cdu.cell(2, 21).colour, CduColour::Cyan) << c.name;
    }

    placeAircraft(10.0);
    // With the aircraft at 10 nm and TOD at 10.05, TOD is under 0.1 nm ahead and counts as passed.
    fms().predictor().record().route[PerfPrediction::TodDistance] = 10.05f;
    redraw();
    EXPECT_EQ(cdu.row(1), "  SPD/ALT CMD") << "past the TOD: no vertical speed";
    EXPECT_EQ(cdu.row(6).substr(0, 5), " PAST");
}

TEST_F(Progress, WeightsShowOnceAllAreEntered) {
    cdu.show(kProgress, 2);
    // A passenger count of -1 marks passengers not entered, which blanks the fuel quantity field
    // even though fuel is set.
    fms().perfInit().passengerCount = -1;
    fms().perfInit().fuelWeight = 5000.0;
    redraw();
    EXPECT_EQ(cdu.at(4, 15, 8), "        ") << "passengers not entered";
    fms().perfInit().passengerCount = 0;
    fms().perfInit().bow = 28000.0;
    fms().perfInit().cargoWeight = 0.0;
    fms().fuelUseKg = true;
    redraw();
    // Fuel of 5000 lb is shown in kilograms as 5000 / 2.2046 = 2268, rounded to 2270.
    EXPECT_EQ(cdu.row(4).substr(19), "2270") << "kilograms rounded to tens";
    EXPECT_EQ(cdu.cell(4, 22).colour, CduColour::Cyan);
    fms().fuelUseKg = false;
    redraw();
    EXPECT_EQ(cdu.row(4).substr(19), "5000");
    // Gross weight is 28000 basic operating weight + 5000 fuel + 0 cargo with no passengers:
    // 33000.
    EXPECT_EQ(cdu.row(6).substr(18), "33000");
}

TEST_F(Progress, CrossTrackErrorTakesItsFormBySize) {
    // The form depends on size after rounding. Under 1 nm it has two decimals with R or L, and
    // 0.004 shows as an unsided 0.0. 1 to under 100 has one decimal, so -0.996, which rounds to
    // 1.0, takes that form. 127 has no decimal. At 128 or more the field is blank. Negative errors
    // are to the left.
    const struct {
        double crossTrack;
        const char* shown;
    } cases[] = {
        {0.004, " 0.0NM"},  {0.5, " R0.50NM"},   {-12.34, " L12.3NM"},
        {127.0, " R127NM"}, {-0.996, " L1.0NM"}, {130.0, " "},
    };
    cdu.show(kProgress, 3);
    for (const auto& c : cases) {
        lnav().crossTrackError = c.crossTrack;
        redraw();
        const std::string row = cdu.row(2);
        EXPECT_EQ(row.substr(0, std::strlen(c.shown)), c.shown) << c.crossTrack << " " << row;
        if (c.crossTrack >= 128.0) {
            EXPECT_EQ(cdu.at(2, 1, 6), "      ");
        }
    }
    EXPECT_EQ(cdu.cell(2, 22).colour, CduColour::Green);
    EXPECT_EQ(cdu.at(2, 22, 2), "NM");
}

TEST_F(Progress, TrackDriftWindAndGroundSpeed) {
    cdu.show(kProgress, 3);
    // True heading reference, so track and heading carry a T.
    fms().heading.activeMag = false;
    // Holds the AHRS heading for the test's lifetime, so the redraw reads 359° true.
    AhrsPlayedInPlace ahrs(cdu.module.aircraft());
    ahrs->holdTrueHeading(359.0f);
    gps().trueTrack = 1.0f;
    gps().groundSpeed = 250.0f;
    adc().windDirection = 270.0f;
    adc().windSpeed = 25.0f;
    redraw();
    EXPECT_EQ(cdu.row(3), "  TRACK   DRIFT    HDG");
    EXPECT_EQ(cdu.at(4, 1, 4), "001T");
    // Drift is track minus heading across north: 001 − 359 = 2°.
    EXPECT_EQ(cdu.at(4, 11, 2), "2\u00B0");
    EXPECT_EQ(cdu.at(4, 19, 4), "359T");
    EXPECT_EQ(cdu.at(6, 1, 7), "270T/25");
    EXPECT_EQ(cdu.at(6, 20, 3), "250");
    // Wind from 270 on heading 359: almost all from the left, a little from ahead.
    EXPECT_EQ(cdu.at(5, 15, 3), "\u2013\u2013>");
    // The headwind part of 25 kt at 89° off the nose is about 0.4 kt, shown as 0. The crosswind
    // part shows as 25 under the left-to-right arrow.
    EXPECT_EQ(cdu.at(6, 12, 2), "\u2193"
                                "0")
        << cdu.row(6);
    EXPECT_EQ(cdu.at(6, 15, 2), "25");

    // At 5 kt ground speed the GPS track is not used: the track shows the heading, and drift is
    // 0°.
    gps().groundSpeed = 5.0f;
    redraw();
    EXPECT_EQ(cdu.at(4, 1, 4), "359T") << "slow: the heading is the track";
    EXPECT_EQ(cdu.at(4, 11, 2), "0\u00B0");
}

} // namespace
} // namespace tavi::test
