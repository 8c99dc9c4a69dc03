// A route between two airports whose fixes carry vertical constraints, and where a flight passed
// each fix.
#pragma once

#include "cdu/CduKeyCodes.h"
#include "cdu/FmsParser.h"
#include "cdu/PerfInit.h"
#include "cdu/pages/VerticalEntry.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"
#include "platform/panel/KeyEvents.h"
#include "sim/Atmosphere.h"
#include "support/CduInitialisation.h"
#include "support/FlightScenario.h"
#include "support/LnavRoute.h"
#include "support/StandInPerformance.h"

#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tavi::test {

struct ConstrainedFix {
    RouteFix fix;
    // As the crew types it on ACTIVE FLT PLAN; empty for none.
    const char* constraint;
};

struct FixPassage {
    // Nautical miles from the fix.
    double distance = 1.0e9;
    double altitude = 0.0;
    double speed = 0.0;
};

class ConstrainedRoute {
public:
    // Between ZZAA and ZZAE of the test region unless told otherwise.
    ConstrainedRoute(FlightScenario& flight, std::span<const ConstrainedFix> fixes,
                     std::string originIdent = "ZZAA", std::string destinationIdent = "ZZAE")
        : flight(flight), fixes(fixes), passages(fixes.size()), originIdent(std::move(originIdent)),
          destinationIdent(std::move(destinationIdent)) {}

    // The fixes between the airports through the FMS's plan editing, then each constraint as
    // ACTIVE FLT PLAN takes it on the fix's line; false when an edit was refused.
    bool load() {
        Fms& fms = *flight.aircraft().fms();
        std::vector<Waypoint> origin;
        std::vector<Waypoint> destination;
        fms.navDatabase().searchAirports(originIdent, origin);
        fms.navDatabase().searchAirports(destinationIdent, destination);
        std::vector<RouteFix> route;
        for (const ConstrainedFix& fix : fixes) {
            route.push_back(fix.fix);
        }
        if (origin.empty() || destination.empty() ||
            !loadActiveRoute(fms.planContext(), origin.front(), destination.front(), route) ||
            activeFlightPlan.legCount() != fixes.size() + 1) {
            return false;
        }
        for (std::size_t i = 0; i < fixes.size(); ++i) {
            if (*fixes[i].constraint != '\0' &&
                !applyVerticalEntry(fixes[i].constraint, activeFlightPlan.legs[i].vnav,
                                    entryLine(i))) {
                return false;
            }
        }
        activeFlightPlan.recalculate(fms.planContext());
        return true;
    }
    // Performance tables measured on the stand-in on a standard day, as the perf file the
    // simulator folder ships is built; false when they were not saved. Tables measured in the
    // flight's own air would hide what the predictions make of the air they fly in.
    bool saveStandInTables(const StandInProfile& profile) {
        FmsPerf tables;
        sim::Atmosphere& air = flight.simulator().atmosphere;
        const double deviation = air.temperatureDeviation();
        air.setTemperatureDeviation(0.0);
        StandInPerformance::measure(flight.simulator(), tables, profile);
        air.setTemperatureDeviation(deviation);
        tables.setPath(flight.module.folder.path() / "Orvane/PerfDB/vosk300x.perf");
        return tables.save();
    }
    // Those tables, then the aircraft in level flight at the start with the route loaded, the
    // autopilot in ALT and LNAV flying the route at the speed; false when a step failed.
    bool flyOnto(const StandInProfile& profile, double latitude, double longitude, double altitude,
                 double heading, double speed) {
        if (!saveStandInTables(profile)) {
            return false;
        }
        flight.startInFlight(latitude, longitude, altitude, heading, speed);
        if (!load()) {
            return false;
        }
        flight.pressAutopilotEngage();
        flight.pressKey(kAltitudeHoldEvent);
        flight.fd().selectNavigationSource(1, true);
        flight.fly(1.0);
        flight.pressKey(kNavModeEvent);
        flight.fly(5.0, [this, speed] { flight.holdSpeed(speed); });
        return flight.fd().lateralMode() == FdLateralMode::Lnav;
    }
    // PERFORMANCE INIT's weights as the crew completes them with the stand-in's weight and fuel,
    // and the cruise altitude: the first refusal, or nullptr when all are taken.
    const char* enterWeightsAndCruise(int32_t cruiseAltitude) {
        PerfInit& perf = flight.aircraft().fms()->perfInit();
        const double fuel = std::round(fuelOnBoard());
        const double weight = flight.simulator().flight.mass() * kPoundsPerKg;
        for (const char* refusal :
             {perf.enterWeight(PerfInit::Weight::Bow, std::round(weight - fuel)),
              perf.enterPassengers(0, 0.0), perf.enterWeight(PerfInit::Weight::Cargo, 0.0),
              perf.enterWeight(PerfInit::Weight::Fuel, fuel),
              perf.enterInitialCruiseAltitude(cruiseAltitude, flight.fd().altitudePreselect())}) {
            if (refusal != nullptr) {
                return refusal;
            }
        }
        return nullptr;
    }
    // PERFORMANCE INIT's limits page, two back from its first: the wind typed on CRZ WINDS as
    // direction/speed; false when the page did not take it.
    bool typeCruiseWind(int32_t direction, int32_t speed) {
        Fms& fms = *flight.aircraft().fms();
        pressCduKeys(fms, {cdu_key::kPerf, cdu_key::kL1, cdu_key::kPrev, cdu_key::kPrev});
        for (const char character : std::to_string(direction) + "/" + std::to_string(speed)) {
            fms.typeCharacter(character);
        }
        fms.pressKey(cdu_key::kL3);
        return fms.perfInit().crzWindStrength == speed && fms.perfInit().crzWindDir == direction;
    }
    // The same page's ISA DEV: the air's temperature off the standard day (deg C); false when
    // the page did not take it.
    bool typeIsaDeviation(int32_t deviation) {
        return typeIsaDeviationByKeys(*flight.aircraft().fms(), deviation);
    }
    // The same page's AT ALTITUDE: the altitude the cruise wind was given for, as a flight
    // level; false when the page did not take it.
    bool typeCruiseWindAltitude(int32_t altitude) {
        Fms& fms = *flight.aircraft().fms();
        pressCduKeys(fms, {cdu_key::kPerf, cdu_key::kL1, cdu_key::kPrev, cdu_key::kPrev});
        for (const char character : "FL" + std::to_string(altitude / 100)) {
            fms.typeCharacter(character);
        }
        fms.pressKey(cdu_key::kR3);
        return fms.perfInit().crzWindAlt == altitude;
    }
    double fuelOnBoard() { return flight.simulator().engines.fuelWeightKg() * kPoundsPerKg; }
    // The constraint as the crew typed it on the fix's leg.
    LegConstraints typedConstraint(std::size_t leg) const {
        LegConstraints constraint;
        applyVerticalEntry(fixes[leg].constraint, constraint, entryLine(leg));
        return constraint;
    }
    // Once a frame: a fly-by fix is passed abeam, inside the turn, so each fix is judged where
    // the aircraft came nearest to it.
    void noteNearestToFixes() {
        const auto& state = flight.simulator().flight.state();
        for (std::size_t i = 0; i < fixes.size(); ++i) {
            const double distance = GcNav::distanceBetween(
                state.latitude, state.longitude, fixes[i].fix.latitude, fixes[i].fix.longitude);
            if (distance < passages[i].distance) {
                passages[i] = {distance, flight.altitudeFeet(), flight.indicatedKnots()};
            }
        }
    }
    const FixPassage& passage(std::size_t leg) const { return passages[leg]; }

private:
    static constexpr double kPoundsPerKg = 1.0 / 0.45359237;

    // The leg's line on ACTIVE FLT PLAN: the fixes, then the destination.
    VerticalEntryLeg entryLine(std::size_t leg) const {
        VerticalEntryLeg where;
        where.line = static_cast<int32_t>(leg) + 1;
        where.legCount = static_cast<int32_t>(fixes.size()) + 1;
        return where;
    }

    FlightScenario& flight;
    std::span<const ConstrainedFix> fixes;
    std::vector<FixPassage> passages;
    std::string originIdent;
    std::string destinationIdent;
};

} // namespace tavi::test
