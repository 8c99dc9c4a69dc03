#include "airframe/Hydraulic.h"

#include "airframe/Electric.h"
#include "airframe/JetEngine.h"
#include "airframe/Mechanisation.h"
#include "airframe/SystemStep.h"
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/Aws.h"
#include "core/Aircraft.h"
#include "core/ChangeLatch.h"
#include "core/Format.h"
#include "core/Imports.h"
#include "core/RequestVariable.h"
#include "core/ValueRanges.h"
#include "platform/profile/Profile.h"

#include <algorithm>
#include <string>

namespace tavi {

namespace {

constexpr float kEnginePumpPressure = 3000.0f;
constexpr float kElectricPumpPressure = 2900.0f;
// Psi per second.
constexpr float kEnginePumpRate = 300.0f;
constexpr float kElectricPumpRate = 400.0f;
constexpr float kElectricPumpBleedRate = 100.0f;
constexpr float kLeakRate = 50.0f;
// In Auto the electric pump helps below this pressure; below it a running engine's pump fails.
constexpr float kPumpAssistPressure = 1600.0f;
constexpr float kSystemFailPressure = 1300.0f;
// Of the full reservoir's 5.0.
constexpr float kLowQuantity = 1.0f;
constexpr double kReservoirFull = 5.0;
constexpr float kSystemAmps = 5.0f;
constexpr float kElectricPumpAmps = 5.0f;

// The message text naming the affected systems, or nothing when no system is affected.
std::string systemsText(const char* prefix, bool system1, bool system2, const char* suffix) {
    const std::string list = eicasUnitList({system1, system2});
    return list.empty() ? std::string() : prefix + list + suffix;
}

} // namespace

Hydraulic::Hydraulic(int32_t systemNumber)
    : number(systemNumber), quantityVar("ENG HYDRAULIC QUANTITY", "PERCENT", systemNumber) {
    variableIds.fill(-1);
}

void Hydraulic::loadSettings(Aircraft& aircraft) {
    startupMode =
        platform::profile::parseInt(aircraft.readIniString("Startup", "startupMode", "0"));
}

int Hydraulic::pumpBus() const {
    return number == 1 ? Electric::kDcBus2 : Electric::kDcBus1;
}

void Hydraulic::addElectricLoad(Aircraft&, BusLoads& loads) {
    loads[pumpBus()] += kSystemAmps;
    if (electricPumpRunning_) {
        loads[pumpBus()] += kElectricPumpAmps;
    }
}

void Hydraulic::updatePower(Aircraft& aircraft) {
    const Electric* network = aircraft.electric();
    unpowered_ = !(network && network->isPowered(pumpBus()));
}

bool Hydraulic::enginePumpOffLight() const {
    return !enginePumpShutoffOpen_ && electric && electric->annunciatorPower();
}

void Hydraulic::update(Aircraft& aircraft) {
    fetchNeighbours(aircraft);
    if (!started_) {
        // Auto only when the engines are to run; an unknown mode counts as running.
        electricPumpKnob_ = static_cast<uint32_t>(startupMode) > 1 ? kKnobAuto : kKnobOff;
    }
    // A reading past an empty or a full reservoir is no quantity: it shows no pointer and raises
    // no low-quantity message, where taken as read it emptied the reservoir or overfilled it.
    const double percent = quantityVar.read();
    quantityPercent_ = measured(percent, 0.0, 100.0);
    quantity = measured(percent * 0.01 * kReservoirFull, 0.0, kReservoirFull);
    const bool combustion = engine && engine->combustion;
    enginePumpRunning_ = enginePumpShutoffOpen_ && combustion;
    runElectricPump(combustion);
    // A pump with an empty reservoir has no fluid to deliver: the pressure falls away as with
    // both pumps stopped, and the failure follows, where the pressure once ignored the quantity.
    // An unreadable quantity is no empty reservoir.
    const bool fluid = !(quantity <= 0.0f);
    updatePressure(frameSeconds(aircraft), combustion, fluid);
    updateFaults(aircraft, combustion, fluid);
    if (number == 1) {
        updateEicasMessages(aircraft);
    }
    serveNamedVariables(aircraft);
    if (!started_ && aircraft.simTimeMs != 0) {
        started_ = true;
    }
}

void Hydraulic::fetchNeighbours(const Aircraft& aircraft) {
    engine = number == 1 ? aircraft.engine1() : aircraft.engine2();
    electric = aircraft.electric();
    otherSystem = number == 1 ? aircraft.hydraulic2() : aircraft.hydraulic1();
}

// In Auto the electric pump starts when the pressure is low or the engine is not running, and
// stops once the engine's pump delivers enough.
void Hydraulic::runElectricPump(bool combustion) {
    const bool lowPressure = pressure < kPumpAssistPressure;
    if (unpowered_) {
        // A pump on a dead bus makes no pressure, so the failure messages follow the loss.
        electricPumpRunning_ = false;
    } else if (electricPumpRunning_) {
        electricPumpRunning_ =
            electricPumpKnob_ != kKnobOff &&
            !(electricPumpKnob_ == kKnobAuto && !lowPressure && enginePumpRunning_);
    } else {
        electricPumpRunning_ = electricPumpKnob_ == kKnobOn ||
                               (electricPumpKnob_ == kKnobAuto && (lowPressure || !combustion));
    }
}

void Hydraulic::updatePressure(float seconds, bool combustion, bool fluid) {
    if (!started_) {
        pressure = combustion && fluid ? kEnginePumpPressure : 0.0f;
    } else if (!fluid) {
        pressure = std::clamp(pressure - kLeakRate * seconds, 0.0f, kEnginePumpPressure);
    } else if (enginePumpRunning_) {
        pressure = std::clamp(pressure + kEnginePumpRate * seconds, 0.0f, kEnginePumpPressure);
    } else if (electricPumpRunning_) {
        pressure =
            pressure > kElectricPumpPressure
                ? pressure - kElectricPumpBleedRate * seconds
                : std::clamp(pressure + kElectricPumpRate * seconds, 0.0f, kElectricPumpPressure);
    } else {
        pressure = std::clamp(pressure - kLeakRate * seconds, 0.0f, kEnginePumpPressure);
    }
}

// A low pressure is no fault on the ground with the engine stopped, nor while the engine's
// pump delivers.
void Hydraulic::updateFaults(const Aircraft& aircraft, bool combustion, bool fluid) {
    const Ahrs* ahrs = aircraft.ahrs();
    const bool onGround = ahrs && ahrs->onGround;
    latch(systemFail_, systemFailChanged,
          pressure < kSystemFailPressure && !(onGround && !combustion) &&
              !(combustion && enginePumpShutoffOpen_ && fluid));
    latch(enginePumpFail_, enginePumpFailChanged, combustion && pressure < kPumpAssistPressure);
    latch(lowQuantity, lowQuantityChanged, quantity < kLowQuantity);
    const Mechanisation* mechanisation = aircraft.mechanisation();
    const bool brakeReleased = !mechanisation || mechanisation->parkingBrake == 0.0f;
    latch(pumpSelectorOff, pumpSelectorOffChanged, electricPumpKnob_ == kKnobOff && brakeReleased);
}

// System 1 posts for both systems; system 2's flags are those of its last update.
void Hydraulic::updateEicasMessages(const Aircraft& aircraft) {
    EicasDau* eicasDau = aircraft.eicasDau();
    const Adc* adc = aircraft.adc();
    const bool all =
        eicasPower.poweredAgain(eicasDau) || !started_ || (adc && adc->flightPhaseChanged);
    // During take-off and landing the lists name no system, and so remove their messages.
    const bool shown =
        !adc || (adc->flightPhase != kTakeoffPhase && adc->flightPhase != kLandingPhase);
    const Hydraulic* other = otherSystem;
    const uint32_t now = aircraft.simTimeMs;
    auto changed = [&](bool Hydraulic::*flag) {
        return all || this->*flag || (other && other->*flag);
    };
    if (changed(&Hydraulic::systemFailChanged)) {
        showEicasMessage(eicasDau, now, kEicasCaution, kHydSysFailMessage,
                         systemsText("HYD SYS ", shown && systemFail_,
                                     shown && other && other->systemFail_, " FAIL"));
    }
    if (changed(&Hydraulic::enginePumpFailChanged)) {
        showEicasMessage(eicasDau, now, kEicasAdvisory, kHydPumpFailMessage,
                         systemsText("E", shown && enginePumpFail_,
                                     shown && other && other->enginePumpFail_, " HYD PUMP FAIL"));
    }
    if (changed(&Hydraulic::lowQuantityChanged)) {
        showEicasMessage(eicasDau, now, kEicasAdvisory, kHydLowQuantityMessage,
                         systemsText("HYD", shown && lowQuantity,
                                     shown && other && other->lowQuantity, " LO QTY"));
    }
    if (changed(&Hydraulic::enginePumpShutoffChanged)) {
        showEicasMessage(eicasDau, now, kEicasAdvisory, kHydShutoffClosedMessage,
                         systemsText("E", shown && !enginePumpShutoffOpen_,
                                     shown && other && !other->enginePumpShutoffOpen_,
                                     " HYDSOV CLSD"));
    }
    enginePumpShutoffChanged = false;
    if (otherSystem) {
        otherSystem->enginePumpShutoffChanged = false;
    }

    // Once in the list the pump selector advisory is not posted again, and during take-off and
    // landing it is left as it stands.
    if (changed(&Hydraulic::pumpSelectorOffChanged)) {
        const EicasMessage key(0, kEicasAdvisory, kHydPumpSelectorOffMessage, std::string());
        if (pumpSelectorOff || (other && other->pumpSelectorOff)) {
            if (eicasDau && eicasDau->findMessage(key) == eicasDau->messages().end() && shown) {
                showEicasMessage(eicasDau, now, kEicasAdvisory, kHydPumpSelectorOffMessage,
                                 "HYD PUMP SELEC OF");
            }
        } else {
            showEicasMessage(eicasDau, now, kEicasAdvisory, kHydPumpSelectorOffMessage,
                             std::string());
        }
    }
}

bool Hydraulic::takeRequest(Variable variable) const {
    return tavi::takeRequest(variableIds[variable]);
}

void Hydraulic::toggleEnginePumpShutoff() {
    enginePumpShutoffOpen_ = !enginePumpShutoffOpen_;
    enginePumpShutoffChanged = true;
}

void Hydraulic::toggleEnginePumpGuard() {
    enginePumpGuardOpen_ = !enginePumpGuardOpen_;
}

void Hydraulic::turnElectricPumpKnob(Aircraft& aircraft, int32_t step) {
    electricPumpKnob_ = std::clamp(electricPumpKnob_ + step, static_cast<int32_t>(kKnobOff),
                                   static_cast<int32_t>(kKnobOn));
    if (Aws* aws = aircraft.aws()) {
        aws->play(sounds::kKnobClick, true);
    }
}

void Hydraulic::serveNamedVariables(Aircraft& aircraft) {
    platform::PanelServices& panel = panelServices();
    if (!variablesRegistered) {
        variableIds[kKnob] = panel.registerNamedVariable(format("TaviHydPump%d", number).c_str());
        variableIds[kKnobDec] =
            panel.registerNamedVariable(format("TaviHydPump%dDec", number).c_str());
        variableIds[kKnobInc] =
            panel.registerNamedVariable(format("TaviHydPump%dInc", number).c_str());
        variablesRegistered = true;
    }
    if (takeRequest(kKnobDec)) {
        turnElectricPumpKnob(aircraft, -1);
    }
    if (takeRequest(kKnobInc)) {
        turnElectricPumpKnob(aircraft, 1);
    }
    panel.writeNamedVariable(variableIds[kKnob], electricPumpKnob_);
}

} // namespace tavi
