#pragma once

#include "sim/Panel.h"

namespace tavi::test {

// The UTC date the simulator gives from now on.
inline void setZuluDate(sim::Panel& panel, double year, double month, double day) {
    sim::CalculatorResult result;
    result.number = year;
    panel.setCalculatorResult("(P:ZULU YEAR, number)", result);
    result.number = month;
    panel.setCalculatorResult("(P:ZULU MONTH OF YEAR, number)", result);
    result.number = day;
    panel.setCalculatorResult("(P:ZULU DAY OF MONTH, number)", result);
}

} // namespace tavi::test
