/*
 * Builds every CDU page family against one Fms and has each family fill its rows of the FMS page
 * table. The families are held behind a pointer in Families, which is constructed once with the
 * CduPages. registerPages then asks each family in turn to bind its rows, and the flight plan
 * pages are bound last by Families itself. Accessors hand out references to some families for
 * callers that drive those pages directly.
 */
#include "cdu/pages/CduPages.h"

#include "cdu/pages/AirDataPage.h"
#include "cdu/pages/ArrivalPages.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/DeparturePages.h"
#include "cdu/pages/FlightPlanPages.h"
#include "cdu/pages/FlightSummaryPage.h"
#include "cdu/pages/NavIdentPages.h"
#include "cdu/pages/OrbitPages.h"
#include "cdu/pages/PageBinding.h"
#include "cdu/pages/PatternPages.h"
#include "cdu/pages/PerfPages.h"
#include "cdu/pages/PosInitPage.h"
#include "cdu/pages/ProcedureReviewPages.h"
#include "cdu/pages/ProgressPage.h"
#include "cdu/pages/RadialPages.h"
#include "cdu/pages/RadioTuningPages.h"
#include "cdu/pages/RunwayDataPages.h"
#include "cdu/pages/SensorPages.h"
#include "cdu/pages/WaypointPages.h"
#include "fms/Fms.h"

namespace tavi {

// Owns one object per page family, each built on the same Fms reference. Its lifetime is that of
// the CduPages that holds it.
struct CduPages::Families {
    // Every family is built from the parameter fms. The members therefore do not depend on one
    // another's initialisation order.
    explicit Families(Fms& fms)
        : fms(fms), navIdent(fms), posInit(fms), waypoints(fms), sensors(fms), radioTuning(fms),
          progress(fms), runwayData(fms), airData(fms), flightSummary(fms), flightPlans(fms),
          departures(fms), arrivals(fms), procedureReview(fms), patterns(fms), orbits(fms),
          radials(fms), perf(fms) {}

    // Binds the four flight plan rows to their FlightPlanPages members. The list and select rows
    // also get an enter hook.
    void registerFlightPlanPages() {
        bindPage(fms.pages()[cdu_page::kFlightPlanList], flightPlans.list);
        // This is assigned after bindPage, so it replaces any enter that bindPage left on the row.
        fms.pages()[cdu_page::kFlightPlanList].enter = [this] {
            flightPlans.list.enter();
        };
        bindPage(fms.pages()[cdu_page::kStoredPlan], flightPlans.stored);
        bindPage(fms.pages()[cdu_page::kActiveFlightPlan], flightPlans.active);
        bindPage(fms.pages()[cdu_page::kFltPlanSelect], flightPlans.select);
        // The select page, like the list page, runs its own enter each time it is opened.
        fms.pages()[cdu_page::kFltPlanSelect].enter = [this] {
            flightPlans.select.enter();
        };
    }

    Fms& fms;
    NavIdentPages navIdent;
    PosInitPage posInit;
    WaypointPages waypoints;
    SensorPages sensors;
    RadioTuningPages radioTuning;
    ProgressPage progress;
    RunwayDataPages runwayData;
    AirDataPage airData;
    FlightSummaryPage flightSummary;
    FlightPlanPages flightPlans;
    DeparturePages departures;
    ArrivalPages arrivals;
    ProcedureReviewPages procedureReview;
    PatternPages patterns;
    OrbitPages orbits;
    RadialPages radials;
    PerfPages perf;
};

// The families are built here, but no page table row is filled until registerPages runs.
CduPages::CduPages(Fms& fms) : families(std::make_unique<Families>(fms)) {}

CduPages::~CduPages() = default;

// The families register in this order, so if two of them wrote the same row, the later one would
// win. The flight plan rows are bound after all the others.
void CduPages::registerPages() {
    families->navIdent.registerPages();
    families->posInit.registerPages();
    families->waypoints.registerPages();
    families->sensors.registerPages();
    families->radioTuning.registerPages();
    families->progress.registerPages();
    families->runwayData.registerPages();
    families->airData.registerPages();
    families->flightSummary.registerPages();
    families->departures.registerPages();
    families->arrivals.registerPages();
    families->procedureReview.registerPages();
    families->patterns.registerPages();
    families->orbits.registerPages();
    families->radials.registerPages();
    families->perf.registerPages();
    families->registerFlightPlanPages();
}

// Only these families have accessors. RunwayData, airData, flightSummary, arrivals,
// procedureReview and orbits are reachable only through the rows they bound.
NavIdentPages& CduPages::navIdentPages() {
    return families->navIdent;
}

PosInitPage& CduPages::posInitPage() {
    return families->posInit;
}

WaypointPages& CduPages::waypointPages() {
    return families->waypoints;
}

SensorPages& CduPages::sensorPages() {
    return families->sensors;
}

RadioTuningPages& CduPages::radioTuningPages() {
    return families->radioTuning;
}

ProgressPage& CduPages::progressPage() {
    return families->progress;
}

FlightPlanPages& CduPages::flightPlanPages() {
    return families->flightPlans;
}

DeparturePages& CduPages::departurePages() {
    return families->departures;
}

PatternPages& CduPages::patternPages() {
    return families->patterns;
}

RadialPages& CduPages::radialPages() {
    return families->radials;
}

PerfPages& CduPages::perfPages() {
    return families->perf;
}

} // namespace tavi
