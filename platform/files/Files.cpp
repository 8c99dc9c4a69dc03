/*
 * Provides POSIX file helpers: reading a regular file up to a size cap into a FileContent that
 * carries a status and the errno, replacing a file through a temporary written beside it and
 * renamed over it, appending with a rollback on failure, and lookups by case-blind name or
 * wildcard pattern. The temporary's name, ".<target>.tmp<process>-<attempt>", ties createTemporary
 * to isTemporaryName and writerRuns, so that removeLeftoverTemporaries deletes only temporaries
 * whose writing process has gone. FileDescriptor owns each opened descriptor, so every early
 * return closes it.
 */
#include "platform/files/Files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tavi::platform::files {

namespace fs = std::filesystem;

namespace {

// Goes through unsigned char because std::tolower is undefined for negative values, which bytes
// above 0x7F give where char is signed.
char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

// Attempts at a free name for the temporary file of a replacement.
constexpr int kTemporaryNameAttempts = 100;

// A negative descriptor holds nothing, so the wrapper can take the result of ::open directly,
// failure included.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : descriptor(descriptor) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
    }
    int get() const { return descriptor; }
    // Closes now, so that the caller sees the result.
    bool close() {
        // The member is cleared before closing, so the destructor never closes the same number
        // again; the result matters after writing, since some write errors are reported only by
        // close.
        const int closing = descriptor;
        descriptor = -1;
        return ::close(closing) == 0;
    }

private:
    int descriptor;
};

// False when reading fails or the bytes would pass maxBytes.
bool readAll(int descriptor, std::string& bytes, std::size_t maxBytes, int& error) {
    char chunk[16384];
    for (;;) {
        const ssize_t count = ::read(descriptor, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            error = errno;
            return false;
        }
        // The cap is checked on the bytes actually read, as the file can grow after its size was
        // taken: with maxBytes 10 and 8 bytes held, a read of 4 makes 12 and fails with EFBIG
        // before anything is appended.
        if (bytes.size() + static_cast<std::size_t>(count) > maxBytes) {
            error = EFBIG;
            return false;
        }
        if (count == 0) {
            return true;
        }
        bytes.append(chunk, static_cast<std::size_t>(count));
    }
}

bool writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(descriptor, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes counts as failure rather than being retried, so the loop cannot
        // spin forever.
        if (count <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

// A replacement's temporary file is named ".<target>.tmp<process>-<attempt>".
constexpr std::string_view kTemporaryMark = ".tmp";

bool isDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// For ".plan.db.tmp123-4" the last ".tmp" is at 8 and "123-4" splits into two digit runs, so it
// passes; ".tmp1-2" fails because nothing lies between the dot and the mark. Taking the last mark
// lets a target itself named "x.tmp" parse.
bool isTemporaryName(std::string_view name) {
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (name.size() < 2 || name.front() != '.' || mark == std::string_view::npos || mark < 2) {
        return false;
    }
    const std::string_view numbers = name.substr(mark + kTemporaryMark.size());
    const std::size_t dash = numbers.find('-');
    return dash != std::string_view::npos && isDigits(numbers.substr(0, dash)) &&
           isDigits(numbers.substr(dash + 1));
}

// The process a temporary's name says wrote it still runs: it may be saving that very file.
bool writerRuns(std::string_view name) {
    // Called only on names isTemporaryName accepted, so the mark is present and the process part
    // is digits.
    const std::size_t mark = name.rfind(kTemporaryMark);
    const std::string_view numbers = name.substr(mark + kTemporaryMark.size());
    const std::string process(numbers.substr(0, numbers.find('-')));
    errno = 0;
    char* end = nullptr;
    const long id = std::strtol(process.c_str(), &end, 10);
    // An id that overflows long, is not positive or is past pid_t's range cannot be a running
    // process, so the file counts as abandoned.
    if (errno != 0 || id <= 0 || id > std::numeric_limits<pid_t>::max()) {
        return false;
    }
    // Signal 0 only probes: success, or EPERM for a process owned by another user, both mean the
    // id is in use and the file is kept.
    return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}

// A new file beside the target, so that the final rename stays on one file system. O_EXCL
// with O_NOFOLLOW: a name someone prepared in advance (a link above all) is never opened.
int createTemporary(const fs::path& target, fs::path& temporary) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string stem = "." + target.filename().string() + std::string(kTemporaryMark) +
                             std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        temporary = folder / (stem + std::to_string(attempt));
        const int descriptor =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Only a taken name moves on to the next attempt; any other error returns -1 at once with
        // errno from open, and 100 taken names also give -1.
        if (descriptor >= 0 || errno != EEXIST) {
            return descriptor;
        }
    }
    return -1;
}

} // namespace

FileContent readRegularFile(const fs::path& path, std::size_t maxBytes) {
    FileContent content;
    // Opening without blocking keeps a FIFO from stalling the caller until it is checked.
    FileDescriptor descriptor(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (descriptor.get() < 0) {
        content.error = errno;
        content.status =
            errno == ENOENT ? FileContent::Status::Missing : FileContent::Status::Unreadable;
        return content;
    }
    struct stat status {};
    if (::fstat(descriptor.get(), &status) != 0) {
        content.error = errno;
        return content;
    }
    if (!S_ISREG(status.st_mode)) {
        content.status = FileContent::Status::NotRegular;
        return content;
    }
    // The size from fstat rejects a known oversize file before any read.
    if (static_cast<uint64_t>(status.st_size) > maxBytes) {
        content.status = FileContent::Status::TooLarge;
        return content;
    }
    // Room for the whole file at once: grown chunk by chunk, a large file was copied over and
    // over into ever larger blocks.
    content.bytes.reserve(static_cast<std::size_t>(status.st_size));
    if (!readAll(descriptor.get(), content.bytes, maxBytes, content.error)) {
        // Dropped on failure, so a status other than Read never comes with partial content.
        content.bytes.clear();
        content.status = content.error == EFBIG ? FileContent::Status::TooLarge
                                                : FileContent::Status::Unreadable;
        return content;
    }
    content.status = FileContent::Status::Read;
    return content;
}

std::string describe(const FileContent& content, std::size_t maxBytes) {
    // Only Unreadable uses the saved errno; Read gives an empty text.
    switch (content.status) {
    case FileContent::Status::Read:
        return {};
    case FileContent::Status::Missing:
        return "missing";
    case FileContent::Status::NotRegular:
        return "not a regular file";
    case FileContent::Status::TooLarge:
        return "larger than " + std::to_string(maxBytes) + " bytes";
    case FileContent::Status::Unreadable:
        break;
    }
    return std::string("unreadable: ") + std::strerror(content.error);
}

bool replaceFile(const fs::path& path, std::string_view bytes) {
    fs::path temporary;
    FileDescriptor descriptor(createTemporary(path, temporary));
    if (descriptor.get() < 0) {
        return false;
    }
    struct stat old {};
    // lstat rather than stat: only an existing regular file lends its permission bits; a link at
    // the name gives none and is replaced by the rename itself, its target untouched.
    if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(descriptor.get(), old.st_mode & 07777);
    }
    // fsync makes the bytes durable before the rename puts them under the real name.
    const bool written = writeAll(descriptor.get(), bytes) && ::fsync(descriptor.get()) == 0;
    // close is evaluated first, so the descriptor is closed on every path; any failure removes the
    // temporary and leaves the old file as it was.
    if (!descriptor.close() || !written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

int removeLeftoverTemporaries(const fs::path& folder) {
    int removed = 0;
    std::error_code error;
    const fs::path where = folder.empty() ? fs::path(".") : folder;
    // An iteration error ends the walk early; the count of files removed so far is returned.
    for (fs::directory_iterator it(where, error), end; !error && it != end; it.increment(error)) {
        struct stat status {};
        const fs::path& entry = it->path();
        const std::string name = entry.filename().string();
        // lstat keeps links and folders that happen to carry a temporary's name.
        if (isTemporaryName(name) && !writerRuns(name) && ::lstat(entry.c_str(), &status) == 0 &&
            S_ISREG(status.st_mode) && ::unlink(entry.c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

std::optional<fs::path> moveAside(const fs::path& path, std::string_view suffix) {
    const std::string name = path.filename().string() + std::string(suffix);
    for (int attempt = 1; attempt <= kTemporaryNameAttempts; ++attempt) {
        fs::path aside = path;
        // plan.db with suffix ".old" tries plan.db.old, then plan.db.old2, up to plan.db.old100.
        aside.replace_filename(attempt == 1 ? name : name + std::to_string(attempt));
        struct stat status {};
        // A name that exists, or whose check fails for any reason but absence, is passed over.
        if (::lstat(aside.c_str(), &status) == 0 || errno != ENOENT) {
            continue;
        }
        if (::rename(path.c_str(), aside.c_str()) != 0) {
            return std::nullopt;
        }
        return aside;
    }
    return std::nullopt;
}

// Handles * (any run, empty included) and ? (one character), letters compared case-blind; on a
// mismatch the last star swallows one more name character and matching resumes after it. For
// "plan.DB" and "*.db" the star grows to "plan", then ".", "d" and "b" match.
bool matchesPattern(std::string_view name, std::string_view pattern) {
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starPattern = std::string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
            ++n;
            ++p;
        } else if (starPattern != std::string_view::npos) {
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest, so an empty name matches only an empty or all-star
    // pattern.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

bool appendToFile(const fs::path& path, std::string_view bytes) {
    FileDescriptor descriptor(::open(
        path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
    struct stat status {};
    // O_NOFOLLOW refuses a link as the last path part, O_NONBLOCK keeps a FIFO from stalling the
    // open, and fstat rejects any non-regular file before a byte is written.
    if (descriptor.get() < 0 || ::fstat(descriptor.get(), &status) != 0 ||
        !S_ISREG(status.st_mode)) {
        return false;
    }
    // Half a line on a full disk would run into the next line written: the file goes back to
    // what it held.
    if (!writeAll(descriptor.get(), bytes)) {
        static_cast<void>(::ftruncate(descriptor.get(), status.st_size));
        return false;
    }
    return descriptor.close();
}

bool emptyFile(const fs::path& path) {
    struct stat status {};
    // A link or other non-regular object is never opened through: replaceFile renames a new empty
    // file over it, so a link's target is never truncated.
    if (::lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        return replaceFile(path, {});
    }
    // A missing file is created; a regular one is truncated in place and keeps its permissions.
    FileDescriptor descriptor(::open(
        path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
    return descriptor.get() >= 0 && descriptor.close();
}

fs::path nativePath(std::string_view path) {
    std::string native(path);
    std::replace(native.begin(), native.end(), '\\', '/');
    return fs::path(native);
}

std::string folderOf(std::string_view filePath) {
    const std::size_t slash = filePath.find_last_of("/\\");
    if (slash == std::string_view::npos) {
        return {};
    }
    // The folder keeps its trailing separator of either kind: "a\b.db" gives "a\", and "b.db"
    // gives an empty text.
    return std::string(filePath.substr(0, slash + 1));
}

fs::path resolveCaseInsensitive(const fs::path& path) {
    std::error_code error;
    // An exact hit skips the scan; an error from exists counts as absence.
    if (fs::exists(path, error)) {
        return path;
    }
    // Only the last path part is matched case-blind; the folder must exist as written.
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string wanted = path.filename().string();
    // Of several names that differ only in case, the first in name order is taken, so that the
    // answer does not depend on the order of the folder's entries.
    std::optional<fs::path> found;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (equalNoCase(it->path().filename().string(), wanted) &&
            (!found || it->path() < *found)) {
            found = it->path();
        }
    }
    if (!found) {
        return path;
    }
    // A path given without a folder gets back only the name, so no "./" is added.
    return path.has_parent_path() ? *found : found->filename();
}

std::vector<fs::path> findFiles(const fs::path& folder, std::string_view pattern) {
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        // is_regular_file follows links, so a link to a regular file is listed; an entry whose
        // type cannot be read is skipped.
        if (it->is_regular_file(typeError) &&
            matchesPattern(it->path().filename().string(), pattern)) {
            found.push_back(it->path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

bool isPlainFileStem(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    // Control bytes, both separators, dots and wildcards are refused, so the name can reach no
    // other folder, carry no extension and act as no pattern; bytes above 0x7F pass.
    return std::none_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == '/' || c == '\\' || c == '.' ||
               c == '*' || c == '?';
    });
}

bool deleteFile(const fs::path& path) {
    std::error_code error;
    // symlink_status does not follow links, so a link to a folder is removed as a link while a
    // real folder is refused; a missing path makes remove return false.
    if (fs::is_directory(fs::symlink_status(path, error))) {
        return false;
    }
    return fs::remove(path, error) && !error;
}

} // namespace tavi::platform::files
