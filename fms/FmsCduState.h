#pragma once

#include "cdu/CduMessageQueue.h"
#include "cdu/CduScreen.h"
#include "cdu/FlightSummary.h"
#include "cdu/FmsParser.h"
#include "cdu/FuelMgtPage.h"
#include "cdu/PerfInit.h"
#include "cdu/ScratchPad.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/records/ActiveFplPage.h"
#include "cdu/records/ArrivalPage.h"
#include "cdu/records/DbWptPage.h"
#include "cdu/records/DeparturePage.h"
#include "cdu/records/FplListPage.h"
#include "cdu/records/PilotWptPage.h"
#include "cdu/records/RadTunePage.h"
#include "cdu/records/RunwayDataPage.h"
#include "cdu/records/StoredFplPage.h"
#include "cdu/records/WptSelectPage.h"
#include "fms/Fms.h"

#include <array>

namespace tavi {

// What the FMS keeps for the CDU: the screen, scratch pad and message queue, the page table, the
// records of the pages and the performance initialisation.
struct Fms::CduState {
    CduScreen screen;
    ScratchPad scratchPad;
    CduMessageQueue messages;
    std::array<CduPageEntry, cdu_page::kCount> pages;
    ActiveFplPage activeFplPage;
    StoredFplPage storedFplPage;
    DbWptPage dbWptPage;
    RadTunePage radTunePage;
    RunwayDataPage takeoffPage;
    RunwayDataPage landingPage;
    DeparturePage departurePage;
    ArrivalPage arrivalPage;
    PilotWptPage pilotWptPage;
    WptSelectPage wptSelectPage;
    FplListPage fplListPage;
    FlightSummary flightSummary;
    FuelMgtPage fuelMgt;
    PerfInit perfInit;
    // Writes altitudes above the transition altitude of perfInit as flight levels.
    FmsParser parser{perfInit.transAlt};
};

} // namespace tavi
