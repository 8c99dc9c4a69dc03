/*
 * Tests the RADIAL and INTERCEPT pages through a ProcedureSession holding a route ZZAA–P–Q–ZZAD.
 * RADIAL is reached from the DIR key through PATTERNS on the chosen fix's line. INTERCEPT is
 * reached by putting *INTERCEPT* in the pad and selecting Q's line. Each test types courses and
 * distances, checks the drawn rows and the page's stored pattern, then activates. It then checks
 * the legs built into the active flight plan, the pilot points they use, or the message that
 * refuses them.
 */
#include "cdu/pages/RadialPages.h"

#include "cdu/CduKeyCodes.h"
#include "cdu/CduMessageQueue.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/CduPages.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"
#include "support/ProcedureSession.h"

#include <string>
#include <vector>

namespace tavi::test {
namespace {

using namespace cdu_key;

// ZZAA to ZZAD over P and Q; RADIAL from PATTERNS on P's line, INTERCEPT on Q's line.
class RadialPagesTest : public ProcedureSession {
protected:
    RadialPagesTest() {
        enterRouteEnds("ZZAA", "ZZAD");
        typeThenPress("P", kL2);
        typeThenPress("Q", kL3);
        // Set for every test in the constructor, before any page is opened.
        fms().flightConfig.isSpecialMission = true;
    }
    // DIR, then L4 and L3 reach the fix list. The given line picks the fix: L2 for P, L3 for the
    // fix on the third line. The ASSERT ends only this helper on failure.
    void openRadialOn(int32_t line) {
        pageKey(cdu_key::kDir);
        lineKey(kL4);
        lineKey(kL3);
        lineKey(line);
        ASSERT_EQ(fms().currentPage, cdu_page::kRadial);
    }
    // No CDU key types "*": the keyword goes into the pad as the FMS would take it.
    void openInterceptOnQ() {
        pageKey(cdu_key::kDir);
        fms().setScratchpad("*INTERCEPT*");
        lineKey(kL3);
        ASSERT_EQ(fms().currentPage, cdu_page::kIntercept);
    }
    // Returns the page's stored pattern by reference, so it reflects each entry as it is made.
    const RadialPattern& intercept() { return fms().cduPages().radialPages().interceptPattern; }
};

TEST_F(RadialPagesTest, RadialPointsGoBeforeAndAfterTheFix) {
    openRadialOn(kL2);
    screenshot("radial-new");
    EXPECT_EQ(rows(0, 7), (std::vector<std::string>{
                              "         RADIAL      1/1", "  RADIAL FIX", " P",
                              " INBOUND       OUTBOUND", "---.-?            ---.-?",
                              " DIST              DIST", "---.-              ---.-", "?CLEAR"}));
    // Outbound course 90 alone does not complete a pair; ACTIVATE appears only once its distance,
    // 12, is also entered, and goes again when the distance is deleted.
    typeThenPress("90", kR2);
    EXPECT_EQ(row(7), "?CLEAR") << "ACTIVATE waits for a whole pair";
    typeThenPress("12", kR3);
    EXPECT_EQ(row(7), "?CLEAR         ACTIVATE?");
    deleteWith(kR3);
    EXPECT_EQ(row(7), "?CLEAR");
    typeThenPress("12", kR3);
    // A T suffix marks the inbound course true; the untyped outbound 90 shows "?" for magnetic.
    typeThenPress("200.5T", kL2);
    typeThenPress("8", kL3);
    screenshot("radial");
    EXPECT_EQ(row(4), "200.5T            090.0?");
    EXPECT_EQ(row(6), "8.0NM             12.0NM");
    // A distance of 1000 is refused with INVALID ENTRY and leaves 8.0 in place.
    fms().setScratchpad("1000");
    lineKey(kL3);
    EXPECT_EQ(message(), "INVALID ENTRY");
    fms().messages().clear();
    fms().setScratchpad("");
    lineKey(kR4);
    ASSERT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);
    // ACTIVATE builds one point before P (inbound) and one after it (outbound), ahead of Q.
    EXPECT_EQ(legIdents(activeFlightPlan),
              (std::vector<std::string>{"*PBD01", "P", "*PBD03", "Q"}));
    const Waypoint& p = activeFlightPlan.legs[1].wpt;
    const Waypoint& before = activeFlightPlan.legs[0].wpt;
    // The inbound point lies on the reciprocal of 200.5°, 20.5° from P, at the 8 nm entered.
    EXPECT_NEAR(GcNav::courseBetween(p.latitude, p.longitude, before.latitude, before.longitude),
                20.5, 0.2)
        << "on the inbound course's reciprocal from the fix";
    EXPECT_NEAR(GcNav::distanceBetween(p.latitude, p.longitude, before.latitude, before.longitude),
                8.0, 0.05);
}

TEST_F(RadialPagesTest, InterceptBuildsThePointWhereTheRadialsMeet) {
    openInterceptOnQ();
    EXPECT_EQ(intercept().returnSubPage, 1);
    screenshot("intercept-new");
    EXPECT_EQ(rows(0, 7), (std::vector<std::string>{"       INTERCEPT     1/1", "  FROM P",
                                                    "---? RAD/CRS OR HDG SEL?", "", "", " TO  Q",
                                                    "---? RAD   OR   CRS ---?", "?CLEAR"}));
    // Entering radial 270 of Q stores the inbound course 090, its reciprocal. Entering 90 as a
    // course at R3 gives the same row.
    typeThenPress("270", kL3);
    EXPECT_DOUBLE_EQ(intercept().inboundCourse, 90.0) << "a radial of Q is the reciprocal";
    EXPECT_EQ(row(6), "270? RAD   OR   CRS 090?");
    typeThenPress("90", kR3);
    EXPECT_EQ(row(6), "270? RAD   OR   CRS 090?");
    typeThenPress("360", kL1);
    screenshot("intercept");
    EXPECT_EQ(row(2), "360? RAD/CRS");
    lineKey(kR4);
    EXPECT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);
    // The FROM course 360 from P meets Q's line at Q's latitude, so the built point lies north of
    // P at 47.6°.
    EXPECT_EQ(legIdents(activeFlightPlan), (std::vector<std::string>{"P", "*RR01", "Q"}));
    const Waypoint& point = activeFlightPlan.legs[1].wpt;
    EXPECT_NEAR(point.latitude, 47.6, 0.01) << "north of P, on Q's parallel";

    // Courses that never meet ahead of both fixes build nothing.
    openInterceptOnQ();
    // 090 into Q and 180 from P do not meet ahead of both fixes; nothing is built and the plan
    // keeps its three legs.
    typeThenPress("90", kL3);
    typeThenPress("180", kL1);
    lineKey(kR4);
    EXPECT_EQ(message(), "RADIALS DO NOT INTERSECT");
    EXPECT_EQ(activeFlightPlan.legCount(), 3u);
    openInterceptOnQ();
    lineKey(kL4);
    EXPECT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan) << "CLEAR changes nothing";
}

TEST_F(RadialPagesTest, InterceptByHeadingSelectEndsInAHeadingLeg) {
    openInterceptOnQ();
    // R1 switches FROM to heading select; DEL on R1 switches it back to course entry.
    lineKey(kR1);
    EXPECT_TRUE(intercept().headingSelect);
    EXPECT_EQ(row(2), "FLY HDG SEL");
    deleteWith(kR1);
    EXPECT_FALSE(intercept().headingSelect) << "DEL returns to the course entry";
    lineKey(kR1);
    fms().setScratchpad("090");
    lineKey(kL1);
    // With heading select on, a FROM course is refused.
    EXPECT_EQ(message(), "INVALID ENTRY") << "no FROM course with HDG SEL";
    fms().messages().clear();
    fms().setScratchpad("");
    typeThenPress("045T", kR3);
    lineKey(kR4);
    ASSERT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);
    // ACTIVATE builds a manually terminated heading leg after P, and Q's leg starts by
    // intercepting the 045° true course.
    EXPECT_EQ(legIdents(activeFlightPlan), (std::vector<std::string>{"P", "(HDG SEL)", "Q"}));
    EXPECT_TRUE(activeFlightPlan.legs[1].manualTermination);
    EXPECT_EQ(activeFlightPlan.legs[2].startKind, kStartIntercept);
    EXPECT_NEAR(activeFlightPlan.legs[2].course, 45.0, 0.5);
}

TEST_F(RadialPagesTest, PolarFixesTakeTrueCoursesOnly) {
    typeThenPress("ZZPO", kL3);
    ASSERT_EQ(activeFlightPlan.legs[1].wpt.ident, "ZZPO");
    openRadialOn(kL3);
    typeThenPress("90", kR2);
    typeThenPress("12", kR3);
    lineKey(kR4);
    // On this fix a magnetic outbound course is refused at ACTIVATE and the page stays;
    // re-entering it as 90T lets it build.
    EXPECT_EQ(message(), "BRG/CRS MUST BE IN TRUE");
    EXPECT_EQ(fms().currentPage, cdu_page::kRadial);
    fms().messages().clear();
    typeThenPress("90T", kR2);
    lineKey(kR4);
    EXPECT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);
}

// A course is true only when the entry that set it ends in T: neither a refused entry nor an
// earlier true one marks a magnetic course typed after it, on either page, and the point is
// built on the course as typed.
TEST_F(RadialPagesTest, ACourseIsTrueOnlyWhenItsOwnEntryMarksIt) {
    // Each sequence is typed in turn into both RADIAL courses and both INTERCEPT courses. A
    // refused entry (1000, 400T) leaves the earlier course and its mark as they were, while an
    // accepted entry replaces both.
    const struct {
        std::vector<std::string> entries;
        bool isTrue;
    } sequences[] = {
        {{"45.55T", "045"}, false}, {{"045T", "045"}, false}, {{"045", "045T"}, true},
        {{"045T", "1000"}, true},   {{"045", "400T"}, false},
    };
    const auto typeAll = [&](const std::vector<std::string>& entries, int32_t line) {
        for (const std::string& entry : entries) {
            typeThenPress(entry, line);
            // Clearing messages and the pad after each entry keeps a refused one from leaving text
            // that the next entry would follow.
            fms().messages().clear();
            fms().setScratchpad("");
        }
    };
    for (const auto& [entries, isTrue] : sequences) {
        const std::string shown = isTrue ? "045.0T" : "045.0?";
        openRadialOn(kL2);
        typeAll(entries, kL2);
        typeAll(entries, kR2);
        EXPECT_EQ(row(4), shown + "            " + shown) << entries.front();
        // L4 is CLEAR, leaving each page without building anything before the next one opens.
        lineKey(kL4);
        openInterceptOnQ();
        typeAll(entries, kL1);
        typeAll(entries, kR3);
        EXPECT_EQ(intercept().outboundTrue, isTrue) << entries.front();
        EXPECT_EQ(intercept().inboundTrue, isTrue) << entries.front();
        EXPECT_EQ(row(2).substr(0, 4), isTrue ? "045T" : "045?") << entries.front();
        lineKey(kL4);
    }
}

// The radial point of a magnetic course typed after a true one is built on the magnetic course:
// its definition carries no true mark.
TEST_F(RadialPagesTest, AMagneticCourseAfterATrueOneBuildsTheMagneticPoint) {
    for (const auto& [entries, definition] :
         {std::pair{std::vector<std::string>{"045T", "045"}, "P/45.0/10.0"},
          {std::vector<std::string>{"045", "045T"}, "P/45.0T/10.0"}}) {
        openRadialOn(kL2);
        for (const std::string& entry : entries) {
            typeThenPress(entry, kR2);
        }
        typeThenPress("10", kR3);
        lineKey(kR4);
        ASSERT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);
        ASSERT_EQ(activeFlightPlan.legs[0].wpt.ident, "P");
        // The built point is the leg after P; its pilot-point definition records fix, course (with
        // T only when true) and distance.
        const PilotPoint* point = fms().pilotPoints().find(activeFlightPlan.legs[1].wpt.ident);
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->definition, definition) << entries.front();
        // Each pair expects P as the first leg and its own new point as the second.
        deleteWith(kL3);
    }
}

} // namespace
} // namespace tavi::test
