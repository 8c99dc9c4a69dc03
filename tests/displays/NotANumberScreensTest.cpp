// A simulator that answers values that are not numbers, or numbers past every scale: the module
// keeps running and every screen shows its invalid or limit form (dashes, flags, no pointer),
// never "nan", a needle drawn from such a value or a number that runs out of its field.
#include "core/Aircraft.h"
#include "displays/Eicas.h"
#include "displays/Mfd.h"
#include "displays/PanelElement.h"
#include "displays/Pfd.h"
#include "platform/gfx/Surface.h"
#include "support/MfdKeys.h"
#include "support/ModuleHarness.h"
#include "support/NonFiniteValues.h"
#include "support/ScreenInk.h"
#include "support/ScreenPages.h"
#include "support/ScreenShots.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>

namespace tavi::test {
namespace {

// Where a line drawn to a point that is not a number ends up.
constexpr double kCornerPixels = 6.0;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kAdiGround = 0xFF603A00;
constexpr uint32_t kRed = 0xFFFF0000;
// The widest number a field holds: five digits (fuel quantities, the ATC altitude).
constexpr std::size_t kWidestNumber = 5;
// The EICAS fuel flow row: its label, between the two engines' right-aligned values.
constexpr double kFuelFlowRowY = 204.0;
constexpr double kFuelFlowLabelLeft = 100.0;
constexpr double kFuelFlowLabelRight = 135.0;

// Pixels that are not black in the screen's top-left corner, drawn as it shows now.
int cornerInk(const Aircraft& aircraft, int displayId) {
    PanelElement* screen = aircraft.display(displayId);
    const LogicalSize size = PanelElement::logicalSize(displayId);
    if (!screen || size.width <= 0.0f) {
        return 0;
    }
    platform::gfx::Surface surface(static_cast<int>(size.width), static_cast<int>(size.height));
    drawScreen(*screen, displayId, surface);
    const int corner = static_cast<int>(kCornerPixels * kCornerPixels);
    return corner - inkCount(surface, kBlack, 0, 0, kCornerPixels, kCornerPixels);
}

// The longest run of digits in the text.
std::size_t longestNumber(const std::string& text) {
    std::size_t longest = 0;
    std::size_t run = 0;
    for (const char c : text) {
        run = std::isdigit(static_cast<unsigned char>(c)) != 0 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// The texts the screen draws now, as its gauge shows it.
std::vector<platform::gfx::ShownText> shownTexts(const Aircraft& aircraft, int displayId) {
    PanelElement* screen = aircraft.display(displayId);
    const LogicalSize size = PanelElement::logicalSize(displayId);
    if (!screen || size.width <= 0.0f) {
        return {};
    }
    platform::gfx::Surface surface(static_cast<int>(size.width), static_cast<int>(size.height),
                                   platform::gfx::Ink::kTextsOnly);
    drawScreen(*screen, displayId, surface);
    return surface.texts();
}

struct ValueClass {
    const char* name;
    double value;
};

void PrintTo(const ValueClass& row, std::ostream* out) {
    *out << row.name;
}

class ValueClassScreens : public testing::TestWithParam<ValueClass> {};

// Every aircraft variable and token of the simulator answers the value in cruise; every page of
// every screen is read as the pilot reads it.
TEST_P(ValueClassScreens, EveryFieldShowsItsInvalidOrLimitFormInsideItself) {
    const ValueClass& row = GetParam();
    ModuleHarness module;
    module.writeIni("[Startup]\nstartupMode=2\n");
    module.startModule();
    module.simulator.placeInFlight(47.0, 8.0, 10000.0, 90.0, 250.0);
    module.simulator.stepSeconds(5.0);
    module.simulator.panel.answerEveryValue(row.value);
    module.simulator.stepSeconds(5.0);

    std::set<std::string> unreadable;
    std::size_t longest = 0;
    onEveryPage(module, [&](int id, int32_t page, int32_t rmuPage) {
        for (const auto& text : shownTexts(module.aircraft(), id)) {
            const bool notANumber = text.text.find("nan") != std::string::npos ||
                                    text.text.find("inf") != std::string::npos;
            const std::size_t digits = longestNumber(text.text);
            longest = std::max(longest, digits);
            if (notANumber || digits > kWidestNumber) {
                unreadable.insert(screenName(id) + " MFD page " + std::to_string(page) +
                                  " RMU page " + std::to_string(rmuPage) + ": \"" + text.text +
                                  "\"");
            }
            const bool inFuelFlowRow =
                id == kEicasDisplay && text.text != "FF" && std::abs(text.y - kFuelFlowRowY) < 1.0;
            EXPECT_FALSE(inFuelFlowRow && text.x > kFuelFlowLabelLeft &&
                         text.x < kFuelFlowLabelRight)
                << "\"" << text.text << "\" over the fuel flow label";
        }
    });
    std::printf("%-14s longest number %zu digits, %zu texts out of their fields\n", row.name,
                longest, unreadable.size());
    for (const std::string& text : unreadable) {
        ADD_FAILURE() << text;
    }

    // The altitude is past the tape in every class: the tape's red cross, no drum.
    Aircraft& aircraft = module.aircraft();
    platform::gfx::Surface surface(400, 476);
    ASSERT_TRUE(drawScreen(*aircraft.display(kPfdLeft), kPfdLeft, surface));
    EXPECT_GT(inkCount(surface, kRed, 316, 44, 10, 20), 10) << "the ALT tape's red cross";
    EXPECT_GT(inkCount(surface, kRed, 316, 232, 10, 20), 10);
    writeScreenState(aircraft, kPfdLeft, module.folder.path(), row.name);
    writeScreenState(aircraft, kEicasDisplay, module.folder.path(), row.name);
    writeScreenState(aircraft, kStandbyInstrument, module.folder.path(), row.name);
    showLowerPage(dynamic_cast<Mfd&>(*aircraft.display(kMfdLeft)), Mfd::kEnvironmentPage);
    writeScreenState(aircraft, kMfdLeft, module.folder.path(), row.name);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, ValueClassScreens,
    testing::Values(ValueClass{"NotANumber", kNaN}, ValueClass{"PlusInfinity", kInfinity},
                    ValueClass{"MinusInfinity", -kInfinity}, ValueClass{"PastTheScale", 1.0e5},
                    ValueClass{"HighestFloat", 3.0e38}, ValueClass{"AbsurdHigh", 1.0e30},
                    ValueClass{"AbsurdLow", -1.0e30}),
    [](const testing::TestParamInfo<ValueClass>& info) { return std::string(info.param.name); });

TEST(NotANumberScreens, EveryScreenShowsItsInvalidFormAndDrawsNothingFromTheValues) {
    ModuleHarness module;
    module.writeIni("[Startup]\nstartupMode=2\n");
    module.startModule();
    module.simulator.placeInFlight(47.0, 8.0, 10000.0, 90.0, 250.0);
    module.simulator.stepSeconds(5.0);
    using Look = std::tuple<int, int32_t, int32_t>;
    std::map<Look, int> sound;
    onEveryPage(module, [&](int id, int32_t page, int32_t rmuPage) {
        sound[Look(id, page, rmuPage)] = cornerInk(module.aircraft(), id);
    });

    module.simulator.panel.answerEveryValue(kNaN);
    module.simulator.stepSeconds(5.0);
    onEveryPage(module, [&](int id, int32_t page, int32_t rmuPage) {
        EXPECT_LE(cornerInk(module.aircraft(), id), sound[Look(id, page, rmuPage)])
            << screenName(id) << " MFD page " << page << " RMU page " << rmuPage;
    });

    // The attitude sphere is all sky: no horizon drawn from an attitude that is not a number.
    PanelElement& pfd = *module.aircraft().display(kPfdLeft);
    platform::gfx::Surface surface(400, 476);
    ASSERT_TRUE(drawScreen(pfd, kPfdLeft, surface));
    EXPECT_EQ(inkCount(surface, kAdiGround, 130, 175, 140, 50), 0);
}

// The fields the screens compute, for values that are not numbers.
TEST(NotANumberScreens, FieldsShowDashes) {
    for (const double bad : {kNaN, kInfinity, -kInfinity}) {
        const auto value = static_cast<float>(bad);
        EXPECT_EQ(Eicas::pitchTrimReading(value, false).text, "- -") << bad;
        EXPECT_EQ(Mfd::temperatureText(value), "- - -") << bad;
        EXPECT_EQ(Mfd::wholeNumberText(value), "- - -") << bad;
        EXPECT_EQ(Mfd::fuelTemperatureReading(value).text, "- - -") << bad;
        EXPECT_EQ(Mfd::fuelQuantityText(value), "- - -") << bad;
        EXPECT_EQ(Pfd::headingReadoutText(bad), "- - -") << bad;
        EXPECT_EQ(Mfd::hydraulicPressureReading(value, false).text, "- - - -") << bad;
        EXPECT_EQ(Mfd::voltsText(value), "--.-") << bad;
        EXPECT_EQ(Mfd::ampsText(value), "- - -") << bad;
    }
    EXPECT_EQ(Mfd::batteryDegreesText(std::nanf("")), "- - -");
    EXPECT_EQ(Mfd::voltsText(-28.0f), "--.-") << "no voltage below 0";
    EXPECT_EQ(Mfd::ampsText(-1.0e30f), "-600") << "at the field's end";
}

// The fields the screens compute, for values no field can hold: dashes, never a number cut
// from them nor one wider than its field.
TEST(NotANumberScreens, FieldsShowDashesForValuesPastThem) {
    for (const double bad : {kNaN, kInfinity, -kInfinity, 1.0e30, -1.0e30, 3.0e38}) {
        const auto value = static_cast<float>(bad);
        EXPECT_EQ(Eicas::cabinAltitudeReading(bad).text, "- - - -") << bad;
        EXPECT_EQ(Eicas::differentialPressureReading(bad).text, "- - - -") << bad;
        EXPECT_EQ(Eicas::cabinRateReading(bad).text, "- - - -") << bad;
        EXPECT_EQ(Eicas::apuTemperatureReading(value).text, "- - -") << bad;
        EXPECT_EQ(Eicas::apuSpeedReading(value).text, "- - -") << bad;
        EXPECT_EQ(Mfd::oxygenReading(value).text, "- - -") << bad;
        EXPECT_EQ(Mfd::fuelQuantityText(value), "- - -") << bad;
        EXPECT_EQ(Mfd::temperatureText(value), "- - -") << bad;
        EXPECT_EQ(Mfd::wholeNumberText(value), "- - -") << bad;
        EXPECT_EQ(Pfd::distanceText(bad), "- - -.-") << bad;
        EXPECT_EQ(Pfd::fmsTimeToGoText(bad), Pfd::kNoTimeToGo) << bad;
        EXPECT_EQ(Pfd::machText(value), ". - - -") << bad;
    }
    // The dials' needles stop before they come round to a low reading.
    for (const float past : {1.0e30f, 3.0e38f, std::numeric_limits<float>::infinity()}) {
        EXPECT_FLOAT_EQ(Eicas::ittNeedleAngle(past), 300.0f) << past;
        EXPECT_FLOAT_EQ(Eicas::n1NeedleAngle(past), 200.0f) << past;
    }
    // Values within the fields keep their digits.
    EXPECT_EQ(Eicas::differentialPressureReading(7.5).text, "7.5");
    EXPECT_EQ(Eicas::cabinAltitudeReading(41000.0).text, "41000");
    EXPECT_EQ(Mfd::fuelQuantityText(12345.0f), "12340");
    EXPECT_EQ(Pfd::fmsTimeToGoText(2.0 * 3600.0 + 90.0), "02:02");
    EXPECT_EQ(Pfd::navTimeToGoText(1.0e30f, 250.0f), Pfd::kNoTimeToGo);
}

} // namespace
} // namespace tavi::test
