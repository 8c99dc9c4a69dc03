#pragma once

#include "avionics/Adc.h"
#include "avionics/EicasDau.h"
#include "cdu/CduKeyCodes.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "platform/host/VirtualKeys.h"
#include "platform/panel/KeyEvents.h"
#include "support/CduFlight.h"
#include "support/DrawnPath.h"
#include "support/FlightMonitor.h"
#include "support/OverheadSwitches.h"
#include "support/ProgressToLine.h"
#include "support/TypedRoute.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tavi::test {

// What a crew does to a flight under way, through the CDU's keys and the guidance panel.
enum class CrewAction {
    // DIRECT TO the fix after the active one.
    DirectToAhead,
    // The fix after the active one deleted on ACTIVE FLT PLAN.
    DeleteFixAhead,
    // HDG 60 degrees off the track for a minute, then back at 45 degrees to the route and NAV.
    HeadingAwayAndNavBack,
    // The speed flown changed by 30 kt.
    SpeedChange,
    // PERFORMANCE INIT typed and confirmed in cruise.
    PerformanceInit,
    // A typed position 3 nm beside the middle of the leg after the active one, entered on the
    // line of that leg's fix: the fix ahead of it.
    InsertFixAhead,
    // DIRECT TO the fix just passed.
    DirectToBehind,
    // A hold at the active fix as HOLDING PATTERN offers it, EXIT HOLD after one or two laps.
    HoldAtFix,
    // A hold at the present position from the FROM line, EXIT HOLD after one or two laps.
    HoldAtPresentPosition,
    // DIRECT TO a position typed on DIR 8 nm beside the active fix, the break after it deleted.
    DirectToOffRoute,
    // Avionics master 1 off for 2 to 8 s; side 2 coupled, the autopilot, ALT, an intercept
    // heading and NAV engaged again.
    PowerLoss,
    // The stored plan ZZAD-ZZAB over NA1 typed on FLIGHT PLAN LIST and activated on FLT PLAN
    // SELECT, once a flight.
    StoredPlanActivated,
    // TO/GA on the ILS 09L of ZZAA, then NAV on the missed approach.
    GoAround,
    // The ILS 09L chosen again on ARRIVAL and DIRECT TO its final approach fix, the final flown
    // in LNAV.
    SecondApproach,
    // HDG 90 degrees off the path until 16 nm from it, then 45 degrees back to it with NAV
    // armed.
    HeadingFarOffWithNavArmed,
    // HDG on the track, then NAV pressed inside the lead of the drawn turn at the active fix.
    NavInsideTurnLead,
    // FLYOVER from PATTERNS onto the line of the active fix well before its turn, or of the fix
    // after it.
    FlyOverFix,
    // A hold at the active fix made as HOLDING PATTERN offers it while LNAV turns over the fix
    // onto the next leg, EXIT HOLD after one or two laps.
    HoldAtFixInTurn,
    // The break between the route and the ILS 09L deleted, the crew holding its own speed up to
    // the final approach fix (ActingCrewApproachFlight).
    IlsJoinedAtSpeedFlown,
};
inline constexpr std::size_t kCrewActions = 19;

// The action's name; past the last, the flight before the crew's first action.
inline const char* crewActionName(std::size_t action) {
    static constexpr std::array<const char*, kCrewActions + 1> kNames{"DIRECT TO ahead",
                                                                      "fix ahead deleted",
                                                                      "HDG away, NAV back",
                                                                      "speed change",
                                                                      "PERF INIT in cruise",
                                                                      "fix ahead inserted",
                                                                      "DIRECT TO behind",
                                                                      "hold at fix",
                                                                      "hold at PPOS",
                                                                      "DIRECT TO off route",
                                                                      "power loss",
                                                                      "stored plan activated",
                                                                      "go-around",
                                                                      "second approach",
                                                                      "HDG far off, NAV armed",
                                                                      "NAV inside a turn's lead",
                                                                      "fix made fly-over",
                                                                      "hold at fix in its turn",
                                                                      "ILS joined at speed flown",
                                                                      "before any action"};
    return kNames[std::min(action, kCrewActions)];
}

// The air, the weight and the crew's speed of a flight drawn over the whole envelope: ISA-20 to
// ISA+25, half to full tanks, and once PERFORMANCE INIT is confirmed VNAV's speed command flown a
// few knots either side, until the crew sets a speed of its own.
struct CrewEnvelope {
    double isaDeviation = 0.0;
    double gallonsPerTank = 0.0;
    double overCommand = 0.0;
};

// Drawn apart from the route and the actions: the same seed flies the same route and actions.
inline CrewEnvelope drawCrewEnvelope(unsigned seed) {
    std::mt19937 random(seed * 104729u + 17u);
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    CrewEnvelope envelope;
    envelope.isaDeviation = std::round(uniform(-20.0, 25.0));
    envelope.gallonsPerTank = std::round(uniform(800.0, 1600.0));
    envelope.overCommand = std::round(uniform(-7.0, 7.0));
    return envelope;
}

// A generated flight: a route of typed fixes north from ZZAA to ZZAE flown in ALT and LNAV, and
// the actions the crew takes at random moments of it.
struct ActingCrewDraw {
    unsigned seed = 0;
    std::vector<TypedLeg> legs;
    double speed = 250.0;
    double altitude = 10000.0;
    double windFrom = 0.0;
    double windKnots = 0.0;
    std::vector<CrewAction> actions;
    // None: a standard day, the scenario's fuel, the crew on its own speed throughout.
    std::optional<CrewEnvelope> envelope;
};

// Turns of up to 100 degrees either way onto legs of 12 to 25 nm, 220 to 300 kt at 10,000 or
// 15,000 ft, winds up to 40 kt, and three actions drawn from those given.
inline ActingCrewDraw drawActingCrewFlight(unsigned seed, const std::vector<CrewAction>& choices) {
    std::mt19937 random(seed);
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    ActingCrewDraw draw;
    draw.seed = seed;
    draw.legs.push_back({0.0, 10.0});
    for (int k = 0; k < 5; ++k) {
        const double side = uniform(0.0, 1.0) < 0.5 ? -1.0 : 1.0;
        draw.legs.push_back({side * uniform(0.0, 100.0), uniform(12.0, 25.0)});
    }
    draw.speed = std::round(uniform(220.0, 300.0));
    draw.altitude = draw.speed > 260.0 ? 15000.0 : 10000.0;
    draw.windFrom = std::round(uniform(0.0, 360.0));
    draw.windKnots = std::round(uniform(0.0, 40.0));
    for (int k = 0; k < 3; ++k) {
        const auto pick =
            static_cast<std::size_t>(uniform(0.0, static_cast<double>(choices.size())));
        draw.actions.push_back(choices[std::min(pick, choices.size() - 1)]);
    }
    return draw;
}

// The worst figures of PROGRESS's TO line read after one kind of action: how far the distance it
// showed lay from the miles then flown to the fix and from the miles along the path the map draws
// from the aircraft's place, readings that stood still while what was left to fly changed, and
// readings below zero.
struct ActionFigures {
    int taken = 0;
    int followed = 0;
    double worstToGo = 0.0;
    std::string worstAt;
    double worstFromPath = 0.0;
    std::string worstFromPathAt;
    int frozen = 0;
    int negative = 0;
    // What the flight monitor found while the action was the crew's last: the flight's worst
    // distance from the drawn path under LNAV where it was reached then (0 where it was not), and
    // the checks the monitor failed.
    double worstOffPath = 0.0;
    std::vector<std::string> checksFailed;
};

// The worst figures of one kind of action over a table's draws, and the seeds they were found
// on: what a wide table prints once flown.
struct TableActionWorst {
    int draws = 0;
    int readings = 0;
    double toGo = 0.0;
    unsigned toGoSeed = 0;
    double fromPath = 0.0;
    unsigned fromPathSeed = 0;
    double offPath = 0.0;
    unsigned offPathSeed = 0;
    int frozen = 0;
    int negative = 0;
    // Each check the monitor failed, with the first seed it failed on.
    std::vector<std::pair<std::string, unsigned>> checksFailed;

    void add(unsigned seed, const ActionFigures& f) {
        ++draws;
        readings += f.taken;
        const auto worse = [seed](double figure, double& worst, unsigned& at) {
            if (figure > worst) {
                worst = figure;
                at = seed;
            }
        };
        worse(f.worstToGo, toGo, toGoSeed);
        worse(f.worstFromPath, fromPath, fromPathSeed);
        worse(f.worstOffPath, offPath, offPathSeed);
        frozen += f.frozen;
        negative += f.negative;
        for (const std::string& check : f.checksFailed) {
            if (std::none_of(checksFailed.begin(), checksFailed.end(),
                             [&](const auto& failed) { return failed.first == check; })) {
                checksFailed.emplace_back(check, seed);
            }
        }
    }
};

// The worst figures by action of each table (a test suite) flown so far.
inline std::map<std::string, std::array<TableActionWorst, kCrewActions + 1>>& tableWorst() {
    static std::map<std::string, std::array<TableActionWorst, kCrewActions + 1>> tables;
    return tables;
}

// The crew flies a generated route in ALT and LNAV and acts on it at random moments, reading
// PROGRESS through the CDU's keys after every action and every 20 s: each reading taken in LNAV
// is followed to its fix and held to the miles flown there, unless the crew acts before.
class ActingCrewFlight : public CduFlight {
protected:
    static constexpr double kReadingSeconds = 20.0;
    static constexpr double kToGoTolerance = 0.2;
    // The TO line shows tenths: half a tenth, and as much again for the map's pieces abeam.
    static constexpr double kFromPathTolerance = 0.1;
    // Nearer the drawn path than this the aircraft flies it, and the TO line counts along it.
    static constexpr double kOnDrawnPathNm = 0.3;
    static constexpr double kRoomToRejoinNm = 15.0;
    static constexpr double kLapSeconds = 240.0;

    void flyDraw(const ActingCrewDraw& draw) {
        ASSERT_NO_FATAL_FAILURE(setUp(draw));
        std::mt19937 random(draw.seed * 7919u + 1u);
        for (const CrewAction action : draw.actions) {
            flyReading(std::uniform_real_distribution<double>(40.0, 180.0)(random));
            if (routeFlown()) {
                break;
            }
            beginAction(action);
            ASSERT_NO_FATAL_FAILURE(act(action, random));
            read();
        }
        flyReading(900.0);
    }

    // One line per action kind, and the monitor's figures; the draw's figures added to its
    // table's.
    void printFigures(const ActingCrewDraw& draw) {
        watchMonitor();
        std::printf("acting crew seed %u, %.0f kt at %.0f ft, wind %03.0f/%.0f:", draw.seed,
                    draw.speed, draw.altitude, draw.windFrom, draw.windKnots);
        std::array<TableActionWorst, kCrewActions + 1>& table = tableWorst()[suiteName()];
        for (std::size_t i = 0; i <= kCrewActions; ++i) {
            const ActionFigures& f = figures[i];
            if (f.taken > 0 || acted[i]) {
                table[i].add(draw.seed, f);
                std::printf(" [%s: %d readings, %d followed, worst %.2f nm%s%s, %.2f nm from "
                            "the drawn path's%s%s, %d frozen, %d below zero",
                            crewActionName(i), f.taken, f.followed, f.worstToGo,
                            f.worstAt.empty() ? "" : " at ", f.worstAt.c_str(), f.worstFromPath,
                            f.worstFromPathAt.empty() ? "" : " at ", f.worstFromPathAt.c_str(),
                            f.frozen, f.negative);
                if (f.worstOffPath > 0.0) {
                    std::printf(", the flight's worst %.2f nm off the drawn path", f.worstOffPath);
                }
                for (const std::string& check : f.checksFailed) {
                    std::printf(", monitor: %s", check.c_str());
                }
                std::printf("]");
            }
        }
        if (draw.envelope) {
            std::printf("; ISA%+.0f, %.0f gal a tank, %+.0f kt on VNAV's command",
                        draw.envelope->isaDeviation, draw.envelope->gallonsPerTank,
                        draw.envelope->overCommand);
        }
        std::printf("; %s\n", flight.monitor.summary().c_str());
    }

    void expectFigures() {
        for (std::size_t i = 0; i <= kCrewActions; ++i) {
            const ActionFigures& f = figures[i];
            const char* name = crewActionName(i);
            EXPECT_LE(f.worstToGo, kToGoTolerance) << name << ": " << f.worstAt;
            EXPECT_LE(f.worstFromPath, kFromPathTolerance) << name << ": " << f.worstFromPathAt;
            EXPECT_EQ(f.frozen, 0) << name;
            EXPECT_EQ(f.negative, 0) << name;
        }
    }

    std::array<ActionFigures, kCrewActions + 1> figures{};

    // The crew's hands once a frame: the thrust levers on the speed flown.
    virtual void pilot() {
        watchCommandLeft();
        flight.holdSpeed(speedFlown());
    }
    // The crew's own speed, or over the envelope VNAV's command as the PFD shows it, off by the
    // crew's few knots, once PERFORMANCE INIT is confirmed and until the crew sets its own.
    double speedFlown() {
        if (!onVnavCommand()) {
            return speed;
        }
        return flight.aircraft().fms()->vnav().state.speedCommandIas + envelope->overCommand;
    }
    bool onVnavCommand() {
        const Fms& fms = *flight.aircraft().fms();
        return envelope && !ownSpeedSet && fms.predictionsAvailable() &&
               fms.vnav().state.speedCommandIas > 0;
    }

public:
    // The table's worst figures by action, printed once its draws are flown.
    static void TearDownTestSuite() {
        const auto table = tableWorst().find(suiteName());
        if (table == tableWorst().end()) {
            return;
        }
        std::printf("%s, worst by action:\n", table->first.c_str());
        for (std::size_t i = 0; i <= kCrewActions; ++i) {
            const TableActionWorst& w = table->second[i];
            if (w.draws == 0) {
                continue;
            }
            std::printf("  %s: %d draws, %d readings; TO line %.2f nm off the miles flown (%u), "
                        "%.2f nm off the drawn path's (%u); the flight's worst off the drawn "
                        "path %.2f nm (%u); %d frozen, %d below zero",
                        crewActionName(i), w.draws, w.readings, w.toGo, w.toGoSeed, w.fromPath,
                        w.fromPathSeed, w.offPath, w.offPathSeed, w.frozen, w.negative);
            for (const auto& [check, seed] : w.checksFailed) {
                std::printf("; %s (%u)", check.c_str(), seed);
            }
            std::printf("\n");
        }
    }

protected:
    static std::string suiteName() {
        const testing::TestSuite* suite = testing::UnitTest::GetInstance()->current_test_suite();
        return suite == nullptr ? std::string() : suite->name();
    }

    // What the flight monitor found since the last action, laid to that action.
    void watchMonitor() {
        ActionFigures& figure = figures[lastAction];
        const FlightMonitor& monitor = flight.monitor;
        if (monitor.worstPathDistance() > monitorSeen.worstPath) {
            figure.worstOffPath = std::max(figure.worstOffPath, monitor.worstPathDistance());
        }
        monitorSeen.worstPath = monitor.worstPathDistance();
        for (std::size_t i = 0; i < FlightMonitor::kChecks; ++i) {
            const auto check = static_cast<FlightMonitor::Check>(i);
            const int count = monitor.finding(check).count;
            if (count > monitorSeen.counts[i] &&
                std::find(figure.checksFailed.begin(), figure.checksFailed.end(),
                          FlightMonitor::name(check)) == figure.checksFailed.end()) {
                figure.checksFailed.emplace_back(FlightMonitor::name(check));
            }
            monitorSeen.counts[i] = count;
        }
    }

    // The action taken from now on: readings taken before are not followed past it.
    void beginAction(CrewAction action) {
        watchMonitor();
        lastAction = static_cast<std::size_t>(action);
        acted[lastAction] = true;
        followed.clear();
        readingsStartAfresh();
    }
    void readingsStartAfresh() { toLine.startAfresh(); }
    // The miles flown are counted from here.
    void restartCount() {
        lastLatitude = latitude();
        lastLongitude = longitude();
    }

    double straightToActiveFix() {
        const FlightPlan& plan = activeFlightPlan;
        if (plan.activeLeg >= plan.legCount()) {
            return 0.0;
        }
        const Waypoint& fix = plan.legs[plan.activeLeg].wpt;
        return GcNav::distanceBetween(latitude(), longitude(), fix.latitude, fix.longitude);
    }

    bool holding() {
        const FlightPlan& plan = activeFlightPlan;
        return plan.activeLeg < plan.legCount() && plan.legs[plan.activeLeg].holding.active != 0;
    }

    bool routeFlown() {
        const FlightPlan& plan = activeFlightPlan;
        return plan.activeLeg + 1 >= plan.legCount();
    }

    // Flies for the time, reading PROGRESS every 20 s and following each reading taken in LNAV
    // to its fix.
    void flyReading(double seconds) {
        flyReadingUntil(seconds, [this] { return routeFlown(); });
    }
    // The same until the crew sees what it waits for; false when the time ran out first.
    bool flyReadingUntil(double seconds, const std::function<bool()>& seen) {
        const double end = flight.simulator().simulatorSeconds() + seconds;
        double nextReading = flight.simulator().simulatorSeconds() + kReadingSeconds;
        std::string active = activeFix();
        while (flight.simulator().simulatorSeconds() < end) {
            if (seen()) {
                return true;
            }
            flight.fly(0.5, [this] { pilot(); });
            countFlown();
            if (activeFix() != active) {
                settle(active);
                active = activeFix();
            }
            if (flight.simulator().simulatorSeconds() >= nextReading) {
                nextReading += kReadingSeconds;
                read();
            }
        }
        return seen();
    }

    void read() {
        cduKey(cdu_key::kProg);
        // The aircraft flies on while the keys are pressed: the miles before the reading belong
        // to the readings before it.
        countFlown();
        const ProgressToLine line = readProgressToLine(row(2));
        if (!line.distance) {
            return;
        }
        ActionFigures& figure = figures[lastAction];
        ++figure.taken;
        if (*line.distance < 0.0 || (line.minutes && *line.minutes < 0)) {
            ++figure.negative;
        }
        const bool lnav = flight.fd().lateralMode() == FdLateralMode::Lnav;
        const bool navSelected = lnav || flight.fd().armedLateralMode() == FdLateralMode::Lnav;
        if (toLine.frozen({line.ident, *line.distance, straightToActiveFix(), latitude(),
                           longitude(), lnav, navSelected, flight.monitor.toFixAddedByCrew()})) {
            ++figure.frozen;
        }
        if (lnav) {
            holdToDrawnPath(line, figure);
        }
        // In a hold the fix is passed lap after lap until the crew leaves it.
        if (lnav && !holding() && newSpeedShown()) {
            followed.push_back({line.ident, *line.distance, 0.0, lastAction, line.text});
        }
    }

    // On the active leg's drawn path, outside a hold and a join, the TO line is the distance along
    // the path the map draws from the aircraft's place to its end; a leg that ends at an altitude
    // ends where the climb gets there instead.
    void holdToDrawnPath(const ProgressToLine& line, ActionFigures& figure) {
        const FlightPlan& plan = activeFlightPlan;
        if (holding() || plan.activeLeg >= plan.legCount() || fms().lnavJoin() != nullptr) {
            return;
        }
        const FlightPlanLeg& leg = plan.legs[plan.activeLeg];
        if (line.ident != leg.wpt.ident || leg.endsAtAltitude() ||
            !(distanceFromDrawnPath(leg, latitude(), longitude()) < kOnDrawnPathNm)) {
            return;
        }
        const double toGo =
            leg.pathLength() - alongPieces({leg.drawnPath()}, latitude(), longitude(),
                                           std::numeric_limits<double>::infinity());
        const double off = std::max(0.0, std::fabs(*line.distance - toGo) -
                                             (shownHalfStep(*line.distance) - 0.05));
        if (off > figure.worstFromPath) {
            figure.worstFromPath = off;
            char text[160];
            std::snprintf(text, sizeof text, "\"%s\" with %.2f nm along the drawn path",
                          line.text.c_str(), toGo);
            figure.worstFromPathAt = text;
        }
    }

    // Half the last digit the TO line shows: from 100 nm on it shows whole miles.
    static double shownHalfStep(double distance) { return distance >= 100.0 ? 0.5 : 0.05; }

    // The crew selects a new speed on the guidance panel and holds it on the thrust levers.
    // Faster, the leg under the aircraft is laid out for the selection as the speed comes up: the
    // crew holds PROGRESS to what is flown from the moment the PFD shows the new speed standing
    // still.
    void changeSpeed(double change) {
        speed = speedFlown() + change;
        ownSpeedSet = true;
        speedComingUp = change > 0.0;
        selectSpeed(speed);
    }
    // The guidance panel's speed knob turned to the speed, which the PFD then shows.
    void selectSpeed(double knots) {
        flight.fd().adjustSpeedTarget(static_cast<float>(std::round(knots)) -
                                      flight.fd().iasTarget());
    }
    bool newSpeedShown() {
        watchCommandLeft();
        const bool standing = std::fabs(flight.aircraft().adc()->airspeedTrend()) < kStandingKnots;
        speedComingUp =
            speedComingUp && (flight.indicatedKnots() < speed - kSpeedSeenKnots || !standing);
        return !speedComingUp;
    }
    // Left without VNAV's command (a stored plan activated clears PERFORMANCE INIT), the crew
    // goes back to its own speed on the levers, which leaves the leg under the aircraft as drawn;
    // faster, the crew reads PROGRESS from the moment the PFD shows the new speed.
    void watchCommandLeft() {
        const bool onCommand = onVnavCommand();
        if (commandFlown && !onCommand) {
            speedComingUp = speedComingUp || speed > *commandFlown + kSpeedSeenKnots;
        }
        commandFlown = onCommand ? std::optional<double>(speedFlown()) : std::nullopt;
    }

    double speed = 250.0;
    double altitude = 10000.0;
    std::optional<CrewEnvelope> envelope;
    bool ownSpeedSet = false;

private:
    static constexpr double kSpeedSeenKnots = 2.0;
    // The knots the speed gains in 10 s, the PFD's trend, under which its readout stands still.
    static constexpr double kStandingKnots = 1.0;
    bool speedComingUp = false;
    // The speed flown on VNAV's command, while the crew flies it.
    std::optional<double> commandFlown;

    // A reading followed to its fix.
    struct Followed {
        std::string ident;
        double distance = 0.0;
        double flown = 0.0;
        std::size_t action = 0;
        std::string text;
    };

protected:
    // The draw's route typed, the aircraft in its wind at its speed and level, ALT and LNAV.
    void setUp(const ActingCrewDraw& draw) {
        fixes = routeFixes(draw.legs);
        envelope = draw.envelope;
        if (envelope) {
            flight.simulator().atmosphere.setTemperatureDeviation(envelope->isaDeviation);
            flight.simulator().engines.setFuel(envelope->gallonsPerTank);
        }
        // Begun in the wind: begun in still air, a strong wind on the nose comes as a gust that
        // takes the speed past VMO.
        ASSERT_NO_FATAL_FAILURE(startInWindOnTypedRoute(typedPositions(fixes), draw.altitude,
                                                        draw.speed, draw.windFrom, draw.windKnots));
        altitude = draw.altitude;
        speed = draw.speed;
        engageLnav();
        flight.fly(5.0, [this] { flight.holdSpeed(speed); });
        ASSERT_EQ(flight.fd().lateralMode(), FdLateralMode::Lnav);
        restartCount();
    }

private:
    // The miles flown since the last count, added to every reading followed.
    void countFlown() {
        const double moved =
            GcNav::distanceBetween(lastLatitude, lastLongitude, latitude(), longitude());
        restartCount();
        for (Followed& f : followed) {
            f.flown += moved;
        }
    }

    // The fix passed: the readings of it are held to the miles flown since.
    void settle(const std::string& passed) {
        for (const Followed& f : followed) {
            if (f.ident != passed) {
                continue;
            }
            ActionFigures& figure = figures[f.action];
            ++figure.followed;
            const double off =
                std::max(0.0, std::fabs(f.distance - f.flown) - (shownHalfStep(f.distance) - 0.05));
            if (off > figure.worstToGo) {
                figure.worstToGo = off;
                figure.worstAt = formatReading(f);
            }
        }
        std::erase_if(followed, [&](const Followed& f) { return f.ident == passed; });
    }

    static std::string formatReading(const Followed& f) {
        char text[160];
        std::snprintf(text, sizeof text, "\"%s\" with %.2f nm then flown", f.text.c_str(), f.flown);
        return text;
    }

protected:
    // The action taken through the CDU's keys and the guidance panel, its sides and moments drawn
    // from random.
    void act(CrewAction action, std::mt19937& random) {
        const std::vector<std::string> idents = legIdents();
        const std::size_t next = activeFlightPlan.activeLeg + 1;
        const bool fixAhead = next + 1 < idents.size();
        switch (action) {
        case CrewAction::DirectToAhead:
            if (fixAhead) {
                directTo(idents[next]);
            }
            break;
        case CrewAction::DeleteFixAhead:
            if (fixAhead) {
                letActiveFixPass();
                if (activeFlightPlan.activeLeg + 2 < activeFlightPlan.legCount()) {
                    deleteFix(activeFlightPlan.activeLeg + 1);
                }
            }
            break;
        case CrewAction::HeadingAwayAndNavBack:
            // Room on the leg to come back to it before its fix: LNAV joins the active leg only.
            if (straightToActiveFix() > kRoomToRejoinNm) {
                headingAwayAndBack(random);
            }
            break;
        case CrewAction::SpeedChange:
            changeSpeed(
                std::clamp(speed + (std::bernoulli_distribution(0.5)(random) ? 30.0 : -30.0), 210.0,
                           310.0) -
                speed);
            break;
        case CrewAction::PerformanceInit:
            confirmPerformance(static_cast<int32_t>(altitude));
            break;
        case CrewAction::InsertFixAhead:
            if (fixAhead) {
                insertBefore(next, random);
            }
            break;
        case CrewAction::DirectToBehind:
            if (activeFlightPlan.activeLeg > 0 && fixAhead) {
                // Temporary points are found by their lines alone: the crew goes back to one the
                // page still shows.
                if (const std::string passed = idents[activeFlightPlan.activeLeg - 1];
                    showFixLine(passed)) {
                    directTo(passed);
                }
            }
            break;
        case CrewAction::HoldAtFix:
            if (fixAhead) {
                holdAndExit(cdu_key::kL2, random);
            }
            break;
        case CrewAction::HoldAtPresentPosition:
            if (fixAhead) {
                holdAndExit(cdu_key::kL1, random);
            }
            break;
        case CrewAction::DirectToOffRoute:
            if (fixAhead) {
                directToOffRoute(random);
            }
            break;
        case CrewAction::PowerLoss:
            if (straightToActiveFix() > kRoomToRejoinNm) {
                powerLossAndNavBack(random);
            }
            break;
        case CrewAction::StoredPlanActivated:
            if (activeFlightPlan.org.ident != "ZZAD") {
                activateStoredPlan();
            }
            break;
        case CrewAction::HeadingFarOffWithNavArmed:
            headingFarOffWithNavArmed(random);
            break;
        case CrewAction::NavInsideTurnLead:
            navInsideTurnLead(random);
            break;
        case CrewAction::FlyOverFix:
            if (fixAhead) {
                makeFixFlyOver(random);
            }
            break;
        case CrewAction::HoldAtFixInTurn:
            if (fixAhead) {
                holdAtFixInItsTurn(random);
            }
            break;
        // Taken on the approach at the route's end only (ActingCrewApproachFlight).
        case CrewAction::GoAround:
        case CrewAction::SecondApproach:
        case CrewAction::IlsJoinedAtSpeedFlown:
            break;
        }
    }

private:
    // HOLDING PATTERN from the line's key on ACTIVE FLT PLAN, activated as offered; EXIT HOLD on
    // ACTIVE FLT PLAN after one or two laps of about four minutes.
    void holdAndExit(int32_t line, std::mt19937& random) {
        openHoldingPattern(line);
        lineKey(cdu_key::kR4);
        const FlightPlan& plan = activeFlightPlan;
        if (plan.activeLeg >= plan.legCount() || plan.legs[plan.activeLeg].holding.active == 0) {
            ADD_FAILURE() << "no hold made from line " << line << ": " << row(8);
            return;
        }
        const bool entered = flight.flyUntil(
            900.0, [&] { return plan.legs[plan.activeLeg].holding.entered != 0; },
            [this] { pilot(); });
        EXPECT_TRUE(entered) << "the hold entered";
        const int laps = std::uniform_int_distribution<int>(1, 2)(random);
        flyReading(laps * kLapSeconds);
        // The key toggles between EXIT HOLD and RESUME HOLD: a hold made at a fix the aircraft is
        // still flying back to after EXIT HOLD is left as it is.
        cduKey(cdu_key::kFpl);
        if (row(7).find("EXIT HOLD") != std::string::npos) {
            lineKey(cdu_key::kL4);
        }
        restartCount();
    }

    void insertBefore(std::size_t index, std::mt19937& random) {
        const FlightPlan& plan = activeFlightPlan;
        const Waypoint& from = plan.legs[index - 1].wpt;
        const Waypoint& to = plan.legs[index].wpt;
        const GcNav start(from.latitude, from.longitude);
        const double course = start.courseTo(to.latitude, to.longitude);
        TypedFix middle{};
        start.destination(course, start.distanceTo(to.latitude, to.longitude) / 2.0,
                          middle.latitude, middle.longitude);
        const double side = std::bernoulli_distribution(0.5)(random) ? 90.0 : -90.0;
        TypedFix beside{};
        GcNav(middle.latitude, middle.longitude)
            .destination(normalize360(course + side), 3.0, beside.latitude, beside.longitude);
        // The aircraft flies on while the crew types: a fix passed meanwhile (a held fix flown
        // back to after EXIT HOLD) moves the fix that was ahead onto the TO line, where an entry
        // is a DIRECT TO. The crew enters the point on the line of the fix ahead as the page
        // shows it once the point is typed; pressed where that fix had stood, the key fell on the
        // line of the fix after it.
        cduKey(cdu_key::kFpl);
        type(typedPosition(beside));
        const std::vector<std::string> before = legIdents();
        const std::size_t ahead = plan.activeLeg + 1;
        if (ahead + 1 >= before.size()) {
            clearScratchPad();
            return;
        }
        const std::string ident = before[ahead];
        pressFixLine(ident, {});
        // Counted by the new point before the fix, not by the legs: the edit tidies away a copy
        // of a fix flown back to by DIRECT TO, and made in the turn over the active fix it
        // sequences that fix.
        const std::vector<std::string> after = legIdents();
        const auto fix = std::find(after.rbegin(), after.rend(), ident);
        const bool inserted = fix != after.rend() && fix + 1 != after.rend() &&
                              std::count(before.begin(), before.end(), *(fix + 1)) == 0;
        EXPECT_TRUE(inserted) << "fix inserted before " << ident;
    }

    // CLR until the scratch pad line shows nothing.
    void clearScratchPad() {
        for (int pressed = 0; pressed < 30 && row(8).find_first_not_of(' ') != std::string::npos;
             ++pressed) {
            cduKey(cdu_key::kClr);
        }
    }

    // The fix's line key on ACTIVE FLT PLAN, found page by page, after the keys given.
    void pressFixLine(const std::string& ident, const std::vector<int32_t>& before) {
        const std::optional<int32_t> line = showFixLine(ident);
        if (!line) {
            ADD_FAILURE() << ident << " not on ACTIVE FLT PLAN";
            return;
        }
        for (const int32_t k : before) {
            cduKey(k);
        }
        lineKey(cdu_key::kL1 + *line - 1);
    }
    // ACTIVE FLT PLAN turned to the page that shows the fix; the fix's line, none where no page
    // shows it. Two points may share a name (two holds made at present positions): the line
    // after `skipped` others of the name.
    std::optional<int32_t> showFixLine(const std::string& ident, int skipped = 0) {
        cduKey(cdu_key::kFpl);
        for (int page = 0; page < 4; ++page) {
            for (int32_t line = 1; line <= 3; ++line) {
                if (row(2 * line).rfind(ident, 0) == 0 && skipped-- == 0) {
                    return line;
                }
            }
            key(kVkPageDown);
        }
        return std::nullopt;
    }

protected:
    // The fix's ident copied into the scratch pad from its line, then DIR and L1.
    void directTo(const std::string& ident) {
        pressFixLine(ident, {});
        cduKey(cdu_key::kDir);
        lineKey(cdu_key::kL1);
        EXPECT_EQ(activeFix(), ident) << "DIRECT TO " << ident << ": " << row(8);
    }

private:
    // DEL, then the line key of the fix of leg `index`, ahead of the active one. Counted on the
    // legs ACTIVE FLT PLAN lists, from the active one on: a fix gone direct to behind the
    // aircraft keeps its copy among the legs flown, and a hold made at the present position while
    // leaving another shares its name. A hold on the line (its name ends in H) goes with the
    // first DEL and its point with the second; within a minute of the active fix the hold is
    // kept and the page says INVALID DELETE.
    void deleteFix(std::size_t index) {
        const std::vector<std::string> before = legIdents();
        const std::string ident = before[index];
        const auto listed = [&](const std::vector<std::string>& idents, std::size_t end) {
            const auto first =
                idents.begin() + static_cast<std::ptrdiff_t>(activeFlightPlan.activeLeg);
            return std::count(first, idents.begin() + static_cast<std::ptrdiff_t>(end), ident);
        };
        const int skipped = static_cast<int>(listed(before, index));
        clearMessages();
        for (bool again = true; again;) {
            const std::optional<int32_t> line = showFixLine(ident, skipped);
            if (!line) {
                ADD_FAILURE() << ident << " not on ACTIVE FLT PLAN";
                return;
            }
            const bool hold = row(2 * *line).rfind(ident + "H", 0) == 0;
            // A fix flown over (an F on its label row) loses that with the first DEL.
            const bool flownOver = row(2 * *line - 1).substr(5, 1) == "F";
            cduKey(cdu_key::kDel);
            lineKey(cdu_key::kL1 + *line - 1);
            if (row(8).rfind("INVALID DELETE", 0) == 0) {
                EXPECT_TRUE(hold && !flownOver) << ident << ": " << row(8);
                EXPECT_EQ(legIdents(), before) << ident << " kept";
                return;
            }
            again = hold || flownOver;
        }
        const std::vector<std::string> left = legIdents();
        EXPECT_EQ(listed(left, left.size()), listed(before, before.size()) - 1)
            << ident << " deleted";
    }

    void directToOffRoute(std::mt19937& random) {
        const Waypoint& fix = activeFlightPlan.legs[activeFlightPlan.activeLeg].wpt;
        const GcNav at(fix.latitude, fix.longitude);
        const double side = std::bernoulli_distribution(0.5)(random) ? 90.0 : -90.0;
        const double inbound = GcNav(latitude(), longitude()).courseTo(fix.latitude, fix.longitude);
        TypedFix aside{};
        at.destination(normalize360(inbound + side), 8.0, aside.latitude, aside.longitude);
        clearMessages();
        cduKey(cdu_key::kDir);
        typeThenPress(typedPosition(aside), cdu_key::kL1);
        EXPECT_EQ(activeFix().rfind("*LL", 0), 0u)
            << "DIRECT TO " << typedPosition(aside) << ": " << row(8);
        deleteBreakAhead();
    }

protected:
    // FLIGHT PLAN LIST from NAV INDEX, the plan named by its ends and its fixes typed, FLT PLAN
    // SELECT, ACTIVATE and YES.
    void activateStoredPlan() {
        clearMessages();
        cduKey(cdu_key::kNav);
        lineKey(cdu_key::kL1);
        typeThenPress("ZZAD-ZZAB", cdu_key::kL1);
        typeThenPress("NA1", cdu_key::kL2);
        typeThenPress("ZZAB", cdu_key::kL3);
        lineKey(cdu_key::kR4);
        lineKey(cdu_key::kR1);
        lineKey(cdu_key::kR4);
        EXPECT_EQ(activeFlightPlan.org.ident, "ZZAD") << row(8);
        EXPECT_EQ(activeFix(), "NA1") << row(8);
    }

    // Side 1's air data tests itself for a minute once its power is back, and the modes it
    // serves wait for it: the crew couples side 2 and engages again, heading 45 degrees to the
    // path shown on the PFD.
    void powerLossAndNavBack(std::mt19937& random) {
        Electric& electric = *flight.aircraft().electric();
        setAvionicsMaster1(electric, false);
        flight.fly(std::uniform_real_distribution<double>(2.0, 8.0)(random), [this] { pilot(); });
        setAvionicsMaster1(electric, true);
        flight.fly(1.0, [this] { pilot(); });
        EXPECT_EQ(activeFix().empty(), false) << "the plan kept";
        flight.fd().switchSide();
        flight.fd().selectNavigationSource(2, true);
        flight.fly(1.0, [this] { pilot(); });
        flight.pressAutopilotEngage();
        flight.pressKey(kAltitudeHoldEvent);
        headTowardsThePathAndPressNav();
        EXPECT_TRUE(navJoinsOrIsTold(600.0)) << "LNAV joined again after the power loss";
        restartCount();
    }

private:
    void headingAwayAndBack(std::mt19937& random) {
        const double side = std::bernoulli_distribution(0.5)(random) ? 1.0 : -1.0;
        const double track = flight.headingMagnetic();
        flight.setHeadingBug(static_cast<int32_t>(std::lround(normalize360(track + 60.0 * side))));
        flight.pressKey(kHeadingModeEvent);
        flyReading(60.0);
        flight.setHeadingBug(static_cast<int32_t>(std::lround(normalize360(track - 45.0 * side))));
        flight.pressKey(kNavModeEvent);
        EXPECT_TRUE(navJoinsOrIsTold(600.0)) << "LNAV joined again after HDG";
        restartCount();
    }

    // NAV armed joins the path, or the crew is told it does not (the heading set may never meet
    // a path that turns away) and goes DIRECT TO the fix the TO line shows, NAV still armed.
    bool navJoinsOrIsTold(double seconds) {
        clearMessages();
        bool joinedOrTold = flight.flyUntil(
            seconds,
            [this] { return lnavEngaged() || fms().hasMessage() || lateralModeOffShown(); },
            [this] { pilot(); });
        if (joinedOrTold && !lnavEngaged() && !fms().hasMessage()) {
            navAgainOnAServingSide();
            joinedOrTold = flight.flyUntil(
                seconds, [this] { return lnavEngaged() || fms().hasMessage(); },
                [this] { pilot(); });
        }
        if (!joinedOrTold || lnavEngaged()) {
            return joinedOrTold;
        }
        clearMessages();
        directTo(activeFix());
        readingsStartAfresh();
        return flight.flyUntil(
            60.0, [this] { return lnavEngaged(); }, [this] { pilot(); });
    }

    bool lateralModeOffShown() {
        const auto& messages = flight.aircraft().eicasDau()->messages();
        return std::any_of(messages.begin(), messages.end(), [](const EicasMessage& message) {
            return message.text == "LATERAL MODE OFF";
        });
    }

    // Told LATERAL MODE OFF, the crew couples the other side where the PFD shows no coupling
    // arrow, with the FMS as its source, and engages HDG and NAV again under the autopilot.
    void navAgainOnAServingSide() {
        if (flight.fd().isInhibited()) {
            flight.fd().switchSide();
            flight.fd().selectNavigationSource(flight.fd().coupledSide(), true);
            flight.fly(1.0, [this] { pilot(); });
        }
        if (!flight.autopilot().engaged()) {
            flight.pressAutopilotEngage();
            flight.pressKey(kAltitudeHoldEvent);
        }
        flight.pressKey(kHeadingModeEvent);
        flight.pressKey(kNavModeEvent);
    }

protected:
    // The heading bug this many degrees off the active leg's course the PFD shows.
    void setBugOffCourse(double degrees) {
        const LnavState& path = *fms().lnavState();
        flight.setHeadingBug(
            static_cast<int32_t>(std::lround(normalize360(path.desiredTrackMagnetic + degrees))));
    }
    double crossTrack() { return fms().lnavState()->crossTrackError; }
    bool lnavEngaged() { return flight.fd().lateralMode() == FdLateralMode::Lnav; }

    // NAV armed far off the path joins once the heading brings the aircraft back to it, or the
    // crew is told it does not: an armed NAV that waits in silence for good leaves the crew
    // flying a heading to nowhere.
    void headingFarOffWithNavArmed(std::mt19937& random) {
        headingFarOffWithNavArmed(std::bernoulli_distribution(0.5)(random) ? 1.0 : -1.0,
                                  std::uniform_real_distribution<double>(12.0, 20.0)(random));
    }
    void headingFarOffWithNavArmed(double side, double off) {
        setBugOffCourse(90.0 * side);
        flight.pressKey(kHeadingModeEvent);
        flyReadingUntil(900.0, [&] { return std::fabs(crossTrack()) >= off; });
        setBugOffCourse(crossTrack() < 0.0 ? 45.0 : -45.0);
        flight.pressKey(kNavModeEvent);
        clearMessages();
        const bool joined =
            flyReadingUntil(900.0, [this] { return lnavEngaged() || fms().hasMessage(); });
        ASSERT_TRUE(joined) << "NAV armed " << off << " nm off: neither joined nor a word";
        // Told, the crew goes DIRECT TO the fix the TO line shows, NAV still armed.
        if (!lnavEngaged()) {
            clearMessages();
            directTo(activeFix());
            readingsStartAfresh();
            EXPECT_TRUE(flyReadingUntil(60.0, [this] { return lnavEngaged(); }))
                << "LNAV joined after DIRECT TO " << activeFix();
        }
        restartCount();
    }

    // The drawn turn at the active fix: the last leg's arcs or the next leg's first; none without.
    const PathSegment* turnAtActiveFix() {
        const FlightPlan& plan = activeFlightPlan;
        if (plan.activeLeg >= plan.legCount()) {
            return nullptr;
        }
        const std::vector<PathSegment>& path = plan.legs[plan.activeLeg].drawnPath();
        const PathSegment* turn = nullptr;
        for (std::size_t k = path.size(); k-- > 0 && path[k].turnDirection != kSegmentStraight;) {
            turn = &path[k];
        }
        const std::size_t next = plan.activeLeg + 1;
        if (turn == nullptr && next < plan.legCount() && !plan.legs[next].drawnPath().empty() &&
            plan.legs[next].drawnPath().front().turnDirection != kSegmentStraight) {
            turn = &plan.legs[next].drawnPath().front();
        }
        return turn;
    }

    // HDG on the heading flown along the leg's straight, then NAV pressed between the drawn
    // turn's start and the fix: LNAV engages on the path it left a moment ago and flies the turn.
    void navInsideTurnLead(std::mt19937& random) {
        navInsideTurnLead(std::uniform_real_distribution<double>(0.1, 0.7)(random));
    }
    // False where the route ends before LNAV settles on a straight with a turn ahead.
    bool navInsideTurnLead(double share) {
        // The crew waits for LNAV to settle on a straight with a turn ahead: a fix without a
        // turn, or with one the map draws out of the fix (a lead of 4e-13 nm), leaves no lead to
        // press NAV in. Taken on a join's heading instead, the aircraft was flown 30 degrees off
        // the leg and NAV pressed 2.2 nm beside a path it was leaving.
        double steadySince = -1.0;
        const bool ready = flyReadingUntil(1800.0, [&] {
            const double now = flight.simulator().simulatorSeconds();
            if (!settledOnStraightBeforeTurn()) {
                steadySince = -1.0;
            } else if (steadySince < 0.0) {
                steadySince = now;
            }
            return routeFlown() || (steadySince >= 0.0 && now - steadySince >= kSettledSeconds);
        });
        if (!ready || routeFlown()) {
            return false;
        }
        const PathSegment& turn = *turnAtActiveFix();
        const std::string fix = activeFix();
        const Waypoint to = activeFlightPlan.legs[activeFlightPlan.activeLeg].wpt;
        const double lead = leadOfTurnAtActiveFix();
        const double turnLatitude = turn.startLatitude;
        const double turnLongitude = turn.startLongitude;
        // The readings taken in LNAV while the crew waited are of a path it now leaves.
        beginAction(CrewAction::NavInsideTurnLead);
        flight.setHeadingBug(static_cast<int32_t>(std::lround(flight.headingMagnetic())));
        flight.pressKey(kHeadingModeEvent);
        // Measured from the fix itself: a turn drawn as the next leg's first piece ends the
        // active leg at its start, and the fix is sequenced there.
        const auto fromTurnStart = [&] {
            return GcNav::distanceBetween(latitude(), longitude(), turnLatitude, turnLongitude);
        };
        const auto toFix = [&] {
            return GcNav::distanceBetween(latitude(), longitude(), to.latitude, to.longitude);
        };
        // On the heading held the wind carries the aircraft beside the fix: the share is
        // counted from the turn's start as well.
        flyReadingUntil(900.0, [&] {
            return toFix() < lead &&
                   (fromTurnStart() >= share * lead || toFix() <= (1.0 - share) * lead);
        });
        const double pressedAt = fromTurnStart();
        flight.pressKey(kNavModeEvent);
        const bool joined = flyReadingUntil(120.0, [this] { return lnavEngaged(); });
        EXPECT_TRUE(joined) << "NAV pressed " << pressedAt << " nm past the start of the turn "
                            << share << " of the way into its " << lead << "-nm lead before "
                            << fix;
        restartCount();
        return true;
    }

    // LNAV flying the active leg's straight on its path, a turn with a lead ahead and a mile
    // before it to select HDG in.
    bool settledOnStraightBeforeTurn() {
        const FlightPlan& plan = activeFlightPlan;
        if (!lnavEngaged() || fms().lnavJoin() != nullptr || plan.activeLeg >= plan.legCount()) {
            return false;
        }
        const FlightPlanLeg& leg = plan.legs[plan.activeLeg];
        const LnavState& state = *fms().lnavState();
        return !state.arcSteering && leg.segmentIndex < leg.drawnPath().size() &&
               straightIntoTurnAtActiveFix(leg) &&
               std::fabs(state.crossTrackError) < kSettledOffPathNm &&
               leadOfTurnAtActiveFix() >= kLeastLeadSeenNm &&
               straightToActiveFix() >= leadOfTurnAtActiveFix() + 1.0;
    }

    // The map draws the path on straight from the aircraft into the turn at the active fix. A
    // leg joined from aside turns onto its course first: HDG held on the straight before that
    // turn took the aircraft away from the route, and the crew, waiting for the lead of a turn
    // it never came near, pressed NAV 62 nm beyond it.
    bool straightIntoTurnAtActiveFix(const FlightPlanLeg& leg) {
        const std::vector<PathSegment>& path = leg.drawnPath();
        const PathSegment* turn = turnAtActiveFix();
        for (std::size_t k = leg.segmentIndex; k < path.size() && &path[k] != turn; ++k) {
            const bool bends =
                k > leg.segmentIndex &&
                std::fabs(normalize180(trackAlong(path[k], 0.0) - trackAlong(path[k - 1], 1.0))) >
                    kStraightOnDegrees;
            if (path[k].turnDirection != kSegmentStraight || bends) {
                return false;
            }
        }
        return true;
    }

    // Nautical miles before the active fix at which its drawn turn begins; 0 without one.
    double leadOfTurnAtActiveFix() {
        const PathSegment* turn = turnAtActiveFix();
        if (turn == nullptr) {
            return 0.0;
        }
        const Waypoint& to = activeFlightPlan.legs[activeFlightPlan.activeLeg].wpt;
        return GcNav::distanceBetween(turn->startLatitude, turn->startLongitude, to.latitude,
                                      to.longitude);
    }

    // The page moves up a line as the active fix is passed: within a mile of the turn at the fix
    // the crew lets it pass before it presses a line's key.
    void letActiveFixPass() {
        if (straightToActiveFix() < leadOfTurnAtActiveFix() + 1.0) {
            const std::string fix = activeFix();
            flyReadingUntil(120.0, [&] { return activeFix() != fix; });
        }
    }

    // FLYOVER from PATTERNS (NAV INDEX's second page) onto a fix's line on ACTIVE FLT PLAN: the
    // active fix while its turn is still a few miles ahead, or the fix after it. Counted on the
    // legs from the active one on, as for DEL: a fix gone direct to behind the aircraft keeps its
    // copy among the legs flown.
    void makeFixFlyOver(std::mt19937& random) {
        const FlightPlan& plan = activeFlightPlan;
        const bool active = std::bernoulli_distribution(0.5)(random) &&
                            straightToActiveFix() > leadOfTurnAtActiveFix() + kRoomBeforeTurnNm;
        const std::size_t index = plan.activeLeg + (active ? 0 : 1);
        // A fix with a hold, an orbit or a procedure turn on it is not flown over.
        const FlightPlanLeg& leg = plan.legs[index];
        if (leg.holding.active != 0 || leg.orbit.active || leg.pcdrTurn.active) {
            return;
        }
        const std::vector<std::string> idents = legIdents();
        const std::string ident = idents[index];
        const auto first = idents.begin() + static_cast<std::ptrdiff_t>(plan.activeLeg);
        const auto skipped = static_cast<int>(
            std::count(first, idents.begin() + static_cast<std::ptrdiff_t>(index), ident));
        clearMessages();
        cduKey(cdu_key::kNav);
        key(kVkPageDown);
        lineKey(cdu_key::kR1);
        lineKey(cdu_key::kL2);
        const std::optional<int32_t> line = showFixLine(ident, skipped);
        if (!line) {
            ADD_FAILURE() << ident << " not on ACTIVE FLT PLAN";
            return;
        }
        lineKey(cdu_key::kL1 + *line - 1);
        const auto made = std::find_if(
            plan.legs.begin() + static_cast<std::ptrdiff_t>(index), plan.legs.end(),
            [&](const FlightPlanLeg& leg) { return leg.wpt.ident == ident && leg.trmLeg.flyOver; });
        EXPECT_TRUE(made != plan.legs.end()) << ident << " made fly-over: " << row(8);
    }

    // The hold made at the active fix once LNAV is the drawn share round the turn over it onto
    // the next leg; none where the leg ends without a turn or its fix is passed first.
    void holdAtFixInItsTurn(std::mt19937& random) {
        const double share = std::uniform_real_distribution<double>(0.1, 0.7)(random);
        const FlightPlan& plan = activeFlightPlan;
        const std::string fix = activeFix();
        const auto turnFlown = [&]() -> const PathSegment* {
            const FlightPlanLeg& leg = plan.legs[plan.activeLeg];
            const std::vector<PathSegment>& path = leg.drawnPath();
            const bool inTurn = !path.empty() && leg.segmentIndex + 1 == path.size() &&
                                path.back().turnDirection != kSegmentStraight;
            return inTurn ? &path.back() : nullptr;
        };
        flyReadingUntil(900.0, [&] {
            const PathSegment* turn = turnFlown();
            return activeFix() != fix ||
                   (turn != nullptr &&
                    turn->alongTrack(latitude(), longitude()) >= share * turn->length());
        });
        if (activeFix() == fix && turnFlown() != nullptr) {
            beginAction(CrewAction::HoldAtFixInTurn);
            holdAndExit(cdu_key::kL2, random);
        }
    }

private:
    // Nautical miles between the aircraft and the start of the turn at a fix the crew makes one
    // flown over.
    static constexpr double kRoomBeforeTurnNm = 3.0;
    // Nautical miles: the least lead of a turn the crew sees on the map before its fix.
    static constexpr double kLeastLeadSeenNm = 0.1;
    // How long, and how near the path, LNAV flies a straight before the crew counts it settled.
    static constexpr double kSettledSeconds = 10.0;
    static constexpr double kSettledOffPathNm = 0.05;
    // Degrees between the straights the map draws on one line.
    static constexpr double kStraightOnDegrees = 1.0;
    std::vector<TypedFix> fixes;
    std::size_t lastAction = kCrewActions;
    std::array<bool, kCrewActions + 1> acted{};
    // The monitor's figures when they were last laid to an action.
    struct MonitorSeen {
        double worstPath = 0.0;
        std::array<int, FlightMonitor::kChecks> counts{};
    };
    MonitorSeen monitorSeen;
    double lastLatitude = 0.0;
    double lastLongitude = 0.0;
    std::vector<Followed> followed;
    ToLineFreezeWatch toLine;
};

} // namespace tavi::test
