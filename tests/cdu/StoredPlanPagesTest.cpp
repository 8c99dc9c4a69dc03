/*
 * Tests stored flight plans as they are driven through the CDU pages. FLIGHT PLAN LIST creates a
 * plan from a typed name. The stored-plan page edits legs and ground speed, and each accepted edit
 * rewrites the plan's file. PILOT WAYPOINT defines new points for the plan, and the list page
 * searches and deletes. FLT PLAN SELECT activates a plan as stored or inverted. Files sit in
 * customFolder() under the plan name with the .ri2v.fpl suffix. selectedStoredPlan and
 * activeFlightPlan from the session fixture hold the results.
 */
#include "cdu/CduKeyCodes.h"
#include "cdu/CduMessageQueue.h"
#include "cdu/CduScreen.h"
#include "cdu/ScratchPad.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/CduPages.h"
#include "cdu/pages/FlightPlanPages.h"
#include "cdu/records/FplListPage.h"
#include "support/CduPlanSession.h"

namespace tavi::test {
namespace {

using namespace cdu_key;

// createPlan leaves the stored-plan page open with the new plan selected, and later key presses in
// each test rely on that.
class StoredPlanPagesTest : public CduPlanSession {
protected:
    // A plan file written through the pages: FLIGHT PLAN LIST, a new ORIG-DEST name.
    void createPlan(const std::string& name) {
        fms().setPage(cdu_page::kFlightPlanList, 1);
        enter(name, kL1);
        // A name the list refuses would leave the list page open, so the test stops here.
        ASSERT_EQ(fms().currentPage, cdu_page::kStoredPlan) << name;
    }
    // The path must match the library's file naming, because tests check that the file exists and
    // read its text.
    std::filesystem::path planFile(const std::string& name) const {
        return customFolder() / (name + ".ri2v.fpl");
    }
};

// A name made of two airport idents joined by a hyphen sets both ends of the plan. The file is
// created by the very key press that names the plan.
TEST_F(StoredPlanPagesTest, ANameOfTwoAirportsCreatesAPlanWithBothEnds) {
    createPlan("ZZAA-ZZAD");
    EXPECT_EQ(selectedStoredPlan.org.ident, "ZZAA");
    EXPECT_EQ(selectedStoredPlan.dest.ident, "ZZAD");
    EXPECT_TRUE(std::filesystem::exists(planFile("ZZAA-ZZAD"))) << "written at once";
    // A name that is not two airports gives a plain origin and the default ground speed of 250.
    createPlan("MYROUTE");
    EXPECT_EQ(selectedStoredPlan.org.kind, WaypointKind::Plain);
    EXPECT_EQ(selectedStoredPlan.gspd, 250u);
}

// A plan that cannot be written (the custom folder gone) is not shown as kept: every save of it
// tells the crew.
TEST_F(StoredPlanPagesTest, APlanThatCannotBeWrittenSaysSo) {
    // With the folder removed, every write fails.
    std::filesystem::remove_all(customFolder());
    createPlan("ZZAA-ZZAD");
    EXPECT_EQ(message(), Fms::kStoredPlanNotSaved);
    EXPECT_FALSE(std::filesystem::exists(planFile("ZZAA-ZZAD")));
    enter("P", kL2);
    EXPECT_EQ(message(), Fms::kStoredPlanNotSaved);
    // The edit still holds in memory even though it was not saved.
    EXPECT_EQ(legIdents(selectedStoredPlan), (std::vector<std::string>{"P"}));

    // Once the folder exists again, the next edit writes the file and no message is shown.
    std::filesystem::create_directories(customFolder());
    enter("Q", kL3);
    EXPECT_EQ(message(), "");
    EXPECT_TRUE(std::filesystem::exists(planFile("ZZAA-ZZAD")));
}

TEST_F(StoredPlanPagesTest, TheStoredPlanPageEditsAndRewritesItsFile) {
    createPlan("ZZAA-ZZAD");
    enter("P", kL2);
    // The airway entry A1.S adds Q, R and S after P.
    enter("A1.S", kL3);
    EXPECT_EQ(legIdents(selectedStoredPlan), (std::vector<std::string>{"P", "Q", "R", "S"}))
        << "the trailing break of an airway at the end goes";
    // An empty entry on R1 copies the current ground speed to the scratch pad.
    enter("", kR1);
    EXPECT_EQ(fms().scratchPad().text(), "250");
    enter("320", kR1);
    EXPECT_EQ(selectedStoredPlan.gspd, 320u);
    const std::vector<std::string> expected = {
        "     ZZAA-ZZAD FPL   1/2",
        " ORIGIN/ETD          GS",
    };
    EXPECT_EQ(row(0), expected[0]);
    EXPECT_EQ(row(1), expected[1]);
    EXPECT_EQ(row(2).substr(0, 4), "ZZAA");
    // The ground speed appears from column 19 of the origin row, after "@ ".
    EXPECT_EQ(row(2).substr(19), "@ 320");
    EXPECT_EQ(row(4).substr(0, 1), "P");
    EXPECT_EQ(row(7), "                FPL SEL?");
    screenshot("StoredPlan");
    // Reading the file back into a fresh plan shows that the file holds the same legs and speed as
    // the page.
    FlightPlan reread;
    ASSERT_TRUE(fms().storedPlans().loadPlanFile(reread, "ZZAA-ZZAD", planFile("ZZAA-ZZAD"),
                                                 fms().planContext()));
    EXPECT_EQ(legIdents(reread), legIdents(selectedStoredPlan));
    EXPECT_EQ(reread.gspd, 320u);
    fms().pressKey(cdu_key::kNext);
    // On sub-page 2, L1 is leg 2 counted from zero, so R is removed.
    enter("*DELETE*", kL1);
    EXPECT_EQ(legIdents(selectedStoredPlan), (std::vector<std::string>{"P", "Q", "S"}))
        << "L1 on sub-page 2 is line 3, leg 2";
    fms().pressKey(cdu_key::kPrev);
    // *DELETE* on L1 of sub-page 1, the origin line, deletes the whole plan and its file, and the
    // list page opens.
    enter("*DELETE*", kL1);
    EXPECT_EQ(fms().currentPage, cdu_page::kFlightPlanList) << "the whole plan goes";
    EXPECT_FALSE(std::filesystem::exists(planFile("ZZAA-ZZAD")));
    EXPECT_TRUE(selectedStoredPlan.name().empty());
    EXPECT_TRUE(fms().storedPlans().plans().empty());
}

// An ident the database does not know opens PILOT WAYPOINT; the point defined there goes into
// the stored plan at the line and the file is written again.
TEST_F(StoredPlanPagesTest, APilotWaypointDefinedForTheStoredPlanIsInsertedAndSaved) {
    createPlan("ZZAA-ZZAD");
    enter("P", kL2);
    // NEW1 is not in the database, so the key press opens PILOT WAYPOINT. The point defined there
    // is inserted at L2, ahead of P.
    enter("NEW1", kL2);
    ASSERT_EQ(fms().currentPage, cdu_page::kPilotWaypoint);
    enter("N4733.0E00836.0", kL2);
    EXPECT_EQ(legIdents(selectedStoredPlan), (std::vector<std::string>{"NEW1", "P"}));
    FlightPlan reread;
    // The file was rewritten with the new point.
    ASSERT_TRUE(fms().storedPlans().loadPlanFile(reread, "ZZAA-ZZAD", planFile("ZZAA-ZZAD"),
                                                 fms().planContext()));
    EXPECT_EQ(legIdents(reread), legIdents(selectedStoredPlan));
    enter("", kR1);
    // Once the point is defined, the page is back on the stored plan and R1 works there again.
    EXPECT_EQ(fms().currentPage, cdu_page::kStoredPlan);
}

// Each refused entry must leave the message, the scratch pad text, the legs and the file text
// unchanged.
TEST_F(StoredPlanPagesTest, RefusedEntriesOnTheStoredPlanKeepThePlanAndItsFile) {
    createPlan("ZZAA-ZZAD");
    enter("P", kL2);
    const struct {
        const char* entry;
        int32_t key;
        const char* message;
    } cases[] = {
        {"74", kR1, "INVALID ENTRY"},   {"751", kR1, "INVALID ENTRY"},
        {"ZZAB", kR2, "INVALID ENTRY"}, {"A1.XX", kL3, "WAYPOINT NOT FOUND"},
        {"*TMP", kL3, "INVALID ENTRY"}, {"N4700.0E00800.0", kL3, "INVALID ENTRY"},
        {"ZZAB", kR3, "INVALID ENTRY"},
    };
    const std::string before = readText(planFile("ZZAA-ZZAD"));
    for (const auto& c : cases) {
        enter(c.entry, c.key);
        EXPECT_EQ(message(), c.message) << c.entry;
        EXPECT_EQ(fms().scratchPad().text(), c.entry) << c.entry;
        EXPECT_EQ(legIdents(selectedStoredPlan), (std::vector<std::string>{"P"})) << c.entry;
        EXPECT_EQ(readText(planFile("ZZAA-ZZAD")), before) << c.entry;
    }
    EXPECT_EQ(selectedStoredPlan.dest.ident, "ZZAD") << "a destination is entered once";
}

TEST_F(StoredPlanPagesTest, TheListPagesSearchesAndDeletes) {
    // Five plans at four per sub-page make two sub-pages. Each shown row holds two names.
    for (const char* name : {"ZZAA-ZZAB", "ZZAA-ZZAC", "ZZAA-ZZAD", "ZZAB-ZZAD", "ZZAC-ZZAE"}) {
        createPlan(name);
    }
    fms().setPage(cdu_page::kFlightPlanList, 1);
    EXPECT_EQ(fms().fplListPage().pageCount, 2);
    EXPECT_EQ(row(0), "  FLIGHT PLAN LIST   1/2");
    EXPECT_EQ(row(3), "ZZAA-ZZAB      ZZAA-ZZAD");
    EXPECT_EQ(row(5), "ZZAA-ZZAC      ZZAB-ZZAD");
    EXPECT_EQ(row(7), "                FPL SEL?");
    EXPECT_EQ(cell(3, 0).colour, CduColour::Amber);
    screenshot("FlightPlanList");
    fms().pressKey(cdu_key::kNext);
    EXPECT_EQ(row(3), "ZZAC-ZZAE");
    // NEXT on the last sub-page wraps round to sub-page 1.
    fms().pressKey(cdu_key::kNext);
    EXPECT_EQ(fms().fplListPage().subPage, 1);
    // ORIG/DEST on R1 enters search mode. The page lists only the matching plan, marked with an
    // asterisk.
    enter("ZZAA/ZZAD", kR1);
    EXPECT_TRUE(fms().fplListPage().searchMode);
    EXPECT_EQ(row(1), " SHOW FPL        RETURN?");
    EXPECT_EQ(row(3), "ZZAA-ZZAD*");
    // An empty entry on a listed line copies that plan's name to the scratch pad.
    enter("", kL2);
    EXPECT_EQ(fms().scratchPad().text(), "ZZAA-ZZAD");
    // R1, labelled RETURN in search mode, leaves the search.
    fms().pressKey(kR1);
    EXPECT_FALSE(fms().fplListPage().searchMode);
    enter("ZZAE/ZZAA", kR1);
    EXPECT_EQ(message(), "NO FLIGHT PLAN");
    // *DELETE* on R2 removes the plan listed in the right column of row 3, which is ZZAA-ZZAD,
    // along with its file. The scratch pad is cleared.
    enter("*DELETE*", kR2);
    EXPECT_FALSE(std::filesystem::exists(planFile("ZZAA-ZZAD")));
    EXPECT_EQ(fms().storedPlans().plans().size(), 4u);
    EXPECT_EQ(fms().scratchPad().text(), "");
    // These names are refused: four characters with no hyphen, a third part, a leading hyphen, and
    // path separators. None of them creates a plan.
    for (const char* refused : {"ZZAA1", "ZZAA-ZZAD-X", "-ZZAAZZAD", "../ETC1"}) {
        enter(refused, kL1);
        EXPECT_EQ(message(), "INVALID ENTRY") << refused;
        EXPECT_EQ(fms().scratchPad().text(), refused);
        EXPECT_EQ(fms().currentPage, cdu_page::kFlightPlanList);
    }
    EXPECT_EQ(fms().storedPlans().plans().size(), 4u);
}

TEST_F(StoredPlanPagesTest, AStoredPlanWithAnUnknownPointDoesNotLoad) {
    createPlan("ZZAA-ZZAD");
    enter("P", kL2);
    std::string text = readText(planFile("ZZAA-ZZAD"));
    const std::string ident = "ident=P";
    // Replacing P's ident in the file with one the database does not know makes the whole plan
    // unreadable.
    text.replace(text.find(ident), ident.size(), "ident=XQXQ");
    std::ofstream(planFile("ZZAA-ZZAD"), std::ios::binary) << text;
    fms().setPage(cdu_page::kFlightPlanList, 1);
    enter("ZZAA-ZZAD", kL1);
    EXPECT_EQ(message(), "FPL CONTAINS INVALID WPT");
    EXPECT_EQ(fms().scratchPad().text(), "ZZAA-ZZAD");
    EXPECT_EQ(fms().currentPage, cdu_page::kFlightPlanList);
}

TEST_F(StoredPlanPagesTest, SelectAsksBeforeReplacingAndActivatesAsStoredOrInverted) {
    createPlan("ZZAA-ZZAD");
    enter("P", kL2);
    enter("Q", kL3);
    fms().setPage(cdu_page::kFltPlanSelect, 1);
    fms().messages().clear();
    EXPECT_EQ(row(0), "    FLT PLAN SELECT  1/1");
    EXPECT_EQ(row(2), "ZZAA-ZZAD      ACTIVATE?");
    screenshot("FltPlanSelect");
    // With no active plan to replace, R1 activates at once. The plan's destination becomes the
    // alternate's origin, and the selection is cleared.
    fms().pressKey(kR1);
    EXPECT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan) << "no plan to replace: at once";
    EXPECT_EQ(legIdents(activeFlightPlan), (std::vector<std::string>{"P", "Q"}));
    EXPECT_EQ(alternateFlightPlan.org.ident, "ZZAD");
    EXPECT_TRUE(selectedStoredPlan.name().empty());

    fms().setPage(cdu_page::kFltPlanSelect, 1);
    // Naming a plan on L1 only reads it, and the page stays on FLT PLAN SELECT.
    enter("ZZAA-ZZAD", kL1);
    EXPECT_EQ(fms().currentPage, cdu_page::kFltPlanSelect)
        << "a stored plan is read and the page stays";
    // Now that a plan is active, R2 asks for confirmation. L4 answers NO and keeps the active
    // plan.
    fms().pressKey(kR2);
    EXPECT_TRUE(fms().cduPages().flightPlanPages().select.confirmPending);
    EXPECT_EQ(row(4), "   CONFIRM REPLACING");
    EXPECT_EQ(row(7), "?NO                 YES?");
    screenshot("FltPlanSelectConfirm");
    fms().pressKey(kL4);
    EXPECT_FALSE(fms().cduPages().flightPlanPages().select.confirmPending);
    EXPECT_EQ(legIdents(activeFlightPlan), (std::vector<std::string>{"P", "Q"})) << "NO";
    fms().pressKey(kR2);
    // R2 followed by R4 (YES) activates the plan inverted, with its ends swapped and its legs
    // reversed.
    fms().pressKey(kR4);
    EXPECT_EQ(activeFlightPlan.org.ident, "ZZAD");
    EXPECT_EQ(activeFlightPlan.dest.ident, "ZZAA");
    EXPECT_EQ(legIdents(activeFlightPlan), (std::vector<std::string>{"Q", "P"}));
}

// A stored plan whose last leg goes to its destination ZZAD gives an inverted plan whose last leg
// goes to ZZAA.
TEST_F(StoredPlanPagesTest, AnInvertedPlanEndsWithALegToItsNewDestination) {
    createPlan("ZZAA-ZZAD");
    enter("P", kL2);
    enter("Q", kL3);
    fms().pressKey(cdu_key::kNext);
    enter("ZZAD", kL1);
    ASSERT_EQ(legIdents(selectedStoredPlan), (std::vector<std::string>{"P", "Q", "ZZAD"}));
    ASSERT_TRUE(selectedStoredPlan.isBeforeRouteEnd());
    fms().setPage(cdu_page::kFltPlanSelect, 1);
    fms().pressKey(kR2);
    EXPECT_EQ(activeFlightPlan.org.ident, "ZZAD");
    EXPECT_EQ(activeFlightPlan.dest.ident, "ZZAA");
    EXPECT_EQ(legIdents(activeFlightPlan), (std::vector<std::string>{"Q", "P", "ZZAA"}));
}

} // namespace
} // namespace tavi::test
