#pragma once

#include "fms/PerfPrediction.h"

#include <cstdint>

namespace tavi {

// The cruise wind the route prediction flies in: its direction (degrees true), its speed (kt) at
// the cruise altitude as the descent winds fall towards the ground, and its component along the
// great circle from the origin to the destination, tailwind positive.
struct TripWind {
    bool operator==(const TripWind&) const = default;

    int32_t direction = 0;
    int32_t speed = 0;
    int32_t component = 0;
};

// What the last performance prediction of the active route gave. Each prediction makes it whole
// from the plan, the crew's entries and the aircraft; the pages, VNAV and the saved flight read
// it, and nothing in the entries holds it.
struct PredictionRecord {
    // The last prediction ran on confirmed, complete entries and a route it could predict.
    bool made = false;
    // Simulation time (ms) of the last prediction.
    uint32_t time = 0;
    PerfPrediction route;
    // The route's prediction as the last one made on the ground gave it: the take-off figures.
    PerfPrediction departure;
    TripWind tripWind;
    // CHECK DEST FUEL and CHECK RESERVE FUEL were shown for the shortage that stands now: each is
    // shown once a shortage, again when a shortage comes back after it had gone.
    bool destFuelWarned = false;
    bool reserveFuelWarned = false;
};

} // namespace tavi
