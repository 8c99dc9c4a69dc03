#pragma once

#include <memory>

namespace tavi {

class DeparturePages;
class Fms;
class NavIdentPages;
class PatternPages;
class PerfPages;
class PosInitPage;
class ProgressPage;
class RadialPages;
class RadioTuningPages;
class SensorPages;
class WaypointPages;
struct FlightPlanPages;

// The CDU's page families, each made once for the FMS. They are held out of sight, so a source
// includes the header of only the families it uses, and a change to one page rebuilds only its
// users.
class CduPages {
public:
    explicit CduPages(Fms& fms);
    ~CduPages();
    CduPages(const CduPages&) = delete;
    CduPages& operator=(const CduPages&) = delete;

    // Every family fills its rows of the FMS's page table.
    void registerPages();

    NavIdentPages& navIdentPages();
    PosInitPage& posInitPage();
    WaypointPages& waypointPages();
    SensorPages& sensorPages();
    RadioTuningPages& radioTuningPages();
    ProgressPage& progressPage();
    FlightPlanPages& flightPlanPages();
    DeparturePages& departurePages();
    PatternPages& patternPages();
    RadialPages& radialPages();
    PerfPages& perfPages();

private:
    struct Families;
    std::unique_ptr<Families> families;
};

} // namespace tavi
