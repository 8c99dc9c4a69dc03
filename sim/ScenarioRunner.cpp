/*
 * Sets up the simulator for a scenario's start and flies the scenario tick by tick. StandInWorld
 * turns each start entry into calls on the simulator and returns an empty text or a refusal;
 * ScenarioRunner::start() turns any refusal into a ScenarioError at the entry's file line. Each
 * step() applies the actions that fall due, ticks the simulator, measures the route, reads the
 * checks and writes a trace row, and stops at the scenario's end or at a crash. gaugesUpdated is
 * shared by the screen reads so that a gauge is drawn at most once before and once after each
 * tick. results() turns the readings the checks kept into pass or fail texts.
 */
#include "sim/ScenarioRunner.h"

#include "sim/Geodesy.h"
#include "sim/SimVariables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tavi::sim {

namespace {

// Jet fuel, pounds per US gallon.
constexpr double kFuelPoundsPerGallon = SimEngines::kDefaultPoundsPerGallon;
// A tick ends at a time a line names, up to rounding.
constexpr double kTimeSlack = 1e-6;
// How far ahead a crew following a target looks along the value's trend.
constexpr double kFollowLeadSeconds = 10.0;

} // namespace

// On success the text is empty; the refusal names the runway and airport the navigation database
// lacks.
std::string StandInWorld::placeOnRunway(const std::string& airport, const std::string& runway) {
    if (!simulator.placeOnRunway(airport, runway)) {
        return "no runway " + runway + " of " + airport + " in the navigation database";
    }
    return {};
}

std::string StandInWorld::placeInFlight(const ScenarioStart::InFlight& flight) {
    // An airspeed of zero or less stands the aircraft on the ground at the point and ignores the
    // altitude.
    if (flight.airspeed <= 0.0) {
        simulator.placeOnGround(flight.latitude, flight.longitude, flight.heading);
        return {};
    }
    simulator.placeInFlight(flight.latitude, flight.longitude, flight.altitude, flight.heading,
                            flight.airspeed);
    // A start the aircraft cannot fly level would fall out of the sky or crash at once and be
    // read as a failed check.
    if (!simulator.flight.holdsLevelFlight()) {
        return "the aircraft cannot fly level at " + scenarioNumber(flight.airspeed) + " kt and " +
               scenarioNumber(flight.altitude) +
               " ft: the wing stalls or the engines fall short of the drag";
    }
    // The aircraft is already placed when the ground is tested. A start that cannot hold level
    // flight is reported first, even if it also lies below the ground.
    const double ground = simulator.airfields.groundElevation(flight.latitude, flight.longitude);
    if (flight.altitude < ground) {
        return "the altitude " + scenarioNumber(flight.altitude) +
               " ft lies below the ground there, at " + scenarioNumber(std::round(ground)) + " ft";
    }
    return {};
}

std::string StandInWorld::load(const ScenarioStart& start) {
    // The token gets the same pounds-per-gallon figure the tanks are converted with below, so the
    // module's reading of the gallons gives back the scenario's pounds.
    simulator.panel.setToken(kFuelWeightPerGallonToken, kFuelPoundsPerGallon);
    const double left = start.leftFuel.value_or(0.0);
    const double right = start.rightFuel.value_or(0.0);
    // Both tanks are written together, keyed on leftFuel; an unset right quantity writes 0
    // gallons.
    if (start.leftFuel) {
        simulator.aircraft.writeVariable("FUEL TANK LEFT MAIN QUANTITY",
                                         left / kFuelPoundsPerGallon);
        simulator.aircraft.writeVariable("FUEL TANK RIGHT MAIN QUANTITY",
                                         right / kFuelPoundsPerGallon);
    }
    if (start.zeroFuelWeight) {
        simulator.flight.setZeroFuelMass(*start.zeroFuelWeight * kKgPerPound);
    }
    return {};
}

std::string StandInWorld::setWeather(const ScenarioStart& start) {
    Atmosphere& atmosphere = simulator.atmosphere;
    // An unset QNH or temperature deviation goes back to standard, so every call sets pressure,
    // temperature and winds together.
    atmosphere.setSeaLevelPressure(start.qnh.value_or(Atmosphere::kStandardHpa));
    atmosphere.setTemperatureDeviation(start.temperatureDeviation.value_or(0.0));
    std::vector<WindLayer> layers;
    for (const ScenarioStart::Wind& wind : start.winds) {
        layers.push_back({wind.altitude, wind.direction, wind.speed});
    }
    // The file may list layers in any order. Winds at 5000 ft and 2000 ft are handed over as 2000,
    // then 5000.
    std::ranges::sort(layers, {}, &WindLayer::altitudeFeet);
    atmosphere.setWindLayers(std::move(layers));
    return {};
}

std::string StandInWorld::makeReadyToFly() {
    simulator.readyToFly();
    return {};
}

std::string StandInWorld::setClock(std::chrono::sys_days date, double secondsOfDay) {
    simulator.startClock(date, secondsOfDay);
    return {};
}

// The per-action vectors are indexed like scenario.actions, and checkStates like scenario.checks.
// The screens callback captures this, so it reads through the runner it was built in.
ScenarioRunner::ScenarioRunner(const Scenario& scenario, Simulator& simulator, ScenarioWorld& world)
    : scenario(scenario), simulator(simulator), world(world), route(scenario.route),
      actionDone(scenario.actions.size(), false), nextDue(scenario.actions.size()),
      lastLooks(scenario.actions.size()), checkStates(scenario.checks.size()),
      screens([this](const std::string& gauge, std::optional<GaugePoint> at) {
          return screenTexts(gauge, at);
      }) {
    for (std::size_t i = 0; i < scenario.actions.size(); ++i) {
        // A timed action first falls due at its time. An action with only a condition gets 0 here,
        // but its condition decides when it acts.
        nextDue[i] = scenario.actions[i].time.value_or(0.0);
    }
}

void ScenarioRunner::require(const std::string& refusal, int line) {
    // An empty text means the world did what was asked.
    if (!refusal.empty()) {
        throw ScenarioError(line, refusal);
    }
}

void ScenarioRunner::start() {
    // Clicks and screen reads are checked against the panel before the world is touched, so a bad
    // gauge or point fails without changing the simulator.
    checkClicks();
    checkScreens();
    const ScenarioStart& s = scenario.start;
    // The weather and the load come first: an aircraft placed in flight is trimmed for its
    // mass in the air it flies in.
    if (!s.winds.empty() || s.temperatureDeviation || s.qnh) {
        require(world.setWeather(s), s.weatherLine);
    }
    if (s.leftFuel || s.zeroFuelWeight) {
        require(world.load(s), s.loadLine);
    }
    if (s.date) {
        require(world.setClock(*s.date, s.secondsOfDay), s.timeLine);
    }
    if (s.runway) {
        require(world.placeOnRunway(s.runway->airport, s.runway->runway), s.placementLine);
    } else if (s.inFlight) {
        require(world.placeInFlight(*s.inFlight), s.placementLine);
    }
    if (s.readyToFly) {
        require(world.makeReadyToFly(), s.stateLine);
    }
    // Scenario time 0 is the moment after placement and the clock are set; seconds() counts from
    // here.
    startSeconds = simulator.simulatorSeconds();
    // The route holds the start position before the first tick and the trace header.
    measureRoute();
    if (trace) {
        trace->writeHeader();
    }
}

bool ScenarioRunner::step() {
    // The slack lets a run of a 60 s duration end when rounding leaves the ticks at 59.9999999 s.
    if (seconds() >= scenario.duration - kTimeSlack) {
        return false;
    }
    // Clicks and conditions before the tick draw the gauges as the last frame left them. Clearing
    // again after the tick lets the checks see the new frame.
    gaugesUpdated.clear();
    applyDueActions();
    simulator.step();
    // The module registers its names during its first frame, so the names can only be checked
    // after the first simulator.step().
    if (!namesChecked) {
        requireKnownNames();
        namesChecked = true;
    }
    gaugesUpdated.clear();
    measureRoute();
    observeChecks();
    if (trace) {
        trace->writeRow(simulator, route, seconds());
    }
    // Once a crash is noted, every later step() returns false, so run() stops.
    return !noteCrash();
}

void ScenarioRunner::flyOn() {
    simulator.step();
    measureRoute();
    if (trace) {
        trace->writeRow(simulator, route, seconds());
    }
    // The crash is kept for crash(); flyOn() has no return value to stop a loop with.
    noteCrash();
}

bool ScenarioRunner::noteCrash() {
    // Only the first crash time is kept.
    if (simulator.flight.crashed() && !crashedAt) {
        crashedAt = seconds();
    }
    return crashedAt.has_value();
}

std::optional<std::string> ScenarioRunner::crash() const {
    if (!crashedAt) {
        return std::nullopt;
    }
    return "the aircraft crashed at " + scenarioNumber(*crashedAt) +
           " s: " + simulator.flight.crash();
}

std::vector<CheckResult> ScenarioRunner::run() {
    while (step()) {
    }
    return results();
}

void ScenarioRunner::applyDueActions() {
    const double now = seconds();
    for (std::size_t i = 0; i < scenario.actions.size(); ++i) {
        const ScenarioAction& action = scenario.actions[i];
        if (actionDone[i]) {
            continue;
        }
        // An action without a time is judged by its condition, which it must then have. A
        // condition is tested anew each tick until the action is marked done.
        const bool due = action.time ? now >= nextDue[i] - kTimeSlack
                                     : action.condition->holds(simulator.panel, route, &screens);
        if (!due) {
            continue;
        }
        // With every 5 s from 10 s, a tick at 22 s after the last action at 10 s pushes nextDue
        // from 15 to 25 and acts once. A repeated action with a condition acts on every tick its
        // condition holds, up to until.
        if (action.every && now <= action.until + kTimeSlack) {
            // A repetition that fell behind the ticks acts once and takes up its rhythm.
            while (nextDue[i] <= now + kTimeSlack) {
                nextDue[i] += *action.every;
            }
        } else {
            actionDone[i] = true;
        }
        // A repeated action that falls due after its until is marked done without acting.
        if (!action.every || now <= action.until + kTimeSlack) {
            apply(action);
        }
    }
}

void ScenarioRunner::followWithLevers(const ScenarioAction& action) {
    const double error = ledError(action);
    Panel& panel = simulator.panel;
    // Each lever moves from its stored angle by gain times error, clamped to forward idle..stop.
    // With a gain of 0.5 and an error of 4, a lever at 20 degrees goes to 22. The moved flag is
    // set each time.
    for (const char* lever : kThrustLevers) {
        const double angle = std::clamp(panel.storedNamedVariable(lever) + action.gain * error,
                                        kForwardIdleDegrees, kLeverStopDegrees);
        panel.setNamedVariable(lever, angle);
        panel.setNamedVariable(std::string(lever) + kLeverMovedSuffix, 1.0);
    }
}

// The crew leads the value: it aims at where the value's trend since its last look takes it, so
// that what it moves settles instead of swinging about the target.
double ScenarioRunner::ledError(const ScenarioAction& action) {
    const double now = seconds();
    const double value = action.target.read(simulator.panel, route, &screens);
    // The index comes from the action's address, so the action must be an element of
    // scenario.actions.
    std::optional<Sample>& last =
        lastLooks[static_cast<std::size_t>(&action - &scenario.actions[0])];
    // The first look has no trend. Reading 250 now after 240 two seconds ago gives a trend of 5/s
    // and a forecast of 300; a target of 280 then gives an error of -20.
    const double trend =
        last && now > last->time ? (value - last->value) / (now - last->time) : 0.0;
    last = Sample{now, value};
    return action.value - (value + trend * kFollowLeadSeconds);
}

std::vector<std::string> ScenarioRunner::screenTexts(const std::string& gauge,
                                                     std::optional<GaugePoint> at) {
    // Without a panel host no screen shows any text, so a screen read gives 0.
    if (!panel) {
        return {};
    }
    // The screens are drawn as a frame would draw them, once a tick.
    if (!gaugesUpdated.contains(gauge)) {
        // update() failing means the gauge's window is closed. The fault is reported at the file
        // line of a read of that gauge.
        if (!panel->update(gauge)) {
            throw ScenarioError(screenLine(gauge),
                                "gauge " + gauge + " is not on show: its window is closed");
        }
        gaugesUpdated.insert(gauge);
    }
    return panel->textsOn(gauge, at);
}

int ScenarioRunner::screenLine(const std::string& gauge) const {
    // valueLines is ordered by address, so with several reads of one gauge this gives one of their
    // lines; a gauge with no recorded read gives 0.
    for (const auto& [value, line] : valueLines) {
        if (value->name == gauge) {
            return line;
        }
    }
    return 0;
}

// Every screen read names a gauge the panel places and a point on it.
void ScenarioRunner::checkScreens() {
    for (const ScenarioAction& action : scenario.actions) {
        if (action.condition && action.condition->value.kind == ScenarioValue::Kind::Screen) {
            // The keys point into the scenario, which the runner holds by reference and which must
            // outlive it.
            valueLines[&action.condition->value] = action.line;
        }
        if (action.following() && action.target.kind == ScenarioValue::Kind::Screen) {
            // A follow action needs a number to lead along its trend; a screen only reads 1 or 0.
            throw ScenarioError(action.line, "the crew follows a number, not a screen's text");
        }
    }
    for (const ScenarioCheck& check : scenario.checks) {
        if (check.value.kind == ScenarioValue::Kind::Screen) {
            valueLines[&check.value] = check.line;
        }
    }
    for (const auto& [value, line] : valueLines) {
        // A read without a point only needs its gauge to be placed.
        requirePoint(value->name, value->point, line);
    }
}

void ScenarioRunner::apply(const ScenarioAction& action) {
    switch (action.kind) {
    case ScenarioAction::Kind::KeyEvent:
        simulator.pilotKeyEvent(action.eventId, action.eventValue);
        break;
    case ScenarioAction::Kind::SimEvent:
        simulator.simConnect.pilotEvent(action.eventName, action.eventValue);
        break;
    case ScenarioAction::Kind::SetValue:
        action.target.write(simulator.panel, action.value);
        break;
    case ScenarioAction::Kind::CduKeys:
        typeKeys(action.virtualKeys);
        break;
    case ScenarioAction::Kind::Traffic:
        simulator.traffic.set(action.traffic);
        break;
    case ScenarioAction::Kind::Click:
        click(action);
        break;
    case ScenarioAction::Kind::FailEngine:
        simulator.failEngine(action.engine);
        break;
    case ScenarioAction::Kind::FollowWithLevers:
        followWithLevers(action);
        break;
    case ScenarioAction::Kind::FollowWithJoystick:
        // Gain times the led error is rounded and clamped to full deflection before it is narrowed
        // to int16_t. With a gain of 100 and an error of 500, 50000 is held at full deflection.
        simulator.host.setJoystickAxis(
            0, action.axis,
            static_cast<int16_t>(std::clamp(std::round(action.gain * ledError(action)),
                                            -kJoystickAxisFull, kJoystickAxisFull)));
        break;
    case ScenarioAction::Kind::JoystickAxis:
        // The value goes to the axis as it stands, with no clamping.
        simulator.host.setJoystickAxis(0, action.axis, static_cast<int16_t>(action.value));
        break;
    case ScenarioAction::Kind::Pause:
        simulator.pilot.pause();
        break;
    }
}

// Every click names a gauge the panel places and a point on it.
void ScenarioRunner::checkClicks() const {
    for (const ScenarioAction& action : scenario.actions) {
        if (action.kind != ScenarioAction::Kind::Click) {
            continue;
        }
        // A click always gives a point, so the bounds are tested for every click.
        requirePoint(action.gauge, GaugePoint{action.x, action.y}, action.line);
    }
}

void ScenarioRunner::requirePoint(const std::string& gauge, std::optional<GaugePoint> point,
                                  int line) const {
    if (!panel) {
        // This is thrown during start(), before the first tick.
        throw ScenarioError(line, "this simulator has no panel to click or read");
    }
    const std::optional<PanelHost::DesignSize> size = panel->designSize(gauge);
    if (!size) {
        throw ScenarioError(line, "unknown gauge '" + gauge + "'");
    }
    // The point must lie in [0, width) x [0, height); on a gauge 400 wide, x = 400 is outside.
    if (point && (point->first < 0.0 || point->second < 0.0 || point->first >= size->width ||
                  point->second >= size->height)) {
        throw ScenarioError(line, "the point " + scenarioNumber(point->first) + " " +
                                      scenarioNumber(point->second) + " lies outside gauge " +
                                      gauge + " (" + scenarioNumber(size->width) + " x " +
                                      scenarioNumber(size->height) + ")");
    }
}

void ScenarioRunner::click(const ScenarioAction& action) {
    const MouseButton button = action.rightButton ? MouseButton::Right : MouseButton::Left;
    // The pointer finds the gauge as its last frame left it, as on the desktop, where a frame
    // runs every tick.
    if (!panel->update(action.gauge) || !panel->click(action.gauge, action.x, action.y, button)) {
        throw ScenarioError(action.line,
                            "gauge " + action.gauge + " is not on show: its window is closed");
    }
}

// The route is measured where the panel's tokens put the aircraft.
void ScenarioRunner::measureRoute() {
    const Panel& p = simulator.panel;
    // The tokens hold the position in their own units; dividing by the units per degree gives the
    // degrees the route tracker takes.
    route.update(p.token(kLatitudeToken) / kLatitudeUnitsPerDegree,
                 p.token(kLongitudeToken) / kLongitudeUnitsPerDegree);
}

void ScenarioRunner::typeKeys(const std::vector<uint32_t>& keys) {
    for (const uint32_t key : keys) {
        // Each key is pressed and released before the next one, in the order typed.
        simulator.host.key(key, true);
        simulator.host.key(key, false);
    }
}

// A misspelt name would read 0 all along and pass its check. The module registers its named
// variables and asks for its aircraft variables in its first frame: from then on every name the
// scenario reads is one the panel holds or one the scenario sets itself.
void ScenarioRunner::requireKnownNames() const {
    const auto require = [&](const ScenarioValue& value, int line) {
        const bool named = value.kind == ScenarioValue::Kind::Named;
        // Tokens, route measures and screens have no name to check.
        if (!named && value.kind != ScenarioValue::Kind::Variable) {
            return;
        }
        const Panel& p = simulator.panel;
        const bool held = named ? p.hasNamedVariable(value.name) : p.hasVariable(value.name);
        // A name the module never registered still passes when the scenario writes it itself.
        if (!held && !setsItself(value)) {
            throw ScenarioError(line, std::string("unknown ") + (named ? "named" : "aircraft") +
                                          " variable '" + value.name + "'");
        }
    };
    for (const ScenarioAction& action : scenario.actions) {
        if (action.condition) {
            require(action.condition->value, action.line);
        }
        if (action.following()) {
            require(action.target, action.line);
        }
    }
    for (const ScenarioCheck& check : scenario.checks) {
        require(check.value, check.line);
    }
    for (const TraceColumn& column : scenario.traceColumns) {
        require(column.value, column.line);
    }
}

// The scenario sets the value, or its crew moves the thrust lever it names.
bool ScenarioRunner::setsItself(const ScenarioValue& value) const {
    // The kind must match as well, so a SetValue of a named variable does not cover an aircraft
    // variable of the same name.
    const auto sets = [&](const ScenarioAction& action) {
        return action.kind == ScenarioAction::Kind::SetValue && action.target.kind == value.kind &&
               sameName(action.target.name, value.name);
    };
    // Following with the levers writes each lever's named variable and its moved flag, so both
    // names count as set by the scenario.
    const auto movesLever = [&](const ScenarioAction& action) {
        return action.kind == ScenarioAction::Kind::FollowWithLevers &&
               value.kind == ScenarioValue::Kind::Named &&
               std::ranges::any_of(kThrustLevers, [&](const std::string lever) {
                   return sameName(value.name, lever) ||
                          sameName(value.name, lever + kLeverMovedSuffix);
               });
    };
    return std::ranges::any_of(scenario.actions,
                               [&](const ScenarioAction& a) { return sets(a) || movesLever(a); });
}

void ScenarioRunner::observeChecks() {
    const double now = seconds();
    for (std::size_t i = 0; i < scenario.checks.size(); ++i) {
        const ScenarioCheck& check = scenario.checks[i];
        std::optional<double>& observed = checkStates[i].observed;
        // A value is read only while its check looks: a screen is drawn for it.
        const bool looking =
            check.kind == ScenarioCheck::Kind::At ? !observed : now <= check.to + kTimeSlack;
        if (now < check.from - kTimeSlack || !looking) {
            continue;
        }
        const double value = check.value.read(simulator.panel, route, &screens);
        switch (check.kind) {
        case ScenarioCheck::Kind::At:
            observed = value;
            break;
        case ScenarioCheck::Kind::Min:
            observed = observed ? std::min(*observed, value) : value;
            break;
        case ScenarioCheck::Kind::Max:
            observed = observed ? std::max(*observed, value) : value;
            break;
        }
    }
}

std::vector<CheckResult> ScenarioRunner::results() const {
    std::vector<CheckResult> results;
    for (std::size_t i = 0; i < scenario.checks.size(); ++i) {
        const ScenarioCheck& check = scenario.checks[i];
        const std::optional<double>& observed = checkStates[i].observed;
        CheckResult result;
        result.line = check.line;
        std::string expectation;
        switch (check.kind) {
        case ScenarioCheck::Kind::At:
            expectation = " at " + scenarioNumber(check.from) +
                          " s = " + scenarioNumber(check.expected) + " +- " +
                          scenarioNumber(check.tolerance);
            // The tolerance is inclusive: with 100 +- 5 expected, 105 passes and 105.5 fails. A
            // check never observed fails.
            result.passed = observed && std::fabs(*observed - check.expected) <= check.tolerance;
            break;
        case ScenarioCheck::Kind::Min:
            expectation = " from " + scenarioNumber(check.from) + " to " +
                          scenarioNumber(check.to) + " s min " + scenarioNumber(check.expected);
            result.passed = observed && *observed >= check.expected;
            break;
        case ScenarioCheck::Kind::Max:
            expectation = " from " + scenarioNumber(check.from) + " to " +
                          scenarioNumber(check.to) + " s max " + scenarioNumber(check.expected);
            result.passed = observed && *observed <= check.expected;
            break;
        }
        // A run cut short (its windows closed early, a crash) never saw the rest of the span.
        const bool flownThrough =
            check.kind == ScenarioCheck::Kind::At || seconds() >= check.to - kTimeSlack;
        result.passed = result.passed && flownThrough;
        // For example "token 60 at 30 s = 1 +- 0: 1", or "never observed" when no tick read the
        // value.
        result.text = check.value.describe() + expectation + ": " +
                      (observed ? scenarioNumber(*observed) : std::string("never observed"));
        if (!flownThrough) {
            result.text += ", not flown past " + scenarioNumber(seconds()) + " s";
        }
        results.push_back(std::move(result));
    }
    return results;
}

} // namespace tavi::sim
