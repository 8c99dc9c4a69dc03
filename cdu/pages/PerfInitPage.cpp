/*
 * Draws the five-sub-page PERFORMANCE INIT page and turns line-key presses on it into edits of the
 * shared PerfInit record. draw and onKey both dispatch on the record's subPage: 1 aircraft
 * identity, 2 climb/cruise/descent schedules, 3 fuel reserve and takeoff/landing fuel, 4
 * altitudes, ISA deviation and winds, 5 weights. Edits go through handleEntry, whose three lambdas
 * copy the current value into the scratchpad, reset the field, and parse typed text into it.
 * Weights are stored in pounds and converted to or from kilograms whenever fms.fuelUseKg is set.
 * Once every weight is in, CONFIRM INIT marks the record confirmed and opens PERF DATA.
 */
#include "cdu/pages/PerfInitPage.h"

#include "airframe/FuelSystem.h"
#include "avionics/Adc.h"
#include "avionics/FlightDirector.h"
#include "avionics/Radio.h"
#include "cdu/CduKeyCodes.h"
#include "cdu/CduScreen.h"
#include "cdu/FmsParser.h"
#include "cdu/PerfInit.h"
#include "cdu/ScratchPad.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/PageBinding.h"
#include "cdu/pages/PageConventions.h"
#include "cdu/pages/PageText.h"
#include "cdu/pages/PerfPageText.h"
#include "core/Aircraft.h"
#include "core/Format.h"
#include "fms/Fms.h"

#include <cmath>

namespace tavi {

using namespace cdu_page;
using namespace cdu_key;
using namespace page_conventions;
using namespace pagetext;
using namespace perfpages;

namespace {

constexpr const char* kAircraftType = "VOSK300X";
constexpr const char* kDashedSpeedAltitude = "\u2013\u2013\u2013/\u2013\u2013\u2013\u2013\u2013";
// Transition altitude restored when the TRANS ALT entry is deleted.
constexpr int32_t kDefaultTransAlt = 18000;
// Per-passenger weight in pounds restored when the passenger entry is deleted.
constexpr double kDeletedPassengerWeight = 170.0;
// A fuel entry this far from the gauges (lb) asks the crew to compare.
constexpr double kFuelCompareDifference = 1000.0;

// Writes OR right-aligned to column 23 plus an empty right prompt on the same row, pairing a typed
// entry on the left with a selection page reached through the right key.
void drawOrPrompt(CduScreen& screen, int32_t row) {
    screen.putTextRight(row, 23, "OR", CduColour::White, true, false);
    screen.drawRightPrompt("", false, row);
}

void putCyan(CduScreen& screen, int32_t row, int32_t column, const std::string& text) {
    screen.putText(row, column, text, CduColour::Cyan, true, false);
}

void putCyanRight(CduScreen& screen, int32_t row, const std::string& text) {
    screen.putTextRight(row, CduScreen::kColumns, text, CduColour::Cyan, true, false);
}

} // namespace

void PerfInitPage::registerPages() {
    Fms::CduPageEntry& page = fms.pages()[kPerformanceInit];
    page.subPage = &fms.perfInit().subPage;
    bindPage(page, *this);
}

// Every read and write of performance data goes through this accessor to the single PerfInit held
// by fms.
PerfInit& PerfInitPage::record() const {
    return fms.perfInit();
}

bool PerfInitPage::kilograms() const {
    return fms.fuelUseKg;
}

// Formats a pound value in the crew's chosen unit without rounding; entries are turned back into
// pounds with poundsFromUnit.
std::string PerfInitPage::weightText(double pounds) const {
    return FmsParser::formatWeight(pounds, kilograms(), false);
}

bool PerfInitPage::weightsComplete() const {
    return record().isComplete();
}

void PerfInitPage::draw() const {
    const PerfInit& perf = record();
    fms.screen().drawTitle("PERFORMANCE INIT");
    fms.screen().drawPageNumber(perf.subPage, perf.pageCount);
    // PERF DATA is offered on every sub page once the weights are complete and predictions exist;
    // onKey follows R4 under the same test.
    if (weightsComplete() && fms.predictionsAvailable()) {
        fms.screen().drawRightPrompt("PERF DATA", false, 7);
    }
    switch (perf.subPage) {
    case 1:
        drawAircraftSubPage();
        break;
    case 2:
        drawScheduleSubPage();
        break;
    case 3:
        drawFuelSubPage();
        break;
    case 4:
        drawLimitsSubPage();
        break;
    case 5:
        drawWeightSubPage();
        break;
    default:
        break;
    }
}

void PerfInitPage::drawAircraftSubPage() const {
    CduScreen& screen = fms.screen();
    label(screen, 1, 2, "ACFT TYPE");
    labelEndingAt(screen, 1, 22, "TAIL #");
    // The ATC id is drawn only when both the owning aircraft and its radio exist; otherwise the
    // tail field stays blank.
    screen.putText(2, 1, kAircraftType, CduColour::Green, true, false);
    const Aircraft* aircraft = fms.owner();
    const Radio* radio = aircraft ? aircraft->radio() : nullptr;
    if (radio) {
        screen.putTextRight(2, CduScreen::kColumns, radio->atcId(), CduColour::Green, true, false);
    }
    label(screen, 3, 2, "DATA SOURCE");
    screen.putText(4, 1, "FULL PERF", CduColour::Green, true, false);
    screen.drawLeftPrompt("AIRCRAFT DB", false, 7);
}

void PerfInitPage::drawScheduleSubPage() const {
    CduScreen& screen = fms.screen();
    const PerfInit& perf = record();
    label(screen, 1, 1, "CLIMB");
    if (perf.isManualClimb) {
        drawMachField(screen, perf.manualClimbIas, perf.manualClimbMach, 2, 0, true);
    } else {
        drawMachField(screen, perf.defaultClimbIas, perf.defaultClimbMach, 2, 0, true);
    }
    drawOrPrompt(screen, 2);
    label(screen, 3, 1, "CRUISE");
    static constexpr const char* kCruiseModes[] = {"LRC", "MAX END", "MAX SPD"};
    // Modes 0 to 2 are named presets shown as text; mode 3 shows the cruise speed targets held by
    // fms rather than the manual entry fields.
    if (perf.cruizeMode >= 0 && perf.cruizeMode <= 2) {
        putCyan(screen, 4, 0, kCruiseModes[perf.cruizeMode]);
    } else if (perf.cruizeMode == 3) {
        drawMachField(screen, fms.speedTargets().cruise.ias, fms.speedTargets().cruise.mach, 4, 0,
                      true);
    }
    drawOrPrompt(screen, 4);
    label(screen, 5, 1, "DESCENT");
    // Mode 1 shows only the VMO/MMO descent angle; modes 0 and 2 show speed, Mach and angle as
    // resolved by PerfInit, which is handed the Adc limits.
    if (perf.descentMode == 1) {
        putCyan(screen, 6, 0, format("VMO/MMO/%3.1lf", perf.vmoMmoDescentAngle));
    } else if (perf.descentMode == 0 || perf.descentMode == 2) {
        drawSpeedMachAngleField(screen, perf.descentSpeed(Adc::vmo), perf.descentMach(Adc::mmo),
                                perf.descentAngle(), 6, 0, true);
    }
    drawOrPrompt(screen, 6);
    screen.drawLeftPrompt("DEP/APP SPD", false, 7);
}

void PerfInitPage::drawUnitTitle() const {
    std::string title = "PERFORMANCE INIT-";
    title.append(weightUnit(kilograms()));
    fms.screen().putText(0, 1, title, CduColour::White, true, false);
}

void PerfInitPage::drawFuelSubPage() const {
    CduScreen& screen = fms.screen();
    const PerfInit& perf = record();
    const std::string unit = weightUnit(kilograms());
    drawUnitTitle();
    label(screen, 1, 1, "STEP INCREMENT");
    putCyan(screen, 2, 0, FmsParser::formatNoDecimals(perf.stepIncrement));
    label(screen, 3, 1, "FUEL RESERVE");
    if (perf.fuelReserveType == 0) {
        putCyan(screen, 4, 0, "NBAA");
    } else {
        // fuelReserveType 0 is NBAA, 1 a weight and any other value a time in minutes; the unit
        // label starts one column past the value, so a 4-character value such as 1500 puts the
        // label at column 5.
        const bool byWeight = perf.fuelReserveType == 1;
        const std::string value =
            byWeight ? weightText(perf.fuelReserveWeight) : format("%1.0lf", perf.fuelReserveTime);
        putCyan(screen, 4, 0, value);
        label(screen, 4, static_cast<int32_t>(value.size()) + 1, byWeight ? unit : "MIN");
    }
    drawOrPrompt(screen, 4);
    label(screen, 5, 1, "TO/LDG FUEL");
    // Both fuels share one line as takeoff/landing, followed by the unit one column after the
    // text.
    const std::string fuel = weightText(perf.toFuel) + "/" + weightText(perf.landFuel);
    putCyan(screen, 6, 0, fuel);
    label(screen, 6, static_cast<int32_t>(fuel.size()) + 1, unit);
}

void PerfInitPage::drawLimitsSubPage() const {
    CduScreen& screen = fms.screen();
    const PerfInit& perf = record();
    const FmsParser& parser = fms.parser();
    label(screen, 1, 1, "TRANS ALT");
    labelEndingAt(screen, 1, 22, "SPD/ALT LIM");
    putCyan(screen, 2, 0, parser.formatAltitude(perf.transAlt));
    // A speed limit and altitude limit both at zero means none is set, and the field is drawn as
    // dashes.
    putCyanRight(screen, 2,
                 perf.spdLim == 0 && perf.altLim == 0
                     ? std::string(kDashedSpeedAltitude)
                     : parser.formatSpeedAltitude(perf.spdLim, perf.altLim));
    label(screen, 3, 1, "INIT CRZ ALT");
    labelEndingAt(screen, 3, 22, "ISA DEV");
    // A pending optimum request replaces the number with OPTIMUM; an altitude flagged as optimum
    // gets the tag appended right after its text.
    if (perf.optimumRequested) {
        putCyan(screen, 4, 0, "OPTIMUM");
    } else {
        const std::string altitude = parser.formatAltitude(perf.initCrzAlt);
        putCyan(screen, 4, 0, altitude);
        if (perf.isOptimum) {
            screen.putText(4, static_cast<int32_t>(altitude.size()), " (OPTIMUM)", CduColour::Cyan,
                           false, false);
        }
    }
    putCyanRight(screen, 4, format("%+d\u00B0C", perf.crzIsaDev));
    label(screen, 5, 1, "CRZ WINDS");
    labelEndingAt(screen, 5, 22, "AT ALTITUDE");
    putCyan(screen, 6, 0, FmsParser::formatWindTrue(perf.crzWindDir, perf.crzWindStrength));
    putCyanRight(screen, 6, parser.formatAltitude(perf.crzWindAlt));
    screen.drawLeftPrompt("PERF PLAN", false, 7);
}

void PerfInitPage::drawWeightLine(int32_t row, double pounds, bool rounded) const {
    // A negative weight means not entered and is drawn as five dashes.
    putCyan(fms.screen(), row, 0,
            pounds < 0.0 ? std::string(kFiveDashes)
                         : FmsParser::formatWeight(pounds, kilograms(), rounded));
}

void PerfInitPage::drawWeightSubPage() const {
    CduScreen& screen = fms.screen();
    const PerfInit& perf = record();
    const bool kg = kilograms();
    drawUnitTitle();
    label(screen, 1, 1, "BOW");
    labelEndingAt(screen, 1, 22, std::string("PASS/@ ") + weightUnit(kg));
    drawWeightLine(2, perf.bow, false);
    // With no passenger count, dashes stand in for the count while the per-passenger weight still
    // shows.
    putCyanRight(screen, 2,
                 perf.passengerCount < 0
                     ? "\u2013\u2013\u2013/" + weightText(perf.paxWeight)
                     : FmsParser::formatPassengers(perf.passengerCount, perf.paxWeight, kg));
    label(screen, 3, 1, "FUEL (GAUGE)");
    labelEndingAt(screen, 3, 22, "PASS WT");
    drawWeightLine(4, perf.fuelWeight, true);
    // The parentheses are drawn first, then the gauge total (left plus right tank) is written
    // inside them from column 7, but only when the aircraft has a fuel system.
    screen.putText(4, 6, "(     )", CduColour::Cyan, false, false);
    const Aircraft* aircraft = fms.owner();
    if (const FuelSystem* tanks = aircraft ? aircraft->fuelSystem() : nullptr) {
        screen.putText(4, 7,
                       FmsParser::formatWeight(tanks->leftFuel() + tanks->rightFuel(), kg, true),
                       CduColour::Cyan, false, false);
    }
    // Total passenger weight is count times per-passenger weight, e.g. 6 passengers at 170 lb give
    // 1020 lb before any unit conversion.
    putCyanRight(screen, 4,
                 perf.passengerCount < 0 ? std::string(kFiveDashes)
                                         : weightText(perf.passengerCount * perf.paxWeight));
    label(screen, 5, 1, "CARGO");
    labelEndingAt(screen, 5, 22, "GROSS WT");
    drawWeightLine(6, perf.cargoWeight, false);
    putCyanRight(screen, 6,
                 perf.isComplete() ? FmsParser::formatWeight(perf.grossWeight(), kg, true)
                                   : std::string(kFiveDashes));
    // CONFIRM INIT appears only after the weights are complete and before predictions exist; after
    // that, R4 is PERF DATA.
    if (weightsComplete() && !fms.predictionsAvailable()) {
        screen.drawRightPrompt("CONFIRM INIT", true, 7);
    }
}

void PerfInitPage::onKey(int32_t key) {
    PerfInit& perf = record();
    if (turnSubPage(key, perf.subPage, perf.pageCount)) {
        return;
    }
    // This check runs before the sub page dispatch, so once predictions exist R4 leads to PERF
    // DATA on every sub page and never reaches confirm on sub page 5.
    if (key == kR4 && perf.isComplete() && fms.predictionsAvailable()) {
        fms.setPage(kPerfData, 1);
        return;
    }
    switch (perf.subPage) {
    case 1:
        // On the aircraft sub page only AIRCRAFT DB acts, opening the maintenance page.
        if (key == kL4) {
            fms.setPage(kMaintenance, 1);
        }
        break;
    case 2:
        onScheduleKey(key);
        break;
    case 3:
        onFuelKey(key);
        break;
    case 4:
        onLimitsKey(key);
        break;
    case 5:
        onWeightKey(key);
        break;
    default:
        break;
    }
}

void PerfInitPage::onScheduleKey(int32_t key) {
    switch (key) {
    case kL1:
        enterClimbSchedule();
        break;
    case kL2:
        enterCruiseSchedule();
        break;
    case kL3:
        enterDescentSchedule();
        break;
    case kL4:
        // Left keys edit a schedule in place, while L4 and the right keys open other pages; the
        // modes pages send the crew back to sub page 2.
        fms.setPage(kDepAppSpeed, 1);
        break;
    case kR1:
        fms.setPage(kClimbModes, 1);
        break;
    case kR2:
        fms.setPage(kCruiseModes, 1);
        break;
    case kR3:
        fms.setPage(kDescentModes, 1);
        break;
    default:
        break;
    }
}

void PerfInitPage::enterClimbSchedule() {
    PerfInit& perf = record();
    handleEntry(
        fms,
        [&] {
            fms.setScratchpad(
                perf.isManualClimb
                    ? FmsParser::formatSpeedMach(perf.manualClimbIas, perf.manualClimbMach)
                    : FmsParser::formatSpeedMach(perf.defaultClimbIas, perf.defaultClimbMach));
        },
        [&] { perf.isManualClimb = false; },
        [&](std::string_view text) { return enterManualClimb(perf, text) ? kTaken : kRefused; });
}

void PerfInitPage::enterCruiseSchedule() {
    PerfInit& perf = record();
    handleEntry(
        fms,
        [&] {
            // Only a manual cruise (mode 3) has a speed/Mach to copy; the named modes leave the
            // pad empty.
            if (perf.cruizeMode == 3) {
                fms.setScratchpad(FmsParser::formatSpeedMach(fms.speedTargets().cruise.ias,
                                                             fms.speedTargets().cruise.mach));
            }
        },
        [&] { perf.cruizeMode = 0; },
        [&](std::string_view text) {
            if (!parseCruiseSchedule(text, perf.manualCruiseIas, perf.manualCruiseMach)) {
                return kRefused;
            }
            // A parsed entry fills the manual cruise fields and switches to manual mode; deleting
            // returns to mode 0.
            perf.cruizeMode = 3;
            return kTaken;
        });
}

void PerfInitPage::enterDescentSchedule() {
    PerfInit& perf = record();
    handleEntry(
        fms,
        [&] {
            fms.setScratchpad(perf.descentMode == 1
                                  ? format("//%3.1lf", perf.vmoMmoDescentAngle)
                                  : FmsParser::formatSpeedMachAngle(perf.descentSpeed(Adc::vmo),
                                                                    perf.descentMach(Adc::mmo),
                                                                    perf.descentAngle()));
        },
        [&] { perf.descentMode = 0; },
        [&](std::string_view text) {
            // Outside VMO/MMO mode the text is read as a manual descent.
            if (perf.descentMode != 1) {
                return enterManualDescent(perf, text) ? kTaken : kRefused;
            }
            int32_t speed = 0;
            double mach = 0.0;
            double angle = 0.0;
            if (!FmsParser::parseSpeedMachAngle(text, speed, mach, angle)) {
                return kRefused;
            }
            // In VMO/MMO mode, an entry that leaves speed and Mach at zero, such as the copied
            // form //3.0, only changes the VMO/MMO angle and keeps the mode. Any speed or Mach
            // switches to manual mode (2): a part left at zero keeps the old manual value, and a
            // missing angle takes the VMO/MMO angle. For example, with 3.0 in use, typing only a
            // speed of 250 gives manual 250, the stored Mach and 3.0.
            if (speed == 0 && mach == 0.0) {
                perf.vmoMmoDescentAngle = angle;
            } else {
                perf.manualDescentIas = speed != 0 ? speed : perf.manualDescentIas;
                perf.manualDescentMach = mach != 0.0 ? mach : perf.manualDescentMach;
                perf.manualDescentAngle = angle != 0.0 ? angle : perf.vmoMmoDescentAngle;
                perf.descentMode = 2;
            }
            return kTaken;
        });
}

void PerfInitPage::onFuelKey(int32_t key) {
    switch (key) {
    case kL2:
        enterFuelReserve();
        break;
    case kL3:
        enterTakeoffLandingFuel();
        break;
    case kR2:
        fms.setPage(kFuelReserve, 1);
        break;
    default:
        break;
    }
}

void PerfInitPage::enterFuelReserve() {
    PerfInit& perf = record();
    // Under the NBAA rule a typed reserve means nothing: it stays in the pad, unremarked.
    if (perf.fuelReserveType == 0 && !fms.scratchPad().text().empty() &&
        !fms.isScratchpadDelete()) {
        return;
    }
    handleEntry(
        fms,
        [&] {
            // NBAA has no value to copy; a weight reserve is copied in the crew's unit and a time
            // as whole minutes.
            if (perf.fuelReserveType == 1) {
                fms.setScratchpad(weightText(perf.fuelReserveWeight));
            } else if (perf.fuelReserveType != 0) {
                fms.setScratchpad(format("%1.0lf", perf.fuelReserveTime));
            }
        },
        [&] { perf.fuelReserveType = 0; },
        [&](std::string_view text) {
            int32_t value = 0;
            // The early return above keeps NBAA out of this path, so text is read as a weight
            // while the reserve is by weight and otherwise as minutes; a time entry also sets the
            // reserve type to time (2).
            if (perf.fuelReserveType == 1) {
                if (!FmsParser::parseWeight(text, value)) {
                    return kRefused;
                }
                // Stored in pounds, so a kilogram entry is converted first.
                perf.fuelReserveWeight = poundsFromUnit(value, kilograms());
                return kTaken;
            }
            if (!FmsParser::parseIntegerTo600(text, value)) {
                return kRefused;
            }
            perf.fuelReserveTime = value;
            perf.fuelReserveType = 2;
            return kTaken;
        });
}

void PerfInitPage::enterTakeoffLandingFuel() {
    PerfInit& perf = record();
    handleEntry(
        fms, [&] { fms.setScratchpad(weightText(perf.toFuel) + "/" + weightText(perf.landFuel)); },
        [&] {
            perf.toFuel = perf.defaultToFuel;
            perf.landFuel = perf.defaultLandFuel;
        },
        [&](std::string_view text) {
            // The parts not typed keep their value as the page shows it.
            int32_t takeoff = FmsParser::weightInUnit(perf.toFuel, kilograms());
            int32_t landing = FmsParser::weightInUnit(perf.landFuel, kilograms());
            if (!FmsParser::parseWeightPair(text, takeoff, landing)) {
                return kRefused;
            }
            perf.toFuel = poundsFromUnit(takeoff, kilograms());
            perf.landFuel = poundsFromUnit(landing, kilograms());
            if (const Aircraft* aircraft = fms.owner()) {
                // Only the takeoff fuel is written to the aircraft's ini, truncated to whole
                // pounds: 1234.7 lb is stored as 1234.
                aircraft->writeIniInt("Fms.Perf", "toFuel",
                                      static_cast<int32_t>(std::trunc(perf.toFuel)));
            }
            return kTaken;
        });
}

void PerfInitPage::onLimitsKey(int32_t key) {
    PerfInit& perf = record();
    const FmsParser& parser = fms.parser();
    switch (key) {
    case kL1:
        // Deleting restores kDefaultTransAlt; typed text is parsed with parseIntegerTo60000
        // straight into the field.
        handleEntry(
            fms, [&] { fms.setScratchpad(parser.formatAltitude(perf.transAlt)); },
            [&] { perf.transAlt = kDefaultTransAlt; },
            [&](std::string_view text) {
                return FmsParser::parseIntegerTo60000(text, perf.transAlt) ? kTaken : kRefused;
            });
        break;
    case kR1:
        handleEntry(
            fms, [&] { fms.setScratchpad(parser.formatSpeedAltitude(perf.spdLim, perf.altLim)); },
            [&] {
                perf.spdLim = 0;
                perf.altLim = 0;
            },
            [&](std::string_view text) {
                // Seeding with the current limits lets a partial entry keep the half not typed,
                // and nothing is stored unless the whole parse succeeds.
                int32_t speed = perf.spdLim;
                int32_t altitude = perf.altLim;
                if (!FmsParser::parseSpeedAltitude(text, speed, altitude)) {
                    return kRefused;
                }
                perf.spdLim = speed;
                perf.altLim = altitude;
                return kTaken;
            });
        break;
    case kL2:
        enterInitialCruiseAltitude();
        break;
    case kR2:
        handleEntry(
            fms, [&] { fms.setScratchpad(format("%d", perf.crzIsaDev)); },
            [&] { perf.clearIsaDeviation(); },
            [&](std::string_view text) {
                int32_t degrees = 0;
                // Taken only when the text parses and enterIsaDeviation returns no refusal message
                // (null).
                return FmsParser::parseIsaDeviation(text, degrees) &&
                               perf.enterIsaDeviation(degrees) == nullptr
                           ? kTaken
                           : kRefused;
            });
        break;
    case kL3:
        handleEntry(
            fms,
            [&] {
                fms.setScratchpad(FmsParser::formatWindTrue(perf.crzWindDir, perf.crzWindStrength));
            },
            [&] {
                perf.crzWindDir = 0;
                perf.crzWindStrength = 0;
            },
            [&](std::string_view text) {
                // Seeded with the current wind, so a partial entry keeps the part not typed, and
                // the fields change only on a successful parse.
                int32_t direction = perf.crzWindDir;
                int32_t speed = perf.crzWindStrength;
                if (!FmsParser::parseWind(text, direction, speed)) {
                    return kRefused;
                }
                perf.crzWindDir = direction;
                perf.crzWindStrength = speed;
                return kTaken;
            });
        break;
    case kR3:
        handleEntry(
            fms, [&] { fms.setScratchpad(parser.formatAltitude(perf.crzWindAlt)); },
            [&] { perf.crzWindAlt = 0; },
            [&](std::string_view text) {
                return FmsParser::parseAltitude(text, perf.crzWindAlt) ? kTaken : kRefused;
            });
        break;
    case kL4:
        fms.setPage(kPerfPlan, 1);
        break;
    default:
        break;
    }
}

void PerfInitPage::enterInitialCruiseAltitude() {
    PerfInit& perf = record();
    handleEntry(
        fms,
        [&] {
            // While OPTIMUM is requested there is no altitude to copy.
            if (!perf.optimumRequested) {
                fms.setScratchpad(fms.parser().formatAltitude(perf.initCrzAlt));
            }
        },
        [&] {
            // Deleting requests the optimum altitude and clears the optimum flag left from an
            // earlier altitude.
            perf.optimumRequested = true;
            perf.isOptimum = false;
        },
        [&](std::string_view text) {
            int32_t altitude = 0;
            if (!FmsParser::parseAltitude(text, altitude)) {
                return kRefused;
            }
            const Aircraft* aircraft = fms.owner();
            const FlightDirector* director = aircraft ? aircraft->flightDirector() : nullptr;
            // PerfInit judges the altitude against the flight director's altitude preselect, or 0
            // when there is no director; a null result accepts it.
            const char* refusal = perf.enterInitialCruiseAltitude(
                altitude, director ? director->altitudePreselect() : 0.0f);
            if (!refusal) {
                return kTaken;
            }
            // A refusal carries PerfInit's message, and its second field is 1 only for
            // kResetAltSel, 0 for any other message.
            return Refusal{refusal, refusal == PerfInit::kResetAltSel ? 1 : 0};
        });
}

void PerfInitPage::onWeightKey(int32_t key) {
    PerfInit& perf = record();
    const bool kg = kilograms();
    // Shared handler for BOW, fuel and cargo. It takes the field by reference and copies it to the
    // pad only once entered. On delete it marks the field not entered and clears confirmed.
    const auto weightLine = [&](double& field, PerfInit::Weight which) {
        handleEntry(
            fms,
            [&] {
                if (field >= 0.0) {
                    fms.setScratchpad(weightText(field));
                }
            },
            [&] {
                field = PerfInit::kNotEntered;
                perf.confirmed = false;
            },
            [&](std::string_view text) {
                int32_t value = 0;
                // A true result from enterWeight refuses the weight; only a fuel weight that
                // parsed and was accepted is compared with the gauges.
                if (!FmsParser::parseWeight(text, value) ||
                    perf.enterWeight(which, poundsFromUnit(value, kg))) {
                    return kRefused;
                }
                if (which == PerfInit::Weight::Fuel) {
                    compareFuelWithGauges();
                }
                return kTaken;
            });
    };
    switch (key) {
    case kL1:
        weightLine(perf.bow, PerfInit::Weight::Bow);
        break;
    case kL2:
        weightLine(perf.fuelWeight, PerfInit::Weight::Fuel);
        break;
    case kL3:
        weightLine(perf.cargoWeight, PerfInit::Weight::Cargo);
        break;
    case kR1:
        handleEntry(
            fms,
            [&] {
                if (perf.passengerCount >= 0) {
                    fms.setScratchpad(
                        FmsParser::formatPassengers(perf.passengerCount, perf.paxWeight, kg));
                }
            },
            [&] {
                perf.paxWeight = kDeletedPassengerWeight;
                perf.passengerCount = -1;
                perf.confirmed = false;
            },
            [&](std::string_view text) {
                // Count starts from the current count, so an entry with only a weight keeps it; a
                // weight of 0 means none was typed, and the stored per-passenger weight stays.
                int32_t count = perf.passengerCount;
                int32_t weight = 0;
                if (!FmsParser::parsePassengers(text, count, weight)) {
                    return kRefused;
                }
                perf.passengerCount = count;
                if (weight != 0) {
                    perf.paxWeight = poundsFromUnit(weight, kg);
                }
                return kTaken;
            });
        break;
    case kR4:
        confirm();
        break;
    default:
        break;
    }
}

void PerfInitPage::compareFuelWithGauges() {
    const Aircraft* aircraft = fms.owner();
    const FuelSystem* tanks = aircraft ? aircraft->fuelSystem() : nullptr;
    const double gauges = tanks ? tanks->leftFuel() + tanks->rightFuel() : 0.0;
    // Fires when entered fuel and gauge total differ by 1000 lb or more in either direction, e.g.
    // 5000 against 3800 gives 1200; with no fuel system the gauges count as 0.
    if (std::fabs(record().fuelWeight - gauges) >= kFuelCompareDifference) {
        fms.showMessage("COMPARE FUEL QUANTITY", 1);
    }
}

void PerfInitPage::confirm() {
    PerfInit& perf = record();
    // Confirmation applies only while predictions are unavailable; it then computes fuel
    // predictions and moves to PERF DATA.
    if (perf.isComplete() && !fms.predictionsAvailable()) {
        perf.confirmed = true;
        fms.updateFuelPredictions();
        fms.setPage(kPerfData, 1);
    }
}

} // namespace tavi
