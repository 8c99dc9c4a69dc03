#pragma once

#include "fms/FlightPlanLeg.h"
#include "fms/StoredPlanLibrary.h"

#include <cstddef>
#include <optional>
#include <string>

namespace tavi {

class FlightPlan;
class Fms;

// A stored plan's name typed on a leg line splices the plan's route in there, followed by a break.
// A long plan is read over frames while the flight goes on; its route goes in whole when the read
// ends, where the crew typed it: the plan keeps that point on its leg through the edits and the
// sequencing meanwhile. When the route cannot go in, the crew is told and finds the plan's name
// back in the scratch pad.
class StoredRouteSplice {
public:
    explicit StoredRouteSplice(Fms& fms) : fms(fms) {}

    // Begins reading the named plan for the plan's leg index (the legs' count: after the last);
    // a route of one slice goes in at once. A splice under way before is given up.
    void start(FlightPlan& plan, std::size_t index, const std::string& name);
    // The next slice of the read; when it ends the route goes in, or the crew is told why not.
    StoredPlanLibrary::ReadState proceed();
    // The read under way, if any, read to its end and its route spliced in at once.
    void finish();
    // Drops the splice under way without a word: the plans it was for are gone.
    void abandon();
    // Where the route being read goes into the plan: the index of the leg it goes before; none
    // when no splice into that plan is under way.
    std::optional<std::size_t> pointIn(const FlightPlan& plan) const;

    static constexpr const char* kNotInserted = "STORED FPL NOT INSERTED";

private:
    // A slice read; a read that ended splices or refuses. joinEdit: the aircraft's join of the
    // edited route is made here, not by the key that typed it.
    StoredPlanLibrary::ReadState readSlice(bool joinEdit);
    void spliceRead(bool joinEdit);
    // The point is still where the crew typed it: on its leg, not yet reached by the aircraft.
    bool pointHolds() const;
    void giveUp(const char* message);

    Fms& fms;
    FlightPlan* target = nullptr;
    std::string routeName;
    // The leg the route goes before, as it was when typed; none after the last leg.
    std::optional<FlightPlanLeg> anchor;
    // The point lay ahead of the active leg when typed.
    bool ahead = false;
};

} // namespace tavi
