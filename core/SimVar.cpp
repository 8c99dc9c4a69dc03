/*
 * Looks up the simulator's ids for the variable and its units once, when the SimVar is built, so
 * each later read passes only those ids and the index.
 */
#include "core/SimVar.h"

#include "core/Imports.h"

#include <cmath>

namespace tavi {

SimVar::SimVar(const char* name, const char* units, int32_t index)
    : name(name), units(units), variableId(panelServices().aircraftVariableId(name)),
      unitsId(panelServices().unitsId(units)), index(index) {}

double SimVar::read() {
    value = panelServices().readAircraftVariable(variableId, unitsId, index);
    return value;
}

bool SimVar::readOn() {
    if (std::isfinite(read())) {
        on = value != 0.0;
    }
    return on;
}

} // namespace tavi
