// The screens in flight while a crew or a fault takes away an avionics master, a bus or a
// sensor, and after the power comes back: each row reads every screen as the pilot does, by the
// texts drawn and the flags, and keeps the pictures under TAVI_SCREENS.
#include "airframe/Electric.h"
#include "avionics/Radio.h"
#include "displays/PanelElement.h"
#include "platform/gfx/Surface.h"
#include "support/FlightScenario.h"
#include "support/NonFiniteValues.h"
#include "support/OverheadSwitches.h"
#include "support/ScreenShots.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

// VTX, a VOR with its DME, ahead of the aircraft.
constexpr uint32_t kVtxFrequency = 0x01123000;
// The PFD's ground speed readout, and the MFD's time to the NAV source's station.
constexpr platform::gfx::RectF kPfdGroundSpeed{230, 448, 55, 24};
constexpr platform::gfx::RectF kPfdCourse{18, 276, 34, 24};
constexpr platform::gfx::RectF kMfdNavTime{12, 72, 40, 24};
constexpr platform::gfx::RectF kMfdHeadingBox{160, 8, 80, 24};
// The heading failure's red letters on the PFD's rose.
constexpr platform::gfx::RectF kRoseHeadingFlag{170, 320, 60, 45};
// The standby instrument's heading window under its sphere, at its labels' top; the altitude
// drums lie right of it.
constexpr platform::gfx::RectF kIsiHeadingWindow{45, 169, 110, 0};

// What one screen shows: its texts, and whether anything is lit at all.
struct ScreenReading {
    std::vector<platform::gfx::ShownText> texts;
    bool lit = false;

    // The texts whose corner lies in the box, in drawing order, joined by blanks.
    std::string in(const platform::gfx::RectF& box) const {
        std::string joined;
        for (const auto& text : texts) {
            if (text.x >= box.x && text.x < box.x + box.width && text.y >= box.y &&
                text.y < box.y + box.height) {
                joined += (joined.empty() ? "" : " ") + text.text;
            }
        }
        return joined;
    }
    bool shows(const std::string& wanted) const {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const auto& text) { return text.text == wanted; });
    }
};

ScreenReading readScreen(const Aircraft& aircraft, int displayId) {
    PanelElement* screen = aircraft.display(displayId);
    const LogicalSize size = PanelElement::logicalSize(displayId);
    platform::gfx::Surface surface(static_cast<int>(size.width), static_cast<int>(size.height));
    ScreenReading reading;
    if (!screen || !drawScreen(*screen, displayId, surface)) {
        return reading;
    }
    reading.texts = surface.texts();
    for (int y = 0; y < surface.pixelHeight() && !reading.lit; ++y) {
        for (int x = 0; x < surface.pixelWidth() && !reading.lit; ++x) {
            reading.lit = (surface.pixel(x, y) & 0xFFFFFF) > 0x202020;
        }
    }
    return reading;
}

// A whole number drawn as a readout.
bool isNumber(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// The crew's and the faults' actions in flight.
// A DC bus loses every source: its generators and battery switched off and the ties opened.
template <int Bus>
void loseDcBus(FlightScenario& flight) {
    Electric& electric = *flight.aircraft().electric();
    setBusTiesKnob(electric, Electric::kKnobOff);
    setSourceSwitch(electric, Bus == 1 ? Electric::kGenerator1Switch : Electric::kGenerator2Switch,
                    false);
    setSourceSwitch(electric, Bus == 1 ? Electric::kGenerator3Switch : Electric::kGenerator4Switch,
                    false);
    electric.setBatterySwitch(flight.aircraft(), Bus, false);
}

template <int Side>
void masterOff(FlightScenario& flight) {
    setAvionicsMaster(*flight.aircraft().electric(), Side, false);
}

// The master switched off and, five seconds later, on again.
template <int Side>
void masterOffAndOn(FlightScenario& flight) {
    setAvionicsMaster(*flight.aircraft().electric(), Side, false);
    flight.fly(5.0);
    setAvionicsMaster(*flight.aircraft().electric(), Side, true);
}

// Both attitude units' gyro headings answer a value that is no number.
template <double Value>
void headingAnswers(FlightScenario& flight) {
    for (const int unit : {1, 2}) {
        flight.simulator().panel.answerVariable("PLANE HEADING DEGREES GYRO", unit, Value);
    }
}

void courseAnswersNaN(FlightScenario& flight) {
    flight.simulator().panel.answerVariable("NAV OBS", 2, kNaN);
}

struct FailureRow {
    const char* name;
    std::function<void(FlightScenario&)> fail;
    // Seconds flown after the failure before the screens are read.
    double after;
    bool pfd1Lit, pfd2Lit, mfd2Lit, isiLit;
    // The GPS's ground speed on PFD 1 (FMS source) and the time to the station on MFD 2.
    bool groundSpeedShown, mfd2TimeShown;
    // The standby instrument's flags, and its heading scale.
    bool isiFlagged, isiHeading;
    // HDG FAIL on the PFDs' roses, dashes in MFD 2's heading box (side 2's heading), and
    // PFD 2's NAV course readout.
    bool headingFailed, mfd2HeadingLost, courseShown;
};

void PrintTo(const FailureRow& row, std::ostream* out) {
    *out << row.name;
}

std::string flagText(bool on) {
    return on ? "yes" : "no";
}

class FailureStateScreens : public testing::TestWithParam<FailureRow> {
protected:
    // Cruising towards VTX with its DME received on both NAV radios; PFD 1 shows the FMS
    // source, as its source button selects it, and PFD 2 and MFD 2 the NAV source.
    void SetUp() override {
        flight.startInFlight(46.9, 7.85, 8000.0, 90.0, 250.0);
        flight.aircraft().radio()->unit(1).setNavActive(kVtxFrequency);
        flight.aircraft().radio()->unit(2).setNavActive(kVtxFrequency);
        flight.simulator().panel.setNamedVariable("RuriRaz1OroDezor", 1.0);
        flight.fly(10.0);
    }

    void keepPictures(const char* state) {
        for (const int id : {kPfdLeft, kPfdRight, kMfdLeft, kMfdRight, kStandbyInstrument}) {
            writeScreenState(flight.aircraft(), id, folder.path(), state);
        }
    }

    FlightScenario flight;
    TempFolder folder;
};

TEST_P(FailureStateScreens, EachScreenShowsItsSourcesStateAsThePilotReadsIt) {
    const FailureRow& row = GetParam();
    const ScreenReading before = readScreen(flight.aircraft(), kPfdLeft);
    ASSERT_TRUE(isNumber(before.in(kPfdGroundSpeed)))
        << "GSPD before: " << before.in(kPfdGroundSpeed);
    ASSERT_TRUE(isNumber(readScreen(flight.aircraft(), kMfdRight).in(kMfdNavTime)))
        << "MFD 2's time to the station before the failure";

    row.fail(flight);
    flight.fly(row.after);
    keepPictures(row.name);

    const Aircraft& aircraft = flight.aircraft();
    const ScreenReading pfd1 = readScreen(aircraft, kPfdLeft);
    const ScreenReading pfd2 = readScreen(aircraft, kPfdRight);
    const ScreenReading mfd1 = readScreen(aircraft, kMfdLeft);
    const ScreenReading mfd2 = readScreen(aircraft, kMfdRight);
    const ScreenReading isi = readScreen(aircraft, kStandbyInstrument);
    std::printf("%-24s PFD1 %-3s GSPD \"%s\" | PFD2 %-3s CRS \"%s\" | MFD2 %-3s NAV time \"%s\" "
                "HDG \"%s\" | ISI %-3s flags %s%s%s heading %s\n",
                row.name, flagText(pfd1.lit).c_str(), pfd1.in(kPfdGroundSpeed).c_str(),
                flagText(pfd2.lit).c_str(), pfd2.in(kPfdCourse).c_str(), flagText(mfd2.lit).c_str(),
                mfd2.in(kMfdNavTime).c_str(), mfd2.in(kMfdHeadingBox).c_str(),
                flagText(isi.lit).c_str(), isi.shows("ATT") ? "ATT " : "",
                isi.shows("IAS") ? "IAS " : "", isi.shows("ALT") ? "ALT" : "",
                flagText(isi.shows("36") || isi.shows("2")).c_str());

    EXPECT_EQ(pfd1.lit, row.pfd1Lit);
    EXPECT_EQ(pfd2.lit, row.pfd2Lit);
    EXPECT_EQ(mfd2.lit, row.mfd2Lit);
    EXPECT_EQ(isi.lit, row.isiLit);
    if (row.pfd1Lit) {
        const std::string groundSpeed = pfd1.in(kPfdGroundSpeed);
        EXPECT_EQ(isNumber(groundSpeed), row.groundSpeedShown) << groundSpeed;
        if (!row.groundSpeedShown) {
            EXPECT_EQ(groundSpeed, "- - -");
        }
        EXPECT_EQ(pfd1.in(kRoseHeadingFlag) == "HDG FAIL", row.headingFailed)
            << pfd1.in(kRoseHeadingFlag);
    }
    if (row.mfd2Lit) {
        EXPECT_EQ(isNumber(mfd2.in(kMfdNavTime)), row.mfd2TimeShown) << mfd2.in(kMfdNavTime);
        const std::string heading = mfd2.in(kMfdHeadingBox);
        EXPECT_EQ(heading == "- - -", row.mfd2HeadingLost) << heading;
        EXPECT_NE(heading, "360") << "no north from a heading that is not a number";
    }
    if (row.pfd2Lit) {
        const std::string course = pfd2.in(kPfdCourse);
        EXPECT_EQ(isNumber(course), row.courseShown) << course;
        EXPECT_EQ(pfd2.in(kRoseHeadingFlag) == "HDG FAIL", row.headingFailed)
            << pfd2.in(kRoseHeadingFlag);
    }
    if (row.isiLit) {
        EXPECT_EQ(isi.shows("ATT"), row.isiFlagged);
        EXPECT_EQ(isi.shows("IAS"), row.isiFlagged);
        EXPECT_EQ(isi.shows("ALT"), row.isiFlagged);
        bool heading = false;
        for (const auto& text : isi.texts) {
            const bool inWindow = text.x > kIsiHeadingWindow.x &&
                                  text.x < kIsiHeadingWindow.x + kIsiHeadingWindow.width &&
                                  std::fabs(text.y - kIsiHeadingWindow.y) < 0.5;
            heading = heading || (isNumber(text.text) && inWindow);
        }
        EXPECT_EQ(heading, row.isiHeading) << "the heading scale's labels";
    }
}

// clang-format off
const FailureRow kFailureRows[] = {
    // name                     failure                  after  PFD1   PFD2   MFD2   ISI    GSPD   MFD2 t ISI flg ISI hdg HDG fl MFD2 hd CRS
    {"AvionicsMaster1Off",      masterOff<1>,            5.0,   false, true,  false, true,  true,  false, false, true,  false, false, true},
    {"AvionicsMaster2Off",      masterOff<2>,            5.0,   true,  false, true,  false, false, false, false, false, false, true,  true},
    {"DcBus1Dead",              loseDcBus<1>,            5.0,   false, true,  false, true,  true,  false, false, true,  false, false, true},
    {"DcBus2Dead",              loseDcBus<2>,            5.0,   true,  false, true,  false, false, false, false, false, false, false, true},
    {"Master1RestoredInFlight", masterOffAndOn<1>,       65.0,  true,  true,  true,  true,  true,  true,  false, true,  false, false, true},
    {"Master2RestoredInFlight", masterOffAndOn<2>,       65.0,  true,  true,  true,  true,  true,  true,  true,  false, false, false, true},
    {"HeadingNotANumber",       headingAnswers<kNaN>,    5.0,   true,  true,  true,  true,  true,  true,  false, false, true,  true,  true},
    {"HeadingInfinite",         headingAnswers<kInfinity>, 5.0, true,  true,  true,  true,  true,  true,  false, false, true,  true,  true},
    {"HeadingAbsurd",           headingAnswers<1.0e30>,  5.0,   true,  true,  true,  true,  true,  true,  false, false, true,  true,  true},
    {"CourseNotANumber",        courseAnswersNaN,        5.0,   true,  true,  true,  true,  true,  true,  false, true,  false, false, false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, FailureStateScreens, testing::ValuesIn(kFailureRows),
                         [](const testing::TestParamInfo<FailureRow>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tavi::test
