/*
 * Routes MFD bezel buttons and knobs through a small menu tree and draws the menu bar for the
 * current level. onButton hands each input to the handler of menuLevel_, except for the four knob
 * inputs. On every level but the speeds menu the knobs step the map range; on the speeds menu they
 * set the selected reference speed. The handlers change the MFD's own state (menu level, lower
 * page, plan mode, data and navaid/airport flags) or call the air data computer, fuel system and
 * active flight plan. drawMenuBar reads the same state, so the label boxes show what a press has
 * just changed.
 */
#include "airframe/FuelSystem.h"
#include "avionics/Adc.h"
#include "core/Format.h"
#include "displays/Mfd.h"
#include "displays/ScreenDrawing.h"
#include "fms/GlobalFlightPlans.h"

#include <algorithm>

namespace tavi {

using platform::gfx::Canvas;
using platform::gfx::RectF;

namespace {

constexpr int32_t kMinReferenceSpeed = 89;

// Where each reference-speed row of the SPDS menu stands.
struct SpeedRow {
    const char* label;
    double labelX;
    double valueX;
    Mfd::Argb colour;
    double boxX;
};
// Rows are in the index order that drawSpeedsMenu uses for the air data computer's reference-speed
// arrays: V1, VR, V2, then AP.
constexpr std::array<SpeedRow, 4> kSpeedRows = {{{"V1", 142, 136, Mfd::kMagenta, 130},
                                                 {"VR", 188, 184, Mfd::kCyan, 178},
                                                 {"V2", 236, 230, Mfd::kWhite, 224},
                                                 {"AP", 282, 278, Mfd::kGreen, 272}}};

} // namespace

void Mfd::onButton(int input) {
    // The knob inputs form one contiguous block ordered small down, large down, small up, large
    // up, so the two lower ones step the range down and the two upper ones step it up.
    if (input >= kKnobSmallDown && input <= kKnobLargeUp && menuLevel_ != kSpeedsMenu) {
        stepRange(input <= kKnobLargeDown ? -1 : 1);
        return;
    }
    switch (menuLevel_) {
    case kMainMenu:
        onMainMenu(input);
        break;
    case kSysMenu:
        onSysMenu(input);
        break;
    case kMfdMenu:
        onMfdMenu(input);
        break;
    case kSpeedsMenu:
        onSpeedsMenu(input);
        break;
    case kJoystickMenu:
        onJoystickMenu(input);
        break;
    default:
        break;
    }
}

void Mfd::stepRange(int direction) {
    const int32_t before = range();
    // Adding 9 before the modulo keeps the index in 0..8 when stepping down from 0: (0 - 1 + 9) %
    // 9 = 8, and stepping up from 8 wraps to 0. Only a range larger than before clears
    // nearbyDataLoaded_.
    rangeIndex_ = (rangeIndex_ + direction + 9) % 9;
    if (range() > before) {
        nearbyDataLoaded_ = false;
    }
}

void Mfd::onMainMenu(int input) {
    switch (input) {
    case 0:
        menuLevel_ = kSysMenu;
        break;
    case 1:
        menuLevel_ = kMfdMenu;
        break;
    // The TCAS button toggles. The first press remembers the current lower page and shows the TCAS
    // page, and a second press brings the remembered page back. Either way the pop-up flag is
    // cleared.
    case 3:
        if (lowerPage_ == kTcasPage) {
            lowerPage_ = savedLowerPage;
        } else {
            savedLowerPage = lowerPage_;
            lowerPage_ = kTcasPage;
        }
        tcasPoppedUp_ = false;
        break;
    case 5:
        planMode_ = !planMode_;
        break;
    default:
        break;
    }
}

void Mfd::onSysMenu(int input) {
    // Indexed by button number. Entry 0 is never read, because button 0 returns to the main menu
    // instead.
    static constexpr std::array<int32_t, 6> kPages = {-1,        kEnginePage,    kEnvironmentPage,
                                                      kFuelPage, kHydraulicPage, kElectricalPage};
    // Buttons outside 0..5 are ignored here, so kPages is never indexed out of range.
    if (input < 0 || input > 5) {
        return;
    }
    // Pressing FUEL while the fuel page is already shown works as a two-step reset. The first
    // press arms it; the second resets this side's fuel used (side 1, otherwise side 2) and
    // disarms. Without a fuel system the arming still toggles but nothing is reset.
    if (input == 3 && lowerPage_ == kFuelPage) {
        if (fuelResetArmed_ && fuelSystem) {
            side_ == 1 ? fuelSystem->resetFuelUsed1() : fuelSystem->resetFuelUsed2();
        }
        fuelResetArmed_ = !fuelResetArmed_;
        return;
    }
    // Any other press on this menu drops a pending reset.
    fuelResetArmed_ = false;
    if (input == 0) {
        menuLevel_ = kMainMenu;
    } else {
        lowerPage_ = kPages[static_cast<std::size_t>(input)];
    }
}

void Mfd::onMfdMenu(int input) {
    switch (input) {
    case 0:
        menuLevel_ = kMainMenu;
        break;
    case 1:
        menuLevel_ = kSpeedsMenu;
        break;
    case 2:
        menuLevel_ = kJoystickMenu;
        break;
    case 3:
        // Cycles through the four values 0 to 3. drawMfdMenu boxes the three named modes and draws
        // no box for a value that matches none of them.
        navAptMode_ = (navAptMode_ + 1) % 4;
        break;
    case 4:
        showData_ = !showData_;
        break;
    default:
        break;
    }
}

void Mfd::onSpeedsMenu(int input) {
    // Without an air data computer every press on this menu is ignored.
    if (!adc) {
        return;
    }
    switch (input) {
    case 0:
        adc->selectSpeedBug(0);
        menuLevel_ = kMfdMenu;
        return;
    // Buttons 2 to 5 give speed rows 1 to 4 (input - 1). The press enters that reference speed,
    // then selects or cycles the row.
    case 2:
    case 3:
    case 4:
    case 5:
        adc->enterReferenceSpeed(input - 1);
        break;
    case kKnobSmallDown:
    case kKnobLargeDown:
    case kKnobSmallUp:
    case kKnobLargeUp: {
        // Ordered like the knob inputs; for example kKnobLargeUp is offset 3 and steps by +10.
        static constexpr std::array<int32_t, 4> kSteps = {-1, -10, 1, 10};
        adc->stepSelectedReferenceSpeed(kSteps[static_cast<std::size_t>(input - kKnobSmallDown)]);
        // Knob turns return before pressSpeedRow, so they change the selected value without
        // touching row selection.
        return;
    }
    default:
        return;
    }
    pressSpeedRow(input - 1);
}

void Mfd::pressSpeedRow(int32_t row) {
    // A second press on the row already selected cycles its state, while a press on another row
    // only moves the bug there. Either way that row becomes the selected one.
    if (selectedSpeedRow_ == row) {
        adc->cycleReferenceSpeedState(row);
    } else {
        adc->selectSpeedBug(row);
    }
    selectedSpeedRow_ = row;
}

void Mfd::onJoystickMenu(int input) {
    switch (input) {
    case 0:
        menuLevel_ = kMfdMenu;
        break;
    case 1:
        // Button 1 asks for the next-fix offset one leg forward and button 2 one leg back;
        // findNextFixLeg receives the wanted offset.
        activeFlightPlan.findNextFixLeg(activeFlightPlan.nextFixOffset + 1);
        break;
    case 2:
        activeFlightPlan.findNextFixLeg(activeFlightPlan.nextFixOffset - 1);
        break;
    default:
        break;
    }
}

// Menu bar.

void Mfd::drawMenuBar(Canvas& canvas) {
    switch (menuLevel_) {
    case kMainMenu:
        drawMainMenu(canvas);
        break;
    case kSysMenu:
        drawSysMenu(canvas);
        break;
    case kMfdMenu:
        drawMfdMenu(canvas);
        break;
    case kSpeedsMenu:
        drawSpeedsMenu(canvas);
        break;
    case kJoystickMenu:
        drawJoystickMenu(canvas);
        break;
    default:
        break;
    }
}

void Mfd::drawLabel(Canvas& canvas, std::string_view text, double x, bool lowerLine, Argb colour) {
    // Labels sit on two text lines, 10 and 30 pixels below menuBarTop.
    canvas.drawString(text, font18, colour,
                      {x, static_cast<double>(menuBarTop + (lowerLine ? 30 : 10))});
}

void Mfd::drawBracket(Canvas& canvas, double x0, double x1, double x2, double x3) {
    // A horizontal bracket at y 430 with short hooks down to 436 at x0 and x3. The gap from x1 to
    // x2 leaves room for a title such as MENU.
    drawPolyline(canvas, penWhite15b, {{x0, 436}, {x0, 430}, {x1, 430}});
    drawPolyline(canvas, penWhite15b, {{x2, 430}, {x3, 430}, {x3, 436}});
}

void Mfd::drawMainMenu(Canvas& canvas) {
    drawLabel(canvas, "SYS", 40, true);
    drawLabel(canvas, "MENU", 80, false);
    drawLabel(canvas, "MFD", 86, true);
    drawLabel(canvas, "CKLST", 126, true);
    drawLabel(canvas, "TCAS", 180, true);
    drawLabel(canvas, "WX", 236, true);
    drawLabel(canvas, "MAP", 277, false);
    drawLabel(canvas, "PLAN", 272, true);
    drawLabel(canvas, "M/P", 344, false);
    drawLabel(canvas, "RNG", 340, true);
    drawBracket(canvas, 34, 75, 133, 180);
    // The box moves between MAP on the upper line and PLAN on the lower line to show plan mode.
    canvas.drawRectangle(penWhite15b,
                         planMode_ ? RectF{273, 440, 44, 20} : RectF{276, 420, 40, 20});
    if (lowerPage_ == kTcasPage) {
        canvas.drawRectangle(penWhite15b, {181, 440, 44, 20});
    }
}

void Mfd::drawSysMenu(Canvas& canvas) {
    drawLabel(canvas, "RTN", 40, true);
    drawLabel(canvas, "T/O", 92, true);
    drawLabel(canvas, "ECS", 134, false);
    drawLabel(canvas, "A/I", 138, true);
    drawLabel(canvas, "FUEL", 180, true);
    drawLabel(canvas, "HYD", 228, true);
    drawLabel(canvas, "ELEC", 272, true);
    switch (lowerPage_) {
    case kEnginePage:
        canvas.drawRectangle(penWhite15b, {92, 440, 30, 20});
        break;
    case kHydraulicPage:
        canvas.drawRectangle(penWhite15b, {228, 440, 36, 20});
        break;
    case kFuelPage:
        // On the fuel page an armed reset boxes RESET; otherwise FUEL is boxed.
        drawLabel(canvas, "RESET", 176, false);
        canvas.drawRectangle(penWhite15b,
                             fuelResetArmed_ ? RectF{176, 420, 56, 20} : RectF{180, 440, 44, 20});
        break;
    case kEnvironmentPage:
        // The environment page is boxed over both lines, covering ECS and A/I.
        canvas.drawRectangle(penWhite15b, {134, 420, 36, 40});
        break;
    case kElectricalPage:
        canvas.drawRectangle(penWhite15b, {272, 440, 44, 20});
        break;
    default:
        break;
    }
}

void Mfd::drawMfdMenu(Canvas& canvas) {
    drawLabel(canvas, "RTN", 40, true);
    drawLabel(canvas, "MENU", 106, false);
    drawLabel(canvas, "SPDS", 82, true);
    drawLabel(canvas, "JSTK", 134, true);
    drawLabel(canvas, "NAV", 184, false);
    drawLabel(canvas, "APT", 184, true);
    drawLabel(canvas, "DATA", 226, true);
    drawLabel(canvas, "MAINT", 272, true);
    drawLabel(canvas, "M/P", 344, false);
    drawLabel(canvas, "RNG", 340, true);
    drawBracket(canvas, 84, 104, 158, 178);
    switch (navAptMode_) {
    case kNavaids:
        canvas.drawRectangle(penWhite15b, {184, 420, 37, 20});
        break;
    case kAirports:
        canvas.drawRectangle(penWhite15b, {184, 440, 37, 20});
        break;
    case kBoth:
        canvas.drawRectangle(penWhite15b, {184, 420, 37, 40});
        break;
    default:
        break;
    }
    if (showData_) {
        canvas.drawRectangle(penWhite15b, {226, 440, 46, 20});
    }
}

void Mfd::drawJoystickMenu(Canvas& canvas) {
    drawLabel(canvas, "RTN", 40, true);
    drawLabel(canvas, "JOYSTICK", 115, false);
    drawLabel(canvas, "SKP", 88, true);
    drawLabel(canvas, "RCL", 140, true);
    drawLabel(canvas, "ENT", 185, true);
    drawLabel(canvas, "M/P", 344, false);
    drawLabel(canvas, "RNG", 340, true);
    drawBracket(canvas, 84, 109, 200, 225);
}

void Mfd::drawSpeedsMenu(Canvas& canvas) {
    drawLabel(canvas, "RTN", 40, true);
    drawLabel(canvas, "SET", 340, true);
    if (!adc) {
        return;
    }
    for (std::size_t i = 0; i < kSpeedRows.size(); ++i) {
        const SpeedRow& row = kSpeedRows[i];
        // Each row shows its label at y 418 and its value below it at y 440.
        canvas.drawString(row.label, font18, row.colour, {row.labelX, 418});
        const std::string value =
            adc->referenceSpeedUnset()[i] ? "---" : format("%3d", adc->referenceSpeeds()[i]);
        // The value is drawn one character per 12-pixel cell, so digits line up across rows
        // whatever their glyph widths. %3d pads to three cells, e.g. 95 becomes " 95".
        for (std::size_t c = 0; c < value.size(); ++c) {
            canvas.drawString(std::string_view(value).substr(c, 1), font18, row.colour,
                              {row.valueX + 12.0 * static_cast<double>(c), 440});
        }
        const int32_t state = adc->referenceSpeedStates()[i];
        // State 1 draws the outer box only, state 2 adds an inner box around the value, and other
        // states draw no box.
        if (state == 1 || state == 2) {
            canvas.drawRectangle(penWhite1, {row.boxX, 418, 48, 44});
        }
        if (state == 2) {
            canvas.drawRectangle(penWhite1, {row.boxX + 3, 440, 42, 22});
        }
    }
}

} // namespace tavi
