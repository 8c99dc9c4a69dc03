/*
 * Reads and rewrites INI-style profile text. A line scanner (lineAt, parse) feeds locate, which
 * finds a key's line in the first section of its name and where a new key of that section goes.
 * lookup and read answer from locate, while write and removeKey splice the text and hand the whole
 * of it to files::replaceFile. Document keeps a text in memory with an index of first sections and
 * first keys that is rebuilt lazily, kept current by appendNew and marked behind by other changes;
 * setAll applies many entries in one pass through merged. DocumentReader fills the same index line
 * by line, only as far as each lookup needs. parseInt and parseDouble convert values without
 * depending on the process's locale.
 */
#include "platform/profile/Profile.h"

#include "platform/files/Files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <locale.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tavi::platform::profile {

namespace fs = std::filesystem;
namespace files = platform::files;

namespace {

// A larger file is not a profile: it reads as empty and is never rewritten.
constexpr std::size_t kMaxFileBytes = 64u << 20;

// Missing is kept apart from Failed because writers create a missing file but refuse one that
// failed, and removeKey answers true for a missing file.
enum class LoadStatus { Loaded, Missing, Failed };

struct Loaded {
    LoadStatus status = LoadStatus::Failed;
    std::string bytes;
};

// Any files status other than Read or Missing becomes Failed; the bytes are moved over whatever
// the status.
Loaded load(const fs::path& file) {
    files::FileContent content = files::readRegularFile(file, kMaxFileBytes);
    Loaded loaded;
    loaded.bytes = std::move(content.bytes);
    loaded.status = content.status == files::FileContent::Status::Read      ? LoadStatus::Loaded
                    : content.status == files::FileContent::Status::Missing ? LoadStatus::Missing
                                                                            : LoadStatus::Failed;
    return loaded;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Only spaces and tabs are trimmed; lineAt has already dropped one '\r' before the line's '\n'.
std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only A-Z change, so bytes outside ASCII, such as UTF-8, must match exactly.
std::string lowerCased(std::string_view name) {
    std::string lowered(name);
    for (char& c : lowered) {
        c = asciiLower(c);
    }
    return lowered;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return asciiLower(x) == asciiLower(y);
           });
}

// Quotes come off only when both ends hold the same quote character: "\"x\"" gives x and "\"\""
// gives an empty value, while "\"x'" and a lone "\"" stay as they are.
std::string_view unquote(std::string_view value) {
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == '"' || value.front() == '\'')) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// One line of the file: its text without the line end, and where the next line starts.
struct Line {
    std::size_t begin = 0;
    // Excludes the '\n' and one '\r' before it; end includes the '\n', so end equals textEnd only
    // on a last line with no line end.
    std::size_t textEnd = 0;
    std::size_t end = 0;
};

// Example with "a\r\nb": from 0 the newline is at 2, so end is 3 and textEnd drops from 2 to 1;
// from 3 there is no newline, so end and textEnd are both 4.
Line lineAt(std::string_view bytes, std::size_t begin) {
    const std::size_t newline = bytes.find('\n', begin);
    Line line;
    line.begin = begin;
    line.end = newline == std::string_view::npos ? bytes.size() : newline + 1;
    line.textEnd = newline == std::string_view::npos ? bytes.size() : newline;
    // The textEnd > begin test keeps a line that is just "\n" from reading the last byte of the
    // line before it.
    if (line.textEnd > begin && bytes[line.textEnd - 1] == '\r') {
        --line.textEnd;
    }
    return line;
}

enum class LineKind { Blank, Comment, Section, Entry, Other };

struct ParsedLine {
    LineKind kind = LineKind::Blank;
    std::string_view name;
    std::string_view value;
};

// The checks run in order: comment, then section, then entry. A "[" line without "]" therefore
// falls through, and "[a=b" becomes an entry named "[a". The entry splits at the first "=", so
// values may hold "=": "  k = \"v=1\" " gives name k and value v=1.
ParsedLine parse(std::string_view text) {
    const std::string_view content = trim(text);
    if (content.empty()) {
        return {};
    }
    if (content.front() == ';') {
        return {LineKind::Comment, {}, {}};
    }
    if (content.front() == '[') {
        const std::size_t close = content.find(']');
        if (close != std::string_view::npos) {
            // The name is what stands between "[" and the first "]", trimmed; anything after the
            // "]" is ignored.
            return {LineKind::Section, trim(content.substr(1, close - 1)), {}};
        }
    }
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) {
        return {LineKind::Other, {}, {}};
    }
    return {LineKind::Entry, trim(content.substr(0, equals)),
            unquote(trim(content.substr(equals + 1)))};
}

// Where a key stands in a file, as lookup and write both need it.
struct Location {
    bool sectionFound = false;
    bool keyFound = false;
    Line keyLine;
    // A view into the bytes that were passed to locate, valid only while those bytes live.
    std::string_view value;
    // Just past the section's last line that is not blank or a comment (its header at least).
    std::size_t appendAt = 0;
};

// Whether the line can be a section's header: its first character that is not blank is "[".
bool opensLikeAHeader(std::string_view text) {
    const auto first = std::find_if_not(text.begin(), text.end(), isBlank);
    return first != text.end() && *first == '[';
}

// Only the first section whose name matches is searched. The scan stops at the key or at the next
// header after that section, so later sections of the same name are never looked at. Lines before
// the section that open like a header but parse as entries are skipped by the inSection test
// below.
Location locate(std::string_view bytes, std::string_view section, std::string_view key) {
    Location location;
    bool inSection = false;
    for (std::size_t begin = 0; begin < bytes.size();) {
        const Line line = lineAt(bytes, begin);
        begin = line.end;
        const std::string_view text = bytes.substr(line.begin, line.textEnd - line.begin);
        // Before the section only a header counts: other lines are passed over unparsed.
        if (!inSection && !opensLikeAHeader(text)) {
            continue;
        }
        const ParsedLine parsed = parse(text);
        if (parsed.kind == LineKind::Section) {
            // Any header ends the section, a repeat of the same name included.
            if (inSection) {
                break;
            }
            if (equalNoCase(parsed.name, section)) {
                inSection = true;
                location.sectionFound = true;
                location.appendAt = line.end;
            }
            continue;
        }
        if (!inSection || parsed.kind == LineKind::Blank || parsed.kind == LineKind::Comment) {
            continue;
        }
        // Entry and Other lines both move appendAt, so a new key goes before the section's
        // trailing blanks and comments. In "[s]\nk=1\n\n;c\n[t]" appendAt ends at 8, just past
        // "k=1\n".
        location.appendAt = line.end;
        if (parsed.kind == LineKind::Entry && equalNoCase(parsed.name, key)) {
            location.keyFound = true;
            location.keyLine = line;
            location.value = parsed.value;
            break;
        }
    }
    return location;
}

// The line end of the file's first line: a file written with CRLF goes on with CRLF.
std::string_view lineEndOf(std::string_view bytes) {
    const std::size_t newline = bytes.find('\n');
    if (newline != std::string_view::npos && newline > 0 && bytes[newline - 1] == '\r') {
        return "\r\n";
    }
    return "\n";
}

// What lines added at `at` need before them to start on a line of their own: nothing at a line
// boundary, the rest of a CRLF after a lone CR, else the file's line end.
std::string_view lineEndBefore(std::string_view bytes, std::size_t at, std::string_view lineEnd) {
    // For "a=1" with lineEnd "\r\n", at 3 gives "\r\n"; for "a=1\r", at 4 gives only "\n", which
    // completes the CRLF.
    if (at == 0 || bytes[at - 1] == '\n') {
        return {};
    }
    return bytes[at - 1] == '\r' ? "\n" : lineEnd;
}

// Inserts lines at a line boundary, ending the line before them when it has no line end.
void insertLines(std::string& bytes, std::size_t at, std::string_view lines,
                 std::string_view lineEnd) {
    std::string inserted(lineEndBefore(bytes, at, lineEnd));
    inserted += lines;
    bytes.insert(at, inserted);
}

// Two scans for one character each: find_first_of calls memchr over its two characters once
// for every character of the text, and took an eighth of the time a long flight took to save.
bool hasLineBreak(std::string_view text) {
    return text.find('\n') != std::string_view::npos || text.find('\r') != std::string_view::npos;
}

// Names and values that would read back as something else, or break the file into extra
// lines, are refused.
bool writable(std::string_view section, std::string_view key, std::string_view value) {
    // The caller trims the names first. !key.empty() is tested before key.front(), so front is
    // never read on an empty key. A key with "=", ";" or "[" in front would read back as a shorter
    // name, a comment or a header. An empty section is accepted and written as "[]", which parse
    // reads back as an empty name.
    return !hasLineBreak(section) && section.find(']') == std::string_view::npos && !key.empty() &&
           !hasLineBreak(key) && key.find('=') == std::string_view::npos && key.front() != ';' &&
           key.front() != '[' && !hasLineBreak(value);
}

// Reading trims blanks around a value and takes off one pair of quotes; a value that this would
// change (a saved name ending in a blank, a text that is itself quoted) is written inside quotes
// so it reads back as it was saved.
void appendStoredValue(std::string& out, std::string_view value) {
    // Example: " a" is written as "\" a\"", and reading trims nothing inside the quotes before
    // unquoting it back to " a". "\"x\"" is written as "\"\"x\"\"" and reads back as "\"x\"". "x"
    // and an empty value are written bare.
    const bool quoted = trim(value) != value || unquote(value) != value;
    if (quoted) {
        out += '"';
    }
    out += value;
    if (quoted) {
        out += '"';
    }
}

std::string storedValue(std::string_view value) {
    std::string stored;
    appendStoredValue(stored, value);
    return stored;
}

// Applies one entry and returns a new copy of the whole text. Replacing up to textEnd keeps the
// old line end, but the line's leading blanks and key spelling give way to the key as given.
// Example: an empty text with s, k, v gives "[s]\nk=v\n", because lineEndBefore adds nothing at 0.
std::string updated(std::string_view bytes, std::string_view section, std::string_view key,
                    std::string_view value) {
    const Location location = locate(bytes, section, key);
    const std::string_view lineEnd = lineEndOf(bytes);
    const std::string entry = std::string(key) + "=" + storedValue(value);
    std::string result(bytes);
    if (location.keyFound) {
        result.replace(location.keyLine.begin, location.keyLine.textEnd - location.keyLine.begin,
                       entry);
    } else if (location.sectionFound) {
        insertLines(result, location.appendAt, entry + std::string(lineEnd), lineEnd);
    } else {
        const std::string lines =
            "[" + std::string(section) + "]" + std::string(lineEnd) + entry + std::string(lineEnd);
        insertLines(result, result.size(), lines, lineEnd);
    }
    return result;
}

// The entries of one section in a merge: each key once, at the place of its first entry, as its
// last entry spells and sets it.
struct SectionEntries {
    // Spelled as the section's first entry spelled it; entries of any case join it.
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
    std::unordered_map<std::string, std::size_t> byKey;
    // Set once an entry has gone into the text. Later lines of the same key are then copied
    // unchanged, and closeSection and the end loop never emit that entry twice.
    std::vector<bool> written;
};

// Example: (S,a,1), (s,B,2), (S,A,3) give one section named "S" holding [("A","3"), ("B","2")].
// The third entry replaces the first in its slot, taking both its spelling and its value.
std::vector<SectionEntries> groupBySection(std::span<const Entry> entries) {
    std::vector<SectionEntries> sections;
    std::unordered_map<std::string, std::size_t> byName;
    for (const Entry& entry : entries) {
        const std::string_view section = trim(entry.section);
        const std::string_view key = trim(entry.key);
        const auto [named, newSection] = byName.try_emplace(lowerCased(section), sections.size());
        if (newSection) {
            sections.push_back({std::string(section), {}, {}, {}});
        }
        SectionEntries& group = sections[named->second];
        const auto [keyed, newKey] = group.byKey.try_emplace(lowerCased(key), group.entries.size());
        if (newKey) {
            group.entries.emplace_back(std::string(key), entry.value);
        } else {
            group.entries[keyed->second] = {std::string(key), entry.value};
        }
    }
    for (SectionEntries& group : sections) {
        group.written.assign(group.entries.size(), false);
    }
    return sections;
}

// Appends the keys of the group not yet in the file to `lines`, a line each.
void appendRemainingLines(std::string& lines, SectionEntries& group, std::string_view lineEnd) {
    for (std::size_t i = 0; i < group.entries.size(); ++i) {
        if (!group.written[i]) {
            lines += group.entries[i].first;
            lines += '=';
            appendStoredValue(lines, group.entries[i].second);
            lines += lineEnd;
            group.written[i] = true;
        }
    }
}

// What updated gives for each entry in turn, in one pass over the file: a key's first line in
// the first section of its name takes the new value in place, other keys follow the section's
// last line that is not blank or a comment, and new sections go at the end.
std::string merged(std::string_view bytes, std::span<const Entry> entries) {
    std::vector<SectionEntries> sections = groupBySection(entries);
    std::unordered_map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        byName.emplace(lowerCased(sections[i].name), i);
    }
    const std::string_view lineEnd = lineEndOf(bytes);
    std::string result;
    // Only a size hint for the grown text; the result is correct without it.
    result.reserve(bytes.size() + bytes.size() / 4);
    SectionEntries* current = nullptr;
    std::size_t appendAt = 0;
    // Lower-cased names of every header met, used both to pass over repeated sections and to keep
    // sections already in the file from being added again at the end.
    std::set<std::string> seen;
    // appendAt is an offset into result, and everything after it belongs to the section being left
    // and is blank or a comment, so the remaining keys go in before those lines.
    const auto closeSection = [&] {
        if (current) {
            std::string lines;
            appendRemainingLines(lines, *current, lineEnd);
            if (!lines.empty()) {
                insertLines(result, appendAt, lines, lineEnd);
            }
            current = nullptr;
        }
    };
    for (std::size_t begin = 0; begin < bytes.size();) {
        const Line line = lineAt(bytes, begin);
        begin = line.end;
        const ParsedLine parsed = parse(bytes.substr(line.begin, line.textEnd - line.begin));
        if (parsed.kind == LineKind::Section) {
            closeSection();
            const std::string name = lowerCased(parsed.name);
            const auto found = byName.find(name);
            // A name met before leaves current null, so a later section of the same name is copied
            // unchanged.
            if (seen.insert(name).second && found != byName.end()) {
                current = &sections[found->second];
            }
            result.append(bytes.substr(line.begin, line.end - line.begin));
            // Set right after the header, so a section holding only blanks and comments gets its
            // new keys directly below its header.
            appendAt = result.size();
            continue;
        }
        std::size_t replaced = SIZE_MAX;
        if (current && parsed.kind == LineKind::Entry) {
            const auto keyed = current->byKey.find(lowerCased(parsed.name));
            // Only the key's first line in the section takes the new value; a later duplicate
            // finds it written and is copied.
            if (keyed != current->byKey.end() && !current->written[keyed->second]) {
                replaced = keyed->second;
            }
        }
        if (replaced != SIZE_MAX) {
            const auto& [key, value] = current->entries[replaced];
            current->written[replaced] = true;
            result += key;
            result += '=';
            appendStoredValue(result, value);
            // Keeps the replaced line's own end: CRLF, LF or none.
            result.append(bytes.substr(line.textEnd, line.end - line.textEnd));
        } else {
            result.append(bytes.substr(line.begin, line.end - line.begin));
        }
        // The same rule as locate: entries and other lines move the insertion point, while blanks
        // and comments do not.
        if (current && parsed.kind != LineKind::Blank && parsed.kind != LineKind::Comment) {
            appendAt = result.size();
        }
    }
    // Closes the text's last section, whose remaining keys go in at appendAt.
    closeSection();
    // New sections are written straight onto the end: a saved flight's section holds megabytes.
    for (SectionEntries& group : sections) {
        if (seen.count(lowerCased(group.name)) == 0) {
            // Ends a last line that has no line end before the header. New sections follow the
            // order in which the entries first named them.
            result += lineEndBefore(result, result.size(), lineEnd);
            result += '[';
            result += group.name;
            result += ']';
            result += lineEnd;
            appendRemainingLines(result, group, lineEnd);
        }
    }
    return result;
}

// A link is followed, so that the file it points at is rewritten and the link stays.
fs::path writeTarget(const fs::path& file) {
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(file, error))) {
        const fs::path resolved = fs::canonical(file, error);
        if (!error) {
            return resolved;
        }
    }
    return file;
}

// Keeps room for a terminating NUL in a buffer of bufferSize bytes: "hello" with 4 gives "hel".
// The zero check comes first so that bufferSize - 1 cannot wrap around.
std::string cutToBuffer(std::optional<std::string> value, std::string_view defaultValue,
                        std::size_t bufferSize) {
    if (bufferSize == 0) {
        return {};
    }
    if (!value) {
        return std::string(defaultValue.substr(0, bufferSize - 1));
    }
    if (value->size() > bufferSize - 1) {
        value->resize(bufferSize - 1);
    }
    return std::move(*value);
}

} // namespace

std::optional<std::string> lookup(const fs::path& file, std::string_view section,
                                  std::string_view key) {
    // A file that failed to load answers nothing, exactly as a missing one does.
    const Loaded loaded = load(file);
    if (loaded.status != LoadStatus::Loaded) {
        return std::nullopt;
    }
    const Location location = locate(loaded.bytes, trim(section), trim(key));
    if (!location.keyFound) {
        return std::nullopt;
    }
    // Copied because location.value points into loaded.bytes, which ends with this call.
    return std::string(location.value);
}

std::string read(const fs::path& file, std::string_view section, std::string_view key,
                 std::string_view defaultValue, std::size_t bufferSize) {
    return cutToBuffer(lookup(file, section, key), defaultValue, bufferSize);
}

bool write(const fs::path& file, std::string_view section, std::string_view key,
           std::string_view value) {
    const Entry entry{std::string(section), std::string(key), std::string(value)};
    return write(file, std::span(&entry, 1));
}

// Every entry is checked before the file is touched, so a single refused entry leaves the file as
// it was.
bool write(const fs::path& file, std::span<const Entry> entries) {
    for (const Entry& entry : entries) {
        if (!writable(trim(entry.section), trim(entry.key), entry.value)) {
            return false;
        }
    }
    const fs::path target = writeTarget(file);
    const Loaded old = load(target);
    // A missing file goes on with empty bytes and is created. An existing file must pass
    // access(W_OK) on the link's target before any text is built.
    if (old.status == LoadStatus::Failed ||
        (old.status == LoadStatus::Loaded && ::access(target.c_str(), W_OK) != 0)) {
        return false;
    }
    std::string bytes = old.bytes;
    for (const Entry& entry : entries) {
        // Each entry works on the previous result, so a key set twice ends with its last value,
        // and a section added by one entry takes later keys of that name. Every step copies the
        // whole text.
        bytes = updated(bytes, trim(entry.section), trim(entry.key), entry.value);
    }
    return files::replaceFile(target, bytes);
}

// The checks run in order: missing answers true, failed answers false, and an absent key answers
// true before the access check, so a read-only file without the key also gives true.
bool removeKey(const fs::path& file, std::string_view section, std::string_view key) {
    const fs::path target = writeTarget(file);
    const Loaded old = load(target);
    if (old.status == LoadStatus::Missing) {
        return true;
    }
    if (old.status == LoadStatus::Failed) {
        return false;
    }
    const Location location = locate(old.bytes, trim(section), trim(key));
    if (!location.keyFound) {
        return true;
    }
    if (::access(target.c_str(), W_OK) != 0) {
        return false;
    }
    std::string bytes = old.bytes;
    // Erasing up to end takes the line end too; when the key is on a last line without one, the
    // line end before it stays.
    bytes.erase(location.keyLine.begin, location.keyLine.end - location.keyLine.begin);
    return files::replaceFile(target, bytes);
}

// Marked behind so the index is built by the first lookup or change, not here.
Document::Document(std::string bytes) : text(std::move(bytes)), indexBehind(true) {}

void Document::catchUpIndex() const {
    if (indexBehind) {
        index();
        indexBehind = false;
    }
}

// Rebuilds from nothing; current starts null, so entries before the first header are not indexed.
void Document::index() const {
    sections.clear();
    lastSection.clear();
    Keys* current = nullptr;
    for (std::size_t at = 0; at < text.size();) {
        indexLine(at, current);
    }
}

const std::string* Document::indexLine(std::size_t& at, Keys*& current) const {
    const Line line = lineAt(text, at);
    at = line.end;
    const ParsedLine parsed =
        parse(std::string_view(text).substr(line.begin, line.textEnd - line.begin));
    if (parsed.kind == LineKind::Section) {
        // try_emplace keeps only the first section of a name. A repeat leaves current null and
        // lastSection empty, so its entries go nowhere and appendNew will not append to it.
        const auto [section, inserted] = sections.try_emplace(lowerCased(parsed.name));
        current = inserted ? &section->second : nullptr;
        lastSection = inserted ? section->first : std::string();
        lastSectionAppendAt = line.end;
        return nullptr;
    }
    if (parsed.kind != LineKind::Blank && parsed.kind != LineKind::Comment) {
        // Any line other than a blank or a comment moves the point where the last section's next
        // key goes.
        lastSectionAppendAt = line.end;
    }
    if (parsed.kind != LineKind::Entry || !current) {
        return nullptr;
    }
    const auto [entry, inserted] = current->try_emplace(lowerCased(parsed.name), parsed.value);
    // Points at the key inside the map node; unordered_map nodes keep their address when the map
    // rehashes.
    return inserted ? &entry->first : nullptr;
}

// Works only on a caught-up index. It takes the fast path only when the section is new, or when it
// is the text's last section, first of its name, and lacks the key. Otherwise it answers false and
// changes nothing.
bool Document::appendNew(std::string_view section, std::string_view key, std::string_view value) {
    const std::string sectionName = lowerCased(section);
    const auto found = sections.find(sectionName);
    const bool newSection = found == sections.end();
    if (!newSection && (sectionName != lastSection || found->second.contains(lowerCased(key)))) {
        return false;
    }
    const std::string lineEnd(lineEndOf(text));
    const std::string entry = std::string(key) + "=" + storedValue(value) + lineEnd;
    const std::size_t at = newSection ? text.size() : lastSectionAppendAt;
    const std::string lines =
        newSection ? "[" + std::string(section) + "]" + lineEnd + entry : entry;
    const std::size_t before = text.size();
    insertLines(text, at, lines, lineEnd);
    // Also counts any line end put in before the lines. Example: "[s]\nk=1" with appendAt 7 and
    // j=2 inserts "\nj=2\n", leaving appendAt at 12.
    lastSectionAppendAt = at + (text.size() - before);
    if (newSection) {
        lastSection = sectionName;
    }
    // The new entry always takes the last entry.size() bytes before appendAt (8 in the example).
    // It is parsed back from the text so the index holds what a reader gets, such as " a" for a
    // quoted value.
    const Line added = lineAt(text, lastSectionAppendAt - entry.size());
    const ParsedLine parsed =
        parse(std::string_view(text).substr(added.begin, added.textEnd - added.begin));
    // operator[] creates the index entry for a new section.
    sections[sectionName].try_emplace(lowerCased(parsed.name), parsed.value);
    return true;
}

std::optional<std::string> Document::lookup(std::string_view section, std::string_view key) const {
    catchUpIndex();
    // Trimmed and lower-cased to match how the index is keyed.
    return indexed(lowerCased(trim(section)), lowerCased(trim(key)));
}

// Does not catch the index up: DocumentReader relies on it to answer from a partly indexed text.
std::optional<std::string> Document::indexed(const std::string& section,
                                             const std::string& key) const {
    const auto found = sections.find(section);
    if (found == sections.end()) {
        return std::nullopt;
    }
    const auto entry = found->second.find(key);
    if (entry == found->second.end()) {
        return std::nullopt;
    }
    return entry->second;
}

std::size_t Document::keyCount(std::string_view section) const {
    catchUpIndex();
    const auto found = sections.find(lowerCased(trim(section)));
    return found == sections.end() ? 0 : found->second.size();
}

std::string Document::read(std::string_view section, std::string_view key,
                           std::string_view defaultValue, std::size_t bufferSize) const {
    return cutToBuffer(lookup(section, key), defaultValue, bufferSize);
}

// Names are trimmed before the check, as isWritable does. A change that appendNew refuses rewrites
// the whole text through updated, and the next set or lookup indexes everything again.
bool Document::set(std::string_view section, std::string_view key, std::string_view value) {
    section = trim(section);
    key = trim(key);
    if (!writable(section, key, value)) {
        return false;
    }
    catchUpIndex();
    if (!appendNew(section, key, value)) {
        text = updated(text, section, key, value);
        indexBehind = true;
    }
    return true;
}

// Unlike the file write, refused entries are dropped and the rest are still merged: three entries,
// one of them with a key holding "\n", put two in and answer false.
bool Document::setAll(std::span<const Entry> entries) {
    const auto writableEntry = [](const Entry& entry) {
        return isWritable(entry.section, entry.key, entry.value);
    };
    // A saved flight's hundreds of thousands of fields are all writable: they are merged as given.
    const bool allWritable = std::ranges::all_of(entries, writableEntry);
    if (allWritable) {
        text = merged(text, entries);
    } else {
        std::vector<Entry> accepted;
        std::ranges::copy_if(entries, std::back_inserter(accepted), writableEntry);
        text = merged(text, accepted);
    }
    indexBehind = true;
    return allWritable;
}

void Document::remove(std::string_view section, std::string_view key) {
    // Searches the text itself, so no index is needed. A later line of the same key in that
    // section then becomes its value.
    const Location location = locate(text, trim(section), trim(key));
    if (location.keyFound) {
        text.erase(location.keyLine.begin, location.keyLine.end - location.keyLine.begin);
        indexBehind = true;
    }
}

// indexBehind stays false, so the document never indexes the whole text on its own; the reader
// fills the index through indexLine.
DocumentReader::DocumentReader(std::string bytes) {
    document.text = std::move(bytes);
}

std::optional<std::string> DocumentReader::lookup(std::string_view section, std::string_view key) {
    const std::string sectionName = lowerCased(trim(section));
    const std::string keyName = lowerCased(trim(key));
    // A key already settled is answered without parsing further.
    if (!isSettled(sectionName, keyName)) {
        parseUntilSettled(sectionName, keyName);
    }
    return document.indexed(sectionName, keyName);
}

// Within a section only the entry just taken in can settle the key; a section's start may end
// the one the key belongs to.
void DocumentReader::parseUntilSettled(const std::string& section, const std::string& key) {
    while (parsedTo < document.text.size()) {
        // current changes only at a header, so only a header can end the section the key is in.
        const Document::Keys* before = current;
        const std::string* added = document.indexLine(parsedTo, current);
        const bool settled = current != before
                                 ? isSettled(section, key)
                                 : added && *added == key && document.lastSection == section;
        if (settled) {
            return;
        }
    }
}

std::string DocumentReader::read(std::string_view section, std::string_view key,
                                 std::string_view defaultValue, std::size_t bufferSize) {
    return cutToBuffer(lookup(section, key), defaultValue, bufferSize);
}

// A missing section is never settled until the whole text has been parsed, when the loop ends
// anyway.
bool DocumentReader::isSettled(const std::string& section, const std::string& key) const {
    const auto found = document.sections.find(section);
    return found != document.sections.end() &&
           (&found->second != current || found->second.contains(key));
}

// The names are trimmed as write trims them; the value is checked as given.
bool isWritable(std::string_view section, std::string_view key, std::string_view value) {
    return writable(trim(section), trim(key), value);
}

LoadedDocument loadDocument(const fs::path& file) {
    files::FileContent content = files::readRegularFile(file, kMaxFileBytes);
    LoadedDocument loaded;
    // A missing file leaves both document and problem empty; any other failure leaves the document
    // empty and describes why.
    if (content.status == files::FileContent::Status::Read) {
        loaded.document = Document(std::move(content.bytes));
    } else if (content.status != files::FileContent::Status::Missing) {
        loaded.problem = files::describe(content, kMaxFileBytes);
    }
    return loaded;
}

DocumentReader openDocument(const fs::path& file) {
    files::FileContent content = files::readRegularFile(file, kMaxFileBytes);
    // Any status but Read gives an empty reader, and the reason is not kept.
    return content.status == files::FileContent::Status::Read
               ? DocumentReader(std::move(content.bytes))
               : DocumentReader();
}

bool saveDocument(const fs::path& file, const Document& document) {
    // The path goes to replaceFile as given, without writeTarget or an access check.
    return files::replaceFile(file, document.bytes());
}

int32_t parseInt(std::string_view text) {
    std::size_t at = 0;
    // Skips ' ' and '\t' through '\r' (tab, LF, VT, FF, CR), as the C library's isspace does in
    // the C locale.
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // For a negative number the limit is 2147483648, which fits in int64_t. Clamping after every
    // digit keeps magnitude * 10 + 9 far from int64_t overflow.
    const int64_t limit = negative ? -int64_t{INT32_MIN} : int64_t{INT32_MAX};
    int64_t magnitude = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        // Example: "-99999999999" stops growing at 2147483648 and returns INT32_MIN; "  +42x"
        // gives 42; "x1" and "-" give 0.
        magnitude = std::min(limit, magnitude * 10 + (text[at] - '0'));
    }
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

double parseDouble(std::string_view text, std::size_t* used) {
    if (used) {
        *used = 0;
    }
    // Copied because strtod_l needs NUL-terminated text and a string_view may not be; an embedded
    // NUL ends the number there.
    const std::string terminated(text);
    // A fresh C locale for each call fixes "." as the decimal point. If it cannot be made, the
    // answer is 0.0 and used stays 0.
    const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (cLocale == static_cast<locale_t>(0)) {
        return 0.0;
    }
    char* end = nullptr;
    // When nothing converts, strtod_l sets end to the start, so used becomes 0.
    const double value = ::strtod_l(terminated.c_str(), &end, cLocale);
    ::freelocale(cLocale);
    if (used) {
        *used = static_cast<std::size_t>(end - terminated.c_str());
    }
    return value;
}

} // namespace tavi::platform::profile
