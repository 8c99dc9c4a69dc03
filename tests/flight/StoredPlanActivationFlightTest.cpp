// A stored plan activated in the air, as a crew does it on the CDU: FLIGHT PLAN LIST, the plan
// from NAV INDEX named by its ends and its fixes typed, FLT PLAN SELECT, ACTIVATE and YES over the
// route being flown in LNAV. The aircraft turns from where it is onto the new plan and flies it fix
// by fix, the flight monitor riding along. A plan of the most points a plan file holds is read
// while the flight goes on, and flown while its far legs are laid out frame by frame.
#include "cdu/CduKeyCodes.h"
#include "cdu/ScratchPad.h"
#include "cdu/pages/CduPageIds.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "fms/LegPathBuilder.h"
#include "fms/StoredPlanLibrary.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "platform/panel/KeyEvents.h"
#include "support/CduFlight.h"
#include "support/DrawnPath.h"
#include "support/SweepDraws.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

using namespace cdu_key;

// NA1 of the test region.
constexpr double kNa1Latitude = 47.4;
constexpr double kNa1Longitude = 8.1;

constexpr char kPlanName[] = "ZZAD-ZZAB";
// The route goes round these fixes of the test region again and again.
const std::vector<std::string> kRound = {"NA1", "P", "Q", "R", "S", "T"};

// Route points of the long plan: the most a plan file holds. The sanitized flights, where a frame
// costs many times more, store 3,000, which still are read over eight frames, laid out over
// fifteen slices and checked for flown speeds over six frames.
std::size_t longPlanPoints() {
    return firstDrawsOnly() ? 3000 : StoredPlanLibrary::kMaxPoints;
}

// The first piece at which two plans' paths part, or the legs' count when they are the same.
std::size_t firstLegDrawnOtherwise(const FlightPlan& a, const FlightPlan& b) {
    constexpr double kSameDegrees = 1e-9;
    const auto same = [](const PathSegment& x, const PathSegment& y) {
        return x.turnDirection == y.turnDirection &&
               std::fabs(x.startLatitude - y.startLatitude) < kSameDegrees &&
               std::fabs(x.startLongitude - y.startLongitude) < kSameDegrees &&
               std::fabs(x.endLatitude - y.endLatitude) < kSameDegrees &&
               std::fabs(x.endLongitude - y.endLongitude) < kSameDegrees;
    };
    for (std::size_t i = 0; i < a.legCount(); ++i) {
        const std::vector<PathSegment>& x = a.legs[i].drawnPath();
        const std::vector<PathSegment>& y = b.legs[i].drawnPath();
        if (x.size() != y.size() || !std::equal(x.begin(), x.end(), y.begin(), same)) {
            return i;
        }
    }
    return a.legCount();
}

class StoredPlanActivationFlight : public CduFlight {
protected:
    // At 9,000 ft and 230 kt north of ZZAA in ALT and LNAV on the route ZZAA-ZZAE, the plan
    // ZZAD-ZZAB over NA1 and ZZAB stored and made the active one: its first leg, ZZAD to NA1,
    // lies 22 nm west of the aircraft's track.
    void activateStoredPlan() {
        ASSERT_NO_FATAL_FAILURE(openPlanListInLnav());
        ASSERT_NO_FATAL_FAILURE(activateTypedPlan());
    }

    // On the FLIGHT PLAN LIST: the plan ZZAD-ZZAB over NA1 and ZZAB typed, stored and made the
    // active one.
    void activateTypedPlan() {
        typeThenPress(kPlanName, kL1);
        typeThenPress("NA1", kL2);
        typeThenPress("ZZAB", kL3);
        lineKey(kR4);
        ASSERT_EQ(row(2).find(kPlanName), 0u) << row(2);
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

    // At 9,000 ft and 230 kt north of ZZAA in ALT and LNAV on the route ZZAA-ZZAE, the FLIGHT
    // PLAN LIST open.
    void openPlanListInLnav() {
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
    }

    // The plan ZZAD-ZZAB round the region's fixes, written as the FLIGHT PLAN LIST writes one.
    void storeLongPlan() {
        const FlightPlanContext& context = fms().planContext();
        FlightPlan plan;
        plan.setName(kPlanName);
        std::vector<Waypoint> found;
        fms().navDatabase().searchAirports("ZZAD", found);
        plan.setOrigin(found.front(), context);
        found.clear();
        fms().navDatabase().searchAirports("ZZAB", found);
        plan.setDestination(found.front(), context);
        std::vector<Waypoint> round;
        for (const std::string& ident : kRound) {
            found.clear();
            fms().navDatabase().searchWpts(ident, found);
            if (found.empty()) {
                fms().navDatabase().searchVors(ident, found);
            }
            ASSERT_FALSE(found.empty()) << ident;
            round.push_back(found.front());
        }
        for (std::size_t i = 0; i < longPlanPoints(); ++i) {
            FlightPlanLeg leg;
            leg.wpt = round[i % round.size()];
            plan.legs.push_back(leg);
        }
        ASSERT_TRUE(fms().storedPlans().savePlanFile(plan));
    }

    // The long plan stored, then read and made the active one in LNAV: its first fix, NA1, lies
    // 22 nm ahead beside the track.
    void activateLongPlan() {
        std::filesystem::create_directories(flight.module.folder.path() / "Orvane" / "CustomDB");
        ASSERT_NO_FATAL_FAILURE(openPlanListInLnav());
        ASSERT_NO_FATAL_FAILURE(storeLongPlan());
        typeThenPress(kPlanName, kL1);
        lineKey(kR4);
        ASSERT_EQ(row(2).find(kPlanName), 0u) << row(2);
        ASSERT_TRUE(waitForActivatePrompt()) << "the plan read";
        lineKey(kR1);
        ASSERT_EQ(row(7), "?NO                 YES?");
        lineKey(kR4);
    }

    // The crew flies on until FLT PLAN SELECT offers ACTIVATE: a long plan is read over frames.
    bool waitForActivatePrompt() {
        return flight.flyUntil(
            60.0, [&] { return row(2).find("ACTIVATE") != std::string::npos; },
            [&] { flight.holdSpeed(kKnots); });
    }

    // The route points read so far as the page shows them ("2400/10000"); none when it shows no
    // read.
    std::optional<std::size_t> pointsShownRead(int32_t line) {
        const std::string text = row(line);
        const std::size_t slash = text.find('/');
        if (slash == std::string::npos) {
            return std::nullopt;
        }
        const std::size_t space = text.find_last_of(' ', slash);
        const std::size_t first = space == std::string::npos ? 0 : space + 1;
        const std::string read = text.substr(first, slash - first);
        if (read.empty() || read.find_first_not_of("0123456789") != std::string::npos) {
            return std::nullopt;
        }
        return std::stoul(read);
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

// The plan activated while the aircraft turns in HDG, 90 degrees to a side, NAV pressed after:
// NA1, ahead and to the right, is flown to along the path drawn from where the aircraft was, as
// LNAV flies it. Drawn from the point itself, the right turn towards NA1 went on from there while
// the aircraft, banked left, rolled level and over, and flew outside it.
struct TurningActivationRow {
    const char* name;
    // Degrees the heading bug is turned from the track, right positive.
    double turn;
};

class ActivatedInATurn : public StoredPlanActivationFlight,
                         public testing::WithParamInterface<TurningActivationRow> {};

TEST_P(ActivatedInATurn, JoinsTheNewPlanAlongItsDrawnPath) {
    ASSERT_NO_FATAL_FAILURE(openPlanListInLnav());
    flight.setHeadingBug(static_cast<int32_t>(
        std::lround(normalize360(flight.headingMagnetic() + GetParam().turn))));
    flight.pressKey(kHeadingModeEvent);
    flight.fly(10.0, [&] { flight.holdSpeed(kKnots); });
    const double bank = flight.simulator().flight.state().bank / kRadiansPerDegree;
    ASSERT_NO_FATAL_FAILURE(activateTypedPlan());
    flight.pressKey(kNavModeEvent);
    const FlightPlan& plan = activeFlightPlan;
    double offPath = 0.0;
    const bool sequencedNa1 = flight.flyUntil(
        900.0, [&] { return activeFix() == "ZZAB"; },
        [&] {
            flight.holdSpeed(kKnots);
            offPath = std::max(
                offPath, distanceFromDrawnPath(plan.legs[plan.activeLeg], latitude(), longitude()));
        });
    std::printf("%s: activated banked %.1f deg, %.2f nm from the drawn path to NA1; %s\n",
                GetParam().name, bank, offPath, flight.monitor.summary().c_str());
    EXPECT_TRUE(sequencedNa1);
    EXPECT_EQ(flight.fd().lateralMode(), FdLateralMode::Lnav);
    EXPECT_LT(offPath, 0.4);
}

const TurningActivationRow kTurningActivationRows[] = {
    {"TurningTheOtherWay", -90.0},
    {"TurningItsWay", 90.0},
};

INSTANTIATE_TEST_SUITE_P(Heading, ActivatedInATurn, testing::ValuesIn(kTurningActivationRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The plan read whole and right is joined from where the aircraft is and flown over NA1 onto P
// within a mile of the path drawn, while the far legs wait and are laid out in the next frames,
// as a layout of the whole plan at once would draw them. Laid out whole in the frame of the
// ACTIVATE key, 10,000 legs took 150 ms, three frames.
TEST_F(StoredPlanActivationFlight, ALongPlanIsFlownAtOnceAndLaidOutWholeFrameByFrame) {
    ASSERT_NO_FATAL_FAILURE(activateLongPlan());
    const FlightPlan& plan = activeFlightPlan;
    ASSERT_EQ(plan.org.ident, "ZZAD");
    ASSERT_EQ(plan.dest.ident, "ZZAB");
    ASSERT_EQ(plan.legCount(), longPlanPoints()) << "the stored route whole";
    for (std::size_t i = 0; i < plan.legCount(); ++i) {
        ASSERT_EQ(plan.legs[i].wpt.ident, kRound[i % kRound.size()]) << "leg " << i;
    }
    EXPECT_FALSE(plan.laidOutWhole()) << "the far legs wait";
    ASSERT_FALSE(plan.legs[plan.activeLeg].drawnPath().empty());
    ASSERT_FALSE(plan.legs[plan.activeLeg + 1].drawnPath().empty());
    ASSERT_TRUE(plan.legs.back().drawnPath().empty());

    double offPath = 0.0;
    bool na1SequencedInLnav = false;
    const bool onToQ = flight.flyUntil(
        600.0, [&] { return activeFix() == "Q"; },
        [&] {
            flight.holdSpeed(kKnots);
            na1SequencedInLnav =
                na1SequencedInLnav ||
                (activeFix() == "P" && flight.fd().lateralMode() == FdLateralMode::Lnav);
            offPath = std::max(
                offPath, distanceFromDrawnPath(plan.legs[plan.activeLeg], latitude(), longitude()));
        });
    std::printf("%zu-point stored plan activated in flight: %.2f nm from the drawn path; %s\n",
                plan.legCount(), offPath, flight.monitor.summary().c_str());
    EXPECT_TRUE(onToQ) << "NA1 and P sequenced";
    EXPECT_TRUE(na1SequencedInLnav);
    EXPECT_LT(offPath, 1.0);

    ASSERT_TRUE(plan.laidOutWhole());
    EXPECT_FALSE(plan.legs.back().drawnPath().empty());
    FlightPlan atOnce = plan;
    LegPathBuilder::Progress fromTheFirstLeg;
    LegPathBuilder(atOnce, fms().planContext()).buildUntil(fromTheFirstLeg, atOnce.legCount());
    EXPECT_EQ(firstLegDrawnOtherwise(plan, atOnce), plan.legCount())
        << "a leg drawn otherwise than by the whole plan's layout";
    double lengthAtOnce = 0.0;
    for (const FlightPlanLeg& leg : atOnce.legs) {
        lengthAtOnce += leg.pathLength();
    }
    EXPECT_NEAR(plan.legStartDistance(plan.legCount()), lengthAtOnce, 1e-6);
}

// PROGRESS DEST counts down as the aircraft flies while the far legs are laid out behind it, and
// ends where the whole layout puts it. Counted fix to fix until laid out, each far leg 0.11 nm
// longer than its drawn path, DEST dropped 1,110 nm over the 2.7 s the layout took.
TEST_F(StoredPlanActivationFlight, ProgressDestinationHoldsWhileTheFarLegsAreLaidOut) {
    ASSERT_NO_FATAL_FAILURE(activateLongPlan());
    const FlightPlan& plan = activeFlightPlan;
    ASSERT_FALSE(plan.laidOutWhole());
    cduKey(kProg);
    ASSERT_EQ(row(3).find(" DEST"), 0u) << row(3);
    const auto destShown = [&] {
        return std::stod(row(4).substr(row(4).find(' ')));
    };
    const double first = destShown();
    double largestStep = 0.0;
    double last = first;
    const bool whole = flight.flyUntil(
        30.0, [&] { return plan.laidOutWhole(); },
        [&] {
            flight.holdSpeed(kKnots);
            const double shown = destShown();
            largestStep = std::max(largestStep, std::fabs(shown - last));
            last = shown;
        });
    ASSERT_TRUE(whole);
    flight.simulator().step();
    const double settled = destShown();
    std::printf("DEST while the far legs were laid out: %.0f -> %.0f nm, largest step %.0f nm\n",
                first, settled, largestStep);
    EXPECT_LE(largestStep, 2.0);
    EXPECT_NEAR(settled, first, 5.0) << "the far legs' length as laid out";
}

// The long plan is read while the flight goes on: SHOW FPL opens its page at once, saying how
// many route points are read, and FLT PLAN SELECT offers no ACTIVATE until the plan is whole;
// meanwhile LNAV flies the route on, frame after frame. The plan read is the plan read at once
// from its file. Read in the frame of the key, 10,000 points took 74 ms of the frame's 55.
TEST_F(StoredPlanActivationFlight, ALongPlanIsReadWhileTheFlightGoesOn) {
    std::filesystem::create_directories(flight.module.folder.path() / "Orvane" / "CustomDB");
    ASSERT_NO_FATAL_FAILURE(openPlanListInLnav());
    ASSERT_NO_FATAL_FAILURE(storeLongPlan());
    typeThenPress(kPlanName, kL1);
    ASSERT_EQ(fms().currentPage, cdu_page::kStoredPlan);
    EXPECT_NE(row(1).find("READING ROUTE POINTS"), std::string::npos) << row(1);
    std::vector<std::size_t> shown = {pointsShownRead(2).value_or(0)};
    EXPECT_GT(shown.front(), 0u) << "the first points read in the key's frame";
    EXPECT_LT(shown.front(), longPlanPoints());

    lineKey(kR4);
    ASSERT_EQ(fms().currentPage, cdu_page::kFltPlanSelect);
    EXPECT_EQ(row(2).find(kPlanName), 0u) << row(2);
    EXPECT_NE(row(3).find("READING"), std::string::npos) << row(3);
    lineKey(kR1);
    EXPECT_EQ(fms().currentPage, cdu_page::kFltPlanSelect) << "nothing to activate yet";
    EXPECT_EQ(activeFlightPlan.dest.ident, "ZZAE");

    const double fromLatitude = latitude();
    const double fromLongitude = longitude();
    bool lnavThroughout = true;
    ASSERT_TRUE(flight.flyUntil(
        60.0, [&] { return row(2).find("ACTIVATE") != std::string::npos; },
        [&] {
            flight.holdSpeed(kKnots);
            lnavThroughout = lnavThroughout && flight.fd().lateralMode() == FdLateralMode::Lnav;
            if (const std::optional<std::size_t> read = pointsShownRead(4);
                read && *read != shown.back()) {
                shown.push_back(*read);
            }
        }));
    const double flown =
        GcNav::distanceBetween(fromLatitude, fromLongitude, latitude(), longitude());
    std::printf("%zu-point stored plan read over %zu counts shown, %.2f nm flown meanwhile\n",
                longPlanPoints(), shown.size(), flown);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_GT(shown.size(), 5u) << "the read shown going on over frames";
    // The read takes a frame for every kPointsPerFrame points: 0.05 nm at 230 kt for 10,000.
    const double flownForTheRead =
        0.05 * static_cast<double>(longPlanPoints()) / StoredPlanLibrary::kMaxPoints;
    EXPECT_GT(flown, flownForTheRead) << "the flight went on while the plan was read";
    EXPECT_TRUE(lnavThroughout);
    EXPECT_EQ(activeFlightPlan.dest.ident, "ZZAE") << "the route flown stays until ACTIVATE";

    const FlightPlan& read = selectedStoredPlan;
    ASSERT_EQ(read.name(), kPlanName);
    ASSERT_EQ(read.legCount(), longPlanPoints());
    FlightPlan atOnce;
    StoredPlanLibrary& library = fms().storedPlans();
    ASSERT_TRUE(
        library.loadPlanFile(atOnce, kPlanName, *library.fileFor(kPlanName), fms().planContext()));
    ASSERT_EQ(atOnce.legCount(), read.legCount());
    for (std::size_t i = 0; i < read.legCount(); ++i) {
        ASSERT_EQ(read.legs[i].wpt.ident, atOnce.legs[i].wpt.ident) << "leg " << i;
        ASSERT_EQ(read.legs[i].wpt.latitude, atOnce.legs[i].wpt.latitude) << "leg " << i;
        ASSERT_EQ(read.legs[i].wpt.longitude, atOnce.legs[i].wpt.longitude) << "leg " << i;
    }
    EXPECT_EQ(firstLegDrawnOtherwise(read, atOnce), read.legCount());
    EXPECT_EQ(read.totalDistance, atOnce.totalDistance);
}

// The long plan's name typed on the destination line of the route flown in LNAV: its route is
// read while the aircraft flies on, the line saying how far the read has come and the legs as
// they were, then goes in whole after the fix flown to, LNAV flying on along the drawn path all
// the while. Read and spliced in the frame of the key, 10,000 points took about 1 s of one frame.
TEST_F(StoredPlanActivationFlight, ALongRouteTypedOnTheRouteFlownGoesInWhileTheFlightGoesOn) {
    std::filesystem::create_directories(flight.module.folder.path() / "Orvane" / "CustomDB");
    ASSERT_NO_FATAL_FAILURE(openPlanListInLnav());
    ASSERT_NO_FATAL_FAILURE(storeLongPlan());
    cduKey(kFpl);
    const FlightPlan& plan = activeFlightPlan;
    const std::vector<std::string> before = legIdents();
    const std::string flownTo = activeFix();
    ASSERT_NE(row(5).find("DEST"), std::string::npos) << row(5);
    typeThenPress(kPlanName, kL3);
    EXPECT_EQ(legIdents(), before) << "nothing in before the read ends";
    EXPECT_EQ(row(5).rfind("READING ", 0), 0u) << row(5);
    std::vector<std::size_t> shown = {pointsShownRead(5).value_or(0)};

    bool lnavThroughout = true;
    double offPath = 0.0;
    ASSERT_TRUE(flight.flyUntil(
        60.0, [&] { return plan.legCount() > before.size(); },
        [&] {
            flight.holdSpeed(kKnots);
            lnavThroughout = lnavThroughout && flight.fd().lateralMode() == FdLateralMode::Lnav;
            offPath = std::max(
                offPath, distanceFromDrawnPath(plan.legs[plan.activeLeg], latitude(), longitude()));
            if (const std::optional<std::size_t> read = pointsShownRead(5);
                read && *read != shown.back()) {
                shown.push_back(*read);
            }
        }));
    std::printf("%zu-point stored route spliced in flight over %zu counts shown, %.2f nm from "
                "the drawn path; %s\n",
                longPlanPoints(), shown.size(), offPath, flight.monitor.summary().c_str());
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_GT(shown.size(), 5u) << "the read shown going on over frames";
    EXPECT_TRUE(lnavThroughout);
    EXPECT_LT(offPath, 1.0);
    EXPECT_EQ(activeFix(), flownTo) << "the leg flown stays";
    ASSERT_EQ(plan.legCount(), before.size() + longPlanPoints());
    for (std::size_t i = 0; i < longPlanPoints(); ++i) {
        const FlightPlanLeg& leg = plan.legs[before.size() + i];
        ASSERT_EQ(leg.wpt.ident, kRound[i % kRound.size()]) << "leg " << i;
        ASSERT_EQ(leg.via, kPlanName) << "leg " << i;
    }
    EXPECT_EQ(row(5).find("READING"), std::string::npos) << row(5);
    EXPECT_FALSE(fms().hasMessage()) << row(8);
}

// A flight saved while a long route typed on the route flown is read keeps the route: the save
// reads the rest and splices it in first, and the loaded flight has it after the fix flown to.
TEST_F(StoredPlanActivationFlight, AFlightSavedWhileALongRouteIsReadKeepsTheRoute) {
    std::filesystem::create_directories(flight.module.folder.path() / "Orvane" / "CustomDB");
    ASSERT_NO_FATAL_FAILURE(openPlanListInLnav());
    ASSERT_NO_FATAL_FAILURE(storeLongPlan());
    cduKey(kFpl);
    const std::vector<std::string> before = legIdents();
    ASSERT_NE(row(5).find("DEST"), std::string::npos) << row(5);
    typeThenPress(kPlanName, kL3);
    ASSERT_EQ(row(5).rfind("READING ", 0), 0u) << row(5);
    const std::filesystem::path saved = flight.module.folder.path() / "mid-splice.flt";
    flight.simulator().saveFlight(saved.string());
    flight.simulator().step();

    flight.simulator().loadFlight(saved.string());
    flight.simulator().step();
    const FlightPlan& plan = activeFlightPlan;
    ASSERT_EQ(plan.legCount(), before.size() + longPlanPoints());
    const std::vector<std::string> loaded = legIdents();
    EXPECT_EQ(std::vector<std::string>(loaded.begin(), loaded.begin() + before.size()), before);
    EXPECT_EQ(plan.legs[before.size()].wpt.ident, kRound.front());
    EXPECT_EQ(plan.legs.back().wpt.ident, kRound[(longPlanPoints() - 1) % kRound.size()]);
    EXPECT_EQ(plan.legs.back().via, kPlanName);
    EXPECT_FALSE(fms().storedRouteSplice().pointIn(plan));
}

// A long plan with a point the database no longer holds far into it is refused when its read
// comes to the point, as a short one is at once: FPL CONTAINS INVALID WPT, the name back in the
// scratch pad, the FLIGHT PLAN LIST shown again and no plan to activate; the route flown stays.
// A flight saved while the long plan is being read keeps it as the selected stored plan, whole:
// loaded again, FLT PLAN SELECT offers it for ACTIVATE. Saved mid-read, the flight came back with
// no selected plan.
TEST_F(StoredPlanActivationFlight, AFlightSavedWhileALongPlanIsReadKeepsThePlan) {
    std::filesystem::create_directories(flight.module.folder.path() / "Orvane" / "CustomDB");
    ASSERT_NO_FATAL_FAILURE(openPlanListInLnav());
    ASSERT_NO_FATAL_FAILURE(storeLongPlan());
    typeThenPress(kPlanName, kL1);
    ASSERT_NE(row(1).find("READING ROUTE POINTS"), std::string::npos) << row(1);
    const std::filesystem::path saved = flight.module.folder.path() / "mid-read.flt";
    flight.simulator().saveFlight(saved.string());
    flight.simulator().step();

    flight.simulator().loadFlight(saved.string());
    flight.simulator().step();
    cduKey(kNav);
    lineKey(kL1);
    lineKey(kR4);
    ASSERT_EQ(fms().currentPage, cdu_page::kFltPlanSelect);
    EXPECT_EQ(row(2).find(kPlanName), 0u) << row(2);
    EXPECT_NE(row(2).find("ACTIVATE"), std::string::npos) << row(2);
    EXPECT_EQ(selectedStoredPlan.legCount(), longPlanPoints());
}

TEST_F(StoredPlanActivationFlight, ALongPlanWithALostPointFarIntoItIsRefusedWhenTheReadReachesIt) {
    std::filesystem::create_directories(flight.module.folder.path() / "Orvane" / "CustomDB");
    ASSERT_NO_FATAL_FAILURE(openPlanListInLnav());
    ASSERT_NO_FATAL_FAILURE(storeLongPlan());
    const std::filesystem::path file = *fms().storedPlans().fileFor(kPlanName);
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    std::string damaged = text.str();
    const std::size_t lost = longPlanPoints() * 7 / 10;
    const std::string key = "Wpt." + std::to_string(lost) + ".ident=";
    const std::string point = key + kRound[lost % kRound.size()];
    const std::size_t at = damaged.find(point);
    ASSERT_NE(at, std::string::npos);
    damaged.replace(at, point.size(), key + "GONE");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;

    typeThenPress(kPlanName, kL1);
    ASSERT_EQ(fms().currentPage, cdu_page::kStoredPlan);
    EXPECT_NE(row(1).find("READING ROUTE POINTS"), std::string::npos) << row(1);
    ASSERT_TRUE(flight.flyUntil(
        60.0, [&] { return fms().currentPage != cdu_page::kStoredPlan; },
        [&] { flight.holdSpeed(kKnots); }));
    EXPECT_EQ(fms().currentPage, cdu_page::kFlightPlanList);
    EXPECT_NE(row(8).find("FPL CONTAINS INVALID WPT"), std::string::npos) << row(8);
    EXPECT_EQ(fms().scratchPad().text(), kPlanName);
    EXPECT_TRUE(selectedStoredPlan.name().empty() && selectedStoredPlan.legs.empty());
    EXPECT_EQ(fms().storedPlans().planReadState(StoredPlanLibrary::ReadPurpose::Select),
              StoredPlanLibrary::ReadState::None);
    EXPECT_EQ(activeFlightPlan.dest.ident, "ZZAE");
    EXPECT_EQ(flight.fd().lateralMode(), FdLateralMode::Lnav);
}

} // namespace
} // namespace tavi::test
