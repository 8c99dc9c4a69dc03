/*
 * Simulates the turbine engines and their two main fuel tanks, publishing their state as simulator
 * variables through the Panel. n1ForLever turns a throttle lever position, air pressure ratio,
 * total temperature and Mach into a target N1 through a lever-index table. advance steps each
 * engine (lighting, spooling or running down), burns fuel at the flow published on the previous
 * step, then republishes N1, N2, ITT, fuel flow, thrust and oil values. setSteadyThrust and
 * setSteadyN1 search for the lever that gives a wanted thrust or N1, then settle the running
 * engines there at once. Variable ids are resolved once in the constructor and reused by every
 * method.
 */
#include "sim/SimEngines.h"

#include "sim/Geodesy.h"
#include "sim/SimVariables.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tavi::sim {

namespace {

constexpr char kN1[] = "TURB ENG N1";
constexpr char kN2[] = "TURB ENG N2";
constexpr char kCorrectedN1[] = "TURB ENG CORRECTED N1";
constexpr char kCorrectedN2[] = "TURB ENG CORRECTED N2";
constexpr char kItt[] = "TURB ENG ITT";
constexpr char kFuelFlow[] = "TURB ENG FUEL FLOW PPH";
constexpr char kOilPressure[] = "ENG OIL PRESSURE";
constexpr char kOilTemperature[] = "ENG OIL TEMPERATURE";
constexpr char kOilQuantity[] = "ENG OIL QUANTITY";
constexpr char kVibration[] = "TURB ENG VIBRATION";
constexpr char kCombustion[] = "GENERAL ENG COMBUSTION";
constexpr char kFailed[] = "ENG FAILED";
constexpr char kLeftQuantity[] = "FUEL TANK LEFT MAIN QUANTITY";
constexpr char kRightQuantity[] = "FUEL TANK RIGHT MAIN QUANTITY";
constexpr char kLeftLevel[] = "FUEL TANK LEFT MAIN LEVEL";
constexpr char kRightLevel[] = "FUEL TANK RIGHT MAIN LEVEL";
constexpr char kUnlimitedFuel[] = "UNLIMITED FUEL";
constexpr char kTankSelector[] = "FUEL TANK SELECTOR";

// Forward thrust of one engine at 100 % corrected N1, standard sea-level pressure and Mach 0.
constexpr double kStaticThrustNewtons = 82000.0;
constexpr double kThrustExponent = 2.2;
// The ram drag of the air the fan takes in, as a share of the gross thrust at 92 % corrected N1;
// the share grows as N1 falls, because the gross thrust falls faster than the airflow. At flight
// idle in a descent it cancels the gross thrust, as a transport jet's idle does.
constexpr double kRamDrop = 0.3;
constexpr double kRamDropReferenceN1 = 0.92;
constexpr double kRamDropExponent = 2.5;
// In reverse, thrust is this share of the forward thrust at the same N1, with its sign flipped.
constexpr double kReverseFraction = 0.4;
// The spool-up time constant is kSpoolUpBase plus kSpoolUpLowSpeed scaled by how far N1 is below
// 100 %, so a low-N1 engine accelerates more slowly.
constexpr double kSpoolUpBase = 1.2;
constexpr double kSpoolUpLowSpeed = 2.3;
constexpr double kSpoolDown = 2.5;
constexpr double kStarterTimeConstant = 4.0;
// With the starter out and no fire, N2 runs down with this time constant.
constexpr double kRunDown = 8.0;
constexpr double kStarterReleaseN2 = 50.0;
constexpr double kIdleIttCelsius = 450.0;
constexpr double kFullIttCelsius = 850.0;
constexpr double kIdleFuelFlow = 700.0;
constexpr double kFullFuelFlow = 6500.0;
// The simulator's oil temperature of a running turbine; gauges show 1.6 times it (88 degC), in
// the middle of the normal range.
constexpr double kRunningOilTemperature = 55.0;
// Time constant, in seconds, with which oil temperature moves toward its running or ambient
// target.
constexpr double kOilWarmUp = 120.0;

// The simulator's lever law: lever index by lever position at sea level and at the highest
// inverse pressure ratio, and corrected N1 by lever index at Mach 0 and Mach 0.9.
struct LeverRow {
    double leverIndex;
    double atMach0;
    double atMach09;
};
constexpr LeverRow kLeverRows[] = {
    {0.0, 0.0, 0.0},       {10.0, 1.0, 1.0},      {20.0, 2.4, 2.4},    {30.0, 4.7, 4.7},
    {40.0, 8.0, 8.0},      {50.0, 11.0, 11.0},    {60.0, 14.0, 13.5},  {65.0, 23.5, 23.2},
    {70.0, 33.0, 33.0},    {75.0, 43.0, 43.0},    {80.0, 51.0, 51.0},  {82.5, 53.0, 53.0},
    {85.0, 58.0, 58.0},    {90.0, 73.0, 73.0},    {100.0, 95.0, 95.0}, {102.5, 100.0, 100.0},
    {110.0, 110.0, 110.0}, {115.0, 115.0, 115.0},
};
// The idle lever index rises from the sea-level value toward the altitude value with inverse
// pressure ratio, but n1ForLever only moves it 65 % of the way (at most 78.5).
constexpr double kIdleIndexAtSeaLevel = 65.5;
constexpr double kIdleIndexAtAltitude = 85.5;
constexpr double kFullIndex = 115.0;
constexpr double kMaxInversePressureRatio = 22.57;
constexpr double kMaxTableMach = 0.9;
// A reverse lever position counts 1.6 times over toward forward N1, so full reverse N1 is reached
// at a lever of -0.625.
constexpr double kReverseLeverFactor = 1.6;

double correctedN1ForIndex(double index, double mach) {
    // Mach is clamped to the table's range, so speeds above 0.9 use the Mach 0.9 column.
    const double machFraction = std::clamp(mach, 0.0, kMaxTableMach) / kMaxTableMach;
    const std::size_t last = std::size(kLeverRows) - 1;
    std::size_t row = 0;
    while (row + 1 < last && index > kLeverRows[row + 1].leverIndex) {
        ++row;
    }
    auto n1At = [machFraction](const LeverRow& r) {
        return r.atMach0 + machFraction * (r.atMach09 - r.atMach0);
    };
    const LeverRow& low = kLeverRows[row];
    const LeverRow& high = kLeverRows[row + 1];
    const double fraction = (index - low.leverIndex) / (high.leverIndex - low.leverIndex);
    return n1At(low) + fraction * (n1At(high) - n1At(low));
}

// Theta, the total temperature over the standard sea-level 288.15 K; 15 degC gives 1.
double temperatureRatio(double celsius) {
    return (celsius + 273.15) / 288.15;
}

// Moves the value exponentially toward the target. Zero seconds leaves it unchanged, and a step
// much longer than the time constant lands almost on the target.
double firstOrder(double value, double target, double timeConstant, double seconds) {
    return target + (value - target) * std::exp(-seconds / timeConstant);
}

// The fraction of the way from idle to full N1.
double powerFraction(double n1, double idleN1) {
    // Clamped to [0, 1]. For example, with idle at 24.45 an N1 of 62.2 gives 37.75 / 75.55, about
    // 0.5.
    return std::clamp((n1 - idleN1) / (100.0 - idleN1), 0.0, 1.0);
}

// Idle N1 on a standard day at sea level, from which N2, ITT and fuel flow follow N1; worked out
// once.
double seaLevelIdleN1() {
    // The function-local static is computed on the first call only; with lever 0, ratio 1, 15 degC
    // and Mach 0 it comes to 24.45.
    static const double n1 = n1ForLever(0.0, 1.0, 15.0, 0.0);
    return n1;
}

} // namespace

// Reverse lever positions are folded into a forward amount, so reverse raises N1 just as forward
// thrust does. The pressure ratio is floored at 1e-3 before it is inverted, and a ratio above 1
// counts as sea level. For example, a ratio of 0.5 gives an inverse of 2 and an idle index of
// about 66.1. Corrected N1 is turned into physical N1 by multiplying by the square root of theta.
double n1ForLever(double lever, double pressureRatio, double totalTemperatureCelsius, double mach) {
    const double forward = std::min(lever < 0.0 ? -lever * kReverseLeverFactor : lever, 1.0);
    const double inverse =
        std::clamp(1.0 / std::max(pressureRatio, 1e-3), 1.0, kMaxInversePressureRatio);
    const double altitudeFraction = 0.65 * (inverse - 1.0) / (kMaxInversePressureRatio - 1.0);
    const double idleIndex =
        kIdleIndexAtSeaLevel + altitudeFraction * (kIdleIndexAtAltitude - kIdleIndexAtSeaLevel);
    // At lever 1 the index is 115 and the table gives 115 % corrected N1.
    const double index = std::min(idleIndex + forward * (kFullIndex - idleIndex), kFullIndex);
    return correctedN1ForIndex(index, mach) * std::sqrt(temperatureRatio(totalTemperatureCelsius));
}

SimEngines::SimEngines(Panel& panel)
    : panel(panel), n1Id(panel.resolveVariable(kN1)), n2Id(panel.resolveVariable(kN2)),
      correctedN1Id(panel.resolveVariable(kCorrectedN1)),
      correctedN2Id(panel.resolveVariable(kCorrectedN2)), ittId(panel.resolveVariable(kItt)),
      fuelFlowId(panel.resolveVariable(kFuelFlow)),
      oilPressureId(panel.resolveVariable(kOilPressure)),
      oilTemperatureId(panel.resolveVariable(kOilTemperature)),
      vibrationId(panel.resolveVariable(kVibration)),
      combustionId(panel.resolveVariable(kCombustion)), failedId(panel.resolveVariable(kFailed)),
      unlimitedFuelId(panel.resolveVariable(kUnlimitedFuel)),
      tankSelectorId(panel.resolveVariable(kTankSelector)),
      mixtureId(panel.resolveVariable(kMixture)), starterId(panel.resolveVariable(kStarter)),
      throttleId(panel.resolveVariable(kThrottle)),
      tankQuantityIds{panel.resolveVariable(kLeftQuantity), panel.resolveVariable(kRightQuantity)},
      tankLevelIds{panel.resolveVariable(kLeftLevel), panel.resolveVariable(kRightLevel)} {
    // Writes the default fuel density so that burnFuel and fuelWeightKg can work before anything
    // else sets it, and fills every engine's oil to 100.
    panel.setToken(kFuelWeightPerGallonToken, kDefaultPoundsPerGallon);
    for (int engine = 1; engine <= kCount; ++engine) {
        panel.setVariable(kOilQuantity, engine, 100.0);
    }
}

// Puts every engine straight into idle at sea-level values, with mixture and fuel pump on and the
// starter off, without spooling through a start.
void SimEngines::setRunning() {
    for (int index = 0; index < kCount; ++index) {
        const int engine = index + 1;
        panel.setVariable(mixtureId, engine, 1.0);
        panel.setVariable(starterId, engine, 0.0);
        panel.setVariable(kFuelPumpSwitch, engine, 1.0);
        Engine& state = engines[static_cast<std::size_t>(index)];
        state.combustion = true;
        state.n1 = seaLevelIdleN1();
        state.n2 = kIdleN2;
        state.itt = kIdleIttCelsius;
        state.oilTemperature = kRunningOilTemperature;
        publish(index, {});
    }
}

void SimEngines::setFuel(double gallonsPerTank) {
    setTankGallons(1, gallonsPerTank);
    setTankGallons(2, gallonsPerTank);
}

// Tank 1 is the left tank; any other number reads the right tank.
double SimEngines::tankGallons(int tank) const {
    return panel.storedVariable(tankQuantityIds[tank == 1 ? 0 : 1], 0);
}

// Negative amounts are clamped to empty. The level is a percentage of kTankCapacityGallons, and
// the quantity is mirrored into the tank's panel token.
void SimEngines::setTankGallons(int tank, double gallons) {
    const double quantity = std::max(gallons, 0.0);
    panel.setVariable(tankQuantityIds[tank == 1 ? 0 : 1], 0, quantity);
    panel.setVariable(tankLevelIds[tank == 1 ? 0 : 1], 0, 100.0 * quantity / kTankCapacityGallons);
    panel.setToken(tank == 1 ? kLeftTankToken : kRightTankToken, quantity);
}

// Gallons times the panel's pounds per gallon, converted to kilograms.
double SimEngines::fuelWeightKg() const {
    const double poundsPerGallon = panel.token(kFuelWeightPerGallonToken);
    return (tankGallons(1) + tankGallons(2)) * poundsPerGallon * kKgPerPound;
}

// The order matters. burnFuel uses each engine's fuelFlowPph from the previous publish, and only
// then does publish work out the new flow and thrust from this step's N1.
void SimEngines::advance(double seconds, const EngineAir& air) {
    for (int index = 0; index < kCount; ++index) {
        advanceEngine(index, seconds, air);
    }
    burnFuel(seconds);
    for (int index = 0; index < kCount; ++index) {
        publish(index, air);
    }
}

// Unlimited fuel feeds every engine. A left or right selector feeds all engines from that tank;
// any other setting feeds each engine from its own tank.
bool SimEngines::hasFuel(int index) const {
    if (panel.storedVariable(unlimitedFuelId, 0) != 0.0) {
        return true;
    }
    const double selector = panel.storedVariable(tankSelectorId, 1);
    const int tank = selector == kSelectorLeft ? 1 : selector == kSelectorRight ? 2 : index + 1;
    return tankGallons(tank) > 0.0;
}

// An engine burns only while it has not failed, its mixture is at least 0.5 and its tank holds
// fuel. Losing any of these puts it out at once. It relights on its own once N2 reaches light-off
// while fuel is available.
void SimEngines::advanceEngine(int index, double seconds, const EngineAir& air) {
    const int number = index + 1;
    Engine& engine = engines[static_cast<std::size_t>(index)];
    const bool fuelOpen =
        !engine.failed && panel.storedVariable(mixtureId, number) >= 0.5 && hasFuel(index);
    const bool starter = !engine.failed && panel.storedVariable(starterId, number) != 0.0;
    if (!fuelOpen) {
        engine.combustion = false;
    } else if (!engine.combustion && engine.n2 >= kLightOffN2) {
        engine.combustion = true;
    }
    if (engine.combustion) {
        const double lever = panel.storedVariable(throttleId, number);
        spool(engine, seconds,
              n1ForLever(lever, air.pressureRatio, air.totalTemperatureCelsius, air.mach));
        if (starter && engine.n2 >= kStarterReleaseN2) {
            // The starter drops out once the engine runs on its own.
            panel.setVariable(starterId, number, 0.0);
        }
    } else {
        // Without combustion the starter drives N2 toward the starter speed, or N2 runs down
        // toward 0. N1 follows at 35 % of N2, and ITT cools toward the total air temperature.
        const double targetN2 = starter ? kStarterN2 : 0.0;
        engine.n2 =
            firstOrder(engine.n2, targetN2, starter ? kStarterTimeConstant : kRunDown, seconds);
        engine.n1 = 0.35 * engine.n2;
        engine.itt = firstOrder(engine.itt, air.totalTemperatureCelsius, kRunDown, seconds);
    }
    // Oil temperature lags toward the running value while the engine burns, and toward the total
    // air temperature otherwise.
    const double oilTarget =
        engine.combustion ? kRunningOilTemperature : air.totalTemperatureCelsius;
    engine.oilTemperature = firstOrder(engine.oilTemperature, oilTarget, kOilWarmUp, seconds);
}

// Spooling up at idle (24.45) uses a time constant of about 2.94 s, shrinking to 1.2 s at 100 %
// N1; spooling down always uses 2.5 s. Above idle, N2 follows N1 with no lag, and at full power it
// reaches idle N2 plus three quarters of the way to 100.
void SimEngines::spool(Engine& engine, double seconds, double targetN1) {
    const double timeConstant = targetN1 > engine.n1
                                    ? kSpoolUpBase + kSpoolUpLowSpeed * (1.0 - engine.n1 / 100.0)
                                    : kSpoolDown;
    engine.n1 = firstOrder(engine.n1, targetN1, timeConstant, seconds);
    const double fraction = powerFraction(engine.n1, seaLevelIdleN1());
    // Below idle (light-off) N2 accelerates with its own lag towards idle.
    const double targetN2 = kIdleN2 + fraction * (100.0 - kIdleN2) * 0.75;
    engine.n2 = engine.n2 < kIdleN2 ? firstOrder(engine.n2, targetN2, 3.0, seconds) : targetN2;
    const double ittTarget = kIdleIttCelsius + fraction * (kFullIttCelsius - kIdleIttCelsius);
    engine.itt = firstOrder(engine.itt, ittTarget, 1.5, seconds);
}

// Nothing burns with unlimited fuel or with a non-positive fuel density, which also keeps the
// division below from using zero. Each engine's burn is added to the tank that feeds it and
// written once per tank. For example, 3600 pph for 1 s at 6 lb per gallon takes 1/6 gallon.
void SimEngines::burnFuel(double seconds) {
    const double poundsPerGallon = panel.token(kFuelWeightPerGallonToken);
    if (panel.storedVariable(unlimitedFuelId, 0) != 0.0 || poundsPerGallon <= 0.0) {
        return;
    }
    const double selector = panel.storedVariable(tankSelectorId, 1);
    std::array<double, kCount> burnt{};
    for (int index = 0; index < kCount; ++index) {
        const double gallons = engines[static_cast<std::size_t>(index)].fuelFlowPph * seconds /
                               3600.0 / poundsPerGallon;
        const int tank = selector == kSelectorLeft ? 1 : selector == kSelectorRight ? 2 : index + 1;
        burnt[static_cast<std::size_t>(tank - 1)] += gallons;
    }
    for (int tank = 1; tank <= kCount; ++tank) {
        if (burnt[static_cast<std::size_t>(tank - 1)] > 0.0) {
            setTankGallons(tank, tankGallons(tank) - burnt[static_cast<std::size_t>(tank - 1)]);
        }
    }
}

void SimEngines::publish(int index, const EngineAir& air) {
    const int number = index + 1;
    Engine& engine = engines[static_cast<std::size_t>(index)];
    const double lever = panel.storedVariable(throttleId, number);
    // Dividing by the square root of theta turns physical speeds into corrected ones for the
    // corrected gauges.
    const double correction = 1.0 / std::sqrt(temperatureRatio(air.totalTemperatureCelsius));
    const double correctedN1 = engine.n1 * correction;
    const double fraction = powerFraction(engine.n1, seaLevelIdleN1());
    // Fuel flow grows with the square of the power fraction and with pressure ratio to the 0.6
    // power. For example, fraction 0.5 at sea level gives 700 + 0.25 × 5800 = 2150 pph.
    engine.fuelFlowPph =
        engine.combustion
            ? (kIdleFuelFlow + fraction * fraction * (kFullFuelFlow - kIdleFuelFlow)) *
                  std::pow(air.pressureRatio, 0.6)
            : 0.0;
    const double forward = forwardThrust(engine.n1, air);
    // A negative lever gives reverse thrust. An engine that is not burning gives none.
    engine.thrust = engine.combustion ? (lever < 0.0 ? -kReverseFraction : 1.0) * forward : 0.0;

    panel.setVariable(n1Id, number, engine.n1);
    panel.setVariable(n2Id, number, engine.n2);
    panel.setVariable(correctedN1Id, number, correctedN1);
    panel.setVariable(correctedN2Id, number, engine.n2 * correction);
    panel.setVariable(ittId, number, engine.itt);
    panel.setVariable(fuelFlowId, number, engine.fuelFlowPph);
    // Oil pressure appears only above 5 % N2; for example, N2 at 60 gives 46.
    panel.setVariable(oilPressureId, number, engine.n2 > 5.0 ? 10.0 + 0.6 * engine.n2 : 0.0);
    panel.setVariable(oilTemperatureId, number, engine.oilTemperature);
    panel.setVariable(vibrationId, number, engine.combustion ? 0.4 + fraction : 0.0);
    panel.setVariable(combustionId, number, engine.combustion ? 1.0 : 0.0);
    panel.setVariable(failedId, number, engine.failed ? 1.0 : 0.0);
}

// The N1 fraction is clamped to [0.01, 1.2], so the ram term never divides by zero. Ram drag grows
// with Mach and with falling N1. For example, at Mach 0.8 and 92 % corrected N1 it takes 24 %,
// leaving 0.76 of gross thrust. Once ram drag reaches gross thrust, the result is 0, never
// negative.
double SimEngines::forwardThrust(double n1, const EngineAir& air) {
    const double correctedN1 = n1 / std::sqrt(temperatureRatio(air.totalTemperatureCelsius));
    const double n1Fraction = std::clamp(correctedN1 / 100.0, 0.01, 1.2);
    const double ramLoss =
        kRamDrop * air.mach * std::pow(kRamDropReferenceN1 / n1Fraction, kRamDropExponent);
    return kStaticThrustNewtons * air.pressureRatio * std::pow(n1Fraction, kThrustExponent) *
           std::max(1.0 - ramLoss, 0.0);
}

// Searches for the forward lever at which all engines together, at that lever's target N1, reach
// the wanted thrust. The result is then applied only to engines that are burning.
void SimEngines::setSteadyThrust(double newtons, const EngineAir& air) {
    const auto below = [&air, newtons](double n1) {
        return kCount * forwardThrust(n1, air) < newtons;
    };
    settleAtLever(leverWhere(air, below), air);
}

// Counts every engine at lever 1, whether or not it is running.
double SimEngines::fullThrust(const EngineAir& air) {
    return kCount *
           forwardThrust(n1ForLever(1.0, air.pressureRatio, air.totalTemperatureCelsius, air.mach),
                         air);
}

void SimEngines::setSteadyN1(double n1, const EngineAir& air) {
    const auto below = [n1](double leverN1) {
        return leverN1 < n1;
    };
    settleAtLever(leverWhere(air, below), air);
}

// Bisects forward lever positions in [0, 1], assuming the predicate turns false once as the lever
// rises. After 40 halvings the interval is about 1e-12 wide. A target beyond full power converges
// to 1, and one below idle to 0.
template <typename Below>
double SimEngines::leverWhere(const EngineAir& air, Below below) {
    double low = 0.0;
    double high = 1.0;
    for (int i = 0; i < 40; ++i) {
        const double lever = 0.5 * (low + high);
        (below(n1ForLever(lever, air.pressureRatio, air.totalTemperatureCelsius, air.mach))
             ? low
             : high) = lever;
    }
    return 0.5 * (low + high);
}

// Engines that are not burning keep their lever and state. Spooling with zero seconds leaves N1
// and ITT unchanged but sets N2 to its steady value once N1 is at or above idle N2. ITT is
// therefore set directly, using the current air's idle N1 rather than the sea-level idle.
void SimEngines::settleAtLever(double lever, const EngineAir& air) {
    auto n1At = [&air](double at) {
        return n1ForLever(at, air.pressureRatio, air.totalTemperatureCelsius, air.mach);
    };
    for (int index = 0; index < kCount; ++index) {
        Engine& engine = engines[static_cast<std::size_t>(index)];
        if (!engine.combustion) {
            continue;
        }
        panel.setVariable(throttleId, index + 1, lever);
        engine.n1 = n1At(lever);
        spool(engine, 0.0, engine.n1);
        engine.itt = kIdleIttCelsius +
                     powerFraction(engine.n1, n1At(0.0)) * (kFullIttCelsius - kIdleIttCelsius);
        publish(index, air);
    }
}

// Engine numbers start at 1; numbers out of range are ignored. The failed flag keeps fuel and
// starter off in advanceEngine, so the engine stays out.
void SimEngines::fail(int engine) {
    if (engine < 1 || engine > kCount) {
        return;
    }
    Engine& failing = engines[static_cast<std::size_t>(engine - 1)];
    failing.failed = true;
    failing.combustion = false;
    failing.thrust = 0.0;
    panel.setVariable(failedId, engine, 1.0);
}

// Reverse thrust counts as negative, so engines in reverse reduce the total.
double SimEngines::thrust() const {
    double total = 0.0;
    for (const Engine& engine : engines) {
        total += engine.thrust;
    }
    return total;
}

} // namespace tavi::sim
