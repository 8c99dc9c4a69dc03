/*
 * Writes a flight as CSV. A fixed column table says where each value is read, a panel token, a
 * simulator variable or a named value, and the scale into the header's unit. Rows line up with the
 * header only because writeHeader and writeRow walk the same sequence: the fixed columns, then the
 * route pair when enabled, then the scenario's extra columns. Every row is flushed as it is
 * written.
 */
#include "sim/Trace.h"

#include "platform/panel/PanelTokens.h"
#include "sim/Geodesy.h"

#include <cstdio>
#include <iterator>
#include <string>

namespace tavi::sim {

namespace {

// The vertical speed token gives the vertical speed in 1/256 metre per second.
constexpr double kVerticalSpeedToFeetPerMinute = kFeetPerMetre * 60.0 / 256.0;

// A column's header, the value it reads and the factor the raw value is multiplied by.
struct Column {
    const char* header;
    ScenarioValue value;
    double scale = 1.0;
};

ScenarioValue token(int32_t id) {
    // A token value names only its id; the other fields stay empty.
    return {ScenarioValue::Kind::Token, id, {}, 0, {}, {}};
}

ScenarioValue variable(const char* name, int32_t index = 0) {
    return {ScenarioValue::Kind::Variable, 0, name, index, {}, {}};
}

// Scales turn raw units into the header's: the vertical speed token counts 1/256 m/s, so 256 units
// (1 m/s) give about 197 ft/min. Pitch and bank read index 1 of their variables.
const Column kTraceColumns[] = {
    {"latitude_deg", token(kLatitudeToken), 1.0 / kLatitudeUnitsPerDegree},
    {"longitude_deg", token(kLongitudeToken), 1.0 / kLongitudeUnitsPerDegree},
    {"altitude_ft", token(kAltitudeToken), kFeetPerMetre},
    {"radio_height_ft", token(kRadioHeightToken), kFeetPerMetre},
    {"on_ground", token(kOnGroundToken)},
    {"crash_flag", variable("CRASH FLAG")},
    {"ias_kt", variable("AIRSPEED INDICATED")},
    {"tas_kt", variable("AIRSPEED TRUE")},
    {"mach", variable("AIRSPEED MACH")},
    {"ground_speed_kt", variable("GROUND VELOCITY")},
    {"vertical_speed_fpm", token(kVerticalSpeedToken), kVerticalSpeedToFeetPerMinute},
    {"pitch_deg", variable("ATTITUDE INDICATOR PITCH DEGREES", 1)},
    {"bank_deg", variable("ATTITUDE INDICATOR BANK DEGREES", 1)},
    {"heading_true_deg", token(kTrueHeadingToken)},
    {"track_true_deg", variable("GPS GROUND TRUE TRACK")},
    {"ap_master", token(kSimAutopilotMasterToken)},
    {"ap_altitude_hold", token(kSimAltitudeHoldToken)},
    {"ap_altitude_ft", token(kAltitudePreselectToken)},
    {"ap_vertical_speed_fpm", token(kVsTargetToken)},
    {"ap_heading_deg", token(kHeadingBugToken)},
    {"ap_ias_kt", token(kIasTargetToken)},
    {"elevator", token(kElevatorToken)},
    {"aileron", token(kAileronToken)},
    {"elevator_trim", token(kElevatorTrimToken)},
    {"fd_turn_knob", {ScenarioValue::Kind::Named, 0, "TurnKnob", 0, {}, {}}},
};

double cellOf(const Column& column, const Panel& panel, const RouteTracker& route) {
    // The raw read multiplied by the column's factor; columns without one keep 1.0.
    return column.value.read(panel, route) * column.scale;
}

} // namespace

Trace::Trace(std::ostream& out, std::vector<TraceColumn> extraColumns, bool withRoute)
    : out(out), extraColumns(std::move(extraColumns)), withRoute(withRoute) {}

void Trace::writeHeader() {
    out << "time_s";
    for (const Column& column : kTraceColumns) {
        out << ',' << column.header;
    }
    if (withRoute) {
        out << ",route_leg,cross_track_nm";
    }
    for (const TraceColumn& column : extraColumns) {
        out << ',' << column.header;
    }
    out << '\n';
}

void Trace::writeCell(double value) {
    char cell[32];
    // The comma goes before each cell. Nine significant digits keep 47.123456789 as 47.1234568.
    std::snprintf(cell, sizeof cell, ",%.9g", value);
    out << cell;
}

void Trace::writeRow(const Simulator& simulator, const RouteTracker& route, double seconds) {
    char cell[32];
    // The time cell comes first, so it carries no comma.
    std::snprintf(cell, sizeof cell, "%.3f", seconds);
    out << cell;
    const Panel& panel = simulator.panel;
    for (const Column& column : kTraceColumns) {
        writeCell(cellOf(column, panel, route));
    }
    if (withRoute) {
        // The leg number is written through the same double formatting as the other cells.
        writeCell(static_cast<double>(route.leg()));
        writeCell(route.crossTrack());
    }
    for (const TraceColumn& column : extraColumns) {
        // Extra columns are written as read, without scaling.
        writeCell(column.value.read(panel, route));
    }
    // A trace read while the flight runs (on the desktop, for hours) holds every tick flown.
    out << '\n' << std::flush;
}

} // namespace tavi::sim
