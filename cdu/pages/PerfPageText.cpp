/*
 * Formats and parses the speed, Mach and angle schedules of the performance pages, and writes
 * accepted manual climb and descent entries into PerfInit. Each parser works on copies of the
 * current values and stores them only on success, so a refused entry leaves the caller's values as
 * they were. The weight helpers and updatePredictions serve the shared entry handling in the
 * header.
 */
#include "cdu/pages/PerfPageText.h"

#include "cdu/CduScreen.h"
#include "cdu/FmsParser.h"
#include "cdu/PerfInit.h"
#include "core/Format.h"
#include "fms/Fms.h"

namespace tavi::perfpages {

std::string machFieldText(int32_t speed, double mach) {
    if (mach == 0.0) {
        return format("%d", speed);
    }
    if (speed == 0) {
        // Mach is shown as hundredths after the point: 0.76 gives 76, printed ".76M". With both
        // values 0, the first branch prints "0".
        return format(".%02.0lfM", mach * 100.0);
    }
    return format("%d/.%02.0lfM", speed, mach * 100.0);
}

void drawMachField(CduScreen& screen, int32_t speed, double mach, int32_t row, int32_t column,
                   bool large) {
    screen.putText(row, column, machFieldText(speed, mach), CduColour::Cyan, large, false);
}

void drawSpeedMachAngleField(CduScreen& screen, int32_t speed, double mach, double angle,
                             int32_t row, int32_t column, bool large) {
    screen.putText(row, column, format("%d/.%02.0lfM/%3.1lf", speed, mach * 100.0, angle),
                   CduColour::Cyan, large, false);
}

bool parseCruiseSchedule(std::string_view text, int32_t& speed, double& mach) {
    if (text.starts_with('/')) {
        return false;
    }
    // These copies are what parseSpeedMach types over; the caller's references change only once
    // one of the three forms is taken.
    int32_t newSpeed = speed;
    double newMach = mach;
    if (FmsParser::parseSpeed(text, newSpeed)) {
        newMach = 0.0;
    } else if (FmsParser::parseMach(text, newMach)) {
        newSpeed = 0;
    } else if (!FmsParser::parseSpeedMach(text, newSpeed, newMach)) {
        return false;
    }
    speed = newSpeed;
    mach = newMach;
    return true;
}

bool enterManualClimb(PerfInit& perf, std::string_view text) {
    int32_t speed = perf.manualClimbIas;
    double mach = perf.manualClimbMach;
    if (!FmsParser::parseSpeedMach(text, speed, mach)) {
        return false;
    }
    perf.manualClimbIas = speed;
    perf.manualClimbMach = mach;
    perf.isManualClimb = true;
    return true;
}

bool enterManualDescent(PerfInit& perf, std::string_view text) {
    int32_t speed = perf.manualDescentIas;
    double mach = perf.manualDescentMach;
    double angle = perf.manualDescentAngle;
    if (!FmsParser::parseSpeedMachAngle(text, speed, mach, angle)) {
        return false;
    }
    perf.manualDescentIas = speed;
    perf.manualDescentMach = mach;
    perf.manualDescentAngle = angle;
    // Along with the values, the descent mode is set to 2, which puts this manual schedule in
    // force.
    perf.descentMode = 2;
    return true;
}

const char* weightUnit(bool kilograms) {
    return kilograms ? "KG" : "LB";
}

double poundsFromUnit(int32_t weight, bool kilograms) {
    // A typed weight in kilograms is divided by FmsParser's conversion factor; in pounds it is
    // returned unchanged.
    return kilograms ? weight / FmsParser::kPoundsToKilograms : weight;
}

void updatePredictions(Fms& fms) {
    // The fuel prediction is re-run only while predictions are available; otherwise an accepted
    // entry changes nothing further.
    if (fms.predictionsAvailable()) {
        fms.updateFuelPredictions();
    }
}

} // namespace tavi::perfpages
