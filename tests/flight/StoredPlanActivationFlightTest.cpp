// A stored plan activated in the air, as a crew does it on the CDU: FLIGHT PLAN LIST, the plan
// from NAV INDEX named by its ends and its fixes typed, FLT PLAN SELECT, ACTIVATE and YES over the
// route being flown in LNAV. The aircraft turns from where it is onto the new plan and flies it fix
// by fix, the flight monitor riding along.
#include "cdu/CduKeyCodes.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"
#include "support/CduFlight.h"
#include "support/DrawnPath.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

using namespace cdu_key;

// NA1 of the test region.
constexpr double kNa1Latitude = 47.4;
constexpr double kNa1Longitude = 8.1;

class StoredPlanActivationFlight : public CduFlight {
protected:
    // At 9,000 ft and 230 kt north of ZZAA in ALT and LNAV on the route ZZAA-ZZAE, the plan
    // ZZAD-ZZAB over NA1 and ZZAB stored and made the active one: its first leg, ZZAD to NA1,
    // lies 22 nm west of the aircraft's track.
    void activateStoredPlan() {
        flight.startInFlight(47.05, 8.0, 9000.0, 0.0, kKnots);
        openCdu();
        enterRouteEnds("ZZAA", "ZZAE");
        ASSERT_NO_FATAL_FAILURE(enterOnLine("?????", kL1, "ZZAE"));
        engageLnav();
        ASSERT_TRUE(flight.flyUntil(
            20.0, [&] { return flight.fd().lateralMode() == FdLateralMode::Lnav; },
            [&] { flight.holdSpeed(kKnots); }));
        cduKey(kNav);
        ASSERT_NE(row(1).find("FPL LIST"), std::string::npos) << row(1);
        lineKey(kL1);
        typeThenPress("ZZAD-ZZAB", kL1);
        typeThenPress("NA1", kL2);
        typeThenPress("ZZAB", kL3);
        lineKey(kR4);
        ASSERT_EQ(row(2).find("ZZAD-ZZAB"), 0u) << row(2);
        lineKey(kR1);
        ASSERT_EQ(row(7), "?NO                 YES?");
        lineKey(kR4);
        ASSERT_EQ(activeFlightPlan.org.ident, "ZZAD");
        ASSERT_EQ(activeFix(), "NA1");
        std::vector<std::string> fixes;
        for (const FlightPlanLeg& leg : activeFlightPlan.legs) {
            fixes.push_back(leg.wpt.ident);
        }
        ASSERT_EQ(fixes, (std::vector<std::string>{"NA1", "ZZAB"})) << "the stored route whole";
        ASSERT_TRUE(selectedStoredPlan.name().empty() && selectedStoredPlan.legs.empty());
    }

    static constexpr double kKnots = 230.0;
};

// Joined from where the aircraft is: NA1 is sequenced in LNAV, passed within the reversal's
// radius onto ZZAB, and ZZAB reached, the aircraft never more than a mile from the path drawn
// for the leg it flies. Flown from
// ZZAD, the first leg's intercept ended before it was reached and the aircraft flew a heading
// 16 nm abeam NA1 for 25 minutes.
TEST_F(StoredPlanActivationFlight, JoinsTheActivatedPlanFromWhereTheAircraftIs) {
    ASSERT_NO_FATAL_FAILURE(activateStoredPlan());
    const FlightPlan& plan = activeFlightPlan;
    double nearestNa1 =
        GcNav::distanceBetween(latitude(), longitude(), kNa1Latitude, kNa1Longitude);
    double offPath = 0.0;
    bool na1SequencedInLnav = false;
    const bool reachedZzab = flight.flyUntil(
        1500.0, [&] { return plan.activeLeg >= plan.legCount(); },
        [&] {
            flight.holdSpeed(kKnots);
            na1SequencedInLnav =
                na1SequencedInLnav ||
                (activeFix() == "ZZAB" && flight.fd().lateralMode() == FdLateralMode::Lnav);
            if (activeFix() == "NA1") {
                nearestNa1 =
                    std::min(nearestNa1, GcNav::distanceBetween(latitude(), longitude(),
                                                                kNa1Latitude, kNa1Longitude));
            }
            if (plan.activeLeg < plan.legCount()) {
                offPath = std::max(offPath, distanceFromDrawnPath(plan.legs[plan.activeLeg],
                                                                  latitude(), longitude()));
            }
        });
    std::printf("stored plan activated in flight: NA1 passed %.2f nm away, %.2f nm from the "
                "drawn path; %s\n",
                nearestNa1, offPath, flight.monitor.summary().c_str());
    EXPECT_TRUE(reachedZzab) << "the plan flown to its end";
    EXPECT_TRUE(na1SequencedInLnav);
    EXPECT_LT(nearestNa1, 3.0);
    EXPECT_LT(offPath, 1.0);
}

} // namespace
} // namespace tavi::test
