// A crew that flies what VNAV shows and nothing more: VNAV commands neither the flight director
// nor the autopilot, so the crew sets them from what the CDU pages and the PFD show.
#pragma once

#include "avionics/Adc.h"
#include "avionics/AirData.h"
#include "avionics/Gps.h"
#include "cdu/CduKeyCodes.h"
#include "cdu/CduScreen.h"
#include "cdu/PerfInit.h"
#include "fms/Fms.h"
#include "fms/Vnav.h"
#include "support/CduInitialisation.h"
#include "support/FlightScenario.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace tavi::test {

// What the crew does with the thrust levers once past the top of descent: follow the speed
// command with them, or pull them to the idle detent and leave them there while descending (the
// descent most airlines train), using them again only to hold the speed level.
enum class DescentLevers { FollowSpeed, Idle };

class VnavCrew {
public:
    // The CDU's scratch pad line, where messages show.
    static constexpr int32_t kScratchpadRow = 8;
    // The crew's rate of climb, and the cruise altitude it entered on PERFORMANCE INIT (or, left
    // OPTIMUM, the one the page shows).
    VnavCrew(FlightScenario& flight, double climbFeetPerMinute, int32_t cruiseAltitude,
             DescentLevers levers = DescentLevers::FollowSpeed)
        : flight(flight), climbFeetPerMinute(climbFeetPerMinute), cruiseAltitude(cruiseAltitude),
          levers(levers) {}

    // Once a frame. Every few seconds the crew reads the CDU: PROGRESS 1 (the fix flown to and
    // its distance), PROGRESS 2 (the speed command and whether the top of descent is passed) and
    // ACTIVE FLT PLAN 1 (the altitude at the fixes ahead, large where it is a constraint). The
    // thrust levers hold the commanded speed with an eye on the PFD's speed trend (an idle crew
    // keeps them at idle while it descends or is faster than the command), the speed brakes come
    // out when the levers are at idle and the speed is still more than 10 kt over the command
    // and not falling, and while the scratchpad shows FLT PATH ANGLE TOO STEEP in the descent
    // also when it falls, or when the pointer shows the aircraft well above the path. The climb is
    // flown in VS at the crew's rate up to the next climb constraint or the cruise altitude, and a
    // lower cruise level given in flight is descended to at the same rate; past the top of descent
    // the descent is flown in VS towards the altitude of the fix ahead, steepened while the PFD's
    // FMS deviation pointer shows the aircraft above the path and held level while it shows it
    // below; the preselect knob follows the next altitude to level at, and ASEL and ALT level the
    // aircraft off.
    void fly() {
        const double now = flight.simulator().simulatorSeconds();
        typeCruiseAltitude(now);
        if (now - lastScan >= kScanSeconds) {
            lastScan = now;
            readCdu();
            steer();
        }
        if (speed > 0.0) {
            if (atIdle()) {
                flight.setThrustLevers(FlightScenario::kIdleLever);
            } else {
                flight.holdSpeed(speed + overCommand);
            }
            useSpeedBrakes(speed + overCommand);
        }
    }

    // The distance to the active fix PROGRESS 1 showed when the crew last read it; none when it
    // showed no fix.
    std::optional<double> distanceToFixRead() const { return toMiles; }

    // The speed command PROGRESS 2 showed when the crew last read it (kt; a Mach number taken
    // at the present altitude), 0 before it showed one.
    double speedCommandRead() const { return speed; }

    // "240/7000", ".76M/FL310" or "VMO/..." on PROGRESS 2's command line: the limiting speed of
    // the command (kt, a Mach number taken at the altitude); none when the line shows no speed.
    static std::optional<double> speedCommandShown(const std::string& text, double altitude) {
        const std::string command = text.substr(1, text.find('/') - 1);
        if (command.rfind("VMO", 0) == 0) {
            return Adc::vmo;
        }
        if (command.rfind("MMO", 0) == 0) {
            return casFromMachAtAltitude(Adc::mmo, altitude);
        }
        if (!command.empty() && command.front() == '.') {
            return casFromMachAtAltitude(std::strtod(command.c_str(), nullptr), altitude);
        }
        if (!command.empty() && std::isdigit(static_cast<unsigned char>(command.front()))) {
            return std::strtod(command.c_str(), nullptr);
        }
        return std::nullopt;
    }

    // The altitude of the command PROGRESS 2 showed when the crew last read it ("/FL250",
    // "/9000"), 0 before it showed one.
    int32_t commandAltitudeRead() const { return commandAltitude; }

    // The highest altitude ACTIVE FLT PLAN 1 showed at the two fixes ahead when the crew last
    // read it, 0 where it showed none.
    int32_t highestAltitudeShownAhead() const {
        int32_t highest = 0;
        for (const auto& fix : fixes) {
            highest = fix ? std::max(highest, fix->feet) : highest;
        }
        return highest;
    }

    // A new cruise level from ATC, as the crew takes it: the preselect knob first (a level below
    // the preselect is refused with "RESET ALT SEL?"), then, once the preselect shows it, the
    // altitude typed on PERFORMANCE INIT's INIT CRZ ALT. The climb or descent to it is flown from
    // the next reading of the CDU.
    void giveCruiseAltitude(int32_t altitude) {
        flight.fd().setAltitudePreselect(altitude);
        cruiseAltitude = altitude;
        cruiseToType = altitude;
    }

    // When the new cruise level was typed (s), and whether PERFORMANCE INIT took it.
    std::optional<double> cruiseTypedAt() const { return cruiseTyped; }
    bool cruiseTaken() const { return cruiseAltitudeTaken; }

    // Past the top of descent (PROGRESS 2 shows it PAST).
    bool pastTopOfDescent() const { return descending; }

    // The crew this one takes over from read the top of descent ahead on PROGRESS 2: shown PAST
    // from the first reading on, it was passed, and the descent begins.
    void takeOverTopOfDescentSeenAhead() { todSeen = true; }

    // The crew flies this many knots over the command it reads (under it where negative).
    void flyOverTheCommand(double knots) { overCommand = knots; }

    // Seconds of flight with the speed brakes out.
    double speedBrakeSeconds() const { return speedBrakeTime; }

    // The cruise altitude PERFORMANCE INIT's limits page shows ("FL150 (OPTIMUM)", "9000"): what
    // the crew takes as its cruise altitude after CONFIRM INIT with OPTIMUM typed; 0 when none.
    static int32_t cruiseAltitudeOnPerformanceInit(Fms& fms) {
        pressCduKeys(fms, {cdu_key::kPerf, cdu_key::kL1, cdu_key::kPrev, cdu_key::kPrev});
        fms.drawPage();
        std::string shown;
        for (const char32_t c : fms.screen().rowText(4)) {
            shown += c < 0x80 ? static_cast<char>(c) : '?';
        }
        if (shown.rfind("FL", 0) == 0) {
            return 100 * std::atoi(shown.c_str() + 2);
        }
        return std::isdigit(static_cast<unsigned char>(shown[0])) != 0 ? std::atoi(shown.c_str())
                                                                       : 0;
    }

private:
    static constexpr double kScanSeconds = 1.0;
    static constexpr double kLevelBand = 100.0;
    static constexpr double kIdleLever = 29.0;
    // Feet per minute down at which the idle crew counts itself descending, and knots below the
    // command at which it adds thrust.
    static constexpr double kDescendingFeetPerMinute = -300.0;
    static constexpr double kIdleShortfallKnots = 15.0;
    static constexpr double kSpeedBrakeFreeKnots = 10.0;
    static constexpr double kSpeedBrakeRetractKnots = 2.0;
    static constexpr double kFeetPerNm = 6076.12;
    // Messages the crew clears before typing: more than are ever queued at once.
    static constexpr int kMessagesCleared = 8;
    // The PFD's pointer: 120 units for 400 ft.
    static constexpr double kPointerFeetPerUnit = 400.0 / 120.0;
    // Half the pointer's scale.
    static constexpr double kWellAboveFeet = 200.0;
    // Feet off the path the crew takes out over the next 2 nm; well below the path it waits
    // level. Within a mile of the fix the crew looks to the next one.
    static constexpr double kCorrectionMiles = 2.0;
    static constexpr double kBelowPathFeet = 60.0;
    static constexpr double kEarlyMiles = 1.0;
    static constexpr double kCaptureMiles = 0.5;
    // tan 3.2 degrees: what idle flies at the descent speeds.
    static constexpr double kIdleSlope = 0.0559;

    // The altitude shown on a leg line of ACTIVE FLT PLAN: feet, and whether it is a constraint
    // (large) and of which kind ("", "A" or "B").
    struct ShownAltitude {
        int32_t feet = 0;
        bool constraint = false;
        char kind = ' ';
        bool descent = false;
        // The leg's distance shown on its label row.
        double legMiles = 0.0;
    };

    Fms& fms() { return *flight.aircraft().fms(); }
    // The row's characters read off the screen's cells: the crew reads a dozen rows a second.
    std::string row(int32_t index) {
        const CduScreen& screen = fms().screen();
        std::string text(CduScreen::kColumns, ' ');
        for (int32_t column = 0; column < CduScreen::kColumns; ++column) {
            const char32_t c = screen.cell(index, column).character;
            text[static_cast<std::size_t>(column)] = c < 0x80 ? static_cast<char>(c) : '?';
        }
        return text;
    }
    void showPage(int32_t key) {
        fms().pressKey(key);
        fms().drawPage();
    }

    // The new cruise level typed once the preselect shows it.
    void typeCruiseAltitude(double now) {
        if (!cruiseToType || std::lround(flight.fd().altitudePreselect()) != *cruiseToType) {
            return;
        }
        pressCduKeys(fms(), {cdu_key::kPerf, cdu_key::kL1, cdu_key::kPrev, cdu_key::kPrev});
        // A message on the scratchpad line takes no typing: the crew reads it and clears it
        // (a new level can raise CHECK RESERVE FUEL, and the level typed over it was lost).
        for (int shown = 0; shown < kMessagesCleared && fms().hasMessage(); ++shown) {
            fms().pressKey(cdu_key::kClr);
        }
        for (const char character : std::to_string(*cruiseToType)) {
            fms().typeCharacter(character);
        }
        fms().pressKey(cdu_key::kL2);
        cruiseAltitudeTaken = fms().perfInit().initCrzAlt == *cruiseToType;
        cruiseToType.reset();
        cruiseTyped = now;
        lastScan = -1.0e9;
    }

    void readCdu() {
        showPage(cdu_key::kProg);
        const std::string to = row(2);
        toMiles = std::nullopt;
        if (to.size() > 12 && to[0] != ' ') {
            toMiles = std::strtod(to.substr(5, 6).c_str(), nullptr);
        }
        showPage(cdu_key::kNext);
        readSpeed(row(2));
        const std::string tod = row(6);
        if (tod.find("NM") != std::string::npos) {
            todSeen = true;
        } else if (todSeen && tod.find("PAST") != std::string::npos) {
            descending = true;
        }
        pathTooSteep =
            descending && row(kScratchpadRow).find(Vnav::kPathTooSteep) != std::string::npos;
        showPage(cdu_key::kFpl);
        for (int line = 0; line < 2; ++line) {
            fixes[line] = readLegLine(4 + 2 * line);
        }
    }

    void readSpeed(const std::string& text) {
        if (const std::optional<double> shown = speedCommandShown(text, flight.altitudeFeet())) {
            speed = *shown;
        }
        const std::size_t slash = text.find('/');
        if (slash != std::string::npos) {
            const std::string shown = text.substr(slash + 1);
            commandAltitude = shown.rfind("FL", 0) == 0 ? 100 * std::atoi(shown.c_str() + 2)
                                                        : std::atoi(shown.c_str());
        }
    }

    std::optional<ShownAltitude> readLegLine(int32_t valueRow) {
        const std::string label = row(valueRow - 1);
        const std::string value = row(valueRow);
        const std::size_t slash = value.rfind('/');
        if (slash == std::string::npos || value[0] == ' ') {
            return std::nullopt;
        }
        std::string altitude = value.substr(slash + 1);
        while (!altitude.empty() && altitude.back() == ' ') {
            altitude.pop_back();
        }
        ShownAltitude shown;
        if (altitude.rfind("FL", 0) == 0) {
            shown.feet = 100 * std::atoi(altitude.c_str() + 2);
        } else if (!altitude.empty() && std::isdigit(static_cast<unsigned char>(altitude[0]))) {
            shown.feet = std::atoi(altitude.c_str());
        } else {
            return std::nullopt;
        }
        shown.kind = altitude.back() == 'A' || altitude.back() == 'B' ? altitude.back() : ' ';
        shown.constraint = fms().screen().cell(valueRow, static_cast<int32_t>(slash) + 1).large;
        shown.descent = label.find("DES") != std::string::npos;
        shown.legMiles = std::strtod(label.substr(5, 6).c_str(), nullptr);
        return shown;
    }

    // The altitude to level at next: climbing, the first climb constraint shown that caps the
    // climb or the cruise altitude; descending, the first AT or AT OR BELOW constraint shown
    // that the path levels at, else the lowest altitude shown. A crew cleared down through its
    // crossing restrictions sets the selector to where it levels next, not to each crossing
    // altitude on the way, where the fix after it shows lower: ASEL capturing each one rounded
    // the descent off and crossed the fix 100-180 ft above the path.
    int32_t levelOffAltitude() const {
        if (!descending) {
            int32_t cap = cruiseAltitude;
            for (const auto& fix : fixes) {
                if (fix && fix->constraint && !fix->descent && fix->kind != 'A') {
                    cap = std::min(cap, fix->feet);
                    break;
                }
            }
            return cap;
        }
        std::optional<int32_t> lowest;
        for (std::size_t i = 0; i < 2; ++i) {
            const std::optional<ShownAltitude>& fix = fixes[i];
            if (!fix) {
                continue;
            }
            const bool goesOnDown = i == 0 && fixes[1] && fixes[1]->feet < fix->feet;
            if (fix->constraint && fix->kind != 'A' && !goesOnDown) {
                return fix->feet;
            }
            lowest = std::min(lowest.value_or(fix->feet), fix->feet);
        }
        return lowest.value_or(static_cast<int32_t>(flight.fd().altitudePreselect()));
    }

    void steer() {
        const int32_t target = levelOffAltitude();
        const bool reset = std::lround(flight.fd().altitudePreselect()) != target;
        if (reset) {
            flight.fd().setAltitudePreselect(target);
        }
        const FdVerticalMode mode = flight.fd().verticalMode();
        const double altitude = flight.altitudeFeet();
        if (!descending) {
            const bool leveling = mode == FdVerticalMode::Asel && !reset;
            if (altitude < target - kLevelBand && !leveling) {
                flyVerticalSpeed(static_cast<int32_t>(climbFeetPerMinute));
            } else if (altitude > target + kLevelBand && !leveling) {
                flyVerticalSpeed(static_cast<int32_t>(-climbFeetPerMinute));
            }
            return;
        }
        if (mode == FdVerticalMode::Asel && !reset) {
            return;
        }
        const auto asked = static_cast<int32_t>(std::lround(pathVerticalSpeed() / 100.0)) * 100;
        if (asked < 0 || mode != FdVerticalMode::Alt) {
            flyVerticalSpeed(asked);
        }
    }

    bool wellAbovePath() {
        const Vnav& vnav = fms().vnav();
        return vnav.deviationShown && vnav.deviationScale * kPointerFeetPerUnit > kWellAboveFeet;
    }

    // Feet per minute down to the fix ahead (the one after it when that is near), corrected by
    // the deviation the PFD's pointer shows; nothing while it shows the aircraft well below the
    // path or at the fix's altitude.
    double pathVerticalSpeed() {
        const double groundFeetPerMinute = groundSpeedFeetPerMinute();
        const Vnav& vnav = fms().vnav();
        const double deviation =
            vnav.deviationShown ? vnav.deviationScale * kPointerFeetPerUnit : 0.0;
        if (!toMiles || !fixes[0] || deviation < -kBelowPathFeet) {
            return 0.0;
        }
        double miles = *toMiles;
        const ShownAltitude* fix = &*fixes[0];
        const double altitude = flight.altitudeFeet();
        // Below an AT OR BELOW already, the crew follows the path on to the next fix: the path
        // may pass the fix lower than its restriction, and held there the pointer runs away.
        const bool restrictionMet = fix->constraint && fix->kind == 'B' && altitude <= fix->feet;
        bool atOrBelow = fix->constraint && fix->kind != 'A';
        // Nor does it leave an AT OR ABOVE early where going down to the next fix from here would
        // pass it below its restriction: the path steepens only at the fix.
        const bool keepsAbove = fix->constraint && fix->kind == 'A' && fixes[1] &&
                                (altitude - fixes[1]->feet) * miles / (miles + fixes[1]->legMiles) >
                                    altitude - fix->feet;
        if (fixes[1] && ((miles < kEarlyMiles && !atOrBelow && !keepsAbove) || restrictionMet)) {
            miles += fixes[1]->legMiles;
            fix = &*fixes[1];
            atOrBelow = restrictionMet && fix->constraint && fix->kind != 'A';
        }
        const int32_t fixAltitude = fix->feet;
        if (altitude <= fixAltitude) {
            return 0.0;
        }
        double toFix = (altitude - fixAltitude) / (std::max(miles, kCaptureMiles) * kFeetPerNm);
        // A constraint to be at or below is planned half a mile early where the path is shallow
        // enough for idle, so that the capture rounds the descent off before the fix.
        const double early = (altitude - fixAltitude) / ((miles - kCaptureMiles) * kFeetPerNm);
        if (atOrBelow && miles > 2.0 * kCaptureMiles && early < kIdleSlope) {
            toFix = early;
        }
        const double correction = deviation / (kCorrectionMiles * kFeetPerNm);
        return -(toFix + correction) * groundFeetPerMinute;
    }

    // The idle crew's levers stay at the idle detent from the top of descent while the PFD shows
    // a descent selected or the speed above the command; level at or below it, they hold it.
    // Descending more than 15 kt below the command, the crew adds thrust up to the command, as an
    // autothrottle wakes up from its idle hold, and goes back to idle there unless the descent
    // selected is shallower than idle flies: there the levers go on holding the speed, as an
    // autothrottle holds it on a path that needs thrust. Back at idle on such a path the speed fell
    // from 300 kt to 279 and thrust came on again every minute or so, FL250 to FL160 at 600 to 800
    // ft a minute.
    bool atIdle() {
        if (levers != DescentLevers::Idle || !descending) {
            return false;
        }
        const double indicated = flight.indicatedKnots();
        if (indicated < speed - kIdleShortfallKnots) {
            thrustAdded = true;
        } else if (indicated >= speed && !descentShallowerThanIdle()) {
            thrustAdded = false;
        }
        const FlightDirector& fd = flight.fd();
        const bool descentSelected =
            fd.verticalMode() == FdVerticalMode::Vs && fd.vsTarget() <= kDescendingFeetPerMinute;
        return !thrustAdded && (descentSelected || indicated > speed);
    }

    // The ground speed the PFD shows, in feet a minute.
    double groundSpeedFeetPerMinute() const {
        const Gps* gps = flight.aircraft().gps();
        return (gps ? gps->groundSpeed : 0.0) * kFeetPerNm / 60.0;
    }

    // The vertical speed selected against the ground speed the PFD shows: a path shallower than
    // the one idle flies at the descent speeds.
    bool descentShallowerThanIdle() const {
        const double groundFeetPerMinute = groundSpeedFeetPerMinute();
        return groundFeetPerMinute > 0.0 &&
               -flight.fd().vsTarget() < kIdleSlope * groundFeetPerMinute;
    }

    // The deliberate slowing VNAV plans (idle, the speed falling) needs no speed brakes: they
    // come out only when idle no longer slows the aircraft, or slows it too little for the CDU.
    void useSpeedBrakes(double knots) {
        const double now = flight.simulator().simulatorSeconds();
        if (now - lastSpeedCheck >= 1.0) {
            const double indicated = flight.indicatedKnots();
            const bool idle =
                flight.simulator().panel.namedVariable("TaviThrottle1Lever") <= kIdleLever;
            const bool slowing = lastSpeedCheck >= 0.0 && indicated < speedAtCheck;
            const double excess = indicated - knots;
            // Told the path is too steep, the crew adds drag while the pointer shows it well above
            // the path, and at idle more than 10 kt over its speed even while the speed falls.
            const bool out = (pathTooSteep && wellAbovePath()) ||
                             (speedBrakesOut ? excess > kSpeedBrakeRetractKnots
                                             : idle && (!slowing || pathTooSteep) &&
                                                   excess > kSpeedBrakeFreeKnots);
            if (out != speedBrakesOut) {
                speedBrakesOut = out;
                flight.setSpeedBrakeLever(out ? 1.0 : 0.0);
            }
            lastSpeedCheck = now;
            speedAtCheck = indicated;
        }
        if (speedBrakesOut) {
            speedBrakeTime += sim::Simulator::kTickSeconds;
        }
    }

    void flyVerticalSpeed(int32_t feetPerMinute) {
        if (flight.fd().verticalMode() != FdVerticalMode::Vs) {
            flight.fd().selectVerticalSpeedMode(true);
        }
        if (std::lround(flight.fd().vsTarget()) != feetPerMinute) {
            flight.fd().setVerticalSpeedTarget(feetPerMinute);
        }
    }

    FlightScenario& flight;
    double climbFeetPerMinute;
    int32_t cruiseAltitude;
    DescentLevers levers;
    bool thrustAdded = false;
    double lastScan = -1.0e9;
    double speed = 0.0;
    double overCommand = 0.0;
    int32_t commandAltitude = 0;
    std::optional<int32_t> cruiseToType;
    std::optional<double> cruiseTyped;
    bool cruiseAltitudeTaken = false;
    std::optional<double> toMiles;
    std::optional<ShownAltitude> fixes[2];
    bool todSeen = false;
    bool descending = false;
    bool speedBrakesOut = false;
    bool pathTooSteep = false;
    double speedBrakeTime = 0.0;
    double lastSpeedCheck = -1.0;
    double speedAtCheck = 0.0;
};

} // namespace tavi::test
