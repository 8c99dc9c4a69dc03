#pragma once

#include "fms/FlightPlan.h"
#include "fms/FlightPlanContext.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Plans written as text for the flight-plan tests, and a context with fixed FMS values.
namespace tavi::test {

// The FMS as the plan operations see it, every value settable.
class FakeFlightPlanContext final : public FlightPlanContext {
public:
    double presentLatitude() const override { return latitude; }
    double presentLongitude() const override { return longitude; }
    float altitude() const override { return altitudeFt; }
    float magneticVariation(double, double) const override { return variation; }
    uint32_t simTimeMs() const override { return timeMs; }
    bool airborne() const override { return inAir; }
    double descentAngle() const override { return angle; }
    bool performanceConfirmed() const override { return confirmed; }
    // A bank that gives a radius of speed / 200 nm; with `fullBankChange` set, a smaller change
    // is turned at a bank as much shallower, as the flight director's law asks for it.
    double turnGeometry(double courseChange, double groundSpeed, double /*trueAirspeed*/,
                        double& lead, double altitude) const override {
        const double change = std::min(std::fabs(courseChange), 150.0);
        const double shallower =
            fullBankChange > 0.0 ? fullBankChange / std::clamp(change, 0.01, fullBankChange) : 1.0;
        const double band = altitude < steeperBankBelow ? kSteeperBankRadius : 1.0;
        const double radius = groundSpeed / 200.0 * shallower * band;
        lead = radius * std::tan(toRadians(change / 2.0));
        return radius;
    }
    double legSpeedCommand(const FlightPlan&, std::size_t index, double feet) const override {
        if (commandOnLeg) {
            return commandOnLeg(index);
        }
        return commandAt ? commandAt(feet) : command;
    }
    double climbSpeedNearTop(const FlightPlan&, std::size_t index, double) const override {
        return climbNearTop ? climbNearTop(index) : 0.0;
    }
    double presentWindSpeed() const override { return windSpeed; }
    double presentIsaDeviation() const override { return isaDeviation; }
    double presentTrueAirspeed() const override { return airspeed; }
    double enteredWindSpeedAt(double feet) const override {
        return enteredWindPerThousandFeet * feet / 1000.0;
    }
    std::optional<double> presentTrueTrack() const override { return track; }
    double presentSpeedCommand() const override {
        return presentCommand > 0.0 ? presentCommand : settledCommand;
    }
    double selectedSpeed() const override { return selected; }
    bool thrustAboveIdle() const override { return thrust; }
    double presentSpeedTrend() const override { return trend; }

    double latitude = 0.0;
    double longitude = 0.0;
    float altitudeFt = 0.0f;
    float variation = 0.0f;
    uint32_t timeMs = 0;
    bool inAir = false;
    double angle = 3.0;
    bool confirmed = false;
    // VNAV's speed command on every leg (kt); 0 for none. Where commandAt is set, the command it
    // gives at an altitude (ft) instead.
    double command = 0.0;
    std::function<double(double)> commandAt;
    // Where set, VNAV's command on a leg (kt) whatever the altitude, over command and commandAt.
    std::function<double(std::size_t)> commandOnLeg;
    // The climb's speed on a leg (kt) where the top of climb lies on it or the next; 0 elsewhere
    // and where unset.
    std::function<double(std::size_t)> climbNearTop;
    // The wind the air data measure, kt.
    double windSpeed = 0.0;
    // The winds the crew entered, growing evenly with height (kt a thousand feet).
    double enteredWindPerThousandFeet = 0.0;
    double isaDeviation = 0.0;
    // The true airspeed the air data measure, kt, and the track in the air, degrees true.
    double airspeed = 0.0;
    std::optional<double> track;
    // VNAV's command that has stood long enough for the crew to reach it (kt indicated), 0 for
    // none; the levers above idle; the PFD's speed trend (kt in 10 s).
    double settledCommand = 0.0;
    // VNAV's command now, however briefly (kt indicated); the settled one where 0.
    double presentCommand = 0.0;
    bool thrust = false;
    double trend = 0.0;
    // The speed the crew selected and flies to (kt indicated); 0 for none.
    double selected = 0.0;
    // Degrees of change from which the bank is the full one; 0 for every change at it.
    double fullBankChange = 0.0;
    // Below this altitude (ft) the bank limit is steeper and a turn's radius this share of the
    // one above; 0 for one bank at every altitude.
    double steeperBankBelow = 0.0;
    static constexpr double kSteeperBankRadius = 0.9;
};

// A database waypoint; its position follows from the ident unless given, so that every ident
// has its own place (one letter per 1/10 degree east along the equator).
inline Waypoint fix(const std::string& ident, int32_t id = 0) {
    Waypoint point;
    point.kind = WaypointKind::DatabaseWaypoint;
    point.ident = ident;
    point.id = id != 0 ? id : static_cast<int32_t>(ident.front());
    point.latitude = 0.0;
    point.longitude = 0.1 * (ident.front() - 'A' + 1);
    return point;
}

inline Waypoint airport(const std::string& icao, double latitude, double longitude) {
    Waypoint point;
    point.kind = WaypointKind::Airport;
    point.ident = icao;
    point.aptIdent = icao;
    point.id = 9000;
    point.latitude = latitude;
    point.longitude = longitude;
    return point;
}

// A fix at a course and distance from a point.
inline Waypoint fixFrom(const std::string& ident, const Waypoint& from, double course,
                        double distance) {
    Waypoint point = fix(ident);
    GcNav(from.latitude, from.longitude)
        .destination(course, distance, point.latitude, point.longitude);
    return point;
}

// Origin at (0, 0), destination far away, and legs through the given fixes.
inline FlightPlan planThrough(const std::vector<Waypoint>& fixes) {
    FlightPlan plan;
    plan.org = airport("KAAA", 0.0, 0.0);
    plan.dest = airport("KZZZ", 10.0, 10.0);
    for (const Waypoint& point : fixes) {
        FlightPlanLeg leg;
        leg.wpt = point;
        plan.legs.push_back(leg);
    }
    return plan;
}

// A leg from a word of a route text:
//   "P" a leg to fix P;  "/" a break;  "FM" a heading leg to a manual end;
//   "P:2" a leg to P from a procedure of that kind (1 STAR, 2 SID, 3 approach, ...);
//   "P@Q" a leg to a fix named P with its own database ID at Q's position.
inline FlightPlanLeg legFromWord(const std::string& word) {
    FlightPlanLeg leg;
    if (word == "/") {
        leg.setDiscontinuity(true);
        return leg;
    }
    if (word == "FM") {
        leg.trmLeg.legType = TerminalLegType::FM;
        return leg;
    }
    std::string ident = word;
    const std::size_t colon = word.find(':');
    if (colon != std::string::npos) {
        ident = word.substr(0, colon);
        leg.trmLeg.proc = std::stoi(word.substr(colon + 1));
    }
    const std::size_t at = ident.find('@');
    if (at != std::string::npos) {
        const Waypoint place = fix(ident.substr(at + 1));
        leg.wpt = fix(ident.substr(0, at), 5000 + place.id);
        leg.wpt.latitude = place.latitude;
        leg.wpt.longitude = place.longitude;
        return leg;
    }
    leg.wpt = fix(ident);
    return leg;
}

inline std::vector<FlightPlanLeg> legsFrom(const std::string& route) {
    std::vector<FlightPlanLeg> legs;
    std::istringstream words(route);
    for (std::string word; words >> word;) {
        legs.push_back(legFromWord(word));
    }
    return legs;
}

// Origin at the equator's meridian, destination far east; the legs of the route text.
inline FlightPlan planFrom(const std::string& route) {
    FlightPlan plan;
    plan.org = airport("KAAA", 0.0, 0.0);
    plan.dest = airport("KZZZ", 0.0, 5.0);
    plan.legs = legsFrom(route);
    return plan;
}

// The route text of a plan: idents, "/" for breaks and "FM" for heading legs.
inline std::string routeOf(const FlightPlan& plan) {
    std::string text;
    for (const FlightPlanLeg& leg : plan.legs) {
        if (!text.empty()) {
            text += ' ';
        }
        if (leg.isDiscontinuity()) {
            text += '/';
        } else if (leg.legType() == TerminalLegType::FM) {
            text += "FM";
        } else {
            text += leg.wpt.ident;
        }
    }
    return text;
}

// A place round one of a right-hand hold's turns (`phase`, the turn at the fix or the far turn),
// `share` of the way round from its start and `outside` nm outside its circle, and the turn's
// course there (degrees true).
struct HoldTurnPlace {
    double latitude = 0.0;
    double longitude = 0.0;
    double course = 0.0;
};

inline HoldTurnPlace roundHoldTurn(const HoldingPattern& hold, uint32_t phase, double share,
                                   double outside = 0.0) {
    const bool far = phase == HoldingPattern::kPhaseFarTurn;
    const auto& centre = far ? hold.farTurnCentre : hold.fixTurnCentre;
    const int start = far ? HoldingPattern::kOutboundEnd : HoldingPattern::kFix;
    const double radial = GcNav::courseBetween(centre[0], centre[1], hold.cornerLatitudes[start],
                                               hold.cornerLongitudes[start]) +
                          180.0 * share;
    HoldTurnPlace place;
    GcNav(centre[0], centre[1])
        .destination(radial, hold.turnRadius + outside, place.latitude, place.longitude);
    place.course = normalize360(radial + 90.0);
    return place;
}

} // namespace tavi::test
