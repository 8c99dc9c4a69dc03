#pragma once

#include "airframe/Electric.h"
#include "airframe/FuelSystem.h"
#include "airframe/JetEngine.h"
#include "airframe/Mechanisation.h"
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/Aws.h"
#include "avionics/EicasDau.h"
#include "avionics/Gps.h"
#include "core/sound/SoundManager.h"
#include "displays/PanelElement.h"
#include "support/HeldAirDataFlags.h"
#include "support/HeldSystem.h"
#include "support/LoopbackSounds.h"
#include "support/ModuleHarness.h"
#include "support/PlayedAhrs.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tavi::test {

// The air data computer as a test plays it: its state is the test's, its own frames do not run.
class PlayedAdc : public AdcWithHeldFlags {
public:
    void update(Aircraft&) override {}
    void updatePower(Aircraft&) override {}
};

// The module running on the stand-in simulator, its sounds on a loopback device whose time
// moves with the frames. The neighbours whose own frames these tests do not run (air data,
// attitude reference, GPS, brakes, engines, fuel) are played by the test through the state the
// electrical systems read of them.
class AirframeScenario {
public:
    static constexpr uint32_t kFrameMs = 56;
    static constexpr int kMechanisationSlot = 18;
    static constexpr int kPneumaticSlot = 25;

    // The aircraft's sounds that these tests hear, with their lengths in milliseconds.
    static inline const std::vector<std::pair<SoundId, uint32_t>> kSounds = {
        {sounds::kCautionChime, 800},
        {sounds::kWarningChime, 1000},
        {sounds::kAuralUnitOk, 1200},
        {sounds::kAuralUnitOneChannel, 1200},
        {sounds::kAuralUnitOne, 1200},
        {sounds::kButtonClick, 100},
        {sounds::kKnobClick, 100},
        {sounds::kSwitchClick, 100},
        {sounds::kApuStartup, 3000},
        {sounds::kApuRunning, 1000},
        {sounds::kApuShutdown, 2000},
        {sounds::kBatteriesOn, 500},
        {sounds::kBatteriesStartup, 700},
        {sounds::kPack1Running, 2000},
        {sounds::kPack2Running, 2000},
        {sounds::kCabinCallout, 1500},
        {sounds::kSinkRate, 900},
        {sounds::kTerrainTerrain, 900},
        {sounds::kTakeoffOk, 900},
        {sounds::kTakeoffSpoiler, 900},
        {sounds::kTakeoffFlaps, 900},
        {sounds::kTakeoffTrim, 900},
        {sounds::kTakeoffBrake, 900},
        {sounds::kLandingGear, 1500},
        {sounds::kTrim, 600},
        {sounds::kGearAirNoise, 1000},
        {sounds::kSpoilerAirNoise, 1000},
    };

    // `beforeStart` sets the simulator's state that the module's first frame finds.
    explicit AirframeScenario(const std::string& ini = "",
                              const std::function<void(sim::Panel&)>& beforeStart = {}) {
        if (!ini.empty()) {
            module.writeIni(ini);
        }
        if (beforeStart) {
            beforeStart(module.simulator.panel);
        }
        module.startModule();
        play<Held<PlayedAhrs>>(12);
        play<PlayedAdc>(13);
        installSounds();
    }

    Aircraft& aircraft() { return module.aircraft(); }
    PlayedAhrs& ahrs() { return *dynamic_cast<PlayedAhrs*>(aircraft().ahrs()); }
    // Takes every other system out of the aircraft, so that only these post and draw.
    void keepOnly(std::initializer_list<const System*> kept) { module.keepOnly(kept); }
    Electric& electric() { return *aircraft().electric(); }
    EicasDau& eicas() { return *aircraft().eicasDau(); }
    Aws& aws() { return *aircraft().aws(); }
    Adc& adc() { return *aircraft().adc(); }
    FuelSystem& fuel() { return *aircraft().fuelSystem(); }
    sim::Panel& panel() { return module.simulator.panel; }

    int keyEventCount(uint32_t eventId) {
        const std::vector<sim::KeyEvent>& events = panel().keyEventsSent();
        return static_cast<int>(
            std::count_if(events.begin(), events.end(),
                          [&](const sim::KeyEvent& e) { return e.eventId == eventId; }));
    }
    SoundManager& sounds() { return *aircraft().soundManager; }
    bool hasSounds() const { return loopback.installed(); }

    // Frames of 1/18 s; the sound device plays on for as long.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            module.simulator.step();
            loopback.render(kFrameMs);
        }
    }
    void run(double seconds) { step(static_cast<int>(std::lround(seconds * 18.0))); }

    // On the ground on a standard day, parking brake set, standing still, in the ground phase.
    void park() {
        adc().staticAirTemperature = 15.0f;
        panel().setToken(kOnGroundToken, 1.0);
        panel().setToken(kParkingBrakeToken, 32767.0);
        aircraft().ahrs()->onGround = true;
        aircraft().mechanisation()->parkingBrake = 1.0f;
        aircraft().gps()->groundSpeed = 0.0f;
        enterPhase(kOnGroundPhase);
    }

    // The air data computer reports a new flight phase for one frame.
    void enterPhase(int32_t phase) {
        adc().flightPhase = phase;
        adc().flightPhaseChanged = true;
        step();
        adc().flightPhaseChanged = false;
    }

    // The simulator's engine burns or not; the engine reads it in the next frame.
    void setCombustion(int engine, bool burning) {
        panel().setVariable("GENERAL ENG COMBUSTION", engine, burning ? 1.0 : 0.0);
    }

    void releaseParkingBrake() {
        panel().setToken(kParkingBrakeToken, 0.0);
        aircraft().mechanisation()->parkingBrake = 0.0f;
    }

    // Puts flight controls that only hold their fields in place of the aircraft's, for the tests
    // of other systems that their messages would disturb; the parking brake stays as it is.
    void holdFlightControls() {
        const float parkingBrake = aircraft().mechanisation()->parkingBrake;
        holdSystem<Mechanisation>(aircraft(), kMechanisationSlot).parkingBrake = parkingBrake;
    }

    // A named variable as another gauge writes it; the module acts on it in the next frame.
    void request(const char* variable) { panel().setNamedVariable(variable, 1.0); }

    // Both batteries switched on from the overhead panel.
    void batteriesOn() {
        request("TaviBatt1Click");
        request("TaviBatt2Click");
        step();
    }

    // The message texts in the order of the list.
    std::vector<std::string> messages() {
        std::vector<std::string> texts;
        for (const EicasMessage& message : eicas().messages()) {
            texts.push_back(message.text);
        }
        return texts;
    }
    bool shows(const std::string& text) {
        const std::vector<std::string> texts = messages();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // The simulator's main tanks, as the fuel system reads them in its next frame.
    void fillTanks(double leftGallons, double rightGallons, float poundsPerGallon) {
        panel().setToken(kLeftTankToken, leftGallons);
        panel().setToken(kRightTankToken, rightGallons);
        panel().setToken(kFuelWeightPerGallonToken, poundsPerGallon);
        panel().setVariable("FUEL TANK LEFT MAIN QUANTITY", 0, leftGallons);
        panel().setVariable("FUEL TANK RIGHT MAIN QUANTITY", 0, rightGallons);
    }

    ModuleHarness module;

private:
    template <typename Played>
    void play(std::size_t slot) {
        delete aircraft().systems[slot];
        aircraft().systems[slot] = new Played();
    }

    void installSounds() { loopback.install(module, kSounds); }

    LoopbackSounds loopback;
};

} // namespace tavi::test
