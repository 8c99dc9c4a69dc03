#pragma once

#include "core/StateField.h"
#include "platform/profile/Profile.h"

#include <string>
#include <vector>

namespace tavi {

// Saves into the per-flight state file as a whole flight is saved: the saves handed file() only
// gather the fields they set, and write() puts them all into the file in one replacement, the
// file's other keys kept, so a kill or a full disk leaves the file as it was.
class StateFileWriter {
public:
    // Reads the file as it stands; a missing file reads as empty.
    explicit StateFileWriter(const std::string& path);
    StateFileWriter(const StateFileWriter&) = delete;
    StateFileWriter& operator=(const StateFileWriter&) = delete;

    // Why the file cannot be saved into ("not a regular file"); empty when it can.
    const std::string& problem() const { return loaded.problem; }
    const StateFile& file() const { return target; }
    // False, the file as it was, when it could not be read or written.
    bool write();

private:
    platform::profile::LoadedDocument loaded;
    std::vector<platform::profile::Entry> fields;
    StateFile target;
};

} // namespace tavi
