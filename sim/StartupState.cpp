/*
 * Reads the user's start-up mode from the settings file, and hands a scenario's chosen mode to the
 * module through the host.
 */
#include "sim/StartupState.h"

#include "platform/profile/Profile.h"

#include <string>

namespace tavi::sim {

namespace {

constexpr char kSection[] = "Startup";
constexpr char kKey[] = "startupMode";

} // namespace

int StartupState::userMode() const {
    return platform::profile::parseInt(
        platform::profile::lookup(iniPath, kSection, kKey).value_or("0"));
}

void StartupState::applyForRun(const Scenario& scenario, Host& host) {
    // A zero state line means no `init state`.
    if (scenario.start.stateLine == 0) {
        return;
    }
    const int mode = scenario.start.readyToFly ? kEnginesRunning : kColdAndDark;
    host.setFlightSetting(kSection, kKey, std::to_string(mode));
}

} // namespace tavi::sim
