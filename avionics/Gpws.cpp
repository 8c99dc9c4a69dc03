/*
 * Each unpaused frame, update fetches its neighbours, reads them into one Inputs snapshot, runs
 * the eight envelope and call-out checks in a fixed order, and then speaks through the aural
 * warning unit and posts EICAS messages. The checks only set flags; the announce methods read
 * those flags together with the previous frame's Edges, so every call fires on a rising edge or
 * through a latch that releaseLatches clears once its alert ends. State carried between frames
 * includes the highest altitude, the previous radio altitude, the mode 2 hold time and the
 * minimums arming time. Power loss routes to silence instead of evaluate, so no alert stands.
 */
#include "avionics/Gpws.h"

#include "airframe/Electric.h"
#include "airframe/Mechanisation.h"
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/Aws.h"
#include "avionics/Baro.h"
#include "avionics/FlightDirector.h"
#include "avionics/RadAlt.h"
#include "avionics/Radio.h"
#include "core/Aircraft.h"
#include "core/ChangeLatch.h"

#include <algorithm>
#include <cmath>

namespace tavi {

namespace {

constexpr float kGpwsLoadAmps = 1.0f;

// The gear counts as down only when all three gear positions equal this value, and as up only when
// all three are 0; anything in between is neither.
constexpr int32_t kGpwsGearDownAndLocked = 16383;
constexpr float kLandingFlapsDeg = 22.0f;
// Below this radio altitude the envelopes of modes 1, 2, 4 and 5 are silent.
constexpr float kFloorFt = 30.0f;
// Mode 2 keeps standing for this long after the closure rate drops back inside its envelope.
constexpr uint32_t kClosureHoldMs = 500;
// A lift-off within the last 60 s puts mode 2 on its landing envelope.
constexpr uint32_t kLiftoffWindowMs = 60000;
constexpr uint32_t kMinimumsArmingMs = 5000;
constexpr float kMode3CeilingFt = 1500.0f;
constexpr float kMinimumsFloorFt = 10.0f;
// At or below this radio altitude with the gear down, the minimums arming state is frozen, neither
// started nor reset.
constexpr float kMinimumsFreezeFt = 1000.0f;
constexpr float kApproachingMarginFt = 100.0f;
// A repeated call needs 20 percent more height lost, or 20 percent more bank.
constexpr float kRepeatHeightFraction = 0.8f;
constexpr float kRepeatBankFactor = 1.2f;

// Glide slope needle units to dots of deviation.
float glideSlopeDots(float needle) {
    // With the needle at full scale this gives 0.7 / 0.3, about 2.33 dots.
    return needle / RadioUnit::kGsiFullScale * 0.7f / 0.3f;
}

float localizerDots(float needle) {
    // Full scale gives 2 dots, so a coupled approach (under 2 dots) needs the needle inside full
    // scale.
    return needle / RadioUnit::kCdiFullScale * 10.0f / 5.0f;
}

// A coupled approach within this many dots of both beams widens the terrain-closure envelope.
constexpr float kCoupledApproachDots = 2.0f;

// The rate of descent (positive) that starts a sink-rate alert, and the one that calls for a
// pull-up.
float sinkRateLimit(float height) {
    // The limit is 1000 fpm at 30 ft and 5007 fpm at 2450 ft; at 1240 ft it is 1000 + 4007 * 1210
    // / 2420 = 3003.5 fpm.
    return 1000.0f + 4007.0f * (height - 30.0f) / 2420.0f;
}

// Two linear segments meet at 284 ft: 1500 fpm at 30 ft, 1710 fpm at 284 ft, and 7125 fpm at 2450
// ft.
float pullUpLimit(float height) {
    if (height <= 284.0f) {
        return 1500.0f + 210.0f * (height - 30.0f) / 254.0f;
    }
    return 1710.0f + 5415.0f * (height - 284.0f) / 2166.0f;
}

// The closure rate that starts a terrain-closure alert in the landing envelope (B) and the
// cruise envelope (A); empty where the envelope gives none. Speed is in knots.
std::optional<float> landingClosureLimit(float height, bool gearDown) {
    if (height < 30.0f || height > 789.0f) {
        return std::nullopt;
    }
    // The limit runs from 2038 fpm at 30 ft to 3000 fpm at 789 ft; with the gear down it stops at
    // 2253 fpm, which this line reaches at about 200 ft.
    const float limit = 2038.0f + 962.0f * (height - 30.0f) / 759.0f;
    return gearDown ? std::min(limit, 2253.0f) : limit;
}

// The high-speed segment starts at 1560 ft although the low-speed one ends at 1650 ft, and its
// threshold depends on the speed alone.
std::optional<float> cruiseClosureLimit(float height, float speed) {
    // Below 30 ft no segment applies and the result is empty.
    if (height >= 30.0f && height <= 1220.0f) {
        return 2038.0f + 1507.0f * (height - 30.0f) / 1190.0f;
    }
    if (speed <= 220.0f) {
        if (height > 1220.0f && height <= 1650.0f) {
            return 3545.0f + 2188.0f * (height - 1220.0f) / 430.0f;
        }
        return std::nullopt;
    }
    if (height > 1560.0f && height <= 2450.0f) {
        // Above 220 kt the threshold follows a height built from the speed alone: 250 kt gives
        // 1650 + 267 = 1917 ft and a limit of about 7090 fpm; the 310 kt clamp gives about 9805
        // fpm. Between 1220 and 1560 ft there is then no limit.
        const float speedHeight = 1650.0f + 8.9f * (speed - 220.0f);
        return 5733.0f + 4067.0f * (speedHeight - 1650.0f) / 800.0f;
    }
    return std::nullopt;
}

// The mode 4 call for the envelopes that hold in the present configuration; empty when neither
// applies to it.
std::optional<SoundId> terrainClearanceCall(bool envelopeA, bool envelopeB, float flaps,
                                            bool gearDown, bool gearUp) {
    // The order decides between overlapping cases: any envelope with the gear not locked down and
    // flaps short of landing is TOO LOW TERRAIN first. TOO LOW FLAP needs the flaps exactly at 0.
    if ((envelopeA || envelopeB) && flaps < kLandingFlapsDeg && !gearDown) {
        return sounds::kTooLowTerrain;
    }
    if (envelopeA && flaps >= kLandingFlapsDeg && gearUp) {
        return sounds::kTooLowGear;
    }
    if (envelopeB && flaps == 0.0f && gearDown) {
        return sounds::kTooLowFlap;
    }
    return std::nullopt;
}

bool crossedDown(float previous, float height, float level) {
    // The previous frame must be strictly above the level, so a crossing fires in one frame only
    // and a height that sits on the level does not fire again.
    return previous > level && height <= level;
}

} // namespace

// What the envelopes read of the other systems in one frame.
struct Gpws::Inputs {
    uint32_t now = 0;
    float radioAltitude = 0.0f;
    float closureRate = 0.0f;
    int32_t decisionHeight = 0;
    bool minimumsSet = false;
    float verticalSpeed = 0.0f;
    float bank = 0.0f;
    bool onGround = false;
    float indicatedAirspeed = 0.0f;
    float altitude = 0.0f;
    bool recentLiftoff = false;
    float flaps = 0.0f;
    bool gearDown = false;
    bool gearUp = false;
    bool glideSlopeFlag = false;
    float glideSlopeNeedle = 0.0f;
    float localizerNeedle = 0.0f;
    // The flight director's lateral mode is LOC and its vertical mode GS.
    bool localizerMode = false;
    bool glideSlopeMode = false;
    // The main altimeter's setting correction: indicated minus pressure altitude.
    float altimeterCorrection = 0.0f;

    bool landingFlaps() const;
};

// The states of the previous frame that the call-outs fire on the change of.
struct Gpws::Edges {
    bool minimums = false;
    bool approachingMinimums = false;
    bool callout500 = false;
    bool callout200 = false;
    bool callout100 = false;
};

bool Gpws::Inputs::landingFlaps() const {
    return flaps >= kLandingFlapsDeg;
}

// hadTerrainAlert is taken before evaluate so that updateWarningMessage can see whether the alert
// changed in this frame. While paused (no frame time) the envelopes are left as they were, but the
// radio altitude is still stored, so no crossing is detected across the pause.
void Gpws::update(Aircraft& aircraft) {
    fetchSystems(aircraft);
    updatePowerFlags(aircraft);
    EicasDau* eicas = aircraft.eicasDau();
    const bool eicasPoweredAgain = eicasPower.poweredAgain(eicas);
    const bool hadTerrainAlert = terrainAlert();
    const Inputs in = readInputs(aircraft);
    followAltimeterSetting(in);
    if (gpwsUnpowered) {
        silence(eicas);
    } else if (aircraft.frameDeltaMs != 0) {
        evaluate(eicas, in);
    }
    previousRadioAltitude = in.radioAltitude;
    updateWarningMessage(eicas, in.now, hadTerrainAlert, eicasPoweredAgain);
    updateInopMessages(eicas, in.now, eicasPoweredAgain);
    // Until the simulation clock has moved, both message methods rewrite their messages every
    // frame.
    if (aircraft.simTimeMs != 0) {
        started = true;
    }
}

void Gpws::fetchSystems(const Aircraft& aircraft) {
    ahrs = aircraft.ahrs();
    adc = aircraft.adc();
    radAlt = aircraft.radAlt();
    mechanisation = aircraft.mechanisation();
    aws = aircraft.aws();
}

void Gpws::updatePowerFlags(const Aircraft& aircraft) {
    const Electric* electric = aircraft.electric();
    const bool gpwsDead = !electric || !electric->isPowered(Electric::kAcBus);
    // The change flags that latch sets are read by updateInopMessages in the same frame.
    latch(gpwsUnpowered, gpwsPowerChanged, gpwsDead);
    const bool terrainDead = !electric || !(electric->isPowered(Electric::kEssentialBus1) &&
                                            electric->avionicsMaster1());
    latch(terrainUnpowered, terrainPowerChanged, terrainDead);
}

// An absent system reads as a zero: no height, no speed, flaps and gear up.
Gpws::Inputs Gpws::readInputs(const Aircraft& aircraft) const {
    Inputs in;
    in.now = aircraft.simTimeMs;
    if (radAlt) {
        in.radioAltitude = radAlt->radioAltitude;
        in.closureRate = radAlt->closureRate;
        in.decisionHeight = radAlt->decisionHeight();
        in.minimumsSet = radAlt->minimumsSet();
    }
    if (ahrs) {
        // The vertical speed and bank come from AHRS unit 1 whatever the flight director couples.
        in.verticalSpeed = ahrs->unit(1).verticalSpeed;
        in.bank = ahrs->unit(1).smoothedBank;
        in.onGround = ahrs->onGround;
    }
    if (adc) {
        in.indicatedAirspeed = adc->indicatedAirspeed;
        in.altitude = adc->indicatedAltitude;
        // A flight that started in the air has had no lift-off.
        in.recentLiftoff = adc->liftoffTime != 0 && in.now - adc->liftoffTime <= kLiftoffWindowMs;
    }
    if (mechanisation) {
        const std::array<int32_t, 3>& gear = mechanisation->gearPositions;
        in.flaps = mechanisation->flapAngle;
        in.gearDown = std::all_of(gear.begin(), gear.end(), [](int32_t position) {
            return position == kGpwsGearDownAndLocked;
        });
        in.gearUp =
            std::all_of(gear.begin(), gear.end(), [](int32_t position) { return position == 0; });
    }
    const FlightDirector* flightDirector = aircraft.flightDirector();
    if (flightDirector) {
        in.localizerMode = flightDirector->lateralMode() == FdLateralMode::Loc;
        in.glideSlopeMode = flightDirector->verticalMode() == FdVerticalMode::Gs;
    }
    if (const Radio* radio = aircraft.radio()) {
        // The beams are those of the coupled side, or unit 1 with no flight director.
        const RadioUnit& unit = radio->unit(flightDirector ? flightDirector->coupledSide() : 1);
        in.glideSlopeFlag = unit.glideSlopeFlag();
        in.glideSlopeNeedle = unit.gsi();
        in.localizerNeedle = unit.cdiDeviation();
    }
    if (const Baro* baro = aircraft.baro()) {
        in.altimeterCorrection = baro->mainSettingAltitude - baro->simPressureAltitude;
    }
    return in;
}

// A new altimeter setting moves the indicated altitude without any height being lost: the
// altitudes the loss is measured from move with it.
void Gpws::followAltimeterSetting(const Inputs& in) {
    // In the first frame there is no earlier correction to compare with. Raising the setting so
    // that the indicated altitude jumps 200 ft adds 200 ft to both reference altitudes, leaving
    // the computed loss unchanged. This runs even without power.
    if (altimeterCorrection) {
        const float change = in.altimeterCorrection - *altimeterCorrection;
        highestAltitude += change;
        previousAltitude += change;
    }
    altimeterCorrection = in.altimeterCorrection;
}

void Gpws::evaluate(EicasDau* eicas, const Inputs& in) {
    // Captured before the checks overwrite these flags, so that announceAdvisories can compare
    // each call-out with its previous frame.
    const Edges before{minimums_.holding(), approachingMinimums, callout500, callout200,
                       callout100};
    checkSinkRate(in);
    checkTerrainClosure(in);
    checkAltitudeLoss(in);
    checkTerrainClearance(in);
    checkGlideSlope(in);
    checkBankAngle(in);
    checkMinimums(in);
    checkAltitudeCallouts(in);

    // A mode 1 to 4 alert takes the voice: while one stands, no advisory, minimums or altitude
    // call-out is queued, and those edges are lost.
    if (terrainAlert()) {
        announceTerrainAlert(in);
    } else {
        announceAdvisories(eicas, in, before);
    }
    releaseLatches(eicas);
    // On the ground the highest altitude follows the current one, so mode 3 measures the loss from
    // the highest point since lift-off.
    highestAltitude = in.onGround ? in.altitude : std::max(highestAltitude, in.altitude);
    previousAltitude = in.altitude;
}

void Gpws::checkSinkRate(const Inputs& in) {
    mode1_ = false;
    mode1PullUp_ = false;
    if (in.radioAltitude <= kFloorFt || in.radioAltitude > 2450.0f) {
        return;
    }
    // Vertical speed is negative when descending, so both limits are compared as negative numbers.
    mode1_ = in.verticalSpeed <= -sinkRateLimit(in.radioAltitude);
    mode1PullUp_ = mode1_ && in.verticalSpeed <= -pullUpLimit(in.radioAltitude);
}

void Gpws::checkTerrainClosure(const Inputs& in) {
    mode2_ = false;
    if (in.radioAltitude < kFloorFt) {
        return;
    }
    // Above 310 kt the cruise envelope is computed as if at 310 kt.
    const float speed = std::min(in.indicatedAirspeed, 310.0f);
    const bool coupledApproach =
        in.localizerMode && in.glideSlopeMode &&
        std::fabs(localizerDots(in.localizerNeedle)) < kCoupledApproachDots &&
        std::fabs(glideSlopeDots(in.glideSlopeNeedle)) < kCoupledApproachDots;
    const bool landingEnvelope =
        (in.gearDown && in.landingFlaps()) || coupledApproach || in.recentLiftoff;
    const std::optional<float> limit = landingEnvelope
                                           ? landingClosureLimit(in.radioAltitude, in.gearDown)
                                           : cruiseClosureLimit(in.radioAltitude, speed);
    // The positive-limit check keeps a closure rate of zero or less from ever meeting a limit.
    if (limit && *limit > 0.0f && in.closureRate >= *limit) {
        mode2_ = true;
        mode2LastTime = in.now;
    } else {
        mode2_ = mode2LastTime && in.now - *mode2LastTime <= kClosureHoldMs;
    }
}

void Gpws::checkAltitudeLoss(const Inputs& in) {
    // Between the ground and 1500 ft the armed state carries over from the previous frame.
    if (in.onGround) {
        mode3Armed_ = true;
    } else if (in.radioAltitude > kMode3CeilingFt) {
        mode3Armed_ = false;
    }
    if (!mode3Armed_ || in.landingFlaps() || in.gearDown || in.onGround) {
        mode3_ = false;
        return;
    }
    const float loss = highestAltitude - in.altitude;
    // Outside the 30-1500 ft band mode3_ keeps its previous value, and the descending flag can
    // only stay set while the altitude keeps falling from frame to frame.
    mode3Descending_ = mode3_ && mode3Descending_ && previousAltitude - in.altitude > 0.0f &&
                       in.verticalSpeed < 0.0f;
    if (in.radioAltitude >= kFloorFt && in.radioAltitude <= kMode3CeilingFt) {
        // The allowed loss is 5 ft at 30 ft, rising to 143 ft at 1500 ft.
        mode3_ = loss >= 5.0f + 138.0f * (in.radioAltitude - 30.0f) / 1470.0f;
        mode3Descending_ = mode3_ && in.verticalSpeed < 0.0f;
    }
}

void Gpws::checkTerrainClearance(const Inputs& in) {
    mode4_ = false;
    mode4A_ = false;
    mode4B_ = false;
    // A climb faster than 200 fpm clears mode 4 whatever the height.
    if (in.radioAltitude < kFloorFt || in.verticalSpeed > 200.0f) {
        return;
    }
    const float speed = std::min(in.indicatedAirspeed, 250.0f);
    const float height = in.radioAltitude;
    mode4A_ =
        speed <= 190.0f ? height <= 500.0f : height <= 500.0f + 500.0f * (speed - 190.0f) / 60.0f;
    mode4B_ =
        speed <= 159.0f ? height <= 245.0f : height <= 245.0f + 755.0f * (speed - 159.0f) / 91.0f;
    mode4_ = terrainClearanceCall(mode4A_, mode4B_, in.flaps, in.gearDown, in.gearUp).has_value();
}

void Gpws::checkGlideSlope(const Inputs& in) {
    mode5Soft_ = false;
    mode5Hard_ = false;
    if (in.radioAltitude < kFloorFt || in.radioAltitude > 1000.0f || !in.glideSlopeFlag) {
        return;
    }
    const float dots = glideSlopeDots(in.glideSlopeNeedle);
    if (dots >= -1.3f) {
        return;
    }
    const float below = -dots;
    // The height floor is 150 ft at 1.3 dots below and falls 120 ft per 1.68 dots, reaching 30 ft
    // at 2.98 dots. The hard alert needs 2 dots, at most 300 ft, and its own floor, which starts
    // at 150 ft at 2 dots.
    if (in.radioAltitude >= 150.0f - 120.0f * (below - 1.3f) / 1.68f) {
        mode5Soft_ = true;
        mode5Hard_ = below >= 2.0f && in.radioAltitude <= 300.0f &&
                     in.radioAltitude >= 150.0f - 120.0f * (below - 2.0f) / 1.68f;
    }
}

void Gpws::checkBankAngle(const Inputs& in) {
    const float height = in.radioAltitude;
    // The limit is 10 at 30 ft, rising to 40 at 150 ft. Below 30 ft, including on the ground, it
    // is also 40, because no floor guards this mode.
    const float limit =
        height >= 30.0f && height < 150.0f ? 10.0f + 30.0f * (height - 30.0f) / 120.0f : 40.0f;
    mode6_ = std::fabs(in.bank) >= limit;
}

void Gpws::checkMinimums(const Inputs& in) {
    approachingMinimums = false;
    // Touching down or going below 10 ft drops the arming, so each flight needs 5 s above 10 ft
    // before the minimums are called.
    if (in.onGround || in.radioAltitude < kMinimumsFloorFt) {
        armingTime.reset();
        minimumsArmed_ = false;
    } else if (!(in.radioAltitude <= kMinimumsFreezeFt && in.gearDown)) {
        if (!armingTime) {
            armingTime = in.now;
            minimumsArmed_ = false;
        }
        if (in.now - *armingTime >= kMinimumsArmingMs) {
            minimumsArmed_ = true;
        }
    }
    // With the minimums off (a decision height the PFD does not show) nothing is called: taken as
    // set, a height of 0-4 ft called "approaching minimums" at 100-104 ft on every approach.
    const bool called = minimumsArmed_ && in.minimumsSet;
    const float decisionHeight = static_cast<float>(in.decisionHeight);
    // With a decision height of 200 ft, "approaching minimums" fires in the frame that crosses 300
    // ft, and the minimums timer sees "below" under 200 ft with the gear down and landing flaps.
    approachingMinimums = called && crossedDown(previousRadioAltitude, in.radioAltitude,
                                                decisionHeight + kApproachingMarginFt);
    const bool below =
        called && in.radioAltitude < decisionHeight && in.gearDown && in.landingFlaps();
    minimums_.update(below, in.now);
}

void Gpws::checkAltitudeCallouts(const Inputs& in) {
    callout500 = false;
    callout200 = false;
    callout100 = false;
    if (!in.gearDown || !in.landingFlaps()) {
        return;
    }
    const auto crossed = [&](float level) {
        // A call-out at a level equal to the decision height is skipped, leaving that height to
        // the minimums call.
        return crossedDown(previousRadioAltitude, in.radioAltitude, level) &&
               in.decisionHeight != static_cast<int32_t>(level);
    };
    callout500 = crossed(500.0f) && !in.glideSlopeMode;
    callout200 = crossed(200.0f);
    callout100 = crossed(100.0f);
}

// Modes 1 to 4 in their order of priority: only the first standing alert speaks.
void Gpws::announceTerrainAlert(const Inputs& in) {
    if (mode1_) {
        if (mode1PullUp_) {
            enqueue(sounds::kPullUp);
            // A pull-up is queued again in every frame it stands. Setting the latch keeps "sink
            // rate" from following once the pull-up ends, while mode 1 continues.
            sinkRateCalled = true;
        } else if (!sinkRateCalled) {
            enqueue(sounds::kSinkRate);
            sinkRateCalled = true;
        }
    } else if (mode2_) {
        if (!terrainCalled) {
            enqueue(sounds::kTerrainTerrain);
            terrainCalled = true;
        } else {
            // After the first "terrain terrain" the alert is repeated in each frame it stands:
            // "terrain" in landing configuration, otherwise "pull up".
            enqueue(in.landingFlaps() && in.gearDown ? sounds::kTerrain : sounds::kPullUp);
        }
    } else if (mode3_) {
        if (mode3Descending_) {
            enqueue(sounds::kDontSink);
        }
    } else {
        announceTerrainClearance(in);
    }
}

// One call for each further 20 percent of height lost since the last.
void Gpws::announceTerrainClearance(const Inputs& in) {
    // Called at 400 ft, the latch releases at 320 ft or lower, and the next call is made at that
    // height.
    if (mode4Called && in.radioAltitude <= kRepeatHeightFraction * mode4ReferenceHeight_) {
        mode4Called = false;
    }
    if (mode4Called) {
        return;
    }
    if (const std::optional<SoundId> call =
            terrainClearanceCall(mode4A_, mode4B_, in.flaps, in.gearDown, in.gearUp)) {
        enqueue(*call);
    }
    // The reference moves and the latch is set even when no call applies to the configuration.
    mode4ReferenceHeight_ = in.radioAltitude;
    mode4Called = true;
}

void Gpws::announceAdvisories(EicasDau* eicas, const Inputs& in, const Edges& before) {
    if (mode5Soft_) {
        // The caution request is raised once per mode 5 alert; the glide slope call is queued in
        // every frame that the caution stays latched.
        if (!mode5CautionRaised && eicas) {
            eicas->setCautionRequest(true);
            mode5CautionRaised = true;
        }
        if (eicas && eicas->cautionLatched()) {
            enqueue(sounds::kGlideSlope);
        }
    }
    if (mode6_) {
        // One call for each further 20 percent of bank since the last.
        const float bank = std::fabs(in.bank);
        // A call at 35 degrees of bank allows the next at 42 or more.
        if (bankAngleCalled && bank >= kRepeatBankFactor * mode6ReferenceBank) {
            bankAngleCalled = false;
        }
        if (!bankAngleCalled) {
            enqueue(sounds::kBankAngle);
            bankAngleCalled = true;
            mode6ReferenceBank = bank;
        }
    }
    if (approachingMinimums && !before.approachingMinimums) {
        enqueue(sounds::kApproachingMinimums);
    }
    if (minimums_.holding() && !before.minimums) {
        enqueue(sounds::kMinimums);
    }
    // At most one altitude call-out per frame, 500 ft first.
    if (callout500 && !before.callout500) {
        enqueue(sounds::k500Feet);
    } else if (callout200 && !before.callout200) {
        enqueue(sounds::k200Feet);
    } else if (callout100 && !before.callout100) {
        enqueue(sounds::k100Feet);
    }
}

void Gpws::enqueue(SoundId id) const {
    // Without an aural warning unit the call is dropped.
    if (aws) {
        aws->enqueue(id);
    }
}

// A call made for an alert is made again only after the alert has ended; the glide slope's
// master caution is withdrawn as soon as the aircraft is back within the envelope.
void Gpws::releaseLatches(EicasDau* eicas) {
    // Each latch survives only while its alert still stands.
    sinkRateCalled = sinkRateCalled && mode1_;
    terrainCalled = terrainCalled && mode2_;
    mode4Called = mode4Called && mode4_;
    bankAngleCalled = bankAngleCalled && mode6_;
    if (!mode5Soft_ && mode5CautionRaised) {
        if (eicas) {
            eicas->setCautionRequest(false);
        }
        mode5CautionRaised = false;
    }
}

// Without power no alert stands.
void Gpws::silence(EicasDau* eicas) {
    mode1_ = mode1PullUp_ = false;
    mode2_ = false;
    mode3_ = mode3Descending_ = false;
    mode4_ = mode4A_ = mode4B_ = false;
    mode5Soft_ = mode5Hard_ = false;
    mode6_ = false;
    // Resetting the timer here means a minimums call can fire again once power returns below the
    // decision height. The mode 3 arming, highest altitude and mode 4 reference are kept.
    minimums_ = ConfirmationTimer{};
    approachingMinimums = false;
    callout500 = callout200 = callout100 = false;
    // With every mode now false, this clears all the call latches and withdraws a raised glide
    // slope caution.
    releaseLatches(eicas);
}

void Gpws::updateWarningMessage(EicasDau* eicas, uint32_t now, bool hadTerrainAlert,
                                bool eicasPoweredAgain) const {
    // The warning is rewritten only when the terrain alert changed, before the clock starts, or
    // when the EICAS regains power; an empty text is written when no alert stands.
    if (started && !eicasPoweredAgain && terrainAlert() == hadTerrainAlert) {
        return;
    }
    showEicasMessage(eicas, now, kEicasWarning, kGpwsMessage, terrainAlert() ? "GPWS" : "");
}

void Gpws::updateInopMessages(EicasDau* eicas, uint32_t now, bool eicasPoweredAgain) const {
    // Each INOP caution is rewritten on its own power change, before the start, or when the EICAS
    // regains power.
    if (!started || gpwsPowerChanged || eicasPoweredAgain) {
        showEicasMessage(eicas, now, kEicasCaution, kGpwsInopMessage,
                         gpwsUnpowered ? "GPWS INOP" : "");
    }
    if (!started || terrainPowerChanged || eicasPoweredAgain) {
        showEicasMessage(eicas, now, kEicasCaution, kTerrInopMessage,
                         terrainUnpowered ? "TERR INOP" : "");
    }
}

void Gpws::addElectricLoad(Aircraft&, BusLoads& loads) {
    // The load is added only while the 115 VAC bus powers the unit.
    if (!gpwsUnpowered) {
        loads[Electric::kAcBus] += kGpwsLoadAmps;
    }
}

} // namespace tavi
