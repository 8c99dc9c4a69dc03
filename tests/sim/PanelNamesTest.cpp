#include "sim/Panel.h"
#include "support/ModuleHarness.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace tavi::sim {
namespace {

// The module registers its named variables and asks for its aircraft variables as it starts: a
// test reads them, case aside, while a misspelt name throws, and the test fails with the name.
TEST(PanelNames, AReadOfANameNobodyRegisteredFailsNamingIt) {
    test::ModuleHarness module;
    module.startModule();
    const Panel& panel = module.simulator.panel;
    EXPECT_EQ(panel.namedVariable("taviBATT1"), 0.0) << "battery 1 is off when cold";
    EXPECT_EQ(panel.variable("AMBIENT PRECIP STATE"), 0.0) << "asked by the module, never set";

    const struct {
        const char* name;
        std::function<double()> read;
    } misspelt[] = {
        {"TaviBat1",
         [&] {
             return panel.namedVariable("TaviBat1");
         }},
        {"AIRSPEED INDICATD",
         [&] {
             return panel.variable("AIRSPEED INDICATD", 1);
         }},
    };
    for (const auto& read : misspelt) {
        try {
            read.read();
            ADD_FAILURE() << "read " << read.name;
        } catch (const UnknownVariable& error) {
            EXPECT_NE(std::string(error.what()).find(std::string("'") + read.name + "'"),
                      std::string::npos)
                << error.what();
        }
    }
}

// The simulator's own reads of what nobody has set yet give 0, as they always did.
TEST(PanelNames, TheSimulatorsOwnReadOfAnUnsetNameIsZero) {
    Panel panel;
    EXPECT_EQ(panel.storedNamedVariable("TaviThrottle2Lever"), 0.0);
    EXPECT_EQ(panel.storedVariable("UNLIMITED FUEL", 0), 0.0);
    EXPECT_FALSE(panel.hasNamedVariable("TaviThrottle2Lever")) << "a read registers nothing";
    EXPECT_THROW(panel.namedVariable("TaviThrottle2Lever"), UnknownVariable);
}

// A name spelt in one buffer after another, as a caller building names gives them: each read finds
// its own variable, whatever name lay at that address before and in whichever case, round after
// round as the recent names are found again.
TEST(PanelNames, NamesSpeltInTheSameBufferEachFindTheirOwn) {
    Panel panel;
    panel.setVariable("GENERAL ENG THROTTLE LEVER POSITION", 1, 80.0);
    panel.setVariable("GENERAL ENG MIXTURE LEVER POSITION", 1, 100.0);
    panel.setVariable("FLAPS HANDLE INDEX", 0, 2.0);
    const struct {
        const char* name;
        int32_t index;
        double value;
    } reads[] = {
        {"GENERAL ENG THROTTLE LEVER POSITION", 1, 80.0},
        {"general eng throttle lever position", 1, 80.0},
        {"GENERAL ENG MIXTURE LEVER POSITION", 1, 100.0},
        {"Flaps Handle Index", 0, 2.0},
        {"GENERAL ENG THROTTLE LEVER POSITION", 2, 0.0},
    };
    std::string buffer(64, '\0');
    for (int round = 0; round < 3; ++round) {
        for (const auto& read : reads) {
            buffer.assign(read.name);
            EXPECT_EQ(panel.storedVariable(buffer.c_str(), read.index), read.value)
                << read.name << " in round " << round;
        }
    }
}

// The stand-in's systems resolve the names they publish once, before the module asks for them
// and before the names a test or the module registers later: each value stays its variable's, at
// every index, as the store grows around it.
TEST(PanelNames, AVariableResolvedOnceKeepsItsValuesAsMoreNamesAreRegistered) {
    Panel panel;
    const VariableId latitude = panel.resolveVariable("PLANE LATITUDE");
    panel.setVariable(latitude, 0, 47.5);
    panel.setVariable(latitude, 15, 3.0);
    panel.setVariable(latitude, 20, 9.0);
    const int32_t asked = panel.aircraftVariableId("plane latitude");
    const int32_t degrees = panel.unitsId("DEGREES");
    for (int n = 0; n < 200; ++n) {
        panel.setVariable("VARIABLE " + std::to_string(n), 0, n);
    }
    panel.setVariable(latitude, 1, -2.0);

    EXPECT_EQ(panel.readAircraftVariable(asked, degrees, 0), 47.5);
    const struct {
        int32_t index;
        double value;
    } indexes[] = {{0, 47.5}, {1, -2.0}, {2, 0.0}, {15, 3.0}, {16, 0.0}, {20, 9.0}};
    for (const auto& at : indexes) {
        EXPECT_EQ(panel.storedVariable(latitude, at.index), at.value) << "index " << at.index;
        EXPECT_EQ(panel.variable("Plane Latitude", at.index), at.value) << "index " << at.index;
    }
    for (int n = 0; n < 200; ++n) {
        const std::string name = "VARIABLE " + std::to_string(n);
        EXPECT_EQ(panel.storedVariable(name, 0), n) << name;
        EXPECT_EQ(panel.storedVariable(name, 15), 0.0) << name;
    }
}

// A test answers a variable or sets it in units while the module reads it every frame: the
// module's next read gives the answer, and only where the answer applies.
TEST(PanelNames, AValueAnsweredOrSetInUnitsLaterIsWhatTheModuleReadsNext) {
    Panel panel;
    const VariableId published = panel.resolveVariable("BAROMETER PRESSURE");
    const int32_t read = panel.aircraftVariableId("BAROMETER PRESSURE");
    const int32_t mbar = panel.unitsId("MBAR");
    const int32_t inHg = panel.unitsId("INHG");
    panel.setVariable(published, 0, 29.92);
    panel.setVariable(published, 1, 29.5);
    ASSERT_EQ(panel.readAircraftVariable(read, mbar, 0), 29.92);

    panel.setVariableInUnits("barometer pressure", "mbar", 0, 1013.25);
    panel.setVariable(published, 0, 30.01);
    EXPECT_EQ(panel.readAircraftVariable(read, mbar, 0), 1013.25);
    EXPECT_EQ(panel.readAircraftVariable(read, inHg, 0), 30.01);
    EXPECT_EQ(panel.readAircraftVariable(read, mbar, 1), 29.5);

    panel.answerVariable("Barometer Pressure", 1, 28.0);
    panel.setVariable(published, 1, 29.6);
    EXPECT_EQ(panel.readAircraftVariable(read, inHg, 1), 28.0);
    EXPECT_EQ(panel.readAircraftVariable(read, mbar, 1), 28.0);
    EXPECT_EQ(panel.readAircraftVariable(read, inHg, 0), 30.01);
    EXPECT_EQ(panel.storedVariable(published, 1), 29.6) << "the simulator's own value stays";
}

} // namespace
} // namespace tavi::sim
