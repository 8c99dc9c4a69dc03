/*
 * Tests the navigation database's procedure queries against the test region the fixture loads: SID
 * and STAR names, their transitions, approaches with the runways they serve, and the legs of
 * departures, arrivals and approaches. Each test builds the database from a script, connects,
 * clears the connection's log lines, then compares query results and the log. Damage scripts run
 * after the region on a schema without NOT NULL rules, corrupting single rows. The readers must
 * then return no legs at all and log the query's label followed by the cause. Output vectors often
 * start non-empty, so an empty result shows the query cleared them.
 */
#include "navdata/NavDatabase.h"
#include "navdata/NavTestFixture.h"
#include "navdata/Runway.h"
#include "navdata/TerminalLeg.h"

#include <gtest/gtest.h>

namespace tavi {
namespace {

using test::Lines;
using Names = std::vector<std::string>;
using Type = TerminalLegType;

// What a leg query made of one leg.
struct LegSummary {
    // The six leg fields compared in the tests. Altitude stays text, so values such as '1900',
    // 'FL100' and 'MAP' are compared exactly as stored.
    int32_t proc;
    TerminalLegType type;
    int32_t fixId;
    int32_t turn;
    bool flyOver;
    std::string altitude;
    // The defaulted equality compares every member in declaration order, so EXPECT_EQ on vectors
    // of summaries fails on any differing field of any leg.
    bool operator==(const LegSummary&) const = default;
};

// Lets gtest print a summary when a comparison fails; the leg type is written as its integer value
// through the cast.
std::ostream& operator<<(std::ostream& out, const LegSummary& leg) {
    return out << "{proc " << leg.proc << ", type " << static_cast<int>(leg.type) << ", fix "
               << leg.fixId << ", turn " << leg.turn << ", flyOver " << leg.flyOver << ", alt '"
               << leg.altitude << "'}";
}

// Keeps the compared fields of each leg in order. A mismatch then names the leg and field, while
// coordinates and courses are checked separately where needed.
std::vector<LegSummary> summary(const std::vector<TerminalLeg>& legs) {
    std::vector<LegSummary> result;
    for (const TerminalLeg& leg : legs) {
        result.push_back(
            {leg.proc, leg.legType, leg.fixId, leg.turnDirection, leg.flyOver, leg.altitude});
    }
    return result;
}

// Keeps only each leg's procedure code, to check which parts of an arrival were read and in what
// order.
std::vector<int32_t> codes(const std::vector<TerminalLeg>& legs) {
    std::vector<int32_t> result;
    for (const TerminalLeg& leg : legs) {
        result.push_back(leg.proc);
    }
    return result;
}

// Adds runway lookups by ID and leg readers to the fixture. The readers hand the database a vector
// already holding one leg.
class ProcedureTest : public test::NavDatabaseFixture {
protected:
    // Runway IDs of ZZAA.
    static constexpr int32_t k09L = 1;
    static constexpr int32_t k27R = 2;
    static constexpr int32_t k09R = 3;
    static constexpr int32_t k27L = 4;

    // getRunwayInfo's return value is ignored, so a failed lookup leaves the Runway as
    // default-constructed.
    Runway runway(int32_t id) const {
        Runway result;
        database.getRunwayInfo(id, result);
        return result;
    }

    std::vector<TerminalLeg> sidLegs(const Runway& departure, const std::string& sid,
                                     const std::string& transition,
                                     const std::string& icao = "ZZAA") const {
        // One leg before the call: an empty result shows getSidLegs cleared the vector rather than
        // leaving it as given.
        std::vector<TerminalLeg> legs(1);
        database.getSidLegs(icao, departure, sid, transition, legs);
        return legs;
    }

    // The test region with the damage done, then the departure ALPHA1 from 09L with ENRA or the
    // arrival GOLF1 with ILS 09L over P read from it; the log holds what the reading wrote.
    bool readAfter(const std::string& damage, bool arrival, std::vector<TerminalLeg>& legs) {
        // The relaxed schema lets damage scripts store NULL where the module expects values. The
        // semicolon ends the damage statement, which the cases give without one.
        connectTo(test::relaxedNavSchema() + test::navRegion() + damage + ";");
        // Drops the connection's own log lines, so only what the read writes is compared.
        lines.clear();
        // The arrival asks for GOLF1 without a STAR transition, then approach I09L with transition
        // P.
        return arrival ? database.getStarIapLegs("ZZAA", runway(k09L), "GOLF1", "", "I09L",
                                                 "ILS 09L", "P", legs)
                       : database.getSidLegs("ZZAA", runway(k09L), "ALPHA1", "ENRA", legs);
    }

    // Reads every arrival part in one call; the tests pass empty names to leave parts out.
    std::vector<TerminalLeg> arrivalLegs(const Runway& arrival, const std::string& star,
                                         const std::string& starTransition,
                                         const std::string& approach, const std::string& fullName,
                                         const std::string& approachTransition) const {
        std::vector<TerminalLeg> legs(1);
        database.getStarIapLegs("ZZAA", arrival, star, starTransition, approach, fullName,
                                approachTransition, legs);
        return legs;
    }
};

TEST_F(ProcedureTest, SidsAndStarsOfTheAirportAndOfEachRunway) {
    connectToFixture();
    Names names(1);
    // A default Runway asks for every SID of the airport. DELT1 appears twice because it is stored
    // once per runway, as the per-runway test below shows.
    database.getSids("ZZAA", Runway(), names);
    EXPECT_EQ(names, (Names{"ALPHA1", "BRAVO1", "CHAR1", "DELT1", "DELT1"}));
    // The lowercase code still finds ZZAA, so airports match without regard to case.
    database.getStars("zzaa", Runway(), names);
    EXPECT_EQ(names, (Names{"ECHO1", "FOX1", "GOLF1", "GOLF1"}));

    const struct {
        int32_t runwayId;
        Names sids;
        Names stars;
    } cases[] = {
        {k09L, {"ALPHA1", "BRAVO1", "DELT1"}, {"FOX1", "GOLF1"}},
        {k09R, {"BRAVO1", "DELT1"}, {"FOX1", "GOLF1"}},
        {k27L, {"BRAVO1", "CHAR1"}, {"ECHO1", "FOX1"}},
        {k27R, {"ALPHA1", "BRAVO1"}, {"FOX1"}},
    };
    // Each runway gets only the procedures serving it. FOX1, which lists no runways of its own, is
    // offered for all four.
    for (const auto& c : cases) {
        database.getSids("ZZAA", runway(c.runwayId), names);
        EXPECT_EQ(names, c.sids) << c.runwayId;
        database.getStars("ZZAA", runway(c.runwayId), names);
        EXPECT_EQ(names, c.stars) << c.runwayId;
    }
    // An unknown airport yields an empty list and writes nothing to the log.
    database.getSids("ZZZZ", Runway(), names);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(lines.empty());
}

TEST_F(ProcedureTest, TransitionListsAreSortedAndDistinct) {
    connectToFixture();
    Names names(1);
    database.getSidEnrouteTransitions("ZZAA", "ALPHA1", names);
    EXPECT_EQ(names, (Names{"ENRA", "ENRB"}));
    // ZZAB has an ALPHA1 of its own (read further below) but no enroute transitions for it.
    database.getSidEnrouteTransitions("ZZAB", "ALPHA1", names);
    EXPECT_TRUE(names.empty());
    database.getStarEnrouteTransitions("ZZAA", "ECHO1", names);
    EXPECT_EQ(names, Names{"TRA"});
    database.getIapTransitions("ZZAA", "I09L", "ILS 09L", names);
    EXPECT_EQ(names, Names{"P"});
    // The full name must match as well: I09L under 'ILS 27R' has no transitions.
    database.getIapTransitions("ZZAA", "I09L", "ILS 27R", names);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(lines.empty());
}

TEST_F(ProcedureTest, StarRunwaysListEachRunwayOnce) {
    connectToFixture();
    const struct {
        const char* star;
        Names runways;
    } cases[] = {
        {"ECHO1", {"27L", "27R"}},
        {"GOLF1", {"09L", "09R"}},
        {"FOX1", {}},
        {"NONE1", {}},
    };
    // FOX1, with no runway rows, and the unknown NONE1 both give an empty list.
    for (const auto& c : cases) {
        Names runways(1);
        database.getStarRunways("ZZAA", c.star, runways);
        EXPECT_EQ(runways, c.runways) << c.star;
    }
    EXPECT_TRUE(lines.empty());
}

TEST_F(ProcedureTest, ApproachesAreListedWithTheRunwayTheyServe) {
    connectToFixture();
    std::vector<Runway> all;
    database.getAirportRunways("ZZAA", all);
    Names names(1);
    Names fullNames(1);
    std::vector<Runway> runways(1);
    // The three outputs are parallel, one entry per approach in name order. NDBB and R27R both
    // serve 27R, and VORA serves 27L.
    database.getAirportIaps("ZZAA", all, names, fullNames, runways);
    EXPECT_EQ(names, (Names{"I09L", "NDBB", "R27R", "VORA"}));
    EXPECT_EQ(fullNames, (Names{"ILS 09L", "NDB-B", "RNAV 27R", "VOR-A"}));
    Names runwayIdents;
    for (const Runway& runway : runways) {
        runwayIdents.push_back(runway.ident);
        EXPECT_EQ(runway.aptIdent, "ZZAA");
    }
    EXPECT_EQ(runwayIdents, (Names{"RW09L", "RW27R", "RW27R", "RW27L"}));
    EXPECT_EQ(runways[0].id, k09L);

    // Only approaches serving an offered runway are listed: I09L for 09L and VORA for 27L, two
    // runways back.
    const std::vector<Runway> offered = {runway(k09L), runway(k27L)};
    database.getAirportIaps("ZZAA", offered, names, fullNames, runways);
    EXPECT_EQ(names, (Names{"I09L", "VORA"}));
    EXPECT_EQ(runways.size(), 2u);
    // An empty offer lists nothing and clears all three outputs, each of which held entries
    // before.
    database.getAirportIaps("ZZAA", {}, names, fullNames, runways);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(fullNames.empty());
    EXPECT_TRUE(runways.empty());
    EXPECT_TRUE(lines.empty());
}

TEST_F(ProcedureTest, SidLegsRunFromTheRunwayTransitionToTheEnrouteTransition) {
    connectToFixture();
    // From 09L the runway part is a VA leg up to 1900 then a left-turning DF to fixId 1. The
    // common part is two TF legs, and ENRA adds one TF leg.
    const LegSummary runway09L[] = {{kProcSid, Type::VA, 0, kTurnNone, false, "1900"},
                                    {kProcSid, Type::DF, 1, kTurnLeft, false, ""}};
    const LegSummary common[] = {{kProcSid, Type::TF, 2, kTurnNone, false, ""},
                                 {kProcSid, Type::TF, 3, kTurnNone, false, "FL100"}};
    const LegSummary enrouteA = {kProcSid, Type::TF, 4, kTurnNone, false, ""};

    EXPECT_EQ(
        summary(sidLegs(runway(k09L), "ALPHA1", "ENRA")),
        (std::vector<LegSummary>{runway09L[0], runway09L[1], common[0], common[1], enrouteA}));
    // From 27R with no enroute transition there are four legs: two of the runway part and two
    // common. The first flies 270 and the second turns right.
    const std::vector<TerminalLeg> toRunway27R = sidLegs(runway(k27R), "ALPHA1", "");
    EXPECT_EQ(toRunway27R.size(), 4u);
    EXPECT_EQ(toRunway27R[0].course, 270.0f);
    EXPECT_EQ(toRunway27R[1].turnDirection, kTurnRight);

    // A runway without an ident gets no runway part, leaving the common legs and ENRA's.
    Runway noIdent = runway(k09L);
    noIdent.ident.clear();
    EXPECT_EQ(summary(sidLegs(noIdent, "ALPHA1", "ENRA")),
              (std::vector<LegSummary>{common[0], common[1], enrouteA}));
    // An empty SID name yields no legs.
    EXPECT_TRUE(sidLegs(runway(k09L), "", "ENRA").empty());
    // At ZZAB, with no runway and no transition, ALPHA1 is a single TF leg to fixId 10.
    EXPECT_EQ(summary(sidLegs(Runway(), "ALPHA1", "", "ZZAB")),
              (std::vector<LegSummary>{{kProcSid, Type::TF, 10, kTurnNone, false, ""}}));
    EXPECT_TRUE(lines.empty());
}

TEST_F(ProcedureTest, ArrivalLegsCarryTheirProcedureCodes) {
    connectToFixture();
    // Read in order: four STAR legs, TRA's IF first; two legs of approach transition P; three
    // approach legs ending at the flown-over MAP leg; two missed approach legs.
    const std::vector<TerminalLeg> legs =
        arrivalLegs(runway(k27L), "ECHO1", "TRA", "I09L", "ILS 09L", "P");
    EXPECT_EQ(summary(legs), (std::vector<LegSummary>{
                                 {kProcStar, Type::IF, 9, kTurnNone, false, "FL120"},
                                 {kProcStar, Type::TF, 4, kTurnNone, false, ""},
                                 {kProcStar, Type::TF, 3, kTurnNone, false, "8000"},
                                 {kProcStar, Type::TF, 16, kTurnNone, false, ""},
                                 {kProcApproachTransition, Type::IF, 1, kTurnNone, false, "5000"},
                                 {kProcApproachTransition, Type::TF, 15, kTurnNone, false, "4000"},
                                 {kProcApproach, Type::IF, 15, kTurnNone, false, "4000"},
                                 {kProcApproach, Type::CF, 15, kTurnLeft, false, "2400"},
                                 {kProcApproach, Type::CF, 17, kTurnRight, true, "MAP"},
                                 {kProcMissedApproach, Type::CA, 0, kTurnRight, false, "3000"},
                                 {kProcMissedApproach, Type::HM, 16, kTurnNone, true, "5000"},
                             }));

    // The approach's CF leg to fixId 15, which carries a navaid reference, course, distance and
    // vertical angle, checked in full.
    const TerminalLeg& full = legs[7];
    EXPECT_EQ(full.fixLatitude, 47.0);
    EXPECT_EQ(full.fixLongitude, 7.85);
    EXPECT_EQ(full.navaidId, 1);
    EXPECT_EQ(full.navaidLatitude, 47.2);
    EXPECT_EQ(full.navaidLongitude, 8.3);
    EXPECT_EQ(full.navaidBearing, 250.5f);
    EXPECT_EQ(full.navaidDistance, 21.25f);
    EXPECT_EQ(full.course, 90.0f);
    EXPECT_EQ(full.distance, 5.5f);
    EXPECT_EQ(full.verticalAngle, -3.0f);
    EXPECT_FALSE(full.turnDirectionDone);
    // The missed approach's CA leg has no fixId, so its fix latitude stays 0.
    EXPECT_EQ(legs[9].fixLatitude, 0.0);
    EXPECT_EQ(legs[9].legType, Type::CA);
    EXPECT_TRUE(lines.empty());
}

TEST_F(ProcedureTest, ArrivalPartsFollowTheNamesGiven) {
    connectToFixture();
    // With its ID cleared, the runway keeps 27L's ident yet gets two STAR legs where 27R gets
    // three. The runway's rows are found by ID, not by ident.
    Runway idOnlyNot = runway(k27L);
    idOnlyNot.id = 0;
    EXPECT_EQ(codes(arrivalLegs(idOnlyNot, "ECHO1", "", "", "", "")),
              (std::vector<int32_t>{kProcStar, kProcStar}));
    EXPECT_EQ(codes(arrivalLegs(runway(k27R), "ECHO1", "", "", "", "")),
              (std::vector<int32_t>{kProcStar, kProcStar, kProcStar}));
    // Without a STAR the given STAR transition is not read, and no approach transition is named.
    // Only the approach and its missed approach remain.
    EXPECT_EQ(codes(arrivalLegs(Runway(), "", "TRA", "I09L", "ILS 09L", "")),
              (std::vector<int32_t>{kProcApproach, kProcApproach, kProcApproach,
                                    kProcMissedApproach, kProcMissedApproach}));
    // NDBB has three approach legs and no missed approach legs.
    EXPECT_EQ(codes(arrivalLegs(Runway(), "", "", "NDBB", "NDB-B", "")),
              (std::vector<int32_t>{kProcApproach, kProcApproach, kProcApproach}));
    // With every name empty nothing is read, and the one starting leg is cleared.
    EXPECT_TRUE(arrivalLegs(runway(k27L), "", "", "", "", "").empty());
    EXPECT_TRUE(lines.empty());
}

TEST_F(ProcedureTest, MissedApproachPointLeg) {
    connectToFixture();
    TerminalLeg leg;
    // The MAP point is the approach leg whose altitude is 'MAP', here flown over at longitude
    // 7.98.
    EXPECT_TRUE(database.getIapMapPoint("ZZAA", "I09L", "ILS 09L", leg));
    EXPECT_EQ(leg.proc, kProcApproach);
    EXPECT_EQ(leg.altitude, "MAP");
    EXPECT_EQ(leg.fixLongitude, 7.98);
    EXPECT_TRUE(leg.flyOver);

    // When no MAP leg exists the output is left alone; these are a default TerminalLeg's values.
    TerminalLeg untouched;
    EXPECT_FALSE(database.getIapMapPoint("ZZAA", "NDBB", "NDB-B", untouched));
    EXPECT_EQ(untouched.fixLatitude, 0.0);
    EXPECT_EQ(untouched.legType, Type::TF);
    EXPECT_EQ(untouched.proc, kProcRoute);
    EXPECT_TRUE(lines.empty());
}

TEST_F(ProcedureTest, ANullTrackCodeRefusesTheProcedureWhole) {
    // Leg 2 loses its path code, breaking ALPHA1's legs. Terminal 7 loses its name, breaking the
    // procedure listing.
    connectTo(test::relaxedNavSchema() + test::navRegion() +
              "UPDATE TerminalLegs SET TrackCode = NULL WHERE ID = 2;"
              "UPDATE Terminals SET Name = NULL WHERE ID = 7;");
    lines.clear();
    std::vector<TerminalLeg> legs(1);
    EXPECT_FALSE(database.getSidLegs("ZZAA", runway(k09L), "ALPHA1", "ENRA", legs));
    // Refusal empties the vector even though it held one leg, so no partial procedure is returned.
    EXPECT_TRUE(legs.empty());
    Names names;
    database.getStars("ZZAA", Runway(), names);
    // Each refused query logs two lines, a label then the cause.
    EXPECT_EQ(lines, (Lines{"getSidLegs", "the value is NULL", "getSids", "the value is NULL"}));
}

// A leg whose path or end cannot be read, or whose fix the database does not hold, would put a
// point where the procedure never goes: the whole procedure is refused, with the fault logged.
TEST_F(ProcedureTest, ADamagedLegRefusesItsProcedureWhole) {
    // A damage statement, whether the arrival or the departure is then read, and the exact log
    // lines expected.
    struct Case {
        const char* damage;
        bool arrival;
        Lines logged;
    };
    const std::string notHeld = "the fix 99 of a leg is not in the database";
    const std::string offTheEarth = "the position is not on the earth";
    // 1e999 is read by SQLite as infinity, off the earth. Waypoint 2 with a NaN latitude fails its
    // own lookup first (getWaypointInfo's lines), and the leg then finds its waypoint missing.
    const Case cases[] = {
        {"UPDATE TerminalLegs SET TrackCode = 'XF' WHERE ID = 4",
         false,
         {"getSidLegs", "unknown path code 'XF'"}},
        {"UPDATE TerminalLegs SET WptID = NULL, WptLat = NULL, WptLon = NULL WHERE ID = 4",
         false,
         {"getSidLegs", "a DF leg without its fix"}},
        {"UPDATE TerminalLegs SET TrackCode = 'CD' WHERE ID = 3",
         false,
         {"getSidLegs", "a CD leg without its navaid"}},
        {"UPDATE TerminalLegs SET WptLat = 1e999 WHERE ID = 7", false, {"getSidLegs", offTheEarth}},
        {"UPDATE TerminalLegs SET WptLon = NULL WHERE ID = 1",
         false,
         {"getSidLegs", "the value is NULL"}},
        {"UPDATE TerminalLegs SET WptID = 99 WHERE ID = 1", false, {"getSidLegs", notHeld}},
        {"UPDATE Waypoints SET Latitude = 'nan' WHERE ID = 2",
         false,
         {"getWaypointInfo", offTheEarth, "getSidLegs",
          "the fix 2 of a leg is not in the database"}},
        {"UPDATE TerminalLegs SET WptID = 99 WHERE ID = 27", true, {"getStarIapLegs", notHeld}},
        {"UPDATE TerminalLegs SET TrackCode = 'Q' WHERE ID = 30",
         true,
         {"getStarIapLegs", "unknown path code 'Q'"}},
    };
    // readAfter rebuilds the database from scratch each time, so the damages never add up.
    for (const Case& c : cases) {
        std::vector<TerminalLeg> legs(1);
        EXPECT_FALSE(readAfter(c.damage, c.arrival, legs)) << c.damage;
        EXPECT_TRUE(legs.empty()) << c.damage;
        EXPECT_EQ(lines, c.logged) << c.damage;
    }
}

// The value that ends an altitude, DME, radial or distance leg, when it cannot be read, refuses
// the procedure like any other unreadable field: no leg ends where a default would put it.
TEST_F(ProcedureTest, AnUnreadableLegEndRefusesItsProcedure) {
    struct Case {
        std::string damage;
        bool arrival;
        std::string logged;
    };
    // 100 KB of digits, and of letters.
    const std::string longDigits = "replace(hex(zeroblob(51200)), '0', '9')";
    const std::string longWord = "replace(hex(zeroblob(51200)), '0', 'X')";
    const std::string altitude = "a VA leg without a readable altitude";
    // ALPHA1's first leg from 09L made a DME, radial or distance leg from the VOR ABC.
    const auto asLeg = [](const std::string& code, const std::string& column,
                          const std::string& value) {
        // Gives the leg a navaid position, so only the named column can make the read fail.
        return "UPDATE TerminalLegs SET TrackCode = '" + code + "', NavLat = 47.2, NavLon = 8.3, " +
               column + " = " + value + " WHERE ID = 3";
    };
    const std::string notANumber = "the text 'XYZ' is not a number";
    const std::string longNotANumber =
        "the text '" + std::string(32, 'X') + "...' (102400 characters) is not a number";
    // Each value lies outside a range whose edges the next test reads: altitudes up to 60000 or
    // FL600, DME distances 0 to 500, radials 0 to 360. Text that is no number, or too long, is
    // refused as well.
    const Case cases[] = {
        {"UPDATE TerminalLegs SET Alt = 'XYZ' WHERE ID = 3", false, altitude},
        {"UPDATE TerminalLegs SET Alt = NULL WHERE ID = 3", false, altitude},
        {"UPDATE TerminalLegs SET Alt = '99999' WHERE ID = 3", false, altitude},
        {"UPDATE TerminalLegs SET Alt = 'FL999' WHERE ID = 3", false, altitude},
        {"UPDATE TerminalLegs SET Alt = '' WHERE ID = 3", false, altitude},
        {"UPDATE TerminalLegs SET Alt = " + longDigits + " WHERE ID = 3", false, altitude},
        {"UPDATE TerminalLegs SET Alt = 'XYZ' WHERE ID = 29", true,
         "a CA leg without a readable altitude"},
        {"UPDATE TerminalLegs SET TrackCode = 'FA', Alt = NULL WHERE ID = 29", true,
         "an FA leg without a readable altitude"},
        {asLeg("CD", "NavDist", "NULL"), false, "a CD leg without a readable DME distance"},
        {asLeg("FD", "NavDist", "99999"), false, "an FD leg without a readable DME distance"},
        {asLeg("VD", "NavDist", "-1"), false, "a VD leg without a readable DME distance"},
        {asLeg("CD", "NavDist", "'XYZ'"), false, notANumber},
        {asLeg("CD", "NavDist", longWord), false, longNotANumber},
        {asLeg("CR", "NavBear", "NULL"), false, "a CR leg without a readable radial"},
        {asLeg("VR", "NavBear", "99999"), false, "a VR leg without a readable radial"},
        {asLeg("CR", "NavBear", "'XYZ'"), false, notANumber},
        {asLeg("FC", "Distance", "NULL"), false, "an FC leg without a readable distance"},
        {asLeg("FC", "Distance", "99999"), false, "an FC leg without a readable distance"},
        {asLeg("FC", "Distance", longDigits), false, "the value is out of range"},
    };
    for (const Case& c : cases) {
        std::vector<TerminalLeg> legs(1);
        EXPECT_FALSE(readAfter(c.damage, c.arrival, legs)) << c.damage;
        EXPECT_TRUE(legs.empty()) << c.damage;
        // Exactly two lines per case: the query's label and the cause.
        EXPECT_EQ(lines, (Lines{c.arrival ? "getStarIapLegs" : "getSidLegs", c.logged}))
            << c.damage;
    }
}

// The same legs with their ends in range are read, the edges of each range included.
TEST_F(ProcedureTest, LegEndsAtTheEdgesOfTheirRangesAreRead) {
    const char* const damages[] = {
        "UPDATE TerminalLegs SET Alt = '60000' WHERE ID = 3",
        "UPDATE TerminalLegs SET Alt = 'FL600' WHERE ID = 3",
        "UPDATE TerminalLegs SET Alt = '2000A' WHERE ID = 3",
        "UPDATE TerminalLegs SET Alt = '-1300' WHERE ID = 3",
        "UPDATE TerminalLegs SET TrackCode = 'CD', NavLat = 47.2, NavLon = 8.3, NavDist = 500.0 "
        "WHERE ID = 3",
        "UPDATE TerminalLegs SET TrackCode = 'CD', NavLat = 47.2, NavLon = 8.3, NavDist = 0 "
        "WHERE ID = 3",
        "UPDATE TerminalLegs SET TrackCode = 'VR', NavLat = 47.2, NavLon = 8.3, NavBear = 360 "
        "WHERE ID = 3",
        "UPDATE TerminalLegs SET TrackCode = 'CR', NavLat = 47.2, NavLon = 8.3, NavBear = 0 "
        "WHERE ID = 3",
        "UPDATE TerminalLegs SET TrackCode = 'FC', Distance = '12.5' WHERE ID = 3",
    };
    for (const char* damage : damages) {
        // Starts empty, unlike the refusing cases, since here legs are expected.
        std::vector<TerminalLeg> legs;
        EXPECT_TRUE(readAfter(damage, false, legs)) << damage;
        // Five legs: 09L's two runway legs, the two common legs and ENRA's one, as in the SID
        // test.
        EXPECT_EQ(legs.size(), 5u) << damage;
        EXPECT_TRUE(lines.empty()) << damage;
    }
}

TEST_F(ProcedureTest, QueriesOnAClosedDatabaseLogTheirLabels) {
    // No database file was written, so connecting leaves the database closed.
    database.connect(loaders);
    lines.clear();
    Names names;
    std::vector<Runway> runways;
    std::vector<TerminalLeg> legs;
    TerminalLeg leg;
    database.getSids("ZZAA", Runway(), names);
    database.getStarRunways("ZZAA", "ECHO1", names);
    database.getSidEnrouteTransitions("ZZAA", "ALPHA1", names);
    // getAirportIaps logs two pairs, getAirportRunways's lines before its own.
    database.getAirportIaps("ZZAA", runways, names, names, runways);
    database.getStarIapLegs("ZZAA", Runway(), "ECHO1", "", "I09L", "ILS 09L", "", legs);
    database.getIapMapPoint("ZZAA", "I09L", "ILS 09L", leg);
    const std::string closed = "the database is not open";
    EXPECT_EQ(lines, (Lines{"getSids", closed, "getStarRunways", closed, "getSidEnrouteTransitions",
                            closed, "getAirportRunways", closed, "getAirportIaps", closed,
                            "getStarIapLegs", closed, "getIapMapPoint", closed}));
}

TEST_F(ProcedureTest, AProcedureStoredPerRunwayGivesTheLegsOfTheRunwayAsked) {
    connectToFixture();
    const auto fixes = [](const std::vector<TerminalLeg>& legs) {
        std::vector<int32_t> result;
        for (const TerminalLeg& leg : legs) {
            result.push_back(leg.fixId);
        }
        return result;
    };
    EXPECT_EQ(fixes(sidLegs(runway(k09L), "DELT1", "")), std::vector<int32_t>{1});
    EXPECT_EQ(fixes(sidLegs(runway(k09R), "DELT1", "")), std::vector<int32_t>{2});
    // Without a runway the first row is flown, never both.
    EXPECT_EQ(fixes(sidLegs(Runway(), "DELT1", "")), std::vector<int32_t>{1});
    // GOLF1 from 09L ends at fixId 15, while from 09R it has only the leg to fixId 1.
    EXPECT_EQ(fixes(arrivalLegs(runway(k09L), "GOLF1", "", "", "", "")),
              (std::vector<int32_t>{1, 15}));
    EXPECT_EQ(fixes(arrivalLegs(runway(k09R), "GOLF1", "", "", "", "")), std::vector<int32_t>{1});
    // A procedure tied to another runway is still flown when no row serves the one asked.
    EXPECT_EQ(fixes(arrivalLegs(runway(k27R), "ECHO1", "", "", "", "")),
              (std::vector<int32_t>{4, 3, 16}));
    EXPECT_TRUE(lines.empty());
}

TEST_F(ProcedureTest, ASecondAirportRowWithTheSameCodeDoublesNothing) {
    // A second ZZAA row with no procedures of its own. Every list and leg count must equal the
    // single-airport results.
    connectTo(test::navSchema() + test::navRegion() +
              "INSERT INTO Airports (ID, ICAO, PrimaryID, Latitude, Longtitude, Elevation) "
              "VALUES (11, 'ZZAA', NULL, 47.0, 8.0, 1410);");
    lines.clear();
    Names names;
    database.getSids("ZZAA", Runway(), names);
    EXPECT_EQ(names, (Names{"ALPHA1", "BRAVO1", "CHAR1", "DELT1", "DELT1"}));
    database.getSids("ZZAA", runway(k09L), names);
    EXPECT_EQ(names, (Names{"ALPHA1", "BRAVO1", "DELT1"}));
    database.getStarRunways("ZZAA", "GOLF1", names);
    EXPECT_EQ(names, (Names{"09L", "09R"}));
    std::vector<Runway> all;
    database.getAirportRunways("ZZAA", all);
    Names fullNames;
    std::vector<Runway> runways;
    database.getAirportIaps("ZZAA", all, names, fullNames, runways);
    EXPECT_EQ(names, (Names{"I09L", "NDBB", "R27R", "VORA"}));
    EXPECT_EQ(sidLegs(runway(k09L), "ALPHA1", "ENRA").size(), 5u);
    EXPECT_TRUE(lines.empty());
}

TEST_F(ProcedureTest, TheMissedApproachPointMatchesWithoutRegardToCase) {
    // Leg 28's altitude is rewritten in lowercase. The MAP point is still found at fixId 17, and
    // the approach still ends there before its missed approach.
    connectTo(test::navSchema() + test::navRegion() +
              "UPDATE TerminalLegs SET Alt = 'map' WHERE ID = 28;");
    lines.clear();
    TerminalLeg leg;
    EXPECT_TRUE(database.getIapMapPoint("ZZAA", "I09L", "ILS 09L", leg));
    EXPECT_EQ(leg.fixId, 17);
    EXPECT_EQ(codes(arrivalLegs(Runway(), "", "", "I09L", "ILS 09L", "")),
              (std::vector<int32_t>{kProcApproach, kProcApproach, kProcApproach,
                                    kProcMissedApproach, kProcMissedApproach}));
}

} // namespace
} // namespace tavi
