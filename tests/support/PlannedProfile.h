#pragma once

#include "fms/FlightPlan.h"
#include "fms/PlannedLeg.h"

#include <vector>

namespace tavi::test {

// The profile a plan has before any prediction: each leg's own constraints. A test sets on it
// what a prediction would have planned and gives it to the plan.
inline std::vector<PlannedLeg> enteredProfile(const FlightPlan& plan) {
    std::vector<PlannedLeg> profile;
    for (std::size_t i = 0; i < plan.legCount(); ++i) {
        profile.emplace_back(plan.legs[i].vnav);
    }
    return profile;
}

// What the plan's last prediction planned at each leg (each leg's own constraints where none
// did). A test changes on it what a prediction would have planned and gives it to the plan.
inline std::vector<PlannedLeg> currentProfile(const FlightPlan& plan) {
    std::vector<PlannedLeg> profile;
    for (std::size_t i = 0; i < plan.legCount(); ++i) {
        profile.push_back(plan.planned(i));
    }
    return profile;
}

} // namespace tavi::test
