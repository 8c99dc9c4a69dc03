/*
 * Page ids that name each CDU page as an index into the FMS page table, from 0 through 55, with
 * kCount one past the last.
 */
#pragma once

#include <cstdint>

// The CDU's pages by id: the index of each page's row in the page table and the number the
// per-flight state keeps for the page shown. Every id below kCount has a row.
namespace tavi::cdu_page {

// The first row of the table. The ids run without gaps, so every value from here up to kCount is a
// valid index.
inline constexpr int32_t kNavIdent = 0;
inline constexpr int32_t kNavIndex = 1;
inline constexpr int32_t kPositionInit = 2;
inline constexpr int32_t kPilotWptList = 3;
inline constexpr int32_t kDataBaseWpt = 4;
inline constexpr int32_t kWaypointsSelect = 5;
inline constexpr int32_t kPilotWaypoint = 6;
inline constexpr int32_t kMaintenance = 7;
inline constexpr int32_t kPosSensors = 8;
inline constexpr int32_t kGpsStatus = 9;
inline constexpr int32_t kVorDme = 10;
inline constexpr int32_t kRadioTuning = 11;
inline constexpr int32_t kNavTuneList = 12;
inline constexpr int32_t kFmsSetup = 13;
inline constexpr int32_t kFlightConfig = 14;
inline constexpr int32_t kFlightPlanList = 15;
inline constexpr int32_t kStoredPlan = 16;
inline constexpr int32_t kActiveFlightPlan = 17;
inline constexpr int32_t kFltPlanSelect = 18;
inline constexpr int32_t kPerfIndex = 19;
inline constexpr int32_t kPerformanceInit = 20;
inline constexpr int32_t kClimbModes = 21;
inline constexpr int32_t kCruiseModes = 22;
inline constexpr int32_t kDescentModes = 23;
inline constexpr int32_t kDepAppSpeed = 24;
inline constexpr int32_t kFuelReserve = 25;
inline constexpr int32_t kPerfPlan = 26;
inline constexpr int32_t kPerfData = 27;
// DeparturePages binds the runway, SID, transition and procedure ids from here through kProcedure.
// Its runways page leads on to kTakeoff.
inline constexpr int32_t kClimb = 28;
inline constexpr int32_t kCruise = 29;
inline constexpr int32_t kDescent = 30;
inline constexpr int32_t kFuelMgt = 31;
inline constexpr int32_t kPatterns = 32;
inline constexpr int32_t kRadial = 33;
inline constexpr int32_t kIntercept = 34;
inline constexpr int32_t kOrbit = 35;
inline constexpr int32_t kHoldingPattern = 36;
inline constexpr int32_t kProcedureTurn = 37;
inline constexpr int32_t kDepartureRunways = 38;
inline constexpr int32_t kSids = 39;
inline constexpr int32_t kDepartureTrans = 40;
inline constexpr int32_t kProcedure = 41;
inline constexpr int32_t kSidReview = 42;
inline constexpr int32_t kArrival = 43;
inline constexpr int32_t kArrivalRunway = 44;
inline constexpr int32_t kStar = 45;
inline constexpr int32_t kStarTrans = 46;
inline constexpr int32_t kApproach = 47;
inline constexpr int32_t kApproachTrans = 48;
inline constexpr int32_t kArrivalReview = 49;
// FlightPhasePages binds kClimb, kCruise and kDescent. Its prompts step from kTakeoff through
// those three to kLanding.
inline constexpr int32_t kTakeoff = 50;
inline constexpr int32_t kLanding = 51;
inline constexpr int32_t kProgress = 52;
inline constexpr int32_t kAirData = 53;
inline constexpr int32_t kFlightSummary = 54;
inline constexpr int32_t kWindTemp = 55;
// This equals the number of ids above, so it can size the page table or bound a loop over every
// page.
inline constexpr int32_t kCount = 56;

} // namespace tavi::cdu_page
