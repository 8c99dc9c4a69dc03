#pragma once

// What a loaded saved flight must leave in the FMS, its pages and the screens, whatever the file
// held: values a flight can hold, never out of range or not a number. The saved-flight fuzz target
// and the damaged-flight tests check the same.
#include "cdu/FlightSummary.h"
#include "cdu/FuelMgtPage.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/CduPages.h"
#include "cdu/pages/PosInitPage.h"
#include "cdu/pages/RadialPages.h"
#include "cdu/records/ArrivalPage.h"
#include "cdu/records/DbWptPage.h"
#include "cdu/records/DeparturePage.h"
#include "cdu/records/RunwayDataPage.h"
#include "core/Aircraft.h"
#include "displays/Pfd.h"
#include "fms/Fms.h"

#include <cmath>

namespace tavi::test {

inline bool holdsLnavValues(const LnavState& state) {
    return std::isfinite(state.crossTrackError) && std::isfinite(state.distanceToGo) &&
           std::isfinite(state.timeToGo) && std::isfinite(state.desiredTrackTrue);
}

inline bool holdsFlightValues(const Fms& fms) {
    return fms.currentPage >= 0 && fms.currentPage < cdu_page::kCount &&
           fms.cruiseAltitude() >= 0 && fms.cruiseAltitude() <= 60000 &&
           std::isfinite(fms.fuelMgt().totalFuelUsed()) &&
           std::isfinite(fms.flightSummary().airDistance);
}

// The page records the CDU draws and the previews fly from.
inline bool holdsPageValues(Fms& fms) {
    const Waypoint& reference = fms.cduPages().posInitPage().reference();
    return std::isfinite(reference.latitude) && std::isfinite(reference.longitude) &&
           fms.dbWptPage().subPage >= 1 && fms.dbWptPage().subPage <= fms.dbWptPage().pageCount &&
           std::isfinite(fms.cduPages().radialPages().radialPattern.inboundCourse) &&
           std::isfinite(fms.takeoffPage().oat) && std::isfinite(fms.landingPage().oat) &&
           fms.departurePage().reviewReturnPage >= 0 &&
           fms.departurePage().reviewReturnPage < cdu_page::kCount &&
           std::isfinite(fms.arrivalPage().arrRwy.latitude);
}

inline bool holdsBearingSources(const PanelElement* screen) {
    const auto* pfd = dynamic_cast<const Pfd*>(screen);
    return !pfd || (pfd->bearingSource(1) >= 0 && pfd->bearingSource(1) <= 3 &&
                    pfd->bearingSource(2) >= 0 && pfd->bearingSource(2) <= 3);
}

inline bool holdsLoadedFlightValues(Aircraft& aircraft) {
    Fms* fms = aircraft.fms();
    if (!fms || !holdsFlightValues(*fms) || !holdsPageValues(*fms) ||
        !holdsLnavValues(*fms->lnavState())) {
        return false;
    }
    for (const PanelElement* screen : aircraft.displays) {
        if (!holdsBearingSources(screen)) {
            return false;
        }
    }
    return true;
}

} // namespace tavi::test
