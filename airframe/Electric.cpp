/*
 * Runs the electrical network each frame: it updates every source, keeps the simulator's master,
 * avionics and engine generator settings in step, decides which batteries connect and which bus
 * ties close, powers the DC, central, AC, essential and shed buses, then collects every system's
 * and display's load and shares it among generators, APU and batteries. After distribution it
 * latches bus power, raises or clears the EICAS messages whose inputs changed, fades the battery
 * hum and serves the panel's named variables. Battery connection reads tie 1 as the previous frame
 * left it, so the order of steps in distribute matters.
 */
#include "airframe/Electric.h"

#include "airframe/JetEngine.h"
#include "airframe/SystemStep.h"
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/Aws.h"
#include "avionics/EicasDau.h"
#include "core/Aircraft.h"
#include "core/ChangeLatch.h"
#include "core/Imports.h"
#include "core/RequestVariable.h"
#include "displays/PanelElement.h"
#include "platform/panel/KeyEvents.h"
#include "platform/profile/Profile.h"

#include <algorithm>
#include <string>

namespace tavi {

namespace {
// Up to this speed a starting APU is fed by the network rather than feeding it.
constexpr float kApuSelfSustainingSpeed = 95.0f;
// Converts AC amps to DC amps at equal power: 10 A on the AC bus becomes about 41.1 A on essential
// bus 1.
constexpr float kAcLoadToDc = 115.0f / 28.0f;
// A battery below capacity takes its charge deficit as amps, but never less than 10 or more than
// 20.
constexpr float kMinChargeAmps = 10.0f;
constexpr float kMaxChargeAmps = 20.0f;
constexpr float kApuKnobOnAmps = 10.0f;
constexpr float kApuFuelValveAmps = 5.0f;
constexpr uint32_t kHumFadeMs = 500;
// Volume of a muted hum; both fade formulas span 10000 units up from here.
constexpr int32_t kSilent = -10000;

// Registered in this order into variableIds, so the Variable values used as indexes must follow
// it.
constexpr std::array<const char*, 13> kElectricVariableNames = {
    "TaviBatt1",      "TaviBatt1Click", "TaviBatt2",   "TaviBatt2Click", "TaviBusTies",
    "TaviBusTiesDec", "TaviBusTiesInc", "TaviShedBus", "TaviShedBusDec", "TaviShedBusInc",
    "TaviApu",        "TaviApuDec",     "TaviApuInc",
};

// The current a battery takes while a generator carries its side.
float chargingCurrent(const electric::Battery& battery) {
    // Example: a deficit of 5 draws 10 A, one of 30 draws 20 A; a full battery draws nothing.
    if (battery.charge >= battery.capacity) {
        return 0.0f;
    }
    return std::clamp(static_cast<float>(battery.capacity - battery.charge), kMinChargeAmps,
                      kMaxChargeAmps);
}

void click(Aircraft& aircraft) {
    if (Aws* aws = aircraft.aws()) {
        aws->play(sounds::kKnobClick, true);
    }
}

} // namespace

int Electric::OnlineSources::generatorCount() const {
    // Each online generator counts one, the APU generator included, so the result runs from 0 to
    // 5.
    return generator1 + generator2 + generator3 + generator4 + apuGenerator;
}

Electric::Electric() {
    for (std::size_t bus = 0; bus < buses.size(); ++bus) {
        // Each bus carries its own index, which collectAndShareLoads uses to pick its entry from
        // the load table.
        buses[bus].number = static_cast<int32_t>(bus);
    }
    // -1 marks the named variables as not yet registered; serveNamedVariables fills them on its
    // first call.
    variableIds.fill(-1);
}

void Electric::loadSettings(Aircraft& aircraft) {
    battery1.loadSettings(aircraft);
    battery2.loadSettings(aircraft);
    backupBattery.loadSettings(aircraft);
    // 0 starts dark, 1 with batteries on and the APU ready, any other value with batteries and
    // avionics masters on.
    startupMode =
        platform::profile::parseInt(aircraft.readIniString("Startup", "startupMode", "0"));
}

void Electric::addElectricLoad(Aircraft&, BusLoads& loads) {
    // Only the On position draws: 10 A, plus 5 A with the fuel shutoff open, on essential bus 2,
    // each halved later along with all other loads.
    if (apu.knob != Apu::kKnobOn) {
        return;
    }
    loads[kEssentialBus2] += kApuKnobOnAmps;
    if (apu.fuelShutoffOpen) {
        loads[kEssentialBus2] += kApuFuelValveAmps;
    }
}

void Electric::update(Aircraft& aircraft) {
    engine1 = aircraft.engine1();
    engine2 = aircraft.engine2();
    eicasDau = aircraft.eicasDau();
    // Sources update first so that distribution sees this frame's voltages, APU speed and switch
    // states.
    updateSources(aircraft);
    keepSimulatorInStep(aircraft);
    // Applied on every frame until sim time leaves 0, because started is set only then.
    if (!started) {
        applyStartupState(aircraft);
    }
    distribute(aircraft);
    // Bus change flags are latched after distribution so the EICAS pass below sees this frame's
    // transitions.
    for (PowerBus& bus : buses) {
        bus.latchPowered();
    }
    notePfdPower(aircraft);
    updateEicasMessages(aircraft);
    serveNamedVariables(aircraft);
    if (!started && aircraft.simTimeMs != 0) {
        started = true;
    }
}

void Electric::updateSources(Aircraft& aircraft) {
    // Batteries and GPU update before the APU, which reads the GPU state and battery 2 voltage for
    // its start power.
    for (PowerSource* source :
         std::initializer_list<PowerSource*>{&battery1, &battery2, &backupBattery, &gpu, &apu,
                                             &generator1, &generator2, &generator3, &generator4}) {
        source->update(aircraft);
    }
}

void Electric::keepSimulatorInStep(const Aircraft& aircraft) const {
    platform::PanelServices& panel = panelServices();
    // While the simulator's power token is off, a master battery on event is sent every frame.
    if (!aircraft.tokens.isOn(kSimPowerToken)) {
        panel.sendKeyEvent(kMasterBatteryOnEvent, 0);
    }
    const bool simAvionicsOn = aircraft.tokens.isOn(kSimAvionicsToken);
    // The avionics event toggles, so it is sent only while either panel master disagrees with the
    // simulator.
    if ((avionicsMaster1_ || avionicsMaster2_) != simAvionicsOn) {
        panel.sendKeyEvent(kAvionicsMasterToggleEvent, 0);
    }
    for (const JetEngine* engine : {engine1, engine2}) {
        // Each engine's generator is toggled whenever it disagrees with whether that engine has
        // combustion.
        if (engine && engine->combustion != engine->generatorActive()) {
            engine->toggleGenerator();
        }
    }
}

void Electric::applyStartupState(Aircraft& aircraft) {
    // All four engine generator switches are set on in every startup mode.
    for (Generator* generator : {&generator1, &generator3, &generator2, &generator4}) {
        generator->setSwitch(true);
    }
    const bool dark = startupMode == 0;
    battery1.batterySwitch = !dark;
    battery2.batterySwitch = !dark;
    if (startupMode == 1) {
        // A second APU update in the same frame applies the ready state before distribute counts
        // the APU generator.
        apu.makeReady();
        apu.update(aircraft);
    } else {
        avionicsMaster1_ = !dark;
        avionicsMaster2_ = !dark;
    }
}

Electric::OnlineSources Electric::onlineSources() const {
    OnlineSources online;
    online.generator1 = generator1.isOnline();
    online.generator2 = generator2.isOnline();
    online.generator3 = generator3.isOnline();
    online.generator4 = generator4.isOnline();
    online.apuGenerator = apu.isOnline();
    online.gpu = gpu.isOnline();
    // apuStarting makes the central bus count as powered during a start and lets connectBatteries
    // take battery 1 off.
    online.apuStarting = apu.state == Apu::kStarting && apu.speed <= kApuSelfSustainingSpeed;
    return online;
}

void Electric::distribute(Aircraft& aircraft) {
    const OnlineSources online = onlineSources();
    const Ahrs* ahrs = aircraft.ahrs();
    // Without an AHRS the aircraft counts as airborne, which keeps the ties open when no generator
    // runs.
    const bool onGround = ahrs && ahrs->onGround;
    onlineGenerators_ = online.generatorCount();
    connectBatteries(online);
    routeMainBuses(online, onGround);
    feedAcBus(online);
    feedEssentialBuses(online, onGround);
    feedShedBuses(online);
    collectAndShareLoads(aircraft, online);
    notePowerChange(aircraft, online);
    fadeHum(aircraft);
    // Annunciators also have power when the GPU is available but not online.
    annunciatorPower_ = networkPowered_ || gpu.available;
}

void Electric::connectBatteries(const OnlineSources& online) {
    // Tie 1 still stands as the previous frame left it.
    const bool centralBusFedFromOutside = busTie1Closed_ && (online.gpu || online.apuGenerator);
    // A starting APU takes battery 1 off only while tie 1 keeps DC bus 1 fed from the other side;
    // with the ties open (in flight on batteries) that would leave DC bus 1 dark.
    const bool startTakesBattery1 = online.apuStarting && busTie1Closed_;
    // Battery 1 comes off whenever a side-1 generator, a GPU or APU generator through tie 1, or a
    // start with tie 1 closed can carry DC bus 1.
    battery1.setSwitch(battery1.batterySwitch && !online.generator1 && !online.generator3 &&
                       !centralBusFedFromOutside && !startTakesBattery1);
    // During a start without GPU, battery 2 stays connected by its switch even with a side-2
    // generator online, so it can feed the start.
    if (online.apuStarting && !online.gpu) {
        battery2.setSwitch(battery2.batterySwitch);
    } else {
        battery2.setSwitch(battery2.batterySwitch && !online.generator2 && !online.generator4);
    }
    // The backup battery connects only when both its own switch and battery 1's switch are on.
    backupBattery.setSwitch(battery1.batterySwitch && backupBattery.batterySwitch);
    // Battery buses follow each battery's switch and voltage, not whether the battery was
    // connected above.
    buses[kBatteryBus1].powered =
        battery1.batterySwitch && battery1.voltage > electric::kOnlineVolts;
    buses[kBatteryBus2].powered =
        battery2.batterySwitch && battery2.voltage > electric::kOnlineVolts;
}

void Electric::routeMainBuses(const OnlineSources& online, bool onGround) {
    PowerBus& central = buses[kCentralBus];
    PowerBus& dc1 = buses[kDcBus1];
    PowerBus& dc2 = buses[kDcBus2];
    // Direct feeds first; closed ties then merge the powered state of the buses they join.
    dc1.powered = battery1.isOnline() || online.generator1 || online.generator3;
    dc2.powered = battery2.isOnline() || online.generator2 || online.generator4;
    central.powered = online.gpu || online.apuGenerator || online.apuStarting;

    closeTies(online, onGround);
    // The bus ties knob overrides the automatic choice: Off opens both ties, Override closes both,
    // any other position keeps closeTies' result.
    if (busTiesKnob_ == kKnobOff) {
        busTie1Closed_ = false;
        busTie2Closed_ = false;
    } else if (busTiesKnob_ == kKnobOverride) {
        busTie1Closed_ = true;
        busTie2Closed_ = true;
    }

    // Example: with only the GPU online the central bus is powered, closeTies closes both ties,
    // and DC buses 1 and 2 become powered through them.
    if (busTie1Closed_ && busTie2Closed_) {
        const bool any = central.powered || dc1.powered || dc2.powered;
        central.powered = dc1.powered = dc2.powered = any;
    } else if (busTie1Closed_) {
        central.powered = dc1.powered = central.powered || dc1.powered;
    } else if (busTie2Closed_) {
        central.powered = dc2.powered = central.powered || dc2.powered;
    }
}

void Electric::closeTies(const OnlineSources& online, bool onGround) {
    // Defaults used when no case below matches, as with all four engine generators online: tie 1
    // open, tie 2 closed, shed buses enabled.
    busTie1Closed_ = false;
    busTie2Closed_ = true;
    shedBus1Enabled_ = true;
    shedBus2Enabled_ = true;
    const int count = online.generatorCount();
    const bool apuGenerator = online.apuGenerator;
    auto setTies = [this](bool closed1, bool closed2) {
        busTie1Closed_ = closed1;
        busTie2Closed_ = closed2;
    };
    auto disableSheds = [this] {
        shedBus1Enabled_ = shedBus2Enabled_ = false;
    };

    if (online.gpu) {
        setTies(true, true);
    } else if (online.generator2 && online.generator4 && online.generator1 != online.generator3) {
        setTies(true, !apuGenerator);
    } else if (online.generator1 && online.generator3 && online.generator2 != online.generator4) {
        setTies(!apuGenerator, true);
    } else if (count == 3 && apuGenerator) {
        setTies(true, true);
    } else if (count == 2 || (count == 1 && !apuGenerator)) {
        setTies(true, true);
        disableSheds();
    } else if (count == 1 && apuGenerator) {
        // The APU generator carries the network it can reach, in flight as on the ground; with
        // the ties open it would run idle while the batteries ran down.
        setTies(true, true);
        disableSheds();
    } else if (count == 0) {
        // On batteries only, the ties close on the ground and open in flight, where each battery
        // keeps its own side.
        setTies(onGround, onGround);
        disableSheds();
    }
}

void Electric::feedAcBus(const OnlineSources& online) {
    const bool side1Generator = online.generator1 || online.generator3;
    const bool side2Generator = online.generator2 || online.generator4;
    // The AC bus is fed from side 1: directly by generator 1 or 3, through tie 1 by the APU
    // generator, or through both ties by a side-2 generator.
    buses[kAcBus].powered =
        acPowerSwitch_ &&
        (side1Generator ||
         (busTie1Closed_ && (online.apuGenerator || (busTie2Closed_ && side2Generator))));
}

void Electric::feedEssentialBuses(const OnlineSources& online, bool onGround) {
    const int count = online.generatorCount();
    // The essential buses take the battery buses only when no generator reaches the DC buses.
    const bool apuAlone = count == 1 && online.apuGenerator;
    // An APU alone with both ties open reaches no DC bus, so it counts like no generator at all.
    const bool batteriesOnly = count == 0 || (apuAlone && !busTie1Closed_ && !busTie2Closed_);
    const bool dc1 = buses[kDcBus1].powered;
    const bool dc2 = buses[kDcBus2].powered;
    const bool battery1Bus = buses[kBatteryBus1].powered;
    const bool battery2Bus = buses[kBatteryBus2].powered;
    bool essential1 = dc1;
    bool essential2 = dc2;
    // With automatic essential power off, each essential bus takes its DC bus or its battery bus;
    // with it on, in flight on batteries only, just the battery bus.
    if (!essentialPowerAuto_) {
        essential1 = dc1 || battery1Bus;
        essential2 = dc2 || battery2Bus;
    } else if (batteriesOnly && !onGround) {
        essential1 = battery1Bus;
        essential2 = battery2Bus;
    }
    buses[kEssentialBus1].powered = essential1;
    buses[kEssentialBus2].powered = essential2;
}

void Electric::feedShedBuses(const OnlineSources& online) {
    // The shed bus knob overrides closeTies: Off disables both, Override enables both whenever any
    // generator or the GPU is online.
    if (shedBusKnob_ == kKnobOff) {
        shedBus1Enabled_ = shedBus2Enabled_ = false;
    } else if (shedBusKnob_ == kKnobOverride) {
        shedBus1Enabled_ = shedBus2Enabled_ = online.generatorCount() > 0 || online.gpu;
    }
    buses[kShedBus1].powered = shedBus1Enabled_ && buses[kDcBus1].powered;
    buses[kShedBus2].powered = shedBus2Enabled_ && buses[kDcBus2].powered;
}

void Electric::collectAndShareLoads(Aircraft& aircraft, const OnlineSources& online) {
    BusLoads loads;
    for (PowerBus& bus : buses) {
        bus.load = 0.0f;
    }
    collectLoads(aircraft, loads);

    // Every collected amp counts half before being passed downstream.
    for (float& amps : loads.amps) {
        amps *= 0.5f;
    }
    // Loads cascade to the bus that feeds them, in this order: AC load reaches essential bus 1
    // before it passes its load on. Example: 10 A collected on the AC bus becomes 5, then about
    // 20.5 on essential bus 1, then on DC bus 1 if powered. Loads on an unpowered shed, AC or
    // essential bus are not passed on.
    if (isPowered(kShedBus1)) {
        loads[kDcBus1] += loads[kShedBus1];
    }
    if (isPowered(kShedBus2)) {
        loads[kDcBus2] += loads[kShedBus2];
    }
    if (isPowered(kAcBus)) {
        loads[kEssentialBus1] += loads[kAcBus] * kAcLoadToDc;
    }
    if (isPowered(kEssentialBus1)) {
        loads[isPowered(kDcBus1) ? kDcBus1 : kBatteryBus1] += loads[kEssentialBus1];
    }
    if (isPowered(kEssentialBus2)) {
        loads[isPowered(kDcBus2) ? kDcBus2 : kBatteryBus2] += loads[kEssentialBus2];
    }
    // Loads collected directly on an unpowered DC bus are dropped.
    if (!isPowered(kDcBus1)) {
        loads[kDcBus1] = 0.0f;
    }
    if (!isPowered(kDcBus2)) {
        loads[kDcBus2] = 0.0f;
    }
    // bus.load was zeroed above, so each bus ends with its final cascaded load.
    for (PowerBus& bus : buses) {
        bus.load += loads[bus.number];
    }

    // The backup battery and GPU are not cleared here and take no share.
    for (PowerSource* source : std::initializer_list<PowerSource*>{
             &generator1, &generator2, &generator3, &generator4, &apu, &battery1, &battery2}) {
        source->clearCurrent();
    }
    // With both ties closed the whole network shares one pool; otherwise each side shares alone,
    // counting the APU only on a side whose tie is closed.
    if (busTie1Closed_ && busTie2Closed_) {
        shareNetwork(online, loads[kDcBus1], loads[kDcBus2]);
    } else {
        shareSide(online, battery1, busTie1Closed_, generator1, generator3, loads[kDcBus1]);
        shareSide(online, battery2, busTie2Closed_, generator2, generator4, loads[kDcBus2]);
    }
    // Battery bus loads come on top of whatever share or charging current the battery got above.
    battery1.setLoad(battery1.current + loads[kBatteryBus1]);
    battery2.setLoad(battery2.current + loads[kBatteryBus2]);
}

void Electric::collectLoads(Aircraft& aircraft, BusLoads& loads) {
    for (System* system : aircraft.systems) {
        if (system) {
            system->addElectricLoad(aircraft, loads);
        }
    }
    for (PanelElement* screen : aircraft.displays) {
        if (screen) {
            screen->addElectricLoad(aircraft, loads);
        }
    }
}

void Electric::shareSide(const OnlineSources& online, Battery& battery, bool tieClosed,
                         Generator& first, Generator& second, float load) {
    const bool apuOnSide = tieClosed && online.apuGenerator;
    const int count = first.isOnline() + second.isOnline() + apuOnSide;
    // With the tie closed and a GPU online the GPU carries the side, and the battery's current
    // stays cleared.
    if (tieClosed && online.gpu) {
        return;
    }
    // With no generator on the side, the battery carries the load only if connected.
    if (count == 0) {
        if (battery.isOnline()) {
            battery.current += load;
        }
        return;
    }
    // Example: a 30 A load, a battery deficit of 5 so 10 A charging, generators 1 and 3 online:
    // each gets 20 A and the battery current is -10.
    const float charging = chargingCurrent(battery);
    load += charging;
    battery.current = -charging;
    const float share = load / static_cast<float>(count);
    for (Generator* generator : {&first, &second}) {
        if (generator->isOnline()) {
            generator->setLoad(share);
        }
    }
    if (apuOnSide) {
        apu.setLoad(share);
    }
}

void Electric::shareNetwork(const OnlineSources& online, float load1, float load2) {
    const std::initializer_list<PowerSource*> generators = {&generator1, &generator2, &generator3,
                                                            &generator4, &apu};
    // With a GPU online, every online generator and the APU carry zero load.
    if (online.gpu) {
        for (PowerSource* generator : generators) {
            if (generator->isOnline()) {
                generator->setLoad(0.0f);
            }
        }
        return;
    }
    const int count = online.generatorCount();
    if (count == 0) {
        // The division runs only for an online battery, so batteries is at least 1 there.
        const int batteries = battery1.isOnline() + battery2.isOnline();
        for (Battery* battery : {&battery1, &battery2}) {
            if (battery->isOnline()) {
                battery->current += (load1 + load2) / static_cast<float>(batteries);
            }
        }
        return;
    }
    const float charging1 = chargingCurrent(battery1);
    const float charging2 = chargingCurrent(battery2);
    battery1.current = -charging1;
    battery2.current = -charging2;
    // Example: loads 30 and 20 A, charging 10 and 0 A, with generators 1 and 2 and the APU online:
    // 60 / 3 = 20 A each.
    const float share = (load1 + charging1 + load2 + charging2) / static_cast<float>(count);
    for (PowerSource* generator : generators) {
        if (generator->isOnline()) {
            generator->setLoad(share);
        }
    }
}

void Electric::notePowerChange(Aircraft& aircraft, const OnlineSources& online) {
    // Any generator, the GPU or either main battery online counts as powered; the backup battery
    // alone does not.
    const bool powered =
        online.generatorCount() > 0 || online.gpu || battery1.isOnline() || battery2.isOnline();
    // Power-on plays the start-up sound once and starts the hum fade-in; power-off starts the
    // fade-out.
    if (powered && !networkPowered_) {
        powerOnTime_ = aircraft.simTimeMs;
        if (Aws* aws = aircraft.aws()) {
            aws->play(sounds::kBatteriesStartup, true);
        }
    } else if (!powered && networkPowered_) {
        powerOffTime = aircraft.simTimeMs;
    }
    networkPowered_ = powered;
}

// The battery hum fades in over 500 ms after power-up and out over 500 ms after power-down.
void Electric::fadeHum(Aircraft& aircraft) const {
    Aws* aws = aircraft.aws();
    if (!aws) {
        return;
    }
    const bool soundOn = aircraft.simState.isSoundOn();
    const uint32_t since = aircraft.simTimeMs - (networkPowered_ ? powerOnTime_ : powerOffTime);
    int32_t wanted = aws->masterVolume();
    if (!soundOn) {
        wanted = kSilent;
    } else if (networkPowered_ && since < kHumFadeMs) {
        // Fade-in: 250 ms after power-on gives 250 × 10000 / 500 - 10000 = -5000; from 500 ms the
        // master volume applies.
        wanted = static_cast<int32_t>(since * 10000 / kHumFadeMs) + kSilent;
    } else if (!networkPowered_ && since != 0) {
        wanted =
            static_cast<int32_t>((kHumFadeMs - std::min(since, kHumFadeMs)) * 10000 / kHumFadeMs) +
            kSilent;
    }
    if (wanted != aws->volume(sounds::kBatteriesOn)) {
        aws->setVolume(sounds::kBatteriesOn, wanted);
    }
    if (networkPowered_ && !aws->isPlaying(sounds::kBatteriesOn)) {
        aws->playLooped(sounds::kBatteriesOn, true);
    } else if (!networkPowered_ && since > kHumFadeMs && aws->isPlaying(sounds::kBatteriesOn)) {
        aws->stop(sounds::kBatteriesOn);
    }
}

void Electric::notePfdPower(const Aircraft& aircraft) {
    // A missing screen draws nothing and asks for no check.
    auto screenUnpowered = [&aircraft](int displayId) {
        const PanelElement* screen = aircraft.display(displayId);
        // A screen counts as unpowered only when it exists and reports unpowered.
        return screen && screen->unpowered;
    };
    latch(pfd1Unpowered, pfd1UnpoweredChanged, screenUnpowered(kPfdLeft));
    latch(pfd2Unpowered, pfd2UnpoweredChanged, screenUnpowered(kPfdRight));
}

void Electric::updateEicasMessages(Aircraft& aircraft) {
    const Adc* adc = aircraft.adc();
    // All messages are sent again when the EICAS unit regains power and on every frame before the
    // start.
    const bool everything = eicasPower.poweredAgain(eicasDau) || !started;
    MessagePass pass;
    pass.now = aircraft.simTimeMs;
    // Cautions are re-sent as a whole on such passes and on each flight phase change; otherwise
    // only those whose source changed.
    pass.cautions = everything || (adc && adc->flightPhaseChanged);
    // During take-off and landing the cautions name no unit, and so are removed.
    pass.shown = !adc || (adc->flightPhase != kTakeoffPhase && adc->flightPhase != kLandingPhase);

    // The overtemperature warning ignores pass.shown, so it stays up during take-off and landing.
    if (everything || battery1.overTempChanged || battery2.overTempChanged) {
        showEicasMessage(
            eicasDau, pass.now, kEicasWarning, kBattOvertempMessage,
            eicasUnitsText("BATT ", {battery1.isOverTemperature(), battery2.isOverTemperature()},
                           " OVTEMP"));
    }
    showGeneratorMessages(pass);
    showBusMessages(pass);
    showBatteryAndScreenMessages(pass);
}

void Electric::showGeneratorMessages(const MessagePass& pass) {
    const bool shown = pass.shown;
    auto overloaded = [shown](const PowerSource& source) {
        return shown && source.current > electric::kOverloadAmps;
    };
    bool generatorChanged = false;
    bool generatorOffBusChanged = false;
    for (Generator* generator : {&generator1, &generator2, &generator3, &generator4}) {
        // Generator change flags are consumed here; the off-bus change flags are read but not
        // cleared.
        generatorChanged = generatorChanged || generator->changed;
        generatorOffBusChanged = generatorOffBusChanged || generator->offBusChanged;
        generator->changed = false;
    }
    if (pass.cautions || generatorChanged) {
        showEicasMessage(eicasDau, pass.now, kEicasCaution, kGenOverloadMessage,
                         eicasUnitsText("GEN ",
                                        {overloaded(generator1), overloaded(generator2),
                                         overloaded(generator3), overloaded(generator4)},
                                        " OVLD"));
    }
    if (pass.cautions || generatorOffBusChanged) {
        showEicasMessage(eicasDau, pass.now, kEicasCaution, kGenOffBusMessage,
                         eicasUnitsText("GEN ",
                                        {shown && generator1.offBus, shown && generator2.offBus,
                                         shown && generator3.offBus, shown && generator4.offBus},
                                        " OFF BUS"));
    }

    // The APU change flag is consumed in the same way.
    const bool apuChanged = apu.changed;
    apu.changed = false;
    if (pass.cautions || apuChanged) {
        showEicasMessage(eicasDau, pass.now, kEicasCaution, kApuGenOverloadMessage,
                         textWhen(overloaded(apu), "APU GEN OVLD"));
    }
    if (pass.cautions || apu.offBusChanged) {
        showEicasMessage(eicasDau, pass.now, kEicasCaution, kApuGenOffBusMessage,
                         textWhen(shown && apu.offBus, "APU GEN OFF BUS"));
    }
}

void Electric::showBusMessages(const MessagePass& pass) {
    const bool shown = pass.shown;
    auto unpowered = [this, shown](int bus) {
        return shown && !isPowered(bus);
    };
    if (pass.cautions || buses[kDcBus1].poweredChanged || buses[kDcBus2].poweredChanged) {
        showEicasMessage(
            eicasDau, pass.now, kEicasCaution, kDcBusOffMessage,
            eicasUnitsText("DC BUS ", {unpowered(kDcBus1), unpowered(kDcBus2)}, " OFF"));
    }
    if (pass.cautions || buses[kEssentialBus1].poweredChanged ||
        buses[kEssentialBus2].poweredChanged) {
        showEicasMessage(eicasDau, pass.now, kEicasCaution, kEssBusOffMessage,
                         eicasUnitsText("ESS BUS ",
                                        {unpowered(kEssentialBus1), unpowered(kEssentialBus2)},
                                        " OFF"));
    }

    latch(shedBus1Off, shedBus1OffChanged, !isPowered(kShedBus1));
    latch(shedBus2Off, shedBus2OffChanged, !isPowered(kShedBus2));
    if (pass.cautions || shedBus1OffChanged || shedBus2OffChanged) {
        showEicasMessage(
            eicasDau, pass.now, kEicasCaution, kShedBusOffMessage,
            eicasUnitsText("SHED BUS ", {shown && shedBus1Off, shown && shedBus2Off}, " OFF"));
    }

    // 115 VAC BUS OFF counts only while an engine or APU generator is online; a dark AC bus on GPU
    // or batteries alone raises nothing.
    latch(acBusOff, acBusOffChanged, !isPowered(kAcBus) && onlineGenerators_ > 0);
    if (pass.cautions || acBusOffChanged) {
        showEicasMessage(eicasDau, pass.now, kEicasCaution, kAcBusOffMessage,
                         textWhen(shown && acBusOff, "115 VAC BUS OFF"));
    }
}

void Electric::showBatteryAndScreenMessages(const MessagePass& pass) {
    const bool shown = pass.shown;
    // These cautions follow each battery's switch, not whether connectBatteries connected it.
    if (pass.cautions || battery1.batterySwitchChanged || battery2.batterySwitchChanged) {
        showEicasMessage(
            eicasDau, pass.now, kEicasCaution, kBattOffBusMessage,
            eicasUnitsText("BATT ",
                           {shown && !battery1.batterySwitch, shown && !battery2.batterySwitch},
                           " OFF BUS"));
    }
    if (pass.cautions || backupBattery.batterySwitchChanged) {
        showEicasMessage(eicasDau, pass.now, kEicasCaution, kBackupBattOffBusMessage,
                         textWhen(shown && !backupBattery.batterySwitch, "BKUP BATT OFF BUS"));
    }
    if (pass.cautions || pfd1UnpoweredChanged || pfd2UnpoweredChanged) {
        showEicasMessage(
            eicasDau, pass.now, kEicasCaution, kCheckPfdMessage,
            eicasUnitsText("CHECK PFD ", {shown && pfd1Unpowered, shown && pfd2Unpowered}, ""));
    }
}

void Electric::setBatterySwitch(Aircraft& aircraft, int number, bool on) {
    numberedBattery(number).batterySwitch = on;
    click(aircraft);
}

void Electric::toggleBackupBattery() {
    backupBattery.batterySwitch = !backupBattery.batterySwitch;
}

// Any value past the named cases selects generator 4.
electric::PowerSource& Electric::switchedSource(SwitchedSource source) {
    switch (source) {
    case kGpuButton:
        return gpu;
    case kApuGeneratorSwitch:
        return apu;
    case kGenerator1Switch:
        return generator1;
    case kGenerator2Switch:
        return generator2;
    case kGenerator3Switch:
        return generator3;
    default:
        return generator4;
    }
}

void Electric::toggleSourceSwitch(SwitchedSource source) {
    PowerSource& switched = switchedSource(source);
    // Flips the switch relative to the present connected state.
    switched.setSwitch(!switched.connected);
}

void Electric::setApuGeneratorSwitch(bool on) {
    apu.setSwitch(on);
}

void Electric::turnKnob(int32_t& knob, int32_t step) {
    // Clamped between Off and Override, so a request at an end stop leaves the knob where it is.
    knob = std::clamp(knob + step, static_cast<int32_t>(kKnobOff),
                      static_cast<int32_t>(kKnobOverride));
}

void Electric::turnBusTiesKnob(int32_t step) {
    turnKnob(busTiesKnob_, step);
}

void Electric::turnShedBusKnob(int32_t step) {
    turnKnob(shedBusKnob_, step);
}

void Electric::stepApuKnob(Aircraft& aircraft, int32_t step) {
    // Clamped between Off and Start; the click plays even when the knob cannot move.
    apu.setKnob(std::clamp(apu.knob + step, static_cast<int32_t>(Apu::kKnobOff),
                           static_cast<int32_t>(Apu::kKnobStart)),
                aircraft.simTimeMs);
    click(aircraft);
}

// Each request turns the knob one step and clicks, also at an end stop.
void Electric::serveKnob(Aircraft& aircraft, Variable down, Variable up, int32_t& knob) {
    // Down and up requests in the same frame are both applied, each with its own click.
    if (takeRequest(down)) {
        turnKnob(knob, -1);
        click(aircraft);
    }
    if (takeRequest(up)) {
        turnKnob(knob, 1);
        click(aircraft);
    }
}

bool Electric::takeRequest(Variable variable) const {
    return tavi::takeRequest(variableIds[variable]);
}

void Electric::publish(Variable variable, double value) const {
    panelServices().writeNamedVariable(variableIds[variable], value);
}

void Electric::serveNamedVariables(Aircraft& aircraft) {
    // Registration happens once, on the first call, before any request is read or value published.
    if (!variablesRegistered) {
        for (std::size_t i = 0; i < kVariableCount; ++i) {
            variableIds[i] = panelServices().registerNamedVariable(kElectricVariableNames[i]);
        }
        variablesRegistered = true;
    }
    // Each click request toggles its battery switch; the switch state is published every frame,
    // request or not.
    if (takeRequest(kBatt1Click)) {
        setBatterySwitch(aircraft, 1, !battery1.batterySwitch);
    }
    publish(kBatt1, battery1.batterySwitch);
    if (takeRequest(kBatt2Click)) {
        setBatterySwitch(aircraft, 2, !battery2.batterySwitch);
    }
    publish(kBatt2, battery2.batterySwitch);
    serveKnob(aircraft, kBusTiesDec, kBusTiesInc, busTiesKnob_);
    publish(kBusTies, busTiesKnob_);
    serveKnob(aircraft, kShedBusDec, kShedBusInc, shedBusKnob_);
    publish(kShedBus, shedBusKnob_);
    // APU knob requests go through stepApuKnob so that the APU stamps the time the knob leaves or
    // reaches Off.
    if (takeRequest(kApuDec)) {
        stepApuKnob(aircraft, -1);
    }
    if (takeRequest(kApuInc)) {
        stepApuKnob(aircraft, 1);
    }
    publish(kApu, apu.knob);
}

} // namespace tavi
