#pragma once

#include "core/StateBlob.h"
#include "core/System.h"
#include "fms/BaroSetCheck.h"
#include "fms/ClimbThrust.h"
#include "fms/DescentPath.h"
#include "fms/FlightPlanContext.h"
#include "fms/FmsPerf.h"
#include "fms/FuelPredictions.h"
#include "fms/Lnav.h"
#include "fms/LnavState.h"
#include "fms/OffPathToFix.h"
#include "fms/PerfLearning.h"
#include "fms/ProcedureExpansionOutcome.h"
#include "fms/RoutePosition.h"
#include "fms/StoredPlanLibrary.h"
#include "fms/StoredRouteSplice.h"
#include "fms/Vnav.h"
#include "navdata/MagDev.h"
#include "navdata/NavDatabase.h"
#include "navdata/Navaid.h"
#include "navdata/PilotPointStore.h"

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavi {

class ActiveFplPage;
class Adc;
class Ahrs;
class ArrivalPage;
class CduMessageQueue;
class CduPages;
class CduScreen;
class DbWptPage;
class DeparturePage;
class FmsParser;
class RadTunePage;
class RunwayDataPage;
class ScratchPad;
class StoredFplPage;
class WptSelectPage;
struct FlightSummary;
struct FplListPage;
struct FuelMgtPage;
struct PerfInit;
struct PilotWptPage;
class Electric;
class FuelSystem;
class Gps;
class JetEngine;

// Knots of the third reference speed bug; 0 while it is not in use.
int32_t referenceSpeed3(const Adc& adc);

// The flight management system: it connects the navigation database on its first frame, follows
// the CDU's power, keeps the present position and the heading reference, and holds the pilot
// waypoints, the stored plans and the VHF navaids.
//
// A powered frame runs, in this order: the recalculation and predictions of the plans after a
// flight load, the present position, the radio-tuning flags, the navaid re-sort, the flight-plan
// page turn, the fuel accounting, the flight summary, LNAV, the performance bookkeeping, VNAV and
// the drawing of the CDU page.
class Fms : public System, private NavDatabase::Loaders, private LnavHost, private VnavHost {
public:
    // The LNAV output that the flight director steers by.
    virtual LnavState* lnavState();
    // The join LNAV flies onto the active plan's active leg; nullptr where it flies none.
    const LnavJoin* lnavJoin() const;
    // The flight director is making LNAV its lateral mode: LNAV takes up the active leg now.
    virtual void lnavEngaging();
    // The length in nautical miles of the active flight plan's active leg; empty while the plan
    // has no leg at its active leg index.
    virtual std::optional<double> activeLegDistance() const;
    // The leg LNAV flies, or nullptr past the plan's last leg.
    virtual FlightPlanLeg* activeLeg();
    // The TO/GA button: in the air with the flight director's vertical mode TO/GA, a go-around
    // on an approach makes the missed-approach legs the active route.
    virtual void activateMissedApproach();

    // The position-init record: the FMS present position and the position the pilot loaded.
    struct PositionInit {
        double latitude = 0.0;
        double longitude = 0.0;
        double loadedLatitude = 0.0;
        double loadedLongitude = 0.0;
        // From the GPS position to the loaded one, degrees true and nm.
        double offsetBearing = 0.0;
        double offsetDistance = 0.0;
        bool initialised = false;
        bool firstFix = false;
        // -1 nothing loaded, 0 last position, 1 reference waypoint, 2 GPS position.
        int32_t loadedFrom = -1;
    };

    // The heading reference: the pilot's selection and the mode in force (true = magnetic).
    struct HeadingReference {
        bool isSelectedMag = true;
        bool activeMag = true;
    };

    struct FlightConfig {
        bool isFpAutoPage = true;
        bool isSpecialMission = false;
        bool isSmartPerfLearning = true;
    };

    Fms();
    ~Fms() override;
    Fms(const Fms&) = delete;
    Fms& operator=(const Fms&) = delete;

    void update(Aircraft& aircraft) override;
    void loadSettings(Aircraft& aircraft) override;
    bool handleKey(Aircraft& aircraft, uint32_t virtualKey, bool shift, bool ctrl) override;
    void addElectricLoad(Aircraft& aircraft, BusLoads& loads) override;

    // The present position from the GPS, the ground offset and the heading reference.
    void updatePolarMode();
    // The pilot loaded the present position (source as PositionInit::loadedFrom): the FMS is at
    // latitude and longitude and keeps its offset from the GPS towards the loaded point.
    void loadPosition(double latitude, double longitude, double towardsLatitude,
                      double towardsLongitude, int32_t source);
    // The pilot's TRUE/MAG selection: TRUE takes effect at once, MAG only outside the polar
    // bands, where the polar logic switches back once the aircraft is clear of them.
    void toggleHeadingReference();
    // A FLIGHT CONFIG option switched by the pilot.
    void toggleFlightConfig(bool FlightConfig::*option) {
        flightConfig.*option = !(flightConfig.*option);
    }
    // Posts a message for the pilot (priority 1 or 0); a repeat of the message shown is ignored.
    void showMessage(const std::string& text, int32_t priority) override;
    bool hasMessage() const;
    // A CDU letter, digit or sign key; dropped while unpowered or while a message shows.
    void typeCharacter(char character);
    // A CDU key: the page keys, DIR and the scratch pad's editing rules first, then the key
    // handler of the page shown. Ignored without power.
    void pressKey(int32_t cduKey);
    // The vertical guidance: phase, target altitude, mode, descent path and speed command.
    void updateVnav();
    const Vnav& vnav() const { return vertical; }
    // The aircraft's place on the active route, measured once a frame after LNAV; measured
    // again when the crew changes the plan or the aircraft moves before the next frame.
    const RoutePosition& routePosition() const;
    // Nautical miles along the active plan's paths from the origin to the aircraft, as the
    // predictions count the route.
    double routeDistanceFlown() const;
    // The flight the predictions in use laid out along the route.
    const RoutePace& routePace() const { return fuelPredictions.pace; }
    // What the last prediction of the active route gave.
    const PredictionRecord& predictions() const { return fuelPredictions.record(); }
    // The air the predictions fly in: the wind and temperature at every height from the crew's
    // entries and, in the air, from what the air data measure at the aircraft.
    PerfConditions predictionAir() const;
    // The crew's confirmation stands and the route was predicted on it: the pages show the
    // predictions and VNAV flies them.
    bool predictionsAvailable() const;
    // The phases' speed targets at the present altitude on the active leg.
    const SpeedTargets& speedTargets() const { return fuelPredictions.schedules.targets(); }
    // The cruise altitude flown (ft): the crew's initial one, or where VNAV's step climbs or a
    // go-around have taken it.
    int32_t cruiseAltitude() const;
    // The aircraft's climb at the moment: its altitude (ft), vertical speed (ft/min, below zero
    // descending), true airspeed and ground speed (kt).
    struct PresentClimb {
        double altitude = 0.0;
        double feetPerMinute = 0.0;
        double trueAirspeed = 0.0;
        double groundSpeed = 0.0;
    };
    // None on the ground, or without the air data, the AHRS or the GPS's ground speed.
    std::optional<PresentClimb> presentClimb() const;
    // Zulu seconds of the day the aircraft reaches the active fix: at the TO line's time.
    double activeFixEta() const;
    // Zulu seconds of the day the aircraft reaches the fix that ends leg index of the active
    // plan, the active leg or one after it: the active fix's ETA, then each leg's time after it;
    // a page that shows many fixes works that ETA out once.
    double legEta(std::size_t index) const { return legEta(index, activeFixEta()); }
    double legEta(std::size_t index, double fixEta) const;
    // Seconds from the active fix to the end of leg index of the active plan, leg after leg: the
    // predicted times; in the air without predictions each leg's drawn path at the present true
    // airspeed in the present wind on the leg's course; on the ground, at the speed it is laid
    // out for.
    double timeAfterActiveFix(std::size_t index) const;
    // Predicts the active route on the confirmed entries; without them, or where the route or
    // the entries cannot be predicted, what was predicted is withdrawn.
    void updateFuelPredictions();
    // The speed envelope the schedules keep, from the air data of the moment.
    void readSpeedEnvelope();
    // Shows a page: runs its entry action and keeps the sub-page where the page keeps it. Any
    // value is taken; a page that does not exist shows only the scratch-pad line.
    void setPage(int32_t page, int32_t subPage);
    // Shows a page again as it was left, without its entry action.
    void returnToPage(int32_t page);
    // The whole screen of the current page, the scratch-pad or message line included.
    void drawPage();
    // Turns a flight-plan page to the requested sub-page a second after a waypoint went onto
    // the last line of a sub-page.
    void updateFplAutoPage();
    // The whole FMS in the per-flight state, section "FMC": guidance, pilot points, page records
    // and plans. A key that is missing leaves its part as it is; a damaged record loads its
    // defaults and the keys after it still load.
    void saveState(const StateFile& file) override;
    void loadState(const StateFile& file) override;
    // The CDU's keyboard button: the PC keyboard reaches the CDU while its pop-up is open.
    void toggleKeyboardInput() { keyboardInput = !keyboardInput; }
    std::string takeScratchpad();
    void setScratchpad(std::string text);
    bool isScratchpadDelete() const;
    // Row 8: the front message, or the scratch pad when no message waits.
    void drawScratchpadLine();
    // The departure chosen on the departure pages, built into SID REVIEW's preview plan or,
    // with activate, into the active plan; then the page of the result shows.
    void buildDeparture(bool activate);
    void activateDeparture() { buildDeparture(true); }
    // The arrival selection of the arrival pages, built into ARRIVAL REVIEW's preview plan or,
    // with activate, into the active plan, where it becomes the active choice.
    void buildArrival(bool activate);
    void activateArrival() { buildArrival(true); }
    // The active plan's new destination; another airport takes the old one's arrival, runway
    // and missed approach out of the plans.
    void setActiveDestination(const Waypoint& destination);
    // DIRECT TO on the plan; on the active plan an airport other than the destination becomes
    // the destination. False when the plan cannot fly to the target.
    bool flyDirectTo(FlightPlan& plan, const Waypoint& target);
    // A new flight: the three plans and their point names start again, every temporary pilot
    // point goes and the performance must be initialised again.
    void purgeTemporaryWaypoints();

    // The VHF navaids by distance from the present position, which is kept as the sort position.
    void sortVhfNavaidsByDistance();

    // A plan of the FMS's own (active, missed approach, alternate) names the pilot waypoint.
    bool isWaypointInUse(const std::string& ident) const;
    // A pilot waypoint that left a plan goes from the store once no plan names it any more.
    void releasePilotPoint(const Waypoint& point);
    // After the crew edited the active plan under LNAV: a turn in progress onto an edited leg
    // ends over its fix, and a new active leg is flown from the aircraft.
    void joinEditedRoute(const FlightPlan::LegsBeforeEdit& before);
    // What the flight-plan operations read of the FMS.
    const FlightPlanContext& planContext() const { return context; }

    NavDatabase& navDatabase() { return *database; }
    // The navigation database, made on the first powered frame; nullptr before.
    NavDatabase* navDatabaseIfMade() { return database.get(); }
    PilotPointStore& pilotPoints() { return pilotPointStore; }
    StoredPlanLibrary& storedPlans() { return storedPlanLibrary; }
    StoredRouteSplice& storedRouteSplice() { return routeSplice; }
    // The next slice of the stored plan being read for selection; once read whole it becomes the
    // selected stored plan, and a point that cannot be found again refuses it
    // (refuseStoredPlan). The state the read has reached.
    StoredPlanLibrary::ReadState continueStoredPlanRead();
    // The stored plans being read, to select or to splice in, read to their ends at once.
    void finishStoredPlanReads();
    // Both reads dropped, the splice's point with its own.
    void abandonStoredPlanReads();
    // FPL CONTAINS INVALID WPT for the named plan, the name back in an empty scratchpad, and the
    // stored plan's page, which has nothing left to show, back to the FLIGHT PLAN LIST.
    void refuseStoredPlan(const std::string& name);
    static constexpr const char* kInvalidStoredPlan = "FPL CONTAINS INVALID WPT";
    // Writes the selected stored plan to its file, and tells the crew when it could not be kept.
    void saveSelectedStoredPlan();
    static constexpr const char* kStoredPlanNotSaved = "STORED FPL NOT SAVED";
    FmsPerf& performance() { return perf; }
    // The predictions and the schedules behind predictions() and speedTargets().
    FuelPredictions& predictor() { return fuelPredictions; }
    // The aircraft of the last frame; nullptr before the first.
    Aircraft* owner() const { return aircraft; }

    // The FMS memory holds this long without power: the selected stored plan, and after a power
    // loss the flight (plans, weights, position initialisation).
    static constexpr uint32_t kStoredPlanKeptMs = 30000;
    // The aircraft is in the air above either speed (kt, strictly).
    static constexpr double kAirborneIndicatedAirspeed = 50.0;
    static constexpr double kAirborneGroundSpeed = 80.0;
    // The ground speed (kt) past which an airspeed on the ground is a take-off roll's.
    static constexpr double kGroundRollSpeed = 30.0;
    // The predictions of a confirmed initialisation are run again this often.
    static constexpr uint32_t kPredictionIntervalMs = 60000;
    static constexpr uint32_t kPageTurnDelayMs = 1000;
    static constexpr uint32_t kDatabaseRetryMs = 5000;

    bool clockStarted = false;
    int32_t currentPage = 0;
    bool powered = false;
    bool pauseAtTod = false;
    double nmBeforeTod = 20.0;
    // Where the VHF navaids were last sorted; far off the globe until the first sort.
    static constexpr double kNeverSorted = 1000.0;
    double navaidSortLat = kNeverSorted;
    double navaidSortLon = kNeverSorted;
    BaroSetCheck baroCheck;
    // The aircraft is in the air; only the flight summary's update decides it.
    bool airborne = false;
    // Simulation time (ms) of the last landing; the smallest value until the first.
    int32_t landingTime = std::numeric_limits<int32_t>::min();
    bool fuelUseKg = false;
    bool baroInInches = true;
    bool plansCleared = false;
    bool keyboardInput = false;
    std::string customFolder;
    // Simulation time at which a message was last posted into an empty queue.
    uint32_t messageShownTime = 0;
    std::vector<Navaid> vhfNavaids;
    // One row of the page table: the renderer that writes rows 0 to 7, the key handler, the
    // entry action and where the page keeps its sub-page; a page without an entry action has
    // none, and a page without a sub-page field does not keep one.
    struct CduPageEntry {
        std::function<void()> draw;
        std::function<void(int32_t)> onKey;
        std::function<void()> enter;
        int32_t* subPage = nullptr;
    };
    int32_t navIndexSubPage = 1;
    PositionInit position;
    HeadingReference heading;
    FlightConfig flightConfig;

    // The CDU's screen, scratch pad and message queue, the page table by page id, the records
    // of the pages, the performance initialisation and the entry parser, which writes altitudes
    // above perfInit's transition altitude as flight levels.
    CduScreen& screen();
    const CduScreen& screen() const;
    ScratchPad& scratchPad();
    const ScratchPad& scratchPad() const;
    CduMessageQueue& messages();
    const CduMessageQueue& messages() const;
    // Each page family fills its rows, and every id has its renderer and key handler.
    std::span<CduPageEntry> pages();
    std::span<const CduPageEntry> pages() const;
    ActiveFplPage& activeFplPage();
    const ActiveFplPage& activeFplPage() const;
    StoredFplPage& storedFplPage();
    const StoredFplPage& storedFplPage() const;
    DbWptPage& dbWptPage();
    const DbWptPage& dbWptPage() const;
    RadTunePage& radTunePage();
    const RadTunePage& radTunePage() const;
    RunwayDataPage& takeoffPage();
    const RunwayDataPage& takeoffPage() const;
    RunwayDataPage& landingPage();
    const RunwayDataPage& landingPage() const;
    DeparturePage& departurePage();
    const DeparturePage& departurePage() const;
    ArrivalPage& arrivalPage();
    const ArrivalPage& arrivalPage() const;
    PilotWptPage& pilotWptPage();
    const PilotWptPage& pilotWptPage() const;
    WptSelectPage& wptSelectPage();
    const WptSelectPage& wptSelectPage() const;
    FplListPage& fplListPage();
    const FplListPage& fplListPage() const;
    FlightSummary& flightSummary();
    const FlightSummary& flightSummary() const;
    FuelMgtPage& fuelMgt();
    const FuelMgtPage& fuelMgt() const;
    PerfInit& perfInit();
    const PerfInit& perfInit() const;
    FmsParser& parser();
    const FmsParser& parser() const;
    // The page families; only the sources that use a family include its header.
    CduPages& cduPages();
    const CduPages& cduPages() const;

private:
    void fillPageTable();
    // The data members of the per-flight state, each field at its fixed place.
    using DataBlob = StateBlob<76>;
    // The data whose owners keep them.
    struct OwnedData {
        bool baroLatched = false;
        bool editMode = false;
        int32_t editCursor = 0;
    };
    template <class Self, class Field>
    static void visitData(Self& fms, OwnedData& owned, Field field);
    OwnedData ownedData() const;
    void restoreOwnedData(const OwnedData& owned);
    DataBlob packData() const;
    // False when the saved data were damaged and the flight's data started again.
    bool loadData(const Fs9Reader& reader, const StateFile& file);
    bool holdsPlausibleData() const;
    void resetFlightData();
    void saveStatePilotPoints(const Fs9Reader& reader, const StateFile& file) const;
    void loadStatePilotPoints(const Fs9Reader& reader, const StateFile& file);
    void pressDirKey();
    void passKeyToPage(int32_t cduKey);
    void enterNavIndexPage();
    void enterActiveFlightPlanPage();

    // The FMS as the flight-plan operations see it.
    class PlanContext final : public FlightPlanContext {
    public:
        explicit PlanContext(Fms& fms) : fms(fms) {}
        double presentLatitude() const override { return fms.position.latitude; }
        double presentLongitude() const override { return fms.position.longitude; }
        float altitude() const override;
        float magneticVariation(double latitude, double longitude) const override;
        uint32_t simTimeMs() const override { return fms.now; }
        bool airborne() const override { return fms.airborne; }
        double descentAngle() const override;
        bool performanceConfirmed() const override { return fms.predictionsAvailable(); }
        double turnGeometry(double courseChange, double groundSpeed, double trueAirspeed,
                            double& lead, double altitude) const override;
        double lnavTightestTurn(double groundSpeed) const override;
        double navCaptureLead(double convergence) const override;
        double legSpeedCommand(const FlightPlan& plan, std::size_t index,
                               double altitude) const override;
        double climbSpeedNearTop(const FlightPlan& plan, std::size_t index,
                                 double altitude) const override;
        double presentSpeedCommand() const override;
        bool speedCommandJustBegun() const override;
        double selectedSpeed() const override;
        double speedBeforeWithdrawnCommand() const override;
        bool thrustAboveIdle() const override;
        double presentSpeedTrend() const override;
        double presentTrueAirspeed() const override;
        double presentWindSpeed() const override;
        double presentIsaDeviation() const override;
        std::optional<double> presentTrueTrack() const override;
        double presentRightBank() const override;
        double presentGroundSpeed() const override;
        double enteredWindSpeedAt(double altitude) const override;

    private:
        // VNAV's speeds along the plan as the last route prediction placed its phases.
        PlanSpeedSchedule speedSchedule(const FlightPlan& plan) const;
        // The speed (kt indicated) VNAV has commanded for a while, long enough for the crew to
        // have brought the speed to it; 0 when it commands none or has just changed it.
        double settledSpeedCommand() const;

        Fms& fms;
    };

    // The active flight plan as the database's identifier searches read it.
    class ActivePlanView final : public NavDatabase::ActivePlan {
    public:
        const Waypoint* namedFixFromActiveLeg(const std::string& ident) const override;
        std::string destinationAirport() const override;
    };

    void loadPilotPoints(const std::string& folder) override;
    void loadPerformance(const std::string& perfFilePath) override;
    void loadStoredPlans(const std::string& folder) override;

    void connectDatabase(Aircraft& aircraft);
    void retryDatabase(Aircraft& aircraft);
    void extractVhfNavaids(Aircraft& aircraft);
    void loadPerfSettings(Aircraft& aircraft);
    void refreshSystems(Aircraft& aircraft);
    void followPower(bool nowPowered);
    // The database measures its searches from the FMS present position.
    void sharePresentPosition();
    void onCduPowerLoss();
    void onCduPowerUp();
    // After a power loss outlasting the memory: the flight's plans and entries are gone.
    void forgetFlight();
    void runPoweredFrame();
    // A frame's slice of the stored plans being read, to select one or to splice one in.
    void continueStoredPlanReads();
    // The fuel burned in the frame comes off the fuel entries and is shared out to the fuel-used
    // totals of the engines and the APU.
    void accountFuelBurn();
    // Decides whether the aircraft is in the air and records the flight's takeoff, landing and
    // distances.
    void updateFlightSummary();
    bool isInAir() const;
    void recordTakeoff();
    void recordLanding();
    double utcTimeOfDay() const;
    // The fuel quantity of both tanks.
    float fuelOnBoard() const;
    void updateLnav();
    // Measures the flight's climb bands and cruise minutes into the performance tables.
    void updatePerformance();
    PerfLearningInputs learningInputs() const;
    void updateClimbThrust();
    LnavInputs lnavInputs() const;
    bool lnavEngaged() const override;
    bool lnavArmed() const override;
    void cancelLateralMode() override;
    void legSequenced(const Waypoint& passed) override;
    void checkBaroSet() override;
    // The navaid list follows the aircraft once it has moved half a degree.
    void resortNavaidsIfMoved();
    VnavInputs vnavInputs() const;
    void withdrawMessage(const std::string& text) override;
    bool isWithinAltitudeCapture(float altitude) override;
    void pauseSimulator() override;
    void showDescentPage() override;
    void runFuelPredictions() override;
    void removeTemporaryPilotPoints();
    void showExpansionOutcome(const ProcedureExpansionOutcome& outcome, int32_t& reviewPageCount);
    // Seconds to fly a leg after the active one, as timeAfterActiveFix counts it.
    double legTimeAhead(std::size_t index) const;
    void log(std::string_view line) const;
    void runUnpoweredFrame();
    void updateHeadingReference(double latitude);
    void postPolarRegionMessages(double previousLatitude, double latitude);

    struct CduState;
    std::unique_ptr<CduState> cdu;
    std::unique_ptr<CduPages> pageFamilies;
    MagDev magDev;
    std::unique_ptr<NavDatabase> database;
    PilotPointStore pilotPointStore;
    StoredPlanLibrary storedPlanLibrary;
    StoredRouteSplice routeSplice{*this};
    FmsPerf perf;
    PerfLearning learning;
    ClimbThrust climbThrust;
    Vnav vertical;
    FuelPredictions fuelPredictions;
    uint32_t now = 0;
    uint32_t lastConnectionMs = 0;
    uint32_t powerOffTime = 0;
    // The power was lost and the memory still holds the flight.
    bool flightHeldUnpowered = false;
    // VNAV's speed command and since when (ms) it has stood.
    int32_t heldSpeedCommand = 0;
    uint32_t speedCommandSince = 0;
    // The last predictions were made in the air.
    bool predictedAirborne = false;
    // Nautical miles of the join LNAV flew when the last predictions were made; 0 without one.
    double predictedJoinLength = 0.0;
    double lnavJoinLength() const;
    // The active plan was laid out again, or LNAV laid another join, since the last predictions.
    bool routeChangedSincePrediction() const;
    // When (ms) the performance initialisation was last seen confirmed after it was not.
    bool performanceSeenConfirmed = false;
    uint32_t performanceConfirmedAt = 0;
    // The indicated airspeed (kt) flown the last frame the predictions were not seen confirmed:
    // the crew's own speed before it took VNAV's command.
    double speedBeforeCommand = 0.0;
    // The speed target (kt) the crew last turned on the guidance panel, 0 for none, and when (ms)
    // it was turned.
    float speedKnobTarget = 0.0f;
    uint32_t speedKnobTurnedAt = 0;
    void watchSpeedKnob();
    const Electric* electric = nullptr;
    const Gps* gps = nullptr;
    const Ahrs* ahrs = nullptr;
    const Adc* adc = nullptr;
    const FuelSystem* fuelSystem = nullptr;
    const JetEngine* engine1 = nullptr;
    const JetEngine* engine2 = nullptr;
    Aircraft* aircraft = nullptr;
    PlanContext context{*this};
    ActivePlanView activePlanView;
    std::optional<std::pair<double, double>> sharedPosition;
    Lnav lnav;
    // What a measure of the route position was taken from, to the bit.
    struct RoutePositionSight {
        uint32_t frameMs = 0;
        std::size_t activeLeg = 0;
        std::size_t legCount = 0;
        std::array<uint64_t, 7> figures{};
        // LNAV engaged, NAV armed: how the aircraft is to come back to the path.
        std::array<bool, 2> lateralModes{};
        bool operator==(const RoutePositionSight&) const = default;
    };
    struct MeasuredRoutePosition {
        RoutePosition position;
        RoutePositionSight sight;
    };
    RoutePositionSight routePositionSight() const;
    RoutePosition measureRoutePosition() const;
    void measureAlongJoin(RoutePosition& measured) const;
    RoutePositionMeasure routePositionMeasure;
    mutable std::optional<MeasuredRoutePosition> measuredRoutePosition;
    // The TO line beside the path in HDG goes on from its last reading.
    mutable OffPathToFix offPathToFix;
};

} // namespace tavi
