/*
 * Records the values entered into each leg of a flight plan as plain copies, so a test can take
 * them before a step and check them afterwards. legEntries copies every leg through the
 * constructor. sameEntries walks a saved list and the plan's current legs side by side, comparing
 * each pair in place through matches. It returns false as soon as any field or the number of legs
 * differs.
 */
#pragma once

#include "fms/FlightPlan.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace tavi::test {

// What was entered into a leg of the plan, by the crew, a procedure or a stored plan: its fix and
// start, how it ends, its patterns, constraints, wind and temperature. What the plan's layout
// works out for the leg and LNAV's own state on it are left out. Only the plan changes these,
// each change counted.
struct LegEntries {
    // Copies each field as it stands. The leg type's enum is cast to int32_t, and matches casts
    // the leg's value the same way before comparing.
    explicit LegEntries(const FlightPlanLeg& leg)
        : ident(leg.wpt.ident), latitude(leg.wpt.latitude), longitude(leg.wpt.longitude),
          startKind(leg.startKind), sourceLatitude(leg.src.latitude),
          sourceLongitude(leg.src.longitude), flyOver(leg.trmLeg.flyOver),
          legType(static_cast<int32_t>(leg.trmLeg.legType)),
          manualTermination(leg.manualTermination), orbitSpeed(leg.orbit.speed),
          orbitRadius(leg.orbit.radius), orbitRightTurns(leg.orbit.rightTurns),
          orbitActive(leg.orbit.active), holdActive(leg.holding.active),
          holdExit(leg.holding.exitHold), holdRightTurns(leg.holding.rightTurns),
          holdByTime(leg.holding.lengthByTime), holdMinutes(leg.holding.legTimeMin),
          holdInboundCourse(leg.holding.inboundCourse), turnActive(leg.pcdrTurn.active),
          turnLeft(leg.pcdrTurn.turnLeft), turnAngle(leg.pcdrTurn.turnAngle),
          turnMinutes(leg.pcdrTurn.outboundTime), speed(leg.vnav.speed),
          altitude(leg.vnav.altitude), altitude2(leg.vnav.altitude2), altitudeKind(leg.vnav.kind),
          hasAltitude(leg.vnav.hasAltitude), hasSpeed(leg.vnav.hasSpeed),
          windDirection(leg.windDirection), windSpeed(leg.windSpeed), temperature(leg.temperature),
          temperatureAltitude(leg.temperatureAltitude) {}
    // The defaulted comparison checks every member in declaration order, with doubles compared
    // exactly and no tolerance. Two snapshots of an unchanged leg are therefore equal, while a
    // coordinate moved by the smallest step is not.
    bool operator==(const LegEntries&) const = default;
    // The leg's entries are these: compared in place, as a monitor does every frame.
    bool matches(const FlightPlanLeg& leg) const {
        // These references only shorten the checks below; nothing is copied out of the leg.
        const OrbitPattern& o = leg.orbit;
        const HoldingPattern& h = leg.holding;
        const ProcedureTurn& t = leg.pcdrTurn;
        const LegConstraints& c = leg.vnav;
        // Compares the same fields as the constructor copies, all exactly. The ident string comes
        // last, so a changed number ends the check before any string comparison.
        return latitude == leg.wpt.latitude && longitude == leg.wpt.longitude &&
               startKind == leg.startKind && sourceLatitude == leg.src.latitude &&
               sourceLongitude == leg.src.longitude && flyOver == leg.trmLeg.flyOver &&
               legType == static_cast<int32_t>(leg.trmLeg.legType) &&
               manualTermination == leg.manualTermination && orbitSpeed == o.speed &&
               orbitRadius == o.radius && orbitRightTurns == o.rightTurns &&
               orbitActive == o.active && holdActive == h.active && holdExit == h.exitHold &&
               holdRightTurns == h.rightTurns && holdByTime == h.lengthByTime &&
               holdMinutes == h.legTimeMin && holdInboundCourse == h.inboundCourse &&
               turnActive == t.active && turnLeft == t.turnLeft && turnAngle == t.turnAngle &&
               turnMinutes == t.outboundTime && speed == c.speed && altitude == c.altitude &&
               altitude2 == c.altitude2 && altitudeKind == c.kind && hasAltitude == c.hasAltitude &&
               hasSpeed == c.hasSpeed && windDirection == leg.windDirection &&
               windSpeed == leg.windSpeed && temperature == leg.temperature &&
               temperatureAltitude == leg.temperatureAltitude && ident == leg.wpt.ident;
    }

    std::string ident;
    double latitude;
    double longitude;
    int32_t startKind;
    double sourceLatitude;
    double sourceLongitude;
    bool flyOver;
    int32_t legType;
    bool manualTermination;
    int32_t orbitSpeed;
    double orbitRadius;
    bool orbitRightTurns;
    bool orbitActive;
    uint8_t holdActive;
    uint8_t holdExit;
    uint8_t holdRightTurns;
    uint8_t holdByTime;
    double holdMinutes;
    double holdInboundCourse;
    uint8_t turnActive;
    uint8_t turnLeft;
    int32_t turnAngle;
    double turnMinutes;
    int32_t speed;
    int32_t altitude;
    int32_t altitude2;
    uint32_t altitudeKind;
    bool hasAltitude;
    bool hasSpeed;
    int32_t windDirection;
    int32_t windSpeed;
    int32_t temperature;
    int32_t temperatureAltitude;
};

// The vector's range constructor builds each element through the explicit constructor, one per leg
// in plan order; an empty plan gives an empty list.
inline std::vector<LegEntries> legEntries(const FlightPlan& plan) {
    return {plan.legs.begin(), plan.legs.end()};
}

// The four-iterator std::equal returns false when the lengths differ, so an added or removed leg
// is caught; an empty list matches only an empty plan.
inline bool sameEntries(const std::vector<LegEntries>& entries, const FlightPlan& plan) {
    return std::equal(entries.begin(), entries.end(), plan.legs.begin(), plan.legs.end(),
                      [](const LegEntries& e, const FlightPlanLeg& leg) { return e.matches(leg); });
}

} // namespace tavi::test
