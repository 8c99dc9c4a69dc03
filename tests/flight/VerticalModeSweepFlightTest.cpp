// Every vertical mode flown from a start and left to the autopilot, with the thrust levers where a
// crew leaves them: at idle, at climb or maximum power, or set once for a speed. Each flight
// prints its worst figures: the lowest speed against the one the low-speed protection holds, the
// altitude band in turns in ALT, the overshoot of an altitude capture, any climb in a descent mode
// below VMO, the lowest height above the ground while the speed protection flies a climb mode,
// and under the autopilot the most past VMO/MMO, the most under the protection's speed and the
// lowest height. ALT and ASEL hold their altitude whatever the speed: past VMO/MMO there the
// overspeed warning tells the crew, and 300 ft off the altitude alert does.
#include "avionics/Adc.h"
#include "avionics/EicasDau.h"
#include "avionics/FlightDirectorLaws.h"
#include "core/sound/AircraftSounds.h"
#include "core/sound/SoundManager.h"
#include "displays/PanelElement.h"
#include "displays/PfdPalette.h"
#include "platform/gfx/Surface.h"
#include "support/FlightScenario.h"
#include "support/ScreenInk.h"
#include "support/ScreenShots.h"
#include "support/SweepDraws.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace tavi::test::vertical_modes {
namespace {

enum class Mode { Vs, Flch, Pit, Alt, Spd };
enum class Levers { Idle, Climb, Max, SetOnce, Fixed };

// Over flat ground at sea level: the altitude is the height above the ground.
struct VerticalStart {
    std::string name;
    Mode mode;
    double altitude;
    double speed;
    // VS: the vertical speed selected (fpm); PIT: clicks of the pitch wheel up (negative down);
    // SPD: the speed selected (kt); ALT: the bank of its turns is the autopilot's.
    int32_t selected;
    int32_t preselect;
    Levers levers;
    // Fuel in each tank: light 200 gal, heavy 1,600 gal (full).
    double fuelGallons;
    double seconds;
    // Levers set once: the speed the crew sets them for (kt), the start's when 0.
    double leversFor = 0.0;
    // The speed brakes left out with the levers.
    bool speedBrakes = false;
    // Levers fixed: their angle (deg).
    double leverAngle = 0.0;
    // The air's deviation from the standard day (deg C).
    double isaDeviation = 0.0;
};

void PrintTo(const VerticalStart& start, std::ostream* out) {
    *out << start.name;
}

// The height the speed protection never trades away in a climb mode.
constexpr double kLowestProtectedHeight = 1000.0;
// The overspeed protection holds the speed this far under VMO/MMO (kt).
constexpr double kOverspeedProtectionMargin = 2.0;
// At the ceiling the overspeed protection climbs no further: the overspeed warning tells the
// crew.
constexpr double kCeilingBand = 100.0;
struct VerticalOutcome {
    // The lowest airspeed less the speed the low-speed protection holds, while the protection
    // may still trade height for speed (kt).
    double lowestMargin = 1e9;
    // The largest distance from the held altitude in turns of more than 5 degrees in ALT (ft).
    double turnBand = 0.0;
    double largestBank = 0.0;
    // How far an altitude capture went past its altitude (ft).
    double overshoot = 0.0;
    // The largest climb from the lowest altitude of a descent mode (ft).
    double descentClimb = 0.0;
    // The lowest height while the speed protection flies a climb mode under the autopilot (ft).
    double lowestProtectedHeight = 1e9;
    // Where the autopilot let go, if it did (ft, kt).
    double disconnectHeight = -1.0;
    double disconnectSpeed = 0.0;
    // Under the autopilot in a mode the overspeed protection flies: the most the airspeed went
    // past VMO/MMO (kt, negative below it). Under the autopilot: for how long the overspeed
    // warning sounded (s); the most it went under the speed the low-speed protection holds (kt,
    // negative above it); the lowest height (ft).
    double beyondVmo = -1e9;
    double overspeedSeconds = 0.0;
    double underProtection = -1e9;
    double lowestEngagedHeight = 1e9;
    // The largest step of the pitch command from one frame to the next in the air under the
    // autopilot or the flight director: within a mode, at its captures, as a speed protection
    // begins and hands back, and as the autopilot lets go (deg).
    double commandStep = 0.0;
    // The PFD showed the protection's amber mode in every frame it flew.
    bool announced = true;
    bool protectedOnce = false;
    // ALT and ASEL under the autopilot: the most the aircraft went from the altitude it holds,
    // outside the low-speed protection's episodes (ft), the most under it, the protection's
    // episodes included (ft), and the most past VMO/MMO there (kt).
    double heldDeviation = 0.0;
    double heldSink = 0.0;
    double beyondVmoHolding = -1e9;
    // The highest altitude under the autopilot (ft).
    double highestEngaged = -1e9;
    // The altitude alert began with the aircraft at least this far from the altitude held (ft);
    // whether the alert could be heard at all.
    double alertedDeviation = -1.0;
    bool hearing = false;
    // The overspeed warning sounded in every frame past VMO/MMO.
    bool overspeedWarned = true;
    // The airspeed at the end (kt).
    double lastSpeed = 0.0;
    // At the end the overspeed protection flew a descent mode in place of its speed, and the
    // VMO/MMO there (kt).
    bool endsInOverspeedProtection = false;
    double lastMaxOperatingSpeed = 0.0;
    // Under the autopilot: the smallest margin of the angle of attack to the stall angle (deg,
    // negative past it).
    double stallMargin = 1e9;
};

// The altitude the autopilot holds: ALT's, or the preselect ASEL levels on.
std::optional<double> heldAltitude(FlightScenario& flight) {
    const FlightDirector& fd = flight.fd();
    if (fd.verticalMode() == FdVerticalMode::Alt) {
        return fd.altitudeHoldTarget();
    }
    if (fd.verticalMode() == FdVerticalMode::Asel) {
        return fd.altitudePreselect();
    }
    return std::nullopt;
}

bool isDescentMode(FlightScenario& flight) {
    const FlightDirector& fd = flight.fd();
    switch (fd.verticalMode()) {
    case FdVerticalMode::Vs:
        return fd.vsTarget() < 0.0f;
    case FdVerticalMode::ClimbDescent:
    case FdVerticalMode::Speed:
        return flight.altitudeFeet() > fd.altitudePreselect();
    default:
        return false;
    }
}

bool isClimbMode(FlightScenario& flight) {
    const FdVerticalMode mode = flight.fd().verticalMode();
    const bool toward = mode == FdVerticalMode::Vs || mode == FdVerticalMode::ClimbDescent ||
                        mode == FdVerticalMode::Speed || mode == FdVerticalMode::Pit;
    return toward && !isDescentMode(flight);
}

// The vertical cell of the captain's PFD, where the active mode shows in green and in its place
// the speed protection's in amber (pixels).
constexpr double kCellX = 224.0;
constexpr double kCellY = 7.0;

// The colours in the vertical cell, drawn in full.
struct VerticalCellInk {
    bool amber = false;
    bool green = false;
};

VerticalCellInk pfdVerticalCellInk(FlightScenario& flight) {
    platform::gfx::Surface surface{400, 476};
    if (!drawScreen(*flight.aircraft().display(kPfdLeft), kPfdLeft, surface)) {
        return {};
    }
    return {inkCount(surface, pfd::kAmber, kCellX, kCellY, 40, 16) > 10,
            inkCount(surface, pfd::kGreen, kCellX, kCellY, 40, 16) > 10};
}

// The mode in the vertical cell, read without drawing pixels (empty for none). The pitch
// ladder's numbers scroll past beneath it.
std::string pfdVerticalCellText(FlightScenario& flight) {
    platform::gfx::Surface surface{400, 476, platform::gfx::Ink::kTextsOnly};
    drawScreen(*flight.aircraft().display(kPfdLeft), kPfdLeft, surface);
    for (const platform::gfx::ShownText& text : surface.texts()) {
        const bool atCell = std::fabs(text.x - kCellX) < 1.0 && std::fabs(text.y - kCellY) < 1.0;
        if (atCell && text.text.find_first_of("0123456789") == std::string::npos) {
            return text.text;
        }
    }
    return {};
}

// Reads the PFD as the speed protection flies: in every frame of its first five seconds, while its
// mode flashes, and once a second after. The cell shows the protection's IAS from the frame it
// begins, in amber, at least every half second while it flashes, and never the selected mode.
// Looked at only once a second, a protection begun in the last half second of a flight went
// unseen; every frame of a long one took the table ten times as long.
class ProtectionAnnunciation {
public:
    void observe(FlightScenario& flight, bool protecting, double now) {
        // An episode already flying at the first look may be in the flash's dark half.
        const bool underWay = !looked;
        looked = true;
        if (!protecting) {
            flying = false;
            return;
        }
        if (!flying) {
            flying = true;
            frames = 0;
            since = lastShown = now;
            shown &= underWay || pfdVerticalCellInk(flight).amber;
        }
        const bool flashing = now - since < kFlashSeconds;
        if (!flashing && ++frames % kFramesPerSecond != 0) {
            return;
        }
        const std::string text = pfdVerticalCellText(flight);
        if (text == "IAS" || !flashing) {
            lastShown = now;
        }
        shown &=
            (text == "IAS" || (flashing && text.empty())) && now - lastShown <= kLongestFlashGap;
        if (!flashing && frames % (kFramesPerSecond * 5) == 0) {
            shown &= !pfdVerticalCellInk(flight).green;
        }
    }

    bool shownThroughout() const { return shown; }

private:
    static constexpr double kFlashSeconds = 5.0;
    // s: the flash's dark half and a frame.
    static constexpr double kLongestFlashGap = 0.35;
    static constexpr int kFramesPerSecond = 20;
    bool looked = false;
    bool flying = false;
    bool shown = true;
    int frames = 0;
    double since = 0.0;
    double lastShown = 0.0;
};

const char* leverName(Levers levers) {
    switch (levers) {
    case Levers::Idle:
        return "idle";
    case Levers::Climb:
        return "climb";
    case Levers::Max:
        return "max";
    case Levers::Fixed:
        return "fixed";
    default:
        return "set once";
    }
}

double leverAngle(Levers levers) {
    switch (levers) {
    case Levers::Idle:
        return FlightScenario::kIdleLever;
    case Levers::Max:
        return FlightScenario::kMaxLever;
    default:
        return FlightScenario::kClimbLever;
    }
}

void engage(FlightScenario& flight, const VerticalStart& start) {
    flight.setAltitudePreselect(start.preselect);
    flight.fly(1.0);
    FlightDirector& fd = flight.fd();
    switch (start.mode) {
    case Mode::Vs:
        fd.selectVerticalSpeedMode(true);
        fd.setVerticalSpeedTarget(start.selected);
        break;
    case Mode::Flch:
        fd.selectFlightLevelChange(true);
        break;
    case Mode::Pit:
        for (int click = 0; click < std::abs(start.selected); ++click) {
            flight.simulator().panel.setNamedVariable(
                start.selected > 0 ? "PitchUpClick" : "PitchDownClick", 1.0);
            flight.fly(0.2);
        }
        break;
    case Mode::Spd:
        fd.selectSpeedMode(true);
        fd.setSpeedTarget(start.selected);
        break;
    case Mode::Alt:
        break;
    }
}

VerticalOutcome flyStart(const VerticalStart& start) {
    FlightScenario flight;
    flight.simulator().engines.setFuel(start.fuelGallons);
    flight.simulator().atmosphere.setTemperatureDeviation(start.isaDeviation);
    flight.startInFlight(46.0, 10.0, start.altitude, 90.0, start.speed);
    flight.engageAltitudeAndHeadingHold(start.altitude);
    // The crew sets the levers for the speed; "set once" leaves them there.
    const double leversFor = start.leversFor > 0.0 ? start.leversFor : start.speed;
    flight.fly(leversFor < start.speed ? 90.0 : 40.0, [&] { flight.holdSpeed(leversFor); });
    if (start.levers == Levers::Fixed) {
        flight.setThrustLevers(start.leverAngle);
    } else if (start.levers != Levers::SetOnce) {
        flight.setThrustLevers(leverAngle(start.levers));
    }
    if (start.speedBrakes) {
        flight.setSpeedBrakeLever(1.0);
    }
    engage(flight, start);
    const Adc& adc = *flight.aircraft().adc();
    VerticalOutcome o;
    o.hearing = flight.sounds.install(flight.module, {{sounds::kAltitudeAlert, 300}});
    bool alertPlaying = false;
    double lowestInDescent = 1e9;
    double headingBugSetAt = -1e9;
    ProtectionAnnunciation annunciation;
    // The speed went below the protection's, or a protection flew: ALT holds the altitude only
    // while the speed allows.
    bool speedLimited = false;
    // Idle with the speed brakes out holds no altitude: ALT tells the crew as it sinks.
    const bool thrustHolds = !(start.speedBrakes && start.levers == Levers::Idle);
    bool protectedInAlt = false;
    float previousCommand = flight.autopilot().pitchCommand();
    double previousFrame = flight.simulator().simulatorSeconds();
    flight.fly(start.seconds, [&] {
        const FlightDirector& fd = flight.fd();
        const double now = flight.simulator().simulatorSeconds();
        const double altitude = flight.altitudeFeet();
        const double cas = flight.indicatedKnots();
        if (start.mode == Mode::Alt && now - headingBugSetAt > 75.0) {
            const auto bug = static_cast<int32_t>(std::lround(flight.headingMagnetic() + 170.0));
            flight.setHeadingBug(((bug % 360) + 360) % 360);
            headingBugSetAt = now;
        }
        const bool engaged = flight.autopilot().engaged();
        const bool protecting = fd.isSpeedProtectionActive();
        const double protectedSpeed = FlightScenario::protectedSpeed(adc.minimumSpeed);
        if (engaged && altitude > kLowestProtectedHeight + 1000.0) {
            o.lowestMargin = std::min(o.lowestMargin, cas - protectedSpeed);
        }
        const std::optional<double> held = engaged ? heldAltitude(flight) : std::nullopt;
        if (engaged) {
            o.underProtection = std::max(o.underProtection, protectedSpeed - cas);
            const bool atCeiling = altitude > kHighestPreselect - kCeilingBand;
            if (held) {
                o.beyondVmoHolding = std::max(o.beyondVmoHolding, cas - adc.maxOperatingSpeed);
            } else if (!atCeiling) {
                o.beyondVmo = std::max(o.beyondVmo, cas - adc.maxOperatingSpeed);
            }
            o.lowestEngagedHeight = std::min(o.lowestEngagedHeight, altitude);
            o.highestEngaged = std::max(o.highestEngaged, altitude);
            o.stallMargin =
                std::min(o.stallMargin, double{adc.stallAngleOfAttack()} -
                                            flight.simulator().flight.angleOfAttackDegrees());
        }
        o.overspeedWarned &= adc.indicatedAirspeed <= adc.maxOperatingSpeed ||
                             flight.aircraft().eicasDau()->warningRequest();
        const bool alerting = flight.aircraft().soundManager->isPlaying(sounds::kAltitudeAlert);
        if (held && alerting && !alertPlaying) {
            o.alertedDeviation = std::max(o.alertedDeviation, std::fabs(altitude - *held));
        }
        alertPlaying = alerting;
        o.lastSpeed = cas;
        o.endsInOverspeedProtection =
            engaged && protecting && isDescentMode(flight) && cas > fd.iasTarget();
        o.lastMaxOperatingSpeed = adc.maxOperatingSpeed;
        // Captured: ASEL closing on its preselect is no deviation.
        const bool levelled = fd.verticalMode() == FdVerticalMode::Alt ||
                              (held && (altitude - *held) * (start.altitude - *held) < 0.0);
        if (held && levelled && !protecting) {
            o.heldDeviation = std::max(o.heldDeviation, std::fabs(altitude - *held));
        }
        if (held && levelled) {
            o.heldSink = std::max(o.heldSink, *held - altitude);
        }
        const double bank = std::fabs(flight.autopilot().bankCommand());
        // ALT holds its altitude while the speed allows: the protection trades it, annunciated.
        speedLimited |= cas < protectedSpeed || protecting;
        if (engaged && fd.verticalMode() == FdVerticalMode::Alt && bank > 5.0 && !speedLimited &&
            thrustHolds) {
            o.turnBand = std::max(o.turnBand, std::fabs(altitude - fd.altitudeHoldTarget()));
            o.largestBank = std::max(o.largestBank, bank);
        }
        // After the capture too: the overspeed protection climbs away from the altitude as far as
        // the thrust left makes it.
        const bool holdingAltitude = engaged && fd.verticalMode() == FdVerticalMode::Alt;
        protectedInAlt |= holdingAltitude && protecting;
        if (holdingAltitude && start.mode != Mode::Alt && !protectedInAlt) {
            const double beyond = start.preselect > start.altitude ? altitude - start.preselect
                                                                   : start.preselect - altitude;
            o.overshoot = std::max(o.overshoot, beyond);
        }
        // Within 5 kt of VMO/MMO the overspeed protection climbs as far as the thrust makes it.
        const bool nearVmo = cas > adc.maxOperatingSpeed - 5.0;
        if (engaged && isDescentMode(flight)) {
            lowestInDescent = nearVmo ? altitude : std::min(lowestInDescent, altitude);
            o.descentClimb = std::max(o.descentClimb, altitude - lowestInDescent);
        } else {
            lowestInDescent = 1e9;
        }
        if (adc.isOverspeed(1)) {
            o.overspeedSeconds += now - previousFrame;
        }
        previousFrame = now;
        const float command = flight.autopilot().pitchCommand();
        // The bars count while they show a pitch command.
        const bool guided = engaged || (fd.isDirectorOn(1) && fd.isPitchCommandShown());
        if (guided && !flight.simulator().flight.state().onGround) {
            o.commandStep = std::max(o.commandStep, double{std::fabs(command - previousCommand)});
        }
        previousCommand = command;
        o.protectedOnce |= protecting;
        if (o.disconnectHeight < 0.0 && !flight.autopilot().engaged()) {
            o.disconnectHeight = altitude;
            o.disconnectSpeed = cas;
        }
        if (protecting && engaged && isClimbMode(flight)) {
            o.lowestProtectedHeight = std::min(o.lowestProtectedHeight, altitude);
        }
        annunciation.observe(flight, protecting, now);
    });
    o.announced = annunciation.shownThroughout();
    return o;
}

void report(const VerticalStart& start, const VerticalOutcome& o) {
    std::printf("%-58s lowest %+6.1f kt vs protection | turns %4.0f ft (bank %4.1f) | overshoot "
                "%4.0f ft | climb in descent %4.0f ft | VMO %+5.1f kt, warning %3.0f s | under "
                "protection %+5.1f kt | lowest %6.0f ft, protected climb %6.0f ft | AP %s %.0f ft "
                "%.0f kt | pitch step %.2f | held within %4.0f ft, sank %4.0f ft, alert at %4.0f "
                "ft, VMO %+5.1f "
                "kt holding | stall margin %+5.1f deg | ends at %.0f kt | %s\n",
                start.name.c_str(), o.lowestMargin, o.turnBand, o.largestBank, o.overshoot,
                o.descentClimb, o.beyondVmo, o.overspeedSeconds, o.underProtection,
                o.lowestEngagedHeight, o.lowestProtectedHeight,
                o.disconnectHeight < 0.0 ? "engaged" : "disconnected at", o.disconnectHeight,
                o.disconnectSpeed, o.commandStep, o.heldDeviation, o.heldSink, o.alertedDeviation,
                o.beyondVmoHolding, o.stallMargin, o.lastSpeed,
                o.protectedOnce ? (o.announced ? "protected, IAS amber" : "protected, NOT SHOWN")
                                : "unprotected");
}

void expectSound(const VerticalStart& start, const VerticalOutcome& o) {
    EXPECT_GT(o.lowestMargin, -3.0) << "the speed sank below the protection's";
    EXPECT_LT(o.turnBand, 50.0) << "altitude hold in turns";
    EXPECT_LT(o.overshoot, 200.0) << "altitude capture";
    EXPECT_LT(o.descentClimb, 30.0) << "a descent mode climbed";
    EXPECT_GT(o.lowestProtectedHeight, std::min(start.altitude, kLowestProtectedHeight) - 30.0)
        << "the protection traded height near the ground in a climb mode";
    EXPECT_LT(o.beyondVmo, 5.0) << "the autopilot let the speed run past VMO/MMO";
    EXPECT_TRUE(o.overspeedWarned) << "past VMO/MMO without the overspeed warning";
    EXPECT_LT(o.highestEngaged, std::max(start.altitude, double{kHighestPreselect}) + kCeilingBand)
        << "the autopilot climbed past the ceiling";
    const double leftBy = std::max(o.heldDeviation, o.heldSink);
    if (leftBy >= 300.0 && o.hearing) {
        EXPECT_GE(o.alertedDeviation, 250.0)
            << "ALT or ASEL left its altitude by " << leftBy << " ft without the alert";
    }
    EXPECT_LT(o.underProtection, 5.0) << "the autopilot let the speed sink under the protection's";
    EXPECT_GT(o.stallMargin, 0.0) << "the autopilot flew the wing past its stall angle";
    EXPECT_LT(o.commandStep, FlightScenario::kLargestPitchCommandStep)
        << "the guidance moved the nose at a jump";
    // Sunk 300 ft under the altitude ALT or ASEL holds, the crew told, the autopilot lets go
    // 1,000 ft above the ground at the latest.
    const bool toldOfSinking = o.heldSink >= 300.0 && o.alertedDeviation >= 250.0;
    const bool descends =
        start.mode != Mode::Alt && start.preselect < start.altitude && !toldOfSinking;
    const double lowestAllowed = descends ? start.preselect - 200.0
                                          : std::min(start.altitude, kLowestProtectedHeight) - 30.0;
    EXPECT_GT(o.lowestEngagedHeight, lowestAllowed) << "the autopilot carried the aircraft down";
    if (o.protectedOnce) {
        EXPECT_TRUE(o.announced) << "the protection flew without the PFD showing it";
    }
    // With a descent selected and more thrust left than the descent takes, speed mode holds level
    // and the speed rises to where the overspeed protection holds it, under VMO/MMO.
    if (start.mode == Mode::Spd) {
        const double expected = o.endsInOverspeedProtection
                                    ? o.lastMaxOperatingSpeed - kOverspeedProtectionMargin
                                    : start.selected;
        EXPECT_NEAR(o.lastSpeed, expected, 5.0) << "speed mode's own target, or the protection's";
    }
}

class VerticalModeCaseTest : public testing::TestWithParam<VerticalStart> {};

TEST_P(VerticalModeCaseTest, FliesWithinTheProtectionsAndBounds) {
    const VerticalOutcome outcome = flyStart(GetParam());
    report(GetParam(), outcome);
    expectSound(GetParam(), outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VerticalModeCaseTest,
    testing::Values(
        // A VNAV descent from FL150 at VS -3,300 with the crew adding thrust for 310 kt.
        VerticalStart{"VnavDescentAtClimbThrust", Mode::Vs, 15000.0, 290.0, -3300, 4000,
                      Levers::Climb, 800.0, 150.0},
        VerticalStart{"IdleVsClimbHeavyFrom3000Ft", Mode::Vs, 3000.0, 200.0, 5000, 13000,
                      Levers::Idle, 1600.0, 300.0},
        VerticalStart{"HoldTurnsAt6000FtLeversSetOnce", Mode::Alt, 6000.0, 210.0, 0, 6000,
                      Levers::SetOnce, 800.0, 240.0},
        VerticalStart{"ProtectedClimbCapture5000To8000Ft", Mode::Vs, 5000.0, 240.0, 4000, 8000,
                      Levers::Climb, 200.0, 120.0},
        // Turns in ALT at idle, slowing 1.1 kt/s at 27 degrees of bank.
        VerticalStart{"AltTurnsAtIdleFrom286KtAt10930Ft", Mode::Alt, 10930.0, 286.0, 0, 10930,
                      Levers::Idle, 778.0, 180.0},
        VerticalStart{"AltTurnsAtIdleFrom202KtAt3304Ft", Mode::Alt, 3304.0, 202.0, 0, 3304,
                      Levers::Idle, 1384.0, 180.0},
        VerticalStart{"ClimbAtIdleFrom2532Ft", Mode::Flch, 2532.0, 245.0, 0, 8600, Levers::Idle,
                      1578.0, 180.0},
        // Descents with the thrust left up: eased to level, the speed ran 76-164 kt past VMO.
        VerticalStart{"VsDescentAtClimbThrustFrom11000Ft", Mode::Vs, 11000.0, 290.0, -2000, 4000,
                      Levers::Climb, 800.0, 240.0},
        VerticalStart{"VsDescentAtClimbThrustFrom9000Ft", Mode::Vs, 9000.0, 260.0, -2000, 3000,
                      Levers::Climb, 800.0, 240.0},
        VerticalStart{"VsDescentAtMaxThrustFromFl250", Mode::Vs, 25000.0, 280.0, -5000, 10000,
                      Levers::Max, 800.0, 180.0},
        VerticalStart{"FlchDescentAtClimbThrustFromFl250", Mode::Flch, 25000.0, 280.0, 0, 10000,
                      Levers::Climb, 800.0, 240.0},
        // ALT and PIT at idle: the autopilot held ALT to the stall and sank into the ground, and
        // PIT glided to the ground, with nothing annunciated.
        VerticalStart{"AltTurnsAtIdleAt2000Ft", Mode::Alt, 2000.0, 200.0, 0, 2000, Levers::Idle,
                      800.0, 240.0},
        VerticalStart{"AltTurnsAtIdleAtFl100", Mode::Alt, 10000.0, 250.0, 0, 10000, Levers::Idle,
                      800.0, 240.0},
        VerticalStart{"PitAtIdleFrom2852Ft", Mode::Pit, 2852.0, 200.0, 1, 2852, Levers::Idle, 800.0,
                      240.0},
        // ALT at climb thrust in turns near 10,000 ft: held level by the simulator's altitude hold
        // through the protection's episode, the speed ran 30 kt past VMO.
        VerticalStart{"AltTurnsAtClimbThrustAt9700Ft", Mode::Alt, 9700.0, 270.0, 0, 9700,
                      Levers::Climb, 800.0, 180.0},
        // A hold at 6,000 ft, the crew slowing from 210 to 190 kt with the levers and leaving
        // them: the turns sagged 120 ft.
        VerticalStart{"HoldTurnsAt6000FtSlowedTo190KtLeversSetOnce", Mode::Alt, 6000.0, 210.0, 0,
                      6000, Levers::SetOnce, 800.0, 300.0, 190.0},
        // Max thrust left on low down, gaining 3 kt/s: the climb that holds VMO began only past
        // it and settled 7 kt over it; FLCH at climb thrust, handed back 5 kt under VMO still
        // climbing, climbed on 48 ft.
        VerticalStart{"VsDescentAtMaxThrustFrom2000Ft", Mode::Vs, 2000.0, 200.0, -2000, 1000,
                      Levers::Max, 800.0, 180.0},
        VerticalStart{"AltAtMaxThrustFrom243KtAt4240Ft", Mode::Alt, 4240.0, 243.0, 0, 4240,
                      Levers::Max, 533.0, 180.0},
        // Max thrust left on in ALT at 200 kt near the ground, the turns flown gaining 3 kt/s: the
        // pitch of level flight was followed only in the frames where the stall angle, summed
        // again from the angle of attack and its margin, came out the same to the last bit, one
        // frame in seven, and the turns climbed 60 ft.
        VerticalStart{"AltTurnsAtMaxThrustFrom200KtAt2000Ft", Mode::Alt, 2000.0, 200.0, 0, 2000,
                      Levers::Max, 800.0, 120.0},
        VerticalStart{"FlchDescentAtClimbThrustFrom6159Ft", Mode::Flch, 6159.0, 203.0, 0, 4500,
                      Levers::Climb, 817.0, 180.0},
        // FLCH at idle above its speed, climbing just at the rate where it gives the speed law the
        // nose: each switch between the speed and the entry vertical speed moved the pitch
        // command 0.9-1.1 deg in a frame, every 1.3 s.
        VerticalStart{"FlchClimbAtIdleAboveItsSpeedFrom11000Ft", Mode::Flch, 11000.0, 290.0, 0,
                      17000, Levers::Idle, 800.0, 180.0},
        // VS +5,000 with max thrust set 5 kt under VMO, light: engaged at 249 kt gaining 2.3
        // kt/s, the nose rising at the servo's rate, the speed ran 9.1 kt past VMO for 11 s.
        VerticalStart{"VsClimbAtMaxThrustFrom4000FtLight", Mode::Vs, 4000.0, 245.0, 5000, 14000,
                      Levers::Max, 200.0, 90.0},
        // ALT and ASEL with too much thrust left: given way to the overspeed protection, ALT
        // climbed 1,090 ft in 300 s, and a capture with take-off thrust left on ended at 20,965
        // ft for a preselect of 5,000 ft.
        VerticalStart{"AltAt7000FtLevers50Deg", Mode::Alt, 7000.0, 240.0, 0, 7000, Levers::Fixed,
                      800.0, 300.0, 0.0, false, 50.0},
        VerticalStart{"CaptureAt5000FtWithTakeoffThrust", Mode::Vs, 3000.0, 220.0, 2000, 5000,
                      Levers::Max, 800.0, 240.0},
        // Max thrust in a descent at the ceiling: the overspeed protection climbed to 43,463 ft.
        VerticalStart{"VsDescentAtMaxThrustFromFl370", Mode::Vs, 37000.0, 240.0, -6500, 20000,
                      Levers::Max, 200.0, 180.0},
        // Idle with the speed brakes left out: ALT and ASEL sank at 900-2,500 fpm with the nose at
        // its limit above the protected speed, ALT at 3,000 ft into the ground, and 5,400 ft lost
        // at FL150 and FL250.
        VerticalStart{"AltAtIdleSpeedBrakesOutAt3000Ft", Mode::Alt, 3000.0, 230.0, 0, 3000,
                      Levers::Idle, 1500.0, 240.0, 0.0, true},
        VerticalStart{"AltAtIdleSpeedBrakesOutAtFl150", Mode::Alt, 15000.0, 260.0, 0, 15000,
                      Levers::Idle, 1500.0, 240.0, 0.0, true},
        VerticalStart{"AltAtIdleSpeedBrakesOutAtFl250", Mode::Alt, 25000.0, 280.0, 0, 25000,
                      Levers::Idle, 1500.0, 240.0, 0.0, true},
        VerticalStart{"CaptureAt5000FtAtIdleSpeedBrakesOut", Mode::Vs, 7000.0, 240.0, -1500, 5000,
                      Levers::Idle, 1500.0, 300.0, 0.0, true},
        // The same held against the stall margin: ALT's command and the low-speed protection's
        // wound to the 25-degree limit with the nose at 9 degrees; handed back, the command
        // stepped 15.9 deg in a frame, and ALT at 3,000 ft flew 4.7 kt under the speed the
        // protection holds.
        VerticalStart{"AltAtIdleSpeedBrakesOutAt3000FtFrom220Kt", Mode::Alt, 3000.0, 220.0, 0, 3000,
                      Levers::Idle, 1200.0, 240.0, 0.0, true},
        VerticalStart{"CaptureFromFl150To14000FtAtIdleSpeedBrakesOut", Mode::Vs, 15000.0, 260.0,
                      -1500, 14000, Levers::Idle, 1200.0, 240.0, 0.0, true},
        // Handed back 700 ft low at the protected speed, the simulator's altitude hold pulled
        // the wing 17 deg past its stall angle.
        VerticalStart{"CaptureFromFl250To24000FtAtIdleSpeedBrakesOut", Mode::Vs, 25000.0, 280.0,
                      -1500, 24000, Levers::Idle, 1200.0, 240.0, 0.0, true},
        // SPD at 220 kt with the levers back to 42 deg after running at VMO: the protection held
        // 246-248 kt.
        VerticalStart{"SpdAt220KtLevers42DegFromVmo", Mode::Spd, 8000.0, 248.0, 220, 4000,
                      Levers::Fixed, 800.0, 240.0, 0.0, false, 42.0},
        // SPD with a descent selected and more thrust left than the descent takes holds level,
        // climbing only to keep VMO: climbing for the crew's speed, SPD 250 from FL120 to 3,000
        // ft was at FL336 after 900 s.
        VerticalStart{"SpdAt300KtDescentSelectedAtClimbThrustFromFl150", Mode::Spd, 15000.0, 290.0,
                      300, 5000, Levers::Climb, 800.0, 240.0},
        VerticalStart{"SpdAt250KtDescentSelectedAtClimbThrustFromFl120", Mode::Spd, 12000.0, 250.0,
                      250, 3000, Levers::Climb, 800.0, 240.0},
        VerticalStart{"SpdAt230KtDescentSelectedLevers50DegFrom7000Ft", Mode::Spd, 7000.0, 220.0,
                      230, 2000, Levers::Fixed, 800.0, 240.0, 0.0, false, 50.0},
        // SPD at idle with a climb selected: the crew's thrust cannot climb; the low-speed
        // protection holds speed mode's target, the larger of the two, by descending, in amber.
        VerticalStart{"SpdAt220KtClimbSelectedAtIdleFromFl100", Mode::Spd, 10000.0, 220.0, 220,
                      15000, Levers::Idle, 800.0, 180.0}),
    [](const testing::TestParamInfo<VerticalStart>& info) { return info.param.name; });

VerticalStart drawnStart(std::mt19937& random, int draw) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    VerticalStart start;
    start.mode = static_cast<Mode>(std::uniform_int_distribution<int>(0, 3)(random));
    start.levers = static_cast<Levers>(std::uniform_int_distribution<int>(0, 2)(random));
    start.altitude = 1000.0 + 36000.0 * unit(random) * unit(random);
    const double fastest = start.altitude < 10000.0 ? 245.0 : 300.0;
    start.speed = 190.0 + (fastest - 190.0) * unit(random);
    start.fuelGallons = 200.0 + 1400.0 * unit(random);
    const bool up = unit(random) < 0.5;
    const double change = 1000.0 + 7000.0 * unit(random);
    start.preselect = static_cast<int32_t>(
        std::max(1000.0, std::round((start.altitude + (up ? change : -change)) / 100.0) * 100.0));
    start.selected = 0;
    if (start.mode == Mode::Vs) {
        start.selected =
            (up ? 1 : -1) * 100 * std::uniform_int_distribution<int32_t>(5, 60)(random);
    } else if (start.mode == Mode::Pit) {
        start.selected = (up ? 1 : -1) * std::uniform_int_distribution<int32_t>(2, 16)(random);
    } else if (start.mode == Mode::Alt) {
        start.preselect = static_cast<int32_t>(start.altitude);
    }
    start.seconds = 180.0;
    const char* modes[] = {"VS", "FLCH", "PIT", "ALT"};
    char name[120];
    std::snprintf(name, sizeof name, "draw %d: %s %+d from %.0f ft %.0f kt to %d, %s, %.0f gal",
                  draw, modes[static_cast<int>(start.mode)], start.selected, start.altitude,
                  start.speed, start.preselect, leverName(start.levers), start.fuelGallons);
    start.name = name;
    return start;
}

constexpr unsigned kVerticalStartSeed = 56001;

void flyDrawnStart(const VerticalStart& start) {
    SCOPED_TRACE(start.name);
    const VerticalOutcome outcome = flyStart(start);
    report(start, outcome);
    expectSound(start, outcome);
}

// Seeded starts over every vertical mode from 1,000 ft above the ground to FL370.
TEST(VerticalModeSweep, FliesWithinTheProtectionsAndBoundsFromDrawnStarts) {
    std::mt19937 random(kVerticalStartSeed);
    const SweepDrawRange draws = sweepDrawRange(3, 30);
    for (int draw = 0; draw < draws.end; ++draw) {
        const VerticalStart start = drawnStart(random, draw);
        if (draws.flies(draw)) {
            flyDrawnStart(start);
        }
    }
}

// Draws that met the low-speed protection again soon after it let go. Draw 78 (PIT +16 at idle
// from 1,122 ft): handed its pitch at 158 kt still slowing, PIT sank from 1,374 ft a knot above
// where the protection begins, met it again at 974 ft and it flew on to 950 ft. Draw 86 (FLCH at
// 190 kt from 14,482 ft, levers set once): the climb slowed 0.45 kt/s, under the trend that
// begins an episode ahead, so each episode began at the limit itself and the speed sank 3.2 kt
// below the protected speed, every 36 s.
TEST(VerticalModeDraws, FliesWithinTheProtectionsAndBounds) {
    std::mt19937 random(kVerticalStartSeed);
    for (int draw = 0; draw <= 86; ++draw) {
        const VerticalStart start = drawnStart(random, draw);
        if (draw == 78 || draw == 86) {
            flyDrawnStart(start);
        }
    }
}

// A height of the thrust-left tables, and the mode the crew selects there.
struct TableHeight {
    double altitude;
    double speed;
};
struct TableSelection {
    const char* name;
    Mode mode;
    int32_t selected;
    // Feet to the preselect: up, down or none.
    double toPreselect;
};

// The rows of one height and selection, the levers left at idle, climb and max.
void addThrustLeftRows(std::vector<VerticalStart>& table, const TableHeight& height,
                       const TableSelection& selection, bool speedBrakes, double fuelGallons,
                       double seconds) {
    for (const Levers levers : {Levers::Idle, Levers::Climb, Levers::Max}) {
        VerticalStart start;
        start.mode = selection.mode;
        start.selected = selection.selected;
        start.altitude = height.altitude;
        start.speed = height.speed;
        start.preselect =
            static_cast<int32_t>(std::max(1000.0, height.altitude + selection.toPreselect));
        start.levers = levers;
        start.speedBrakes = speedBrakes;
        start.fuelGallons = fuelGallons;
        start.seconds = seconds;
        char name[96];
        std::snprintf(name, sizeof name, "%s from %.0f ft %.0f kt to %d, %s%s", selection.name,
                      height.altitude, height.speed, start.preselect, leverName(levers),
                      speedBrakes ? ", speed brakes out" : "");
        start.name = name;
        table.push_back(start);
    }
}

// The crew leaves the levers at idle, climb or maximum thrust in every vertical mode, at heights
// and speeds from near the ground to FL250: the speed stays within the protections' and the
// autopilot carries the aircraft no lower than its mode takes it.
std::vector<VerticalStart> thrustLeftTable() {
    constexpr TableHeight kHeights[] = {
        {2000.0, 200.0}, {9000.0, 260.0}, {11000.0, 290.0}, {25000.0, 280.0}};
    // VNAV commands neither the director nor the autopilot: its descent is the crew's VS at the
    // rate that regains the path from above it.
    constexpr TableSelection kSelections[] = {{"VS -2000", Mode::Vs, -2000, -6000.0},
                                              {"VNAV -3300", Mode::Vs, -3300, -6000.0},
                                              {"VS +2000", Mode::Vs, 2000, 6000.0},
                                              {"FLCH down", Mode::Flch, 0, -6000.0},
                                              {"FLCH up", Mode::Flch, 0, 6000.0},
                                              {"PIT", Mode::Pit, 1, 0.0},
                                              {"ALT", Mode::Alt, 0, 0.0}};
    std::vector<VerticalStart> table;
    for (const TableHeight& height : kHeights) {
        for (const TableSelection& selection : kSelections) {
            addThrustLeftRows(table, height, selection, false, 800.0, 180.0);
        }
    }
    return table;
}

TEST(ThrustLeftTable, KeepsTheSpeedWithinTheEnvelopeInEveryMode) {
    const std::vector<VerticalStart> table = thrustLeftTable();
    // A few rows spread over the table, at climb thrust, in every run; all of it in the wide one.
    const auto rows = static_cast<std::size_t>(sweepDraws(3, static_cast<int>(table.size())));
    // The levers cycle idle, climb, max: a step of whole cycles keeps to the climb rows.
    const std::size_t cycles = table.size() / rows / 3;
    const std::size_t step = cycles > 0 ? cycles * 3 : 1;
    for (std::size_t row = step > 1 ? 1 : 0, flown = 0; row < table.size() && flown < rows;
         row += step, ++flown) {
        flyDrawnStart(table[row]);
    }
}

// ALT, and ASEL capturing from above and from below.
constexpr TableSelection kHeldSelections[] = {{"ALT", Mode::Alt, 0, 0.0},
                                              {"ASEL from above", Mode::Vs, -1500, -1000.0},
                                              {"ASEL from below", Mode::Vs, 1500, 1000.0}};

// The crew leaves the thrust where it is, idle, climb or maximum, with the speed brakes in or
// out, in ALT and in an ASEL capture from above and from below, near the ground and up to FL250:
// the altitude is held within 300 ft or the altitude alert tells the crew, past VMO/MMO the
// overspeed warning does, and the autopilot carries the aircraft into the ground in no mode.
std::vector<VerticalStart> heldAltitudeTable() {
    constexpr TableHeight kHeights[] = {
        {3000.0, 220.0}, {7000.0, 240.0}, {15000.0, 260.0}, {25000.0, 280.0}};
    std::vector<VerticalStart> table;
    for (const bool speedBrakes : {false, true}) {
        for (const TableHeight& height : kHeights) {
            for (const TableSelection& selection : kHeldSelections) {
                addThrustLeftRows(table, height, selection, speedBrakes, 1200.0, 240.0);
            }
        }
    }
    return table;
}

TEST(HeldAltitudeThrustLeftTable, HoldsTheAltitudeOrTellsTheCrew) {
    const std::vector<VerticalStart> table = heldAltitudeTable();
    // A few rows spread over the table in every run, the speed brakes' half among them; all of
    // it in the wide one.
    const auto rows = static_cast<std::size_t>(sweepDraws(3, static_cast<int>(table.size())));
    // A single row (the sanitized run) is the first of every run's.
    std::size_t step = std::max<std::size_t>(table.size() / std::max<std::size_t>(rows, 3), 1);
    // The levers cycle idle, climb, max: a step across the cycle flies each of them.
    if (step > 1 && step % 3 == 0) {
        ++step;
    }
    for (std::size_t row = step / 2, flown = 0; row < table.size() && flown < rows;
         row += step, ++flown) {
        flyDrawnStart(table[row]);
    }
}

// The same between the drawn heights, up to FL330, in air 15 degrees warm with full tanks or 10
// degrees cold with half tanks by turns. VS +1,500 toward a preselect 1,000 ft above, at idle
// with the speed brakes out from 5,000 ft, warm and heavy, flies in every run: the low-speed
// protection hands back 6 kt above its speed with the nose at the autopilot's limit, and VS sank
// on at 1,300 fpm, engaged, through 1,000 ft above the ground to 699 ft in 240 s, nothing said.
std::vector<VerticalStart> heldAltitudeAirTable() {
    constexpr TableHeight kHeights[] = {
        {5000.0, 230.0}, {11000.0, 280.0}, {20000.0, 270.0}, {33000.0, 250.0}};
    std::vector<VerticalStart> table;
    bool warm = true;
    for (const bool speedBrakes : {false, true}) {
        for (const TableHeight& height : kHeights) {
            for (const TableSelection& selection : kHeldSelections) {
                const std::size_t first = table.size();
                addThrustLeftRows(table, height, selection, speedBrakes, warm ? 1600.0 : 800.0,
                                  240.0);
                for (std::size_t row = first; row < table.size(); ++row) {
                    table[row].isaDeviation = warm ? 15.0 : -10.0;
                    table[row].name += warm ? ", ISA+15, full" : ", ISA-10, half";
                }
                warm = !warm;
            }
        }
    }
    return table;
}

TEST(HeldAltitudeInOtherAirTable, HoldsTheAltitudeOrTellsTheCrew) {
    const std::vector<VerticalStart> table = heldAltitudeAirTable();
    const auto rows = static_cast<std::size_t>(sweepDraws(1, static_cast<int>(table.size())));
    if (rows < table.size()) {
        const auto sinkingClimb = std::find_if(table.begin(), table.end(), [](const auto& start) {
            return start.name == "ASEL from below from 5000 ft 230 kt to 6000, idle, speed brakes "
                                 "out, ISA+15, full";
        });
        ASSERT_NE(sinkingClimb, table.end());
        flyDrawnStart(*sinkingClimb);
        return;
    }
    for (const VerticalStart& start : table) {
        flyDrawnStart(start);
    }
}

// A hold at 6,000 ft in ALT, the crew slowing from 210 to 190 kt with the levers and leaving
// them there, light to heavy, in cold to hot air: the turns keep the altitude within 100 ft of
// the one held, or the crew is told (the low-speed protection's amber mode or the altitude
// alert), and 300 ft off the altitude alert sounds. Reported sagging 112 ft in the turns with
// nothing shown; heavy, the protection trades up to 314 ft, shown, and alerted at 300 ft.
TEST(HoldSlowedWithTheLeversTable, KeepsItsAltitudeOrTellsTheCrew) {
    // The heaviest in the hottest air and the reported hold (mid weight, standard day) first.
    constexpr struct {
        double gallons;
        double deviation;
    } kRows[] = {{1600.0, 25.0}, {800.0, 0.0}, {1600.0, -20.0}, {1600.0, 0.0}, {200.0, 25.0},
                 {200.0, -20.0}, {200.0, 0.0}, {800.0, 25.0},   {800.0, -20.0}};
    const auto rows = static_cast<std::size_t>(sweepDraws(2, static_cast<int>(std::size(kRows))));
    for (std::size_t row = 0; row < std::min(rows, std::size(kRows)); ++row) {
        VerticalStart start{"",    Mode::Alt, 6000.0,          210.0,
                            0,     6000,      Levers::SetOnce, kRows[row].gallons,
                            300.0, 190.0};
        start.isaDeviation = kRows[row].deviation;
        char name[96];
        std::snprintf(name, sizeof name, "hold at 6000 ft slowed to 190 kt, %.0f gal, ISA%+.0f",
                      kRows[row].gallons, kRows[row].deviation);
        start.name = name;
        SCOPED_TRACE(start.name);
        const VerticalOutcome outcome = flyStart(start);
        report(start, outcome);
        // Unheard, a sag past 300 ft would go unchecked.
        ASSERT_TRUE(outcome.hearing) << "the altitude alert cannot be heard";
        expectSound(start, outcome);
        const double leftBy = std::max(outcome.heldDeviation, outcome.heldSink);
        const bool told =
            (outcome.protectedOnce && outcome.announced) || outcome.alertedDeviation >= 0.0;
        EXPECT_TRUE(leftBy < 100.0 || told)
            << "the hold left its altitude by " << leftBy << " ft with nothing shown";
    }
}

// A descent in VS levelled off near the ground, the crew selecting VS 0 at the rate it descends
// (with the levers holding the speed): the autopilot flies the level-off however long the sink
// takes to arrest. Levelled at 900 fpm down 1,000 ft above the ground, the sink took 6 s to pass
// 300 fpm, the autopilot let go half-way through and the aircraft climbed 250 ft hands off.
struct LevelOffStart {
    const char* name;
    double sink;
    double height;
    double speed;
    double fuelGallons;
};

void PrintTo(const LevelOffStart& start, std::ostream* out) {
    *out << start.name;
}

class LevelOffNearTheGroundTest : public testing::TestWithParam<LevelOffStart> {};

TEST_P(LevelOffNearTheGroundTest, TheAutopilotFliesTheLevelOff) {
    const LevelOffStart& start = GetParam();
    FlightScenario flight;
    flight.simulator().engines.setFuel(start.fuelGallons);
    flight.startInFlight(46.0, 10.0, start.height + 2000.0, 90.0, start.speed);
    flight.engageAltitudeAndHeadingHold(start.height + 2000.0);
    flight.setAltitudePreselect(0);
    flight.fd().selectVerticalSpeedMode(true);
    flight.fd().setVerticalSpeedTarget(static_cast<int32_t>(-start.sink));
    const auto holdSpeed = [&] {
        flight.holdSpeed(start.speed);
    };
    ASSERT_TRUE(flight.flyUntil(
        300.0, [&] { return flight.altitudeFeet() <= start.height; }, holdSpeed))
        << "still at " << flight.altitudeFeet() << " ft";
    flight.fd().setVerticalSpeedTarget(0);
    double lowest = flight.altitudeFeet();
    bool engaged = true;
    flight.fly(60.0, [&] {
        holdSpeed();
        lowest = std::min(lowest, flight.altitudeFeet());
        engaged &= flight.autopilot().engaged();
    });
    const double levelledAt = flight.altitudeFeet();
    std::printf("%s: levelled from %.0f fpm down at %.0f ft, lowest %.0f ft, %.0f ft after a "
                "minute, autopilot %s\n",
                start.name, start.sink, start.height, lowest, levelledAt,
                engaged ? "engaged" : "let go");
    EXPECT_TRUE(engaged) << "the autopilot let go of the level-off";
    EXPECT_LT(std::fabs(levelledAt - lowest), 50.0) << "the level-off did not hold its height";
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelOffNearTheGroundTest,
                         testing::Values(LevelOffStart{"900 fpm at 1,000 ft, 230 kt", 900.0, 1000.0,
                                                       230.0, 800.0},
                                         LevelOffStart{"1,500 fpm at 1,100 ft, 240 kt, heavy",
                                                       1500.0, 1100.0, 240.0, 1600.0},
                                         LevelOffStart{"2,000 fpm at 1,300 ft, 210 kt, light",
                                                       2000.0, 1300.0, 210.0, 200.0}));

} // namespace
} // namespace tavi::test::vertical_modes
