#pragma once

#include "airframe/Apu.h"
#include "airframe/Battery.h"
#include "airframe/Generator.h"
#include "airframe/Gpu.h"
#include "airframe/PowerBus.h"
#include "avionics/EicasDau.h"
#include "core/Side.h"
#include "core/System.h"

#include <array>
#include <cstdint>

namespace tavi {

class JetEngine;

// The aircraft's electrical system: the power sources, the ten buses with their ties and shed
// buses, the loads every system and screen draws, the electrical EICAS messages, the
// simulator's switches and the overhead panel's named variables. Every other system learns
// from it alone whether it has power.
class Electric : public System {
public:
    using PowerSource = electric::PowerSource;
    using Battery = electric::Battery;
    using Gpu = electric::Gpu;
    using Generator = electric::Generator;
    using Apu = electric::Apu;
    using PowerBus = electric::PowerBus;

    enum Bus : int {
        kCentralBus = 0,
        kDcBus1 = 1,
        kDcBus2 = 2,
        kEssentialBus1 = 3,
        kEssentialBus2 = 4,
        kShedBus1 = 5,
        kShedBus2 = 6,
        kBatteryBus1 = 7,
        kBatteryBus2 = 8,
        kAcBus = 9,
    };
    // Positions of the Bus Ties and Shed Buses knobs.
    enum Knob : int32_t { kKnobOff = 0, kKnobAuto = 1, kKnobOverride = 2 };

    // Which sources feed the network this frame.
    struct OnlineSources {
        bool generator1 = false;
        bool generator2 = false;
        bool generator3 = false;
        bool generator4 = false;
        bool apuGenerator = false;
        bool gpu = false;
        // The APU is starting at 95 % or less.
        bool apuStarting = false;

        int generatorCount() const;
    };

    Electric();

    void update(Aircraft& aircraft) override;
    void loadSettings(Aircraft& aircraft) override;
    void addElectricLoad(Aircraft& aircraft, BusLoads& loads) override;

    // Decides the battery connections, the buses, ties and shed buses, collects and shares the
    // loads and notes whether the network has power (one step of the frame).
    void distribute(Aircraft& aircraft);
    OnlineSources onlineSources() const;
    bool isPowered(int bus) const { return buses[static_cast<std::size_t>(bus)].powered; }

    // The switched sources of the overhead panel: the GPU button and the generator switches.
    enum SwitchedSource : int {
        kGpuButton,
        kApuGeneratorSwitch,
        kGenerator1Switch,
        kGenerator2Switch,
        kGenerator3Switch,
        kGenerator4Switch,
    };

    // Overhead panel controls. A battery switch plays its click here; for the others the
    // overhead's gauge plays its own.
    void setBatterySwitch(Aircraft& aircraft, int battery, bool on);
    void toggleBackupBattery();
    void toggleSourceSwitch(SwitchedSource source);
    void setApuGeneratorSwitch(bool on);
    void toggleAcPower() { acPowerSwitch_ = !acPowerSwitch_; }
    void toggleAvionicsMaster1() { avionicsMaster1_ = !avionicsMaster1_; }
    void toggleAvionicsMaster2() { avionicsMaster2_ = !avionicsMaster2_; }
    void toggleEssentialPower() { essentialPowerAuto_ = !essentialPowerAuto_; }
    void toggleEssentialPowerGuard() { essentialPowerGuardOpen_ = !essentialPowerGuardOpen_; }
    // The Bus Ties and Shed Buses knobs one position up (+1) or down (-1), stopping at the ends.
    void turnBusTiesKnob(int32_t step);
    void turnShedBusKnob(int32_t step);
    void stepApuKnobUp(uint32_t now) { apu.stepKnobUp(now); }
    void stepApuKnobDown(uint32_t now) { apu.stepKnobDown(now); }
    void stopApu(Aircraft& aircraft) { apu.stop(aircraft); }
    void toggleApuFuelShutoff() { apu.fuelShutoffOpen = !apu.fuelShutoffOpen; }
    void toggleApuFuelShutoffGuard() { apu.fuelShutoffGuardOpen = !apu.fuelShutoffGuardOpen; }

    bool networkPowered() const { return networkPowered_; }
    bool acPowerSwitch() const { return acPowerSwitch_; }
    bool avionicsMaster1() const { return avionicsMaster1_; }
    bool avionicsMaster2() const { return avionicsMaster2_; }
    // Side 1's or side 2's avionics master.
    bool avionicsMaster(int32_t side) const {
        return ofSide(side, avionicsMaster1_, avionicsMaster2_);
    }
    // The "Essential Power" switch: true is Auto, false is On.
    bool essentialPowerAuto() const { return essentialPowerAuto_; }
    // The guard over the "Essential Power" button, closed at start and never saved.
    bool essentialPowerGuardOpen() const { return essentialPowerGuardOpen_; }
    // The cockpit's lamps and annunciators have power.
    bool annunciatorPower() const { return annunciatorPower_; }
    int32_t shedBusKnob() const { return shedBusKnob_; }
    int32_t busTiesKnob() const { return busTiesKnob_; }
    int32_t onlineGenerators() const { return onlineGenerators_; }
    // Tie 1 joins DC bus 1 and the central bus, tie 2 DC bus 2 and the central bus.
    bool busTie1Closed() const { return busTie1Closed_; }
    bool busTie2Closed() const { return busTie2Closed_; }
    bool shedBus1Enabled() const { return shedBus1Enabled_; }
    bool shedBus2Enabled() const { return shedBus2Enabled_; }
    uint32_t powerOnTime() const { return powerOnTime_; }
    bool apuFuelShutoffGuardOpen() const { return apu.fuelShutoffGuardOpen; }

    // The power sources and the buses, each holding its own state.
    Battery battery1{70.0f};
    Battery battery2{70.0f};
    Battery backupBattery{10.0f};
    Gpu gpu;
    Apu apu{battery1, battery2, gpu};
    Generator generator1{1, 1};
    Generator generator2{2, 2};
    Generator generator3{1, 3};
    Generator generator4{2, 4};
    std::array<PowerBus, kBusCount> buses;

protected:
    // Whether the network and the lamps have power: a network that a test plays sets them as it
    // chooses.
    bool networkPowered_ = false;
    bool annunciatorPower_ = false;

private:
    enum Variable : std::size_t {
        kBatt1,
        kBatt1Click,
        kBatt2,
        kBatt2Click,
        kBusTies,
        kBusTiesDec,
        kBusTiesInc,
        kShedBus,
        kShedBusDec,
        kShedBusInc,
        kApu,
        kApuDec,
        kApuInc,
        kVariableCount,
    };

    void updateSources(Aircraft& aircraft);
    void keepSimulatorInStep(const Aircraft& aircraft) const;
    void applyStartupState(Aircraft& aircraft);
    void connectBatteries(const OnlineSources& online);
    void routeMainBuses(const OnlineSources& online, bool onGround);
    void closeTies(const OnlineSources& online, bool onGround);
    void feedAcBus(const OnlineSources& online);
    void feedEssentialBuses(const OnlineSources& online, bool onGround);
    void feedShedBuses(const OnlineSources& online);
    void collectAndShareLoads(Aircraft& aircraft, const OnlineSources& online);
    void collectLoads(Aircraft& aircraft, BusLoads& loads);
    void shareSide(const OnlineSources& online, Battery& battery, bool tieClosed, Generator& first,
                   Generator& second, float load);
    void shareNetwork(const OnlineSources& online, float load1, float load2);
    void notePowerChange(Aircraft& aircraft, const OnlineSources& online);
    void fadeHum(Aircraft& aircraft) const;
    void notePfdPower(const Aircraft& aircraft);
    // One frame's EICAS pass: its time, whether every caution is posted again (power back, a
    // new flight phase), and whether cautions show at all.
    struct MessagePass {
        uint32_t now = 0;
        bool cautions = false;
        bool shown = false;
    };
    void updateEicasMessages(Aircraft& aircraft);
    void showGeneratorMessages(const MessagePass& pass);
    void showBusMessages(const MessagePass& pass);
    void showBatteryAndScreenMessages(const MessagePass& pass);
    void serveNamedVariables(Aircraft& aircraft);
    bool takeRequest(Variable variable) const;
    void publish(Variable variable, double value) const;
    static void turnKnob(int32_t& knob, int32_t step);
    void stepApuKnob(Aircraft& aircraft, int32_t step);
    void serveKnob(Aircraft& aircraft, Variable down, Variable up, int32_t& knob);
    Battery& numberedBattery(int number) { return number == 1 ? battery1 : battery2; }
    PowerSource& switchedSource(SwitchedSource source);

    bool started = false;
    int32_t startupMode = 0;
    bool acPowerSwitch_ = true;
    bool avionicsMaster1_ = true;
    bool avionicsMaster2_ = true;
    bool essentialPowerAuto_ = true;
    bool essentialPowerGuardOpen_ = false;
    int32_t shedBusKnob_ = kKnobAuto;
    int32_t busTiesKnob_ = kKnobAuto;
    int32_t onlineGenerators_ = 0;
    bool busTie1Closed_ = false;
    bool busTie2Closed_ = false;
    bool shedBus1Enabled_ = false;
    bool shedBus2Enabled_ = false;
    bool pfd1Unpowered = false;
    bool pfd1UnpoweredChanged = false;
    bool pfd2Unpowered = false;
    bool pfd2UnpoweredChanged = false;
    bool shedBus1Off = false;
    bool shedBus1OffChanged = false;
    bool shedBus2Off = false;
    bool shedBus2OffChanged = false;
    // The 115 VAC bus is unpowered while a generator is online.
    bool acBusOff = false;
    bool acBusOffChanged = false;
    uint32_t powerOnTime_ = 0;
    uint32_t powerOffTime = electric::kTimeNotYet;
    JetEngine* engine1 = nullptr;
    JetEngine* engine2 = nullptr;
    EicasDau* eicasDau = nullptr;

    std::array<int32_t, kVariableCount> variableIds{};
    bool variablesRegistered = false;
    EicasPowerWatch eicasPower;
};

} // namespace tavi
