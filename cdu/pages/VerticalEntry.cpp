/*
 * Turns one scratchpad entry into a leg's altitude, angle, phase and speed constraints. The forms
 * are tried in a fixed order by applyVerticalEntry, and the first that parses wins. Each altitude
 * form works on a copy of the constraints and writes it back only when accepted, so a rejected
 * entry leaves them unchanged. Any accepted altitude also resets the climb/descent phase from the
 * leg's place in the plan.
 */
#include "cdu/pages/VerticalEntry.h"

#include "cdu/FmsParser.h"
#include "fms/LegConstraints.h"

namespace tavi {

namespace {

// After an altitude was set: descent in the second half of the plan or with an entered angle,
// climb otherwise; a missed approach always climbs.
void applyPhaseRule(LegConstraints& c, const VerticalEntryLeg& leg) {
    const bool descent =
        (leg.line > leg.legCount / 2 || c.pathAngleEntered) && !leg.missedApproachPlan;
    c.phase = descent ? kPhaseDescent : kPhaseClimb;
}

void takeAltitude(LegConstraints& c, const VerticalEntryLeg& leg) {
    applyPhaseRule(c, leg);
}

bool applyAngleAltitude(const std::string& entry, LegConstraints& c, const VerticalEntryLeg& leg) {
    // The parser fills a copy, so c changes only when the whole entry is accepted.
    LegConstraints parsed = c;
    double angle = 0.0;
    bool hasAngle = false;
    if (!FmsParser::parseAngleConstraint(entry, angle, parsed.altitude, parsed.kind, hasAngle)) {
        return false;
    }
    if (hasAngle) {
        parsed.pathAngle = static_cast<float>(angle);
        parsed.pathAngleEntered = true;
    }
    parsed.hasAltitude = true;
    takeAltitude(parsed, leg);
    c = parsed;
    return true;
}

bool applySpeedAltitude(const std::string& entry, LegConstraints& c, const VerticalEntryLeg& leg) {
    LegConstraints parsed = c;
    if (!FmsParser::parseSpeedConstraint(entry, parsed.speed, parsed.altitude, parsed.kind,
                                         parsed.hasSpeed, parsed.hasAltitude)) {
        return false;
    }
    // The phase is reset only when an altitude came with the speed.
    if (parsed.hasAltitude) {
        takeAltitude(parsed, leg);
    }
    if (parsed.hasSpeed) {
        // A speed entry clears the mach and a mach entry clears the speed, so only one speed limit
        // is kept.
        parsed.mach = 0.0f;
    }
    c = parsed;
    return true;
}

bool applyMachAltitude(const std::string& entry, LegConstraints& c, const VerticalEntryLeg& leg) {
    LegConstraints parsed = c;
    if (!FmsParser::parseMachConstraint(entry, parsed.mach, parsed.altitude, parsed.kind,
                                        parsed.hasSpeed, parsed.hasAltitude)) {
        return false;
    }
    if (parsed.hasAltitude) {
        takeAltitude(parsed, leg);
    }
    if (parsed.hasSpeed) {
        parsed.speed = 0;
    }
    c = parsed;
    return true;
}

bool applyAltitude(const std::string& entry, LegConstraints& c, const VerticalEntryLeg& leg) {
    LegConstraints parsed = c;
    if (!FmsParser::parseAltitudeConstraint(entry, parsed.altitude, parsed.kind)) {
        return false;
    }
    parsed.hasAltitude = true;
    takeAltitude(parsed, leg);
    c = parsed;
    return true;
}

// An angle is taken where the leg's line shows one: where the flight descends to the fix.
bool applyAngleOrPhase(const std::string& entry, LegConstraints& c, const VerticalEntryLeg& leg) {
    double angle = 0.0;
    // The phase the leg is flown in wins; only when that is kPhaseNone does the constraint's own
    // phase decide.
    const uint32_t flown = leg.flownPhase != kPhaseNone ? leg.flownPhase : c.phase;
    if (flown == kPhaseDescent && FmsParser::parsePathAngle(entry, angle)) {
        c.pathAngle = static_cast<float>(angle);
        c.pathAngleEntered = true;
        return true;
    }
    int32_t phase = 0;
    // Otherwise a climb/descent entry sets the phase outright, leaving the altitude alone.
    if (FmsParser::parseClimbDescent(entry, phase)) {
        c.phase = static_cast<uint32_t>(phase);
        return true;
    }
    return false;
}

bool applySpeedMach(const std::string& entry, LegConstraints& c) {
    int32_t speed = 0;
    double mach = 0.0;
    if (!FmsParser::parseSpeedMach(entry, speed, mach)) {
        return false;
    }
    c.speed = speed;
    c.mach = static_cast<float>(mach);
    c.hasSpeed = true;
    return true;
}

} // namespace

bool applyVerticalEntry(const std::string& entry, LegConstraints& c, const VerticalEntryLeg& leg) {
    // The order decides between overlapping forms, since the first parser that accepts ends the
    // chain. An angle or phase alone is tried only on a leg that already has an altitude, and a
    // bare speed or mach is tried last.
    return applyAngleAltitude(entry, c, leg) || applySpeedAltitude(entry, c, leg) ||
           applyMachAltitude(entry, c, leg) || applyAltitude(entry, c, leg) ||
           (c.hasAltitude && applyAngleOrPhase(entry, c, leg)) || applySpeedMach(entry, c);
}

} // namespace tavi
