/*
 * Checks the file helpers against real files in a temporary folder: replacing and appending when a
 * size limit makes writes fail, reading whole regular files up to a limit, converting paths,
 * finding a file whatever its case, matching wildcards, deleting, clearing leftover temporaries
 * and moving a file aside. Each test builds its own TempFolder, so no two tests share state. Each
 * FileSizeLimit guard sits in its own braces, so the limit is lifted before the results are read
 * back.
 */
#include "platform/files/Files.h"

#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace tavi::platform::files {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

TEST(Files, ReplaceFileOnAFullDiskKeepsTheOldFile) {
    TempFolder folder;
    const fs::path file = folder.write("plan.fpl", "old content");
    {
        // The new text is 35 bytes and the limit is 4, so the write fails partway. Closing the
        // block lifts the limit before the checks run.
        const test::FileSizeLimit diskFull(4);
        EXPECT_FALSE(replaceFile(file, "a new content longer than the limit"));
    }
    EXPECT_EQ(TempFolder::read(file), "old content");
    // The folder listing shows that no temporary from the failed replacement was left beside the
    // file.
    EXPECT_EQ(TempFolder::namesIn(folder.path()), std::vector<std::string>{"plan.fpl"});
}

TEST(Files, AppendOnAFullDiskLeavesNoHalfLine) {
    TempFolder folder;
    const fs::path file = folder.write("tavi.log", "first line\n");
    {
        // The file already holds 11 bytes, so a limit of 16 leaves room for only 5 bytes of the
        // 25-byte line. A partial append would therefore show up as a half line.
        const test::FileSizeLimit diskFull(16);
        EXPECT_FALSE(appendToFile(file, "a line that does not fit\n"));
    }
    EXPECT_EQ(TempFolder::read(file), "first line\n");
    // Once the limit is gone, appends must work again and land right after the old line, which
    // shows the failed append left no stray bytes.
    EXPECT_TRUE(appendToFile(file, "next\n"));
    EXPECT_EQ(TempFolder::read(file), "first line\nnext\n");
}

TEST(Files, ReplaceFileKeepsPermissionsAndNeverWritesThroughALink) {
    TempFolder folder;
    const fs::path file = folder.write("own.fpl", "old");
    // The mode is set on purpose so that the check at the end can tell whether the replacement
    // carried it over to the new file.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    const fs::path target = folder.write("target", "someone else's file");
    // Replacing through this name must swap the link itself for a regular file and leave the file
    // it points to untouched.
    fs::create_symlink(target, folder / "linked.fpl");
    // Every name the temporary file could take is a link prepared in advance.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The links are named .<name>.tmp<pid>-<attempt> for attempts 0 to 2. The replacement must
        // still succeed, and the target must keep its text, so none of these links may be written
        // through.
        fs::create_symlink(target, folder / (".own.fpl.tmp" + std::to_string(::getpid()) + "-" +
                                             std::to_string(attempt)));
    }

    EXPECT_TRUE(replaceFile(file, "new"));
    EXPECT_TRUE(replaceFile(folder / "linked.fpl", "replaced"));

    EXPECT_EQ(TempFolder::read(file), "new");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(folder / "linked.fpl")));
    EXPECT_EQ(TempFolder::read(folder / "linked.fpl"), "replaced");
    EXPECT_EQ(TempFolder::read(target), "someone else's file");
}

// Whole files of every size come back byte for byte, with a file of the limit's size taken and
// one byte more refused.
TEST(Files, ReadRegularFileGivesTheWholeFileUpToTheLimit) {
    TempFolder folder;
    // The sizes tried are 0, 1, just below 16384, at 16384, just above it, and exactly the limit,
    // which shows the limit is inclusive.
    constexpr std::size_t kLimit = 70000;
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{16383},
                                   std::size_t{16384}, std::size_t{16385}, kLimit}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) {
            // The bytes vary with the index and start with a zero byte, so a dropped, repeated or
            // shifted chunk changes the content.
            bytes[i] = static_cast<char>(i * 7 + i / 251);
        }
        const FileContent content = readRegularFile(folder.write("file.bin", bytes), kLimit);
        EXPECT_EQ(content.status, FileContent::Status::Read);
        EXPECT_EQ(content.bytes, bytes);
    }
    // One byte past the limit is refused with TooLarge and no bytes, rather than returned cut
    // short.
    const FileContent tooLarge =
        readRegularFile(folder.write("large.bin", std::string(kLimit + 1, 'x')), kLimit);
    EXPECT_EQ(tooLarge.status, FileContent::Status::TooLarge);
    EXPECT_TRUE(tooLarge.bytes.empty());
    EXPECT_EQ(readRegularFile(folder.path() / "missing.bin", kLimit).status,
              FileContent::Status::Missing);
    // The folder exists but is not a regular file, and this is reported apart from Missing.
    EXPECT_EQ(readRegularFile(folder.path(), kLimit).status, FileContent::Status::NotRegular);
}

// A file whose size the system gives as 0 while it holds bytes (the kernel's own files) is read
// to its end all the same.
TEST(Files, ReadRegularFileReadsPastTheSizeTheSystemGives) {
    const FileContent content = readRegularFile("/proc/self/status", 1u << 20);
    ASSERT_EQ(content.status, FileContent::Status::Read);
    EXPECT_NE(content.bytes.find("Name:"), std::string::npos);
    // A final newline shows the file was read to its last line rather than cut at the size the
    // system reports.
    EXPECT_EQ(content.bytes.back(), '\n');
}

TEST(Files, NativePathAndFolderOf) {
    // Backslashes become slashes while spaces and case stay; a path that already uses slashes
    // comes back unchanged.
    EXPECT_EQ(nativePath("Orvane\\TAVI Sounds\\takeoff OK.wav"),
              fs::path("Orvane/TAVI Sounds/takeoff OK.wav"));
    EXPECT_EQ(nativePath("a/b"), fs::path("a/b"));

    // folderOf keeps everything up to and including the last separator of either kind. With no
    // separator it gives an empty string, and a lone "/" is its own folder.
    const std::pair<const char*, const char*> folders[] = {
        {"a/b/c.gau", "a/b/"},
        {"C:\\sim\\tavi_davud.gau", "C:\\sim\\"},
        {"a\\b/c", "a\\b/"},
        {"tavi.gau", ""},
        {"/", "/"},
        {"", ""},
    };
    for (const auto& [path, folder] : folders) {
        EXPECT_EQ(folderOf(path), folder) << path;
    }
}

TEST(Files, ResolveCaseInsensitiveFindsTheFileWhateverItsCase) {
    TempFolder folder;
    folder.write("takeoff OK.wav", "");
    folder.write("Clear.WAV", "upper");
    folder.write("clear.wav", "lower");

    // A name cased differently resolves to the name on disk. A name with no match comes back
    // unchanged, even when its folder is missing.
    EXPECT_EQ(resolveCaseInsensitive(folder / "TAKEOFF ok.WAV"), folder / "takeoff OK.wav");
    EXPECT_EQ(resolveCaseInsensitive(folder / "takeoff OK.wav"), folder / "takeoff OK.wav");
    EXPECT_EQ(resolveCaseInsensitive(folder / "absent.wav"), folder / "absent.wav");
    EXPECT_EQ(resolveCaseInsensitive(folder / "no folder" / "x.wav"),
              folder / "no folder" / "x.wav");
    // Several candidates: the first in name order, however the folder lists them.
    EXPECT_EQ(resolveCaseInsensitive(folder / "CLEAR.wav"), folder / "Clear.WAV");
}

TEST(Files, FindFilesMatchesWildcardsWithoutCaseInNameOrder) {
    TempFolder folder;
    // "star*.flt" has a literal asterisk in its name, "x" has no dot, and the case of "b.FLT"
    // differs from the others.
    for (const char* name : {"b.FLT", "a.flt", "c.flt.bak", "ab.txt", "star*.flt", "x"}) {
        folder.write(name, "");
    }
    // This folder's name matches *.flt, yet no expected list holds it: findFiles gives files only.
    fs::create_directory(folder / "sub.flt");

    struct Case {
        const char* pattern;
        std::vector<std::string> expected;
    };
    // "?" stands for exactly one character, so "x?" finds nothing against "x". "*.*.*" needs two
    // dots, and an empty pattern matches no name.
    const Case cases[] = {
        {"*.flt", {"a.flt", "b.FLT", "star*.flt"}},
        {"?.FLT", {"a.flt", "b.FLT"}},
        {"a*", {"a.flt", "ab.txt"}},
        {"*", {"a.flt", "ab.txt", "b.FLT", "c.flt.bak", "star*.flt", "x"}},
        {"star*", {"star*.flt"}},
        {"*.*.*", {"c.flt.bak"}},
        {"x?", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (const fs::path& found : findFiles(folder.path(), c.pattern)) {
            EXPECT_EQ(found.parent_path(), folder.path());
            names.push_back(found.filename().string());
        }
        EXPECT_EQ(names, c.expected) << c.pattern;
    }
    // A missing folder gives an empty result, not an error.
    EXPECT_TRUE(findFiles(folder / "absent", "*").empty());
}

TEST(Files, DeleteFileDeletesFilesAndLinksOnly) {
    TempFolder folder;
    const fs::path file = folder.write("plan.flt", "x");
    const fs::path target = folder.write("target", "x");
    fs::create_symlink(target, folder / "link");
    fs::create_directory(folder / "empty folder");

    EXPECT_TRUE(deleteFile(file));
    EXPECT_FALSE(fs::exists(file));
    // A second delete of the same file answers false. The link goes without its target, and even
    // an empty folder is refused.
    EXPECT_FALSE(deleteFile(file));
    EXPECT_TRUE(deleteFile(folder / "link"));
    EXPECT_TRUE(fs::exists(target));
    EXPECT_FALSE(deleteFile(folder / "empty folder"));
    EXPECT_TRUE(fs::is_directory(folder / "empty folder"));
}

TEST(Files, LeftoverTemporariesOfAReplacementAreRemovedAndNothingElse) {
    TempFolder folder;
    // Written by processes that no longer run (no process has so large an id).
    const std::vector<std::string> leftovers = {".plan.fpl.tmp99999999-0", ".x.tmp99999998-99"};
    // Each name here is expected to stay. Each departs from .<name>.tmp<digits>-<digits> in one
    // way: no leading dot, no number, nothing after the dash, no id, an empty name, a trailing
    // suffix, or letters in place of the id.
    const std::vector<std::string> others = {"plan.fpl",      ".plan.fpl.tmp",   ".plan.fpl.tmp1-",
                                             ".plan.tmp-1",   "plan.tmp1-2",     ".tmp1-2",
                                             ".a.tmp1-2.bak", ".plan.fpl.tmpx-1"};
    for (const std::string& name : leftovers) {
        folder.write(name, "half");
    }
    for (const std::string& name : others) {
        folder.write(name, "kept");
    }
    fs::create_directory(folder / ".folder.tmp1-1");

    // The count is that of removed files, which here is the two leftovers; a missing folder counts
    // 0.
    EXPECT_EQ(removeLeftoverTemporaries(folder.path()), 2);
    std::vector<std::string> expected = others;
    expected.push_back(".folder.tmp1-1");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(TempFolder::namesIn(folder.path()), expected);
    EXPECT_EQ(removeLeftoverTemporaries(folder / "missing"), 0);
}

// A temporary whose writer still runs (this process, the first process of the system) may be a
// save under way: it stays.
TEST(Files, TheTemporaryOfAWriterThatStillRunsStays) {
    TempFolder folder;
    const std::vector<std::string> saving = {".tavi.ini.tmp" + std::to_string(::getpid()) + "-0",
                                             ".tavi.ini.tmp1-0"};
    for (const std::string& name : saving) {
        folder.write(name, "half");
    }
    folder.write(".tavi.ini.tmp99999999-0", "left");
    // Only the temporary with the id no process has is removed.
    EXPECT_EQ(removeLeftoverTemporaries(folder.path()), 1);
    std::vector<std::string> expected = saving;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(TempFolder::namesIn(folder.path()), expected);
}

TEST(Files, MoveAsideNeverReplacesAnotherFile) {
    TempFolder folder;
    folder.write("table.perf.refused", "first");
    const fs::path file = folder.write("table.perf", "second");
    // "table.perf.refused" is taken, so the moved file gets the suffix with 2 appended, and the
    // file already there keeps its content.
    EXPECT_EQ(moveAside(file, ".refused"), folder / "table.perf.refused2");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(TempFolder::read(folder / "table.perf.refused"), "first");
    EXPECT_EQ(TempFolder::read(folder / "table.perf.refused2"), "second");
    // With the source gone, moveAside answers nullopt.
    EXPECT_EQ(moveAside(file, ".refused"), std::nullopt) << "no file to move";
}

} // namespace
} // namespace tavi::platform::files

namespace tavi::test {
namespace {

TEST(PlainFileStemTest, OnlyNamesThatStayOneFileOfTheirFolder) {
    for (const char* good : {"KLAX", "ROUTE 1", "abc-2"}) {
        EXPECT_TRUE(platform::files::isPlainFileStem(good)) << good;
    }
    // Spaces and dashes pass. An empty stem, either separator, a dot, a wildcard or a tab is
    // refused.
    for (const char* bad : {"", "../x", "a/b", "a\\b", "a.b", "a*", "a?", "a\tb"}) {
        EXPECT_FALSE(platform::files::isPlainFileStem(bad)) << bad;
    }
}

} // namespace
} // namespace tavi::test
