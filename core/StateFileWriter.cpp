/*
 * Loads the state file once, when the writer is built; write() sets every gathered field in that
 * document and saves it.
 */
#include "core/StateFileWriter.h"

namespace tavi {

StateFileWriter::StateFileWriter(const std::string& path)
    : loaded(platform::profile::loadDocument(path)), target{0, path, nullptr, &fields} {}

bool StateFileWriter::write() {
    if (!loaded.problem.empty()) {
        return false;
    }
    loaded.document.setAll(fields);
    return platform::profile::saveDocument(target.path, loaded.document);
}

} // namespace tavi
