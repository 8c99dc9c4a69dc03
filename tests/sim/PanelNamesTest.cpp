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

} // namespace
} // namespace tavi::sim
