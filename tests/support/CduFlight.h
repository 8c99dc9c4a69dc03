#pragma once

#include "cdu/CduKeyCodes.h"
#include "cdu/CduMessageQueue.h"
#include "cdu/CduScreen.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/records/ArrivalPage.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "fms/LnavState.h"
#include "platform/Angles.h"
#include "platform/host/VirtualKeys.h"
#include "platform/panel/KeyEvents.h"
#include "support/CduInitialisation.h"
#include "support/CduKeys.h"
#include "support/FlightScenario.h"
#include "support/TypedRoute.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavi::test {

// The module flying on the stand-in's flight model while the pilot works the CDU through its
// pop-up and the simulator's keyboard: every key is pressed and released, then a frame runs.
class CduFlight : public testing::Test, protected CduKeys {
protected:
    static constexpr double kPoundsPerKg = 1.0 / 0.45359237;

    ~CduFlight() override { resetGlobalFlightPlans(); }

    Fms& fms() { return *flight.aircraft().fms(); }
    // The CDU pop-up with its keyboard, the position loaded on POSITION INIT (in the air the FMS
    // has taken the GPS position itself and the page's load keys do nothing).
    void openCdu() {
        flight.simulator().panel.setPanelWindowOpen(kCduWindow, true);
        fms().toggleKeyboardInput();
        loadPositionByKeys(fms());
        fms().messages().clear();
    }
    void key(uint32_t virtualKey) {
        flight.simulator().host.key(virtualKey, true);
        flight.simulator().host.key(virtualKey, false);
        flight.simulator().step();
    }
    void lineKey(int32_t line) { key(kVkF1 + static_cast<uint32_t>(line)); }
    // The text typed into the scratch pad key by key.
    void type(const std::string& text) {
        for (const char c : text) {
            key(virtualKeyOf(c));
        }
    }
    void typeThenPress(const std::string& text, int32_t line) {
        type(text);
        lineKey(line);
    }
    void cduKey(int32_t cduKey) {
        fms().pressKey(cduKey);
        flight.simulator().step();
    }
    // CLR pressed while the scratch pad line shows a message: the pad takes no typing until then.
    void clearMessages() {
        for (int shown = 0; shown < 30 && fms().hasMessage(); ++shown) {
            cduKey(cdu_key::kClr);
        }
    }
    // The route's ends typed on ACTIVE FLT PLAN.
    void enterRouteEnds(const std::string& origin, const std::string& destination) {
        cduKey(cdu_key::kFpl);
        typeThenPress(origin, cdu_key::kL1);
        typeThenPress(destination, cdu_key::kR2);
    }
    // In level flight at 47N 8E in the wind given, a route from ZZAA to ZZAE through fixes typed
    // on ACTIVE FLT PLAN.
    void startOnTypedRoute(const std::vector<std::string>& entries, double altitude, double speed,
                           double windFrom, double windKnots) {
        flight.startInFlight(47.0, 8.0, altitude, 0.0, speed);
        flight.simulator().atmosphere.setWind(windFrom, windKnots);
        openCdu();
        ASSERT_NO_FATAL_FAILURE(enterRouteThrough(entries));
    }
    // The same, begun already in the wind: begun in still air, a strong wind comes as a gust
    // past the speed started at, past VMO near it.
    void startInWindOnTypedRoute(const std::vector<std::string>& entries, double altitude,
                                 double speed, double windFrom, double windKnots) {
        flight.simulator().atmosphere.setWind(windFrom, windKnots);
        startOnTypedRoute(entries, altitude, speed, windFrom, windKnots);
    }
    // The same through the fixes of typed legs, given back in `fixes`; every one on the plan.
    void startInWindOnTypedLegs(const std::vector<TypedLeg>& legs, std::vector<TypedFix>& fixes,
                                double altitude, double speed, double windFrom, double windKnots) {
        fixes = routeFixes(legs);
        ASSERT_NO_FATAL_FAILURE(
            startInWindOnTypedRoute(typedPositions(fixes), altitude, speed, windFrom, windKnots));
        ASSERT_EQ(legIdents().size(), fixes.size() + 1) << row(8);
    }
    // A route from ZZAA to ZZAE through fixes typed on ACTIVE FLT PLAN, each entry as typed.
    void enterRouteThrough(const std::vector<std::string>& entries) {
        enterRouteEnds("ZZAA", "ZZAE");
        for (const std::string& entry : entries) {
            ASSERT_NO_FATAL_FAILURE(enterOnLine("?????", cdu_key::kL1, entry));
        }
        ASSERT_NO_FATAL_FAILURE(enterOnLine("?????", cdu_key::kL1, "ZZAE"));
    }
    // PATTERNS from NAV INDEX, its HOLD keyword onto the line of ACTIVE FLT PLAN: HOLDING
    // PATTERN of that line's leg.
    void openHoldingPattern(int32_t line) {
        cduKey(cdu_key::kNav);
        key(kVkPageDown);
        lineKey(cdu_key::kR1);
        lineKey(cdu_key::kL1);
        lineKey(line);
    }
    // ARRIVAL from NAV INDEX, then its list of approaches.
    void openApproaches() {
        cduKey(cdu_key::kNav);
        lineKey(cdu_key::kR3);
        ASSERT_EQ(fms().currentPage, cdu_page::kArrival);
        lineKey(cdu_key::kL2);
        ASSERT_EQ(fms().currentPage, cdu_page::kApproach);
    }
    // The ILS 09L of ZZAA chosen on ARRIVAL without a transition and activated.
    void selectIls09L() {
        ASSERT_NO_FATAL_FAILURE(openApproaches());
        lineKey(cdu_key::kL1);
        ASSERT_EQ(fms().arrivalPage().iapSel, "I09L");
        if (fms().currentPage == cdu_page::kApproachTrans) {
            lineKey(cdu_key::kR4);
        }
        ASSERT_EQ(fms().currentPage, cdu_page::kArrival);
        lineKey(cdu_key::kR4);
        ASSERT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);
    }
    // DIRECT TO the ILS 09L's final approach fix, typed on DIR.
    void directToFinalFix() {
        clearMessages();
        cduKey(cdu_key::kDir);
        typeThenPress("FF09L", cdu_key::kL1);
        ASSERT_EQ(activeFix(), "FF09L") << row(8);
    }
    // DEPARTURE from NAV INDEX: the first runway, SID and transition listed (at ZZAA runway 09L,
    // SID ALPHA1, transition ENRA), then ACTIVATE on PROCEDURE.
    void activateFirstDeparture() {
        cduKey(cdu_key::kNav);
        lineKey(cdu_key::kL3);
        lineKey(cdu_key::kL2);
        lineKey(cdu_key::kL2);
        lineKey(cdu_key::kL2);
        ASSERT_EQ(fms().currentPage, cdu_page::kProcedure);
        lineKey(cdu_key::kR4);
    }
    // The autopilot engaged in ALT, the FMS the coupled navigation source, NAV pressed.
    void engageLnav() {
        flight.pressAutopilotEngage();
        flight.pressKey(kAltitudeHoldEvent);
        flight.fd().selectNavigationSource(1, true);
        flight.pressKey(kNavModeEvent);
    }
    // The heading bug 45 degrees towards the active leg's path from its desired track, as the
    // PFD shows them, HDG and then NAV: the crew's way back onto the path.
    void headTowardsThePathAndPressNav() {
        const LnavState& path = *fms().lnavState();
        const double toward = path.crossTrackError < 0.0 ? 45.0 : -45.0;
        flight.setHeadingBug(
            static_cast<int32_t>(std::lround(normalize360(path.desiredTrackMagnetic + toward))));
        flight.pressKey(kHeadingModeEvent);
        flight.pressKey(kNavModeEvent);
    }
    std::string row(int32_t index) {
        fms().drawPage();
        std::string text;
        for (const char32_t c : fms().screen().rowText(index)) {
            text += c < 0x80 ? static_cast<char>(c) : '?';
        }
        return text;
    }
    // Presses the line key of the list item shown with the text, on the left or the right.
    bool pickListItem(const std::string& text) {
        for (int32_t line = 1; line <= 3; ++line) {
            const std::string shown = row(2 * line);
            if (shown.rfind("?" + text, 0) == 0) {
                lineKey(cdu_key::kL1 + line - 1);
                return true;
            }
            if (shown.find(text + "?") != std::string::npos) {
                lineKey(cdu_key::kR1 + line - 1);
                return true;
            }
        }
        return false;
    }
    // ARRIVAL from NAV INDEX, a STAR and its transition picked from their lists: back on ARRIVAL.
    void chooseStar(const std::string& star, const std::string& transition) {
        cduKey(cdu_key::kNav);
        lineKey(cdu_key::kR3);
        ASSERT_EQ(fms().currentPage, cdu_page::kArrival);
        lineKey(cdu_key::kL3);
        ASSERT_EQ(fms().currentPage, cdu_page::kStar);
        ASSERT_TRUE(pickListItem(star)) << row(4);
        ASSERT_EQ(fms().currentPage, cdu_page::kStarTrans);
        ASSERT_TRUE(pickListItem(transition)) << row(4);
        ASSERT_EQ(fms().currentPage, cdu_page::kArrival);
    }
    // The list item with the text, paging on through the list for it.
    bool pickOnAnyPage(const std::string& text) {
        for (int page = 0; page < 4; ++page) {
            if (pickListItem(text)) {
                return true;
            }
            key(kVkPageDown);
        }
        return false;
    }
    // PERFORMANCE INIT typed as the crew types it: the stand-in's weight and fuel, the cruise
    // altitude (the preselected one; none leaves OPTIMUM), then CONFIRM INIT; the predictions
    // follow.
    void confirmPerformance(int32_t cruiseAltitude) {
        ASSERT_NO_FATAL_FAILURE(typeAndConfirmPerformance(cruiseAltitude));
        ASSERT_TRUE(fms().predictionsAvailable()) << row(7);
    }
    // The same, the predictions left to what the plan allows (none before a route is typed).
    void typeAndConfirmPerformance(int32_t cruiseAltitude) {
        const double fuel = std::round(flight.simulator().engines.fuelWeightKg() * kPoundsPerKg);
        const double weight = flight.simulator().flight.mass() * kPoundsPerKg;
        cduKey(cdu_key::kPerf);
        lineKey(cdu_key::kL1);
        ASSERT_EQ(fms().currentPage, cdu_page::kPerformanceInit);
        for (int subPage = 1; subPage < 4; ++subPage) {
            key(kVkPageDown);
        }
        if (cruiseAltitude > 0) {
            flight.setAltitudePreselect(cruiseAltitude);
            typeThenPress(std::to_string(cruiseAltitude), cdu_key::kL2);
        }
        key(kVkPageDown);
        typeThenPress(std::to_string(std::lround(weight - fuel)), cdu_key::kL1);
        typeThenPress("0", cdu_key::kR1);
        typeThenPress("0", cdu_key::kL3);
        typeThenPress(std::to_string(std::lround(fuel)), cdu_key::kL2);
        fms().messages().clear();
        lineKey(cdu_key::kR4);
    }
    // Finds the line that starts with the text on ACTIVE FLT PLAN, page by page, and types the
    // entry on its left or right key.
    void enterOnLine(const std::string& start, int32_t firstKey, const std::string& entry) {
        cduKey(cdu_key::kFpl);
        for (int page = 0; page < 4; ++page) {
            for (int32_t line = 1; line <= 3; ++line) {
                if (row(2 * line).rfind(start, 0) == 0) {
                    typeThenPress(entry, firstKey + line - 1);
                    return;
                }
            }
            key(kVkPageDown);
        }
        FAIL() << start << " not on ACTIVE FLT PLAN";
    }
    // DEL on the first break ACTIVE FLT PLAN shows.
    void deleteBreakAhead() { deleteOnLine("?????"); }
    // DEL on the first line of ACTIVE FLT PLAN that starts with the text, page by page; false
    // where no page shows one.
    bool deleteOnLine(const std::string& start) {
        cduKey(cdu_key::kFpl);
        for (int page = 0; page < 4; ++page) {
            for (int32_t line = 1; line <= 3; ++line) {
                if (row(2 * line).rfind(start, 0) == 0) {
                    cduKey(cdu_key::kDel);
                    lineKey(cdu_key::kL1 + line - 1);
                    return true;
                }
            }
            key(kVkPageDown);
        }
        return false;
    }
    double latitude() { return flight.simulator().flight.state().latitude; }
    double longitude() { return flight.simulator().flight.state().longitude; }
    std::string activeFix() {
        const FlightPlan& plan = activeFlightPlan;
        return plan.activeLeg < plan.legCount() ? plan.legs[plan.activeLeg].wpt.ident : "";
    }
    std::vector<std::string> legIdents() {
        std::vector<std::string> idents;
        for (const FlightPlanLeg& leg : activeFlightPlan.legs) {
            idents.push_back(leg.isDiscontinuity() ? "(DISC)" : leg.wpt.ident);
        }
        return idents;
    }

    FlightScenario flight;
};

} // namespace tavi::test
