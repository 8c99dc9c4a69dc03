#include "sim/StartupState.h"

#include "platform/files/Files.h"
#include "platform/profile/Profile.h"

namespace tavi::sim {

namespace {

constexpr char kSection[] = "Startup";
constexpr char kKey[] = "startupMode";
// A settings file is small; a larger one is none the simulator touches.
constexpr std::size_t kLargestFile = 1 << 20;

std::optional<std::string> fileBytes(const std::filesystem::path& path) {
    platform::files::FileContent content = platform::files::readRegularFile(path, kLargestFile);
    if (content.status != platform::files::FileContent::Status::Read) {
        return std::nullopt;
    }
    return std::move(content.bytes);
}

} // namespace

StartupState::StartupState(std::filesystem::path iniPath) : iniPath(std::move(iniPath)) {}

StartupState::~StartupState() {
    restore();
}

int StartupState::userMode() const {
    return platform::profile::parseInt(
        platform::profile::lookup(iniPath, kSection, kKey).value_or("0"));
}

bool StartupState::applyForRun(const Scenario& scenario) {
    if (scenario.start.stateLine == 0) {
        return true;
    }
    userBytes = fileBytes(iniPath);
    userValue = platform::profile::lookup(iniPath, kSection, kKey);
    const int mode = scenario.start.readyToFly ? kEnginesRunning : kColdAndDark;
    if (!platform::profile::write(iniPath, kSection, kKey, std::to_string(mode))) {
        return false;
    }
    writtenBytes = fileBytes(iniPath);
    return true;
}

void StartupState::restore() {
    if (!writtenBytes) {
        return;
    }
    const std::optional<std::string> now = fileBytes(iniPath);
    if (now == writtenBytes) {
        if (userBytes) {
            platform::files::replaceFile(iniPath, *userBytes);
        } else {
            platform::files::deleteFile(iniPath);
        }
    } else if (userValue) {
        platform::profile::write(iniPath, kSection, kKey, *userValue);
    } else {
        platform::profile::removeKey(iniPath, kSection, kKey);
    }
    writtenBytes.reset();
}

} // namespace tavi::sim
