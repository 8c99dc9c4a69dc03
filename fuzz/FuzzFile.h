#pragma once

// The fuzz input as a file on disk, for readers that take a path.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace tavi::fuzz {

// The run's folder, removed with its files when the run ends: in memory where the machine
// offers it, since the readers' saves flush each file to its disk, which would take most of a
// run's time.
class FuzzFolder {
public:
    FuzzFolder() {
        std::error_code error;
        const std::filesystem::path memory("/dev/shm");
        const std::filesystem::path parent = std::filesystem::is_directory(memory, error)
                                                 ? memory
                                                 : std::filesystem::temp_directory_path();
        std::string pattern = (parent / "tavi-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::abort();
        }
        path = pattern;
    }
    ~FuzzFolder() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    FuzzFolder(const FuzzFolder&) = delete;
    FuzzFolder& operator=(const FuzzFolder&) = delete;

    std::filesystem::path path;
};

// One folder for the whole run, made at the first call.
inline const std::filesystem::path& fuzzFolder() {
    static const FuzzFolder folder;
    return folder.path;
}

// Writes the bytes as the file of that name in the fuzz folder and answers its path. The file
// of the last input is overwritten and then cut to length rather than emptied first: its pages
// in memory serve the next input instead of being freed and cleared again.
inline std::filesystem::path fuzzFile(const std::string& name, const uint8_t* data,
                                      std::size_t size) {
    const std::filesystem::path file = fuzzFolder() / name;
    std::filesystem::create_directories(file.parent_path());
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        std::abort();
    }
    for (std::size_t written = 0; written < size;) {
        const ssize_t count = ::write(descriptor, data + written, size - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            std::abort();
        }
        written += static_cast<std::size_t>(count);
    }
    if (::ftruncate(descriptor, static_cast<off_t>(size)) != 0 || ::close(descriptor) != 0) {
        std::abort();
    }
    return file;
}

} // namespace tavi::fuzz
