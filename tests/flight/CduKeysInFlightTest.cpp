#include "cdu/CduKeyCodes.h"
#include "cdu/CduMessageQueue.h"
#include "cdu/CduScreen.h"
#include "cdu/ScratchPad.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/records/ActiveFplPage.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "platform/host/VirtualKeys.h"
#include "support/CduFlight.h"
#include "support/CduKeys.h"
#include "support/CduPadKeys.h"
#include "support/LnavRoute.h"
#include "support/NavFixtureFiles.h"
#include "support/SweepDraws.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tavi::test {
namespace {

// The pilot at the CDU of the module flying on the stand-in: letters, digits,
// line keys, PREV, NEXT, DEL and CLR through the CDU pop-up and the simulator's
// keyboard, the page keys clicked on the pop-up's key pad. A frame runs after
// every key.
class PilotAtCdu : protected CduKeys {
public:
    explicit PilotAtCdu(FlightScenario& flight) : flight(flight) {}

    void openCdu() {
        flight.simulator().panel.setPanelWindowOpen(kCduWindow, true);
        fms().toggleKeyboardInput();
        fms().messages().clear();
    }
    Fms& fms() { return *flight.aircraft().fms(); }

    // A frame of flight at the route's speed.
    void frame() {
        flight.fly(0.05, [this] { flight.holdSpeed(LnavRoute::kSpeed); });
    }
    void key(uint32_t virtualKey) {
        flight.simulator().host.key(virtualKey, true);
        flight.simulator().host.key(virtualKey, false);
        frame();
    }
    void type(const std::string& text) {
        for (const char c : text) {
            key(virtualKeyOf(c));
        }
    }
    void lineKey(int32_t line) { key(kVkF1 + static_cast<uint32_t>(line)); }
    void typeThenPress(const std::string& text, int32_t line) {
        type(text);
        lineKey(line);
    }
    void pageKey(int32_t cduKey) {
        EXPECT_TRUE(clickCduPageKey(cduKey)) << cduKey;
        frame();
    }
    void clearPad() {
        while (!fms().scratchPad().text().empty() || fms().hasMessage()) {
            key(kVkBackspace);
        }
    }
    // The row as the last frame drew it: "-" for U+2013, "?" for other symbols.
    std::string row(int32_t index) {
        std::string text;
        for (const char32_t c : fms().screen().rowText(index)) {
            text += c == U'\u2013' ? '-' : c < 0x80 ? static_cast<char>(c) : '?';
        }
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    std::string pageNumber() { return row(0).substr(21); }

    FlightScenario& flight;
};

std::vector<std::string> routeIdents() {
    std::vector<std::string> idents;
    for (const FlightPlanLeg& leg : activeFlightPlan.legs) {
        idents.push_back(leg.wpt.ident);
    }
    return idents;
}

// ACTIVE FLT PLAN left on its last sub-page while the first fix sequences: the
// plan has a sub-page fewer, and the page shows its new last sub-page, whose
// keys work on its own lines.
TEST(CduKeysInFlight, TheLastSubPageFollowsThePlanAsALegSequences) {
    FlightScenario flight;
    LnavRoute route(flight);
    ASSERT_TRUE(route.setUp());
    PilotAtCdu pilot(flight);
    pilot.openCdu();
    pilot.pageKey(cdu_key::kFpl);
    pilot.key(kVkPageUp);
    ASSERT_EQ(pilot.pageNumber(), "3/3");
    ASSERT_EQ(routeIdents(), (std::vector<std::string>{"WPA", "WPB", "WPC", "WPD", "ZZAE"}));

    ASSERT_TRUE(flight.flyUntil(
        600.0, [] { return activeFlightPlan.activeLeg == 1; },
        [&] { flight.holdSpeed(LnavRoute::kSpeed); }));
    pilot.frame();
    EXPECT_EQ(pilot.pageNumber(), "2/2");
    EXPECT_EQ(pilot.row(2).substr(0, 3), "WPD") << "the page's first line";
    EXPECT_EQ(pilot.row(6).substr(20), "ZZAE") << "the destination line";

    pilot.lineKey(cdu_key::kL2);
    EXPECT_EQ(pilot.fms().scratchPad().text(), "ZZAE") << "L2 recalls its line's fix";
    pilot.clearPad();
    pilot.lineKey(cdu_key::kL3);
    EXPECT_EQ(pilot.fms().scratchPad().text(), "") << "L3 is the destination line";
    pilot.lineKey(cdu_key::kR3);
    EXPECT_EQ(pilot.fms().scratchPad().text(), "ZZAE") << "R3 recalls the destination";
    pilot.lineKey(cdu_key::kR3);
    EXPECT_EQ(activeFlightPlan.dest.ident, "ZZAE") << "and takes it back";
    pilot.key(kVkDelete);
    pilot.lineKey(cdu_key::kR3);
    EXPECT_EQ(pilot.fms().messages().front().text, "INVALID DELETE");
    pilot.clearPad();
    pilot.key(kVkDelete);
    pilot.lineKey(cdu_key::kL1);
    EXPECT_EQ(routeIdents(), (std::vector<std::string>{"WPA", "WPB", "WPC", "ZZAE"}))
        << "DELETE on L1 deletes the fix shown there";
    EXPECT_EQ(activeFlightPlan.activeLeg, 1u);
    EXPECT_EQ(pilot.pageNumber(), "2/2");
}

std::vector<std::string> legNames() {
    std::vector<std::string> names;
    for (const FlightPlanLeg& leg : activeFlightPlan.legs) {
        names.push_back(leg.isDiscontinuity() ? "(DISC)" : leg.wpt.ident);
    }
    return names;
}

bool flyingLnav(FlightScenario& flight) {
    return flight.fd().lateralMode() == FdLateralMode::Lnav;
}

// An ident with several places typed on the FROM line in flight: the route and LNAV stay while
// WAYPOINTS SELECT is open and after the pilot backs out of it.
TEST(CduKeysInFlight, BackingOutOfANewOriginKeepsTheRouteFlown) {
    const struct {
        const char* ident;
        int32_t pageKey;
    } cases[] = {{"TWIN", -1}, {"ABC", cdu_key::kFpl}, {"TWIN", cdu_key::kNav}};
    FlightScenario flight;
    LnavRoute route(flight);
    ASSERT_TRUE(route.setUp());
    PilotAtCdu pilot(flight);
    pilot.openCdu();
    const std::vector<std::string> flown = routeIdents();
    for (const auto& c : cases) {
        pilot.pageKey(cdu_key::kFpl);
        pilot.typeThenPress(c.ident, cdu_key::kL1);
        ASSERT_EQ(pilot.fms().currentPage, cdu_page::kWaypointsSelect) << c.ident;
        route.fly(5.0);
        EXPECT_TRUE(flyingLnav(flight)) << c.ident << " while the list is open";
        if (c.pageKey < 0) {
            pilot.lineKey(cdu_key::kR1);
            EXPECT_EQ(pilot.fms().scratchPad().text(), c.ident) << "RETURN gives the entry back";
            pilot.clearPad();
        } else {
            pilot.pageKey(c.pageKey);
        }
        route.fly(5.0);
        EXPECT_EQ(routeIdents(), flown) << c.ident << " " << c.pageKey;
        EXPECT_TRUE(flyingLnav(flight)) << c.ident << " " << c.pageKey;
    }
}

// The VOR-A approach of ZZAA activated on ARRIVAL in flight over WPA and WPB, then a diversion
// to ZZAE: on the DEST line or with DIRECT TO, then ZZAE's own arrival. Nothing of ZZAA's
// approach stays, and LNAV flies on.
void divertInFlight(bool directTo) {
    static constexpr RouteFix kToZzaa[] = {
        {"WPA", 47.1667, 8.0}, {"WPB", 47.311, 8.1229}, {"ZZAA", 47.0, 8.0}};
    const char* form = directTo ? "DIRECT TO" : "DEST line";
    FlightScenario flight;
    LnavRoute route(flight, kToZzaa, LnavRoute::kSpeed);
    ASSERT_TRUE(route.setUp());
    PilotAtCdu pilot(flight);
    pilot.openCdu();
    pilot.pageKey(cdu_key::kNav);
    pilot.lineKey(cdu_key::kR3);
    ASSERT_EQ(pilot.fms().currentPage, cdu_page::kArrival);
    pilot.lineKey(cdu_key::kL2);
    pilot.lineKey(cdu_key::kR1);
    pilot.lineKey(cdu_key::kR4);
    ASSERT_EQ(pilot.fms().currentPage, cdu_page::kArrival);
    pilot.lineKey(cdu_key::kR4);
    ASSERT_EQ(activeFlightPlan.destRwy.ident, "RW27L") << "VOR-A activated";

    if (directTo) {
        pilot.pageKey(cdu_key::kDir);
        pilot.typeThenPress("ZZAE", cdu_key::kL1);
    } else {
        pilot.pageKey(cdu_key::kFpl);
        for (int32_t page = 1; page < ActiveFplPage::pageCount(); ++page) {
            pilot.key(kVkPageDown);
        }
        pilot.typeThenPress("ZZAE", cdu_key::kR1 + (ActiveFplPage::activeLineCount() - 1) % 3);
    }
    ASSERT_EQ(activeFlightPlan.dest.ident, "ZZAE") << form;
    EXPECT_EQ(activeFlightPlan.destRwy.id, 0) << form;
    EXPECT_TRUE(missedApproachFlightPlan.legs.empty()) << form;
    for (const FlightPlanLeg& leg : activeFlightPlan.legs) {
        EXPECT_FALSE(leg.wpt.kind == WaypointKind::Runway) << form << " " << leg.wpt.ident;
        EXPECT_LT(leg.proc(), kProcApproach) << form << " " << leg.wpt.ident;
        std::printf("%s in flight: %-7s via %-8s altitude %5d ft\n", form, leg.wpt.ident.c_str(),
                    leg.via.c_str(), leg.vnav.altitude);
    }
    route.fly(10.0);
    EXPECT_TRUE(flyingLnav(flight)) << form;

    // ZZAE's runway 09, the new arrival, activated on ARRIVAL.
    pilot.pageKey(cdu_key::kNav);
    pilot.lineKey(cdu_key::kR3);
    pilot.lineKey(cdu_key::kL1);
    ASSERT_EQ(pilot.row(2), "?09") << form << ": ZZAE's runway, none of ZZAA's";
    pilot.lineKey(cdu_key::kL1);
    pilot.pageKey(cdu_key::kNav);
    pilot.lineKey(cdu_key::kR3);
    pilot.lineKey(cdu_key::kR4);
    EXPECT_EQ(activeFlightPlan.destRwy.ident, "RW09") << form;
    const std::vector<std::string> legs = legNames();
    EXPECT_NE(std::find(legs.begin(), legs.end(), "RW09"), legs.end()) << form;
    for (const FlightPlanLeg& leg : activeFlightPlan.legs) {
        EXPECT_NE(leg.wpt.aptIdent, "ZZAA") << form << " " << leg.wpt.ident;
    }
    route.fly(10.0);
    EXPECT_TRUE(flyingLnav(flight)) << form << " on the new arrival";
}

TEST(CduKeysInFlight, ADiversionOnTheDestLineInFlightDropsTheOldApproach) {
    divertInFlight(false);
}

TEST(CduKeysInFlight, ADiversionByDirectToInFlightDropsTheOldApproach) {
    divertInFlight(true);
}

// A departure activated in flight where a break already follows the active leg: the break is
// the departure's, and no second one follows it.
TEST(CduKeysInFlight, ADepartureInFlightAfterABreakMakesNoSecondBreak) {
    FlightScenario flight;
    LnavRoute route(flight);
    ASSERT_TRUE(route.setUp());
    PilotAtCdu pilot(flight);
    pilot.openCdu();
    pilot.pageKey(cdu_key::kDir);
    pilot.typeThenPress("ZZAB", cdu_key::kL1);
    ASSERT_EQ(legNames().at(activeFlightPlan.activeLeg), "ZZAB");
    ASSERT_EQ(legNames().at(activeFlightPlan.activeLeg + 1), "(DISC)");
    pilot.pageKey(cdu_key::kNav);
    pilot.lineKey(cdu_key::kL3);
    ASSERT_EQ(pilot.fms().currentPage, cdu_page::kDepartureRunways);
    pilot.lineKey(cdu_key::kL2);
    pilot.lineKey(cdu_key::kL2);
    pilot.lineKey(cdu_key::kL2);
    ASSERT_EQ(pilot.fms().currentPage, cdu_page::kProcedure);
    pilot.lineKey(cdu_key::kR4);
    const std::vector<std::string> legs = legNames();
    std::string shown;
    for (const std::string& leg : legs) {
        shown += leg + " ";
    }
    std::printf("departure after a break in flight: %s\n", shown.c_str());
    EXPECT_EQ(legs.at(activeFlightPlan.activeLeg), "ZZAB") << "the leg flown stays";
    EXPECT_NE(std::find(legs.begin(), legs.end(), "WPA"), legs.end()) << "the route stays";
    for (std::size_t i = 1; i < legs.size(); ++i) {
        EXPECT_FALSE(legs[i - 1] == "(DISC)" && legs[i] == "(DISC)") << shown;
    }
}

// Entries a pilot types on the pages, accepted or not: idents, airways,
// temporary points, plan names, altitudes, speeds, constraints, frequencies,
// winds, temperatures, weights, times and pattern values.
constexpr const char* kPilotEntries[] = {
    "ZZAA",
    "ZZAB",
    "ZZAD",
    "ZZAE",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "ABC",
    "TWIN",
    "VORA",
    "NDBB",
    "I09L",
    "RW09L",
    "XYZQ",
    "WPB",
    "A1.S",
    "B2.T",
    "A1",
    "P/090/10",
    "P/090/Q/180",
    "Q/-5",
    "Q/5",
    "P/-40",
    "N4710.0E00810.0",
    "S0100.0W00100.0",
    "ROUTE01",
    "ZZAA-ZZAD",
    "ZZAA/ZZAD",
    "250",
    "FL240",
    "/FL180A",
    "310/FL200",
    "250/10000B",
    "FL100",
    ".78",
    "0.8",
    "-",
    "10",
    "1.5",
    "3.0",
    "L45",
    "R90",
    "270/25",
    "-10",
    "12000",
    "40",
    "1",
    "0",
    "99999",
    "113.90",
    "117.00",
    "1200",
    "090",
    "090T",
    "09L",
    "1234",
    "10DEC24",
    "2.5",
    "3/",
    "/3",
    "A",
    "12",
};

// The CDU page keys: PERF, NAV, FPL, PROG, DIR.
constexpr int32_t kPageKeys[] = {8, 9, 13, 14, 15};

// Every fix of every plan the FMS keeps, with the origin and the destination,
// lies on the earth; a leg with a fix, an origin or a destination is not left at
// 0N 0E, where a blank point lies; no break follows a break.
void expectPlansOnTheEarth(const char* when) {
    const FlightPlan* plans[] = {&activeFlightPlan, &missedApproachFlightPlan, &alternateFlightPlan,
                                 &selectedStoredPlan};
    const auto onTheEarth = [](const Waypoint& w) {
        return std::isfinite(w.latitude) && std::isfinite(w.longitude) &&
               std::fabs(w.latitude) <= 90.0 && std::fabs(w.longitude) <= 180.0;
    };
    const auto atZeroZero = [](const Waypoint& w) {
        return w.kind != WaypointKind::Plain && w.latitude == 0.0 && w.longitude == 0.0;
    };
    for (const FlightPlan* plan : plans) {
        EXPECT_TRUE(onTheEarth(plan->org)) << when << " origin " << plan->org.ident;
        EXPECT_TRUE(onTheEarth(plan->dest)) << when << " destination " << plan->dest.ident;
        EXPECT_FALSE(atZeroZero(plan->org)) << when << " origin " << plan->org.ident << " at 0N 0E";
        EXPECT_FALSE(atZeroZero(plan->dest))
            << when << " destination " << plan->dest.ident << " at 0N 0E";
        EXPECT_LE(plan->activeLeg, plan->legCount()) << when;
        for (std::size_t i = 1; i < plan->legCount(); ++i) {
            EXPECT_FALSE(plan->legs[i - 1].isDiscontinuity() && plan->legs[i].isDiscontinuity())
                << when << " two breaks in a row at leg " << i;
        }
        for (const FlightPlanLeg& leg : plan->legs) {
            EXPECT_TRUE(onTheEarth(leg.wpt)) << when << " " << leg.wpt.ident;
            if (leg.hasFix() && !leg.isDiscontinuity() && !leg.isManualTermination()) {
                EXPECT_FALSE(leg.wpt.latitude == 0.0 && leg.wpt.longitude == 0.0)
                    << when << " " << leg.wpt.ident << " at 0N 0E";
            }
        }
    }
}

// Long seeded sequences of keys and entries on every page: no key may crash the
// module or read past a list, and every plan stays on the earth.
class RandomCduKeys {
public:
    RandomCduKeys(PilotAtCdu& pilot, uint32_t seed, std::string destination)
        : pilot(pilot), random(seed), destination(std::move(destination)) {}

    void pressOne() {
        const int choice = pick(100);
        if (choice < 40) {
            pilot.lineKey(pick(8));
        } else if (choice < 60) {
            pilot.type(kPilotEntries[pick(std::size(kPilotEntries))]);
        } else if (choice < 68) {
            pilot.key(pick(2) == 0 ? kVkPageUp : kVkPageDown);
        } else if (choice < 75) {
            pilot.key(kVkDelete);
        } else if (choice < 84) {
            pilot.key(kVkBackspace);
        } else if (choice < 92) {
            pilot.pageKey(kPageKeys[pick(std::size(kPageKeys))]);
        } else if (choice < 97) {
            pilot.key(CduKeys::virtualKeyOf("AZ09-./ "[pick(8)]));
        } else {
            pilot.frame();
        }
    }
    // The route ZZAA, P, Q, R to the destination typed again when the keys have
    // cleared it.
    void typeRouteWhenCleared() {
        if (destination.empty() || activeFlightPlan.hasOriginAndDestination()) {
            return;
        }
        pilot.pageKey(cdu_key::kFpl);
        pilot.clearPad();
        pilot.typeThenPress("ZZAA", cdu_key::kL1);
        pilot.typeThenPress(destination, cdu_key::kR2);
        pilot.typeThenPress("P", cdu_key::kL2);
        pilot.typeThenPress("Q", cdu_key::kL3);
        pilot.typeThenPress("R", cdu_key::kL3);
        ASSERT_TRUE(activeFlightPlan.hasOriginAndDestination());
    }
    // On each page of the CDU in turn, then where the keys lead.
    void run(int32_t keysPerPage, int32_t roamingKeys) {
        for (int32_t page = 0; page < cdu_page::kCount; ++page) {
            typeRouteWhenCleared();
            pilot.fms().setPage(page, 1);
            for (int32_t i = 0; i < keysPerPage; ++i) {
                pressOne();
            }
            expectPlansOnTheEarth(("page " + std::to_string(page)).c_str());
        }
        for (int32_t i = 0; i < roamingKeys; ++i) {
            pressOne();
        }
        expectPlansOnTheEarth("roaming");
    }

private:
    int pick(std::size_t count) {
        return std::uniform_int_distribution<int>(0, static_cast<int>(count) - 1)(random);
    }

    PilotAtCdu& pilot;
    std::mt19937 random;
    std::string destination;
};

TEST(CduKeysInFlight, RandomKeysOnEveryPageOnTheGround) {
    FlightScenario flight;
    ASSERT_TRUE(flight.startOnRunway("ZZAA", "09L"));
    PilotAtCdu pilot(flight);
    pilot.openCdu();
    RandomCduKeys(pilot, 1, "ZZAD").run(40, 1500);
}

TEST(CduKeysInFlight, RandomKeysOnEveryPageInFlight) {
    FlightScenario flight;
    LnavRoute route(flight);
    ASSERT_TRUE(route.setUp());
    PilotAtCdu pilot(flight);
    pilot.openCdu();
    RandomCduKeys(pilot, 2, "ZZAE").run(40, 1500);
}

// Without a navigation database nothing the keys reach can be looked up: every
// entry that needs the database is refused, and no plan gains a blank end.
TEST(CduKeysInFlight, RandomKeysOnEveryPageWithoutANavigationDatabase) {
    FlightScenario flight;
    std::filesystem::remove(flight.module.folder.path() / "Orvane/Nd/nd.sqlite");
    flight.startInFlight(47.0, 8.0, LnavRoute::kAltitude, 0.0, LnavRoute::kSpeed);
    PilotAtCdu pilot(flight);
    pilot.openCdu();
    RandomCduKeys(pilot, 3, "").run(40, 1500);
}

// The crew's keys that change the legs, pressed in flight where a crew presses them: on the leg to
// P, near P, in the turn over P, before the orbit or in the hold made at P, on the route from ZZAA
// to ZZAD over P and Q flown in ALT and LNAV with the special mission pages. The plan counts each
// change in the frame of its key for the crew's reason, LNAV flies on, and the flight monitor rides
// along.
using namespace cdu_key;

// Where the crew is when it presses the row's last key.
enum class KeyMoment {
    // 6 nm before P on the leg to it.
    OnTheLegToP,
    // 1.5 nm before P.
    NearP,
    // In the drawn turn over P onto the leg to Q.
    InTheTurnOverP,
    // 1.5 nm before the orbit of 3 nm round P activated 6 nm before P.
    OrbitActivatedNearP,
    // Half a minute into the hold made at P.
    HoldingAtP,
};

class CrewKeysFlown : public CduFlight {
public:
    static constexpr double kKnots = 210.0;

    using CduFlight::cduKey;
    using CduFlight::enterOnLine;
    using CduFlight::fms;
    using CduFlight::lineKey;
    using CduFlight::row;
    using CduFlight::typeThenPress;

    CrewKeysFlown() {
        flight.module.writeIni(std::string(FlightScenario::kEnginesRunning) +
                               "[Fms.FltConf]\nisSpecialMission=1\n");
        writeArrivalDatabase(flight.module.folder.path());
    }

    // On the leg from ZZAA to P, 7 nm before P, in ALT and LNAV.
    void flyTheRouteOverPAndQ() {
        flight.startInFlight(47.40, 8.40, 8000.0, 34.0, kKnots);
        openCdu();
        enterRouteEnds("ZZAA", "ZZAD");
        typeThenPress("P", kL2);
        typeThenPress("Q", kL3);
        engageLnav();
        ASSERT_TRUE(flyUntil(20.0, [&] { return lnav(); })) << "LNAV engaged";
        ASSERT_EQ(activeFix(), "P");
    }
    bool flyUntil(double seconds, const std::function<bool()>& done) {
        return flight.flyUntil(seconds, done, [this] { flight.holdSpeed(kKnots); });
    }
    void flyOn(double seconds) {
        flight.fly(seconds, [this] { flight.holdSpeed(kKnots); });
    }
    bool lnav() { return flight.fd().lateralMode() == FdLateralMode::Lnav; }
    double toP() { return GcNav::distanceBetween(latitude(), longitude(), 47.5, 8.5); }

    // PATTERNS from NAV INDEX, its prompt's keyword onto the line of ACTIVE FLT PLAN (L2 shows the
    // active fix, L3 the one after it).
    void patternOnto(int32_t patternKey, int32_t line) {
        cduKey(kNav);
        key(kVkPageDown);
        lineKey(kR1);
        ASSERT_EQ(fms().currentPage, cdu_page::kPatterns);
        lineKey(patternKey);
        lineKey(line);
    }
    // An orbit of 3 nm round the active fix, activated.
    void activateOrbitAtActiveFix() {
        ASSERT_NO_FATAL_FAILURE(patternOnto(kR2, kL2));
        ASSERT_EQ(fms().currentPage, cdu_page::kOrbit) << row(8);
        typeThenPress("3", kR1);
        lineKey(kR4);
    }
    // RADIAL onto the line, with points 5 nm out on the inbound and the outbound course,
    // activated.
    void activateRadialOnto(int32_t line, const std::string& inbound, const std::string& outbound) {
        ASSERT_NO_FATAL_FAILURE(patternOnto(kL3, line));
        ASSERT_EQ(fms().currentPage, cdu_page::kRadial) << row(8);
        typeThenPress(inbound, kL2);
        typeThenPress("5", kL3);
        typeThenPress(outbound, kR2);
        typeThenPress("5", kR3);
        lineKey(kR4);
    }
    // The hold HOLDING PATTERN offers at the active fix, activated.
    void activateHoldAtActiveFix() {
        ASSERT_NO_FATAL_FAILURE(patternOnto(kL1, kL2));
        ASSERT_EQ(fms().currentPage, cdu_page::kHoldingPattern) << row(8);
        lineKey(kR4);
    }

    bool reach(KeyMoment moment) {
        const FlightPlan& plan = activeFlightPlan;
        switch (moment) {
        case KeyMoment::OnTheLegToP:
            return flyUntil(120.0, [&] { return toP() < 6.0; });
        case KeyMoment::NearP:
            return flyUntil(180.0, [&] { return toP() < 1.5; });
        case KeyMoment::InTheTurnOverP:
            return flyUntil(240.0, [&] {
                const FlightPlanLeg& leg = plan.legs[plan.activeLeg];
                return leg.wpt.ident == "P" && leg.segmentIndex + 1 == leg.drawnPath().size() &&
                       leg.drawnPath().back().turnDirection != kSegmentStraight;
            });
        case KeyMoment::OrbitActivatedNearP:
            if (!flyUntil(120.0, [&] { return toP() < 6.0; })) {
                return false;
            }
            activateOrbitAtActiveFix();
            return flyUntil(120.0, [&] { return toP() < 4.5; });
        case KeyMoment::HoldingAtP:
            activateHoldAtActiveFix();
            return flyUntil(300.0,
                            [&] { return plan.legs[plan.activeLeg].holding.entered != 0; }) &&
                   flyOnFor(30.0);
        }
        return false;
    }

private:
    bool flyOnFor(double seconds) {
        flyOn(seconds);
        return true;
    }
};

struct CrewKeysFlownRow {
    const char* name;
    KeyMoment moment;
    // The keys that make the change, the last of them changing the legs.
    std::function<void(CrewKeysFlown&)> keys;
    PlanChangeReason reason;
    // The fix flown past after the change, LNAV engaged all the while.
    const char* passed;
    // Keys pressed a while after the change to go on along the route (an orbit or hold left).
    std::function<void(CrewKeysFlown&)> then = {};
};

void PrintTo(const CrewKeysFlownRow& row, std::ostream* out) {
    *out << row.name;
}

class CrewKeysFlownFlight : public CrewKeysFlown,
                            public testing::WithParamInterface<CrewKeysFlownRow> {
protected:
    // The fix is on the plan behind the active leg.
    bool passed(const std::string& ident) {
        const FlightPlan& plan = activeFlightPlan;
        for (std::size_t k = 0; k < plan.activeLeg && k < plan.legCount(); ++k) {
            if (plan.legs[k].wpt.ident == ident) {
                return true;
            }
        }
        return false;
    }
};

TEST_P(CrewKeysFlownFlight, ChangeTheLegsForTheCrewsReasonAndLnavFliesOn) {
    const CrewKeysFlownRow& r = GetParam();
    ASSERT_NO_FATAL_FAILURE(flyTheRouteOverPAndQ());
    ASSERT_TRUE(reach(r.moment)) << "the moment of the key";
    const uint64_t count = activeFlightPlan.lastChange().count;
    ASSERT_NO_FATAL_FAILURE(r.keys(*this));
    EXPECT_GT(activeFlightPlan.lastChange().count, count) << "the keys changed no leg";
    EXPECT_EQ(activeFlightPlan.lastChange().reason, r.reason);
    if (r.then) {
        flyOn(120.0);
        ASSERT_NO_FATAL_FAILURE(r.then(*this));
    }
    bool lnavThroughout = true;
    // Q is the route's last fix: LNAV ends with the route as it passes it.
    const bool flownPast = flyUntil(900.0, [&] {
        if (passed(r.passed)) {
            return true;
        }
        lnavThroughout = lnavThroughout && lnav();
        return false;
    });
    std::printf("%s: %s\n", r.name, flight.monitor.summary().c_str());
    EXPECT_TRUE(flownPast) << r.passed << " flown past: " << row(8);
    EXPECT_TRUE(lnavThroughout);
}

// ORBIT shown again for the orbit activated at P.
void orbitPageAgain(CrewKeysFlown& crew) {
    crew.patternOnto(kR2, kL2);
    ASSERT_EQ(crew.fms().currentPage, cdu_page::kOrbit);
}

// EXIT ORBIT on ACTIVE FLT PLAN.
void exitOrbit(CrewKeysFlown& crew) {
    crew.cduKey(kFpl);
    crew.lineKey(kL4);
}

// Cleared as the aircraft turned onto the orbit's circle, the leg to P was drawn again from where
// it began: flown 1.37 nm off it, P sequenced 1.38 nm from it.
const CrewKeysFlownRow kCrewKeysFlownRows[] = {
    {"OrbitSpeedNearItsFix", KeyMoment::OrbitActivatedNearP,
     [](CrewKeysFlown& c) {
         orbitPageAgain(c);
         c.typeThenPress("180", kR2);
     },
     PlanChangeReason::Edit, "Q", exitOrbit},
    // A wider circle and the other direction, 1.5 nm before the 3-nm circle: the aircraft is
    // already inside the new one.
    {"OrbitRadiusAndDirectionNearItsFix", KeyMoment::OrbitActivatedNearP,
     [](CrewKeysFlown& c) {
         orbitPageAgain(c);
         c.typeThenPress("5", kR1);
         c.lineKey(kR3);
     },
     PlanChangeReason::Edit, "Q", exitOrbit},
    {"OrbitClearNearItsFix", KeyMoment::OrbitActivatedNearP,
     [](CrewKeysFlown& c) {
         orbitPageAgain(c);
         c.lineKey(kL4);
     },
     PlanChangeReason::Edit, "Q"},
    // Cleared in the racetrack, the hold left the leg on to Q drawn from P behind the aircraft,
    // and it was flown 1.27 nm off.
    {"HoldClearWhileHolding", KeyMoment::HoldingAtP,
     [](CrewKeysFlown& c) {
         c.patternOnto(kL1, kL2);
         ASSERT_EQ(c.fms().currentPage, cdu_page::kHoldingPattern);
         c.lineKey(kL4);
     },
     PlanChangeReason::Hold, "Q"},
    {"HoldAtTheNextFixInTheTurn", KeyMoment::InTheTurnOverP,
     [](CrewKeysFlown& c) {
         c.patternOnto(kL1, kL3);
         ASSERT_EQ(c.fms().currentPage, cdu_page::kHoldingPattern);
         c.lineKey(kR4);
     },
     PlanChangeReason::Hold, "Q",
     [](CrewKeysFlown& c) {
         c.patternOnto(kL1, kL2);
         c.lineKey(kL4);
     }},
    {"ProcedureTurnAtTheNextFixWithItsAngle", KeyMoment::OnTheLegToP,
     [](CrewKeysFlown& c) {
         c.patternOnto(kR1, kL3);
         ASSERT_EQ(c.fms().currentPage, cdu_page::kProcedureTurn);
         c.typeThenPress("R60", kL2);
     },
     PlanChangeReason::Procedure, "Q"},
    {"FlyOverTheNextFixNearP", KeyMoment::NearP, [](CrewKeysFlown& c) { c.patternOnto(kL2, kL3); },
     PlanChangeReason::Edit, "Q"},
    // Points 5 nm before Q on the 060 inbound course and 5 nm after it on the 100 outbound one.
    {"RadialAtTheNextFix", KeyMoment::OnTheLegToP,
     [](CrewKeysFlown& c) { c.activateRadialOnto(kL3, "060", "100"); }, PlanChangeReason::Edit,
     "Q"},
    // Points 5 nm before P on the 040 inbound course, 1 nm ahead of the aircraft, and 5 nm after
    // it on the 100 outbound one: the inbound point is the active one, joined from the aircraft.
    // Drawn from the fix behind, its leg lay 0.5 nm beside the aircraft, and the point was
    // sequenced 0.40 nm from it.
    {"RadialAtTheActiveFix", KeyMoment::OnTheLegToP,
     [](CrewKeysFlown& c) { c.activateRadialOnto(kL2, "040", "100"); }, PlanChangeReason::Edit,
     "Q"},
    {"ConstraintTypedInTheTurnOverP", KeyMoment::InTheTurnOverP,
     [](CrewKeysFlown& c) { c.enterOnLine("Q", kR1, "8000"); }, PlanChangeReason::Edit, "Q"},
    {"ConstraintDeletedNearP", KeyMoment::NearP,
     [](CrewKeysFlown& c) {
         c.enterOnLine("Q", kR1, "8000");
         c.cduKey(kDel);
         c.lineKey(kR3);
     },
     PlanChangeReason::Edit, "Q"},
};

INSTANTIATE_TEST_SUITE_P(Moments, CrewKeysFlownFlight,
                         testing::ValuesIn(tableRows(kCrewKeysFlownRows)),
                         [](const auto& info) { return std::string(info.param.name); });

// INTERCEPT flown on HDG SEL onto Q's inbound course of 080T, made 6 nm before P: past P the crew
// flies the heading leg on heading 030 with NAV armed, and NAV takes up the course to Q and flies
// it past Q.
TEST_F(CrewKeysFlown, AHeadingInterceptIsTakenUpOnNavAndFlownToItsFix) {
    ASSERT_NO_FATAL_FAILURE(flyTheRouteOverPAndQ());
    ASSERT_TRUE(reach(KeyMoment::OnTheLegToP));
    cduKey(kFpl);
    // No CDU key types "*": the keyword goes into the pad as a pattern prompt puts it there.
    fms().setScratchpad("*INTERCEPT*");
    lineKey(kL3);
    ASSERT_EQ(fms().currentPage, cdu_page::kIntercept) << row(8);
    lineKey(kR1);
    typeThenPress("080T", kR3);
    lineKey(kR4);
    ASSERT_EQ(legIdents(), (std::vector<std::string>{"P", "(HDG SEL)", "Q"}));
    ASSERT_TRUE(flyUntil(180.0, [&] { return activeFix() == "(HDG SEL)"; })) << "P passed";
    flight.setHeadingBug(30);
    flight.pressKey(kHeadingModeEvent);
    flight.pressKey(kNavModeEvent);
    bool lnavToQ = false;
    const bool qPassed = flyUntil(600.0, [&] {
        lnavToQ = lnavToQ || (activeFix() == "Q" && lnav());
        return activeFlightPlan.activeLeg >= activeFlightPlan.legCount();
    });
    std::printf("HeadingIntercept: %s\n", flight.monitor.summary().c_str());
    EXPECT_TRUE(lnavToQ) << "NAV took up the course to Q";
    EXPECT_TRUE(qPassed) << row(8);
}

// A wind typed on WIND/TEMP for Q while the aircraft turns over P, entered once P is passed: it
// goes to Q, the fix the page showed as it was typed, and to no other leg.
TEST_F(CrewKeysFlown, AWindTypedForAFixIsEnteredOnItThoughTheFixBeforeItIsPassed) {
    ASSERT_NO_FATAL_FAILURE(flyTheRouteOverPAndQ());
    ASSERT_NO_FATAL_FAILURE(enterOnLine("?????", kL1, "R"));
    ASSERT_NO_FATAL_FAILURE(confirmPerformance(12000));
    ASSERT_TRUE(reach(KeyMoment::NearP));
    cduKey(kPerf);
    lineKey(kL2);
    lineKey(kR3);
    ASSERT_EQ(fms().currentPage, cdu_page::kWindTemp);
    ASSERT_EQ(row(2).substr(0, 1), "Q") << row(2);
    typeThenPress("270/50", kR2);
    ASSERT_TRUE(flyUntil(120.0, [&] { return activeFix() == "Q"; }));
    lineKey(kR4);
    const FlightPlan& plan = activeFlightPlan;
    ASSERT_EQ(legIdents(), (std::vector<std::string>{"P", "Q", "R"}));
    EXPECT_EQ(plan.legs[1].windDirection, 270) << "Q";
    EXPECT_EQ(plan.legs[1].windSpeed, 50) << "Q";
    EXPECT_EQ(plan.legs[2].windSpeed, -1) << "R";
}

// PERF INIT confirmed in level flight at 8,000 ft on ZZAA P Q R, whose last fix lies 38 nm short
// of ZZAD, with a cruise at, a little under or a little over the level flown, or one the route
// has room to climb to only on its last leg. The top of descent lies ahead at the cruise, with a
// descent to the destination no steeper than the path's angle, and VNAV does not begin the
// descent before it (the monitor's check); it began at once when the top was put at the
// destination, at the origin's elevation.
class CruiseConfirmedInLevelFlight : public CrewKeysFlown,
                                     public testing::WithParamInterface<int32_t> {};

TEST_P(CruiseConfirmedInLevelFlight, PutsTheTopOfDescentAheadAtTheCruise) {
    ASSERT_NO_FATAL_FAILURE(flyTheRouteOverPAndQ());
    ASSERT_NO_FATAL_FAILURE(enterOnLine("?????", kL1, "R"));
    ASSERT_NO_FATAL_FAILURE(confirmPerformance(GetParam()));
    const FlightPlan& plan = activeFlightPlan;
    const PerfPrediction& route = fms().predictions().route;
    const double top = route[PerfPrediction::TodDistance];
    const double topAltitude = route[PerfPrediction::TodAltitude];
    EXPECT_GT(top, fms().routeDistanceFlown() + 1.0);
    EXPECT_GE(topAltitude, std::min(GetParam(), 8000) - 100) << "the top at the cruise";
    const double descentFeet = topAltitude - plan.dest.elevation;
    const double descentNm = plan.totalDistance - top;
    ASSERT_GT(descentNm, 0.0);
    EXPECT_LE(std::atan(descentFeet / (descentNm * 6076.12)) * kDegreesPerRadian, 3.2)
        << descentFeet << " ft in " << descentNm << " nm";

    // At or near the level flown the top lies past R, and the aircraft, held at 8,000 ft, never
    // reaches FL160's: the descent is not begun on the route.
    bool begunOnTheRoute = false;
    ASSERT_TRUE(flyUntil(900.0, [&] {
        begunOnTheRoute = begunOnTheRoute || fms().perfInit().descentStarted;
        return plan.activeLeg >= plan.legCount();
    })) << "R passed";
    EXPECT_FALSE(begunOnTheRoute);
}

INSTANTIATE_TEST_SUITE_P(CruiseLevels, CruiseConfirmedInLevelFlight,
                         testing::Values(8000, 7900, 8100, 16000),
                         [](const auto& info) { return std::to_string(info.param); });

} // namespace
} // namespace tavi::test
