#pragma once

#include "avionics/EicasDau.h"
#include "core/SimVar.h"
#include "core/System.h"

#include <array>
#include <cstdint>

namespace tavi {

class Electric;
class JetEngine;

// One of the two hydraulic systems: an engine-driven pump behind its shutoff valve (engine 1
// for system 1, engine 2 for system 2) and an electric pump with an Off/Auto/On knob make the
// system's pressure; the reservoir quantity comes from the simulator. System 1 posts the EICAS
// messages of both systems.
class Hydraulic : public System {
public:
    enum PumpKnob : int32_t { kKnobOff = 0, kKnobAuto = 1, kKnobOn = 2 };

    explicit Hydraulic(int32_t systemNumber);

    void update(Aircraft& aircraft) override;
    void loadSettings(Aircraft& aircraft) override;
    void addElectricLoad(Aircraft& aircraft, BusLoads& loads) override;
    void updatePower(Aircraft& aircraft) override;

    // The Engine Pump button opens or closes the shutoff; the guard over it is closed at start
    // and never saved.
    void toggleEnginePumpShutoff();
    void toggleEnginePumpGuard();
    // The electric pump knob one position down (-1) or up (+1): it stops at its ends and clicks
    // on every step.
    void turnElectricPumpKnob(Aircraft& aircraft, int32_t step);

    // The Engine Pump button's light: the shutoff is closed and the annunciators have power.
    bool enginePumpOffLight() const;
    int32_t systemNumber() const { return number; }
    bool enginePumpShutoffOpen() const { return enginePumpShutoffOpen_; }
    bool enginePumpGuardOpen() const { return enginePumpGuardOpen_; }
    int32_t electricPumpKnob() const { return electricPumpKnob_; }
    bool electricPumpRunning() const { return electricPumpRunning_; }
    // The shutoff is open and the engine has combustion.
    bool enginePumpRunning() const { return enginePumpRunning_; }
    // The electric pump's bus is unpowered, so the pump stands still.
    bool unpowered() const { return unpowered_; }
    bool systemFail() const { return systemFail_; }
    // The engine runs but the pressure is below 1600 psi.
    bool enginePumpFail() const { return enginePumpFail_; }
    // Set at the end of the first update with a non-zero simulation time.
    bool started() const { return started_; }
    float quantityPercent() const { return quantityPercent_; }

    // Read by the other systems and screens, and set by the tests that hold this system in place
    // or start its law at a given pressure.

    // Reservoir quantity, 5.0 full.
    float quantity = 0.0f;
    // Psi.
    float pressure = 0.0f;

private:
    enum Variable : std::size_t { kKnob, kKnobDec, kKnobInc, kVariableCount };

    void fetchNeighbours(const Aircraft& aircraft);
    void runElectricPump(bool combustion);
    void updatePressure(float seconds, bool combustion, bool fluid);
    void updateFaults(const Aircraft& aircraft, bool combustion, bool fluid);
    void updateEicasMessages(const Aircraft& aircraft);
    void serveNamedVariables(Aircraft& aircraft);
    bool takeRequest(Variable variable) const;
    // The bus of the electric pump: DC bus 2 for system 1, DC bus 1 for system 2.
    int pumpBus() const;

    int32_t number;
    bool started_ = false;
    int32_t startupMode = 0;
    float quantityPercent_ = 0.0f;
    bool electricPumpRunning_ = false;
    bool enginePumpRunning_ = false;
    // True is open.
    bool enginePumpShutoffOpen_ = true;
    bool enginePumpShutoffChanged = false;
    bool enginePumpGuardOpen_ = false;
    bool unpowered_ = false;
    int32_t electricPumpKnob_ = kKnobOff;
    bool systemFail_ = false;
    bool systemFailChanged = false;
    bool enginePumpFail_ = false;
    bool enginePumpFailChanged = false;
    bool lowQuantity = false;
    bool lowQuantityChanged = false;
    // The electric pump knob is at Off with the parking brake released.
    bool pumpSelectorOff = false;
    bool pumpSelectorOffChanged = false;
    SimVar quantityVar;
    JetEngine* engine = nullptr;
    Electric* electric = nullptr;
    Hydraulic* otherSystem = nullptr;
    bool variablesRegistered = false;
    std::array<int32_t, kVariableCount> variableIds{};
    EicasPowerWatch eicasPower;
};

} // namespace tavi
