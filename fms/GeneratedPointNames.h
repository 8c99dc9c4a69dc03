#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tavi {

class PilotPointStore;

// The counters that number the points the FMS generates while it builds a procedure: one each
// for "*LL", "*PBD", "*INT" and "*ALT" points. A name takes the counter's value, which then
// grows by 2, so that names run 01, 03, 05. The departure and arrival pages keep a set for
// their previews and the active plan one for activations.
class GeneratedPointNames {
public:
    // Names skip those of the points the store holds; without a store none are skipped.
    explicit GeneratedPointNames(const PilotPointStore* held = nullptr) : held(held) {}

    std::string nextLatLon() { return nextName("*LL", llCounter, held); }
    std::string nextPlaceBearingDistance() { return nextName("*PBD", pbdCounter, held); }
    std::string nextIntercept() { return nextName("*INT", interceptCounter, held); }
    std::string nextAltitude() { return nextName("*ALT", altitudeCounter, held); }
    void reset() { *this = GeneratedPointNames(held); }

    // The counters as the page records keep them: *LL, *PBD, *RR, *PD, *INT, *ALT.
    using RecordCounters = std::array<int32_t, 6>;
    static GeneratedPointNames fromRecord(const RecordCounters& counters,
                                          const PilotPointStore& held);
    void toRecord(RecordCounters& counters) const;

    // The family's next name from its counter, which moves past it: a name is a temporary
    // ident of at most six characters, so past the numbers the prefix leaves room for the
    // counter starts again at 01 ("*PBD101" would be refused as an ident), skipping the names
    // of points still held, so no new point takes an old one's name and place.
    static std::string nextName(const std::string& prefix, int32_t& counter,
                                const PilotPointStore* held);

    int32_t llCounter = 1;
    int32_t pbdCounter = 1;
    int32_t interceptCounter = 1;
    int32_t altitudeCounter = 1;

private:
    const PilotPointStore* held = nullptr;
};

} // namespace tavi
