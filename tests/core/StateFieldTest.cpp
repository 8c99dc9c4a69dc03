/*
 * Tests how Fs9Reader saves and loads StateField arrays as text in one section of a profile-style
 * file, and how the free string-field and string-list helpers behave. Each test gets a fresh
 * temporary folder, so the file starts absent unless a test writes it first. Results are checked
 * two ways: through `stored`, which reads the raw text with the profile lookup, and by loading the
 * values back into fresh buffers. The later tests cover failures. A full disk or a missing folder
 * must leave the old file byte for byte and no stray files. StateFileWriter must collect saves in
 * memory and write the same bytes as the same saves made one at a time.
 */
#include "core/Fs9Reader.h"
#include "core/StateFileWriter.h"
#include "platform/profile/Profile.h"
#include "support/CommaLocale.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tavi {
namespace {

using test::TempFolder;
namespace profile = platform::profile;

// Every save and load here uses this one section, so `stored` can find what the reader wrote.
constexpr char kSection[] = "TAVI.ADC";

// Size is left 0 for fixed-width types; Text and Blob pass their buffer length. Count defaults to
// 1, the only count the rules test lets through.
StateField field(const char* key, void* data, StateFieldType type, int32_t size = 0,
                 int32_t count = 1) {
    StateField made;
    made.key = key;
    made.data = data;
    made.type = type;
    made.size = size;
    made.count = count;
    return made;
}

// One value of every type, as a system's state would hold them.
struct Values {
    char text[kStateTextSize] = {};
    int32_t integer = 0;
    bool flag = false;
    float single = 0.0f;
    double precise = 0.0;
    std::array<unsigned char, 3> blob{};
    int32_t untouched = 0;

    // The default StateField at the end marks where saveFields and loadFields stop. Each pointer
    // aims into this object, so the vector is only usable while the Values it came from is alive.
    std::vector<StateField> fields() {
        return {
            field("text", text, StateFieldType::Text, kStateTextSize),
            field("integer", &integer, StateFieldType::Int32),
            field("flag", &flag, StateFieldType::Bool),
            field("single", &single, StateFieldType::Float),
            field("precise", &precise, StateFieldType::Double),
            field("blob", blob.data(), StateFieldType::Blob, 3),
            field("nothing", &untouched, StateFieldType::None),
            StateField{},
        };
    }
};

class StateFields : public ::testing::Test {
protected:
    // Only the path is set; the file is not created, so a test that never saves sees no file at
    // all.
    StateFields() { file.path = (folder / "flight.sav").string(); }

    // Reads the text on disk without going through the reader, so the tests check the file format
    // itself and not just a round trip.
    std::optional<std::string> stored(const char* key) const {
        return profile::lookup(file.path, kSection, key);
    }

    TempFolder folder;
    StateFile file;
    Fs9Reader reader;
};

TEST_F(StateFields, EveryTypeRoundTripsThroughItsText) {
    Values saved;
    std::strcpy(saved.text, "EGLL 27R");
    // Written as a subtraction because 2147483648 does not fit in a 32-bit int, so negating that
    // literal would not give the minimum value.
    saved.integer = -2147483647 - 1;
    saved.flag = true;
    saved.single = 1.5f;
    saved.precise = 0.1234567;
    // Each byte is stored as two uppercase hex digits, giving the text "0AFF00" checked below.
    saved.blob = {0x0A, 0xFF, 0x00};
    const std::vector<StateField> savedFields = saved.fields();
    // The count is 7: every entry before the terminator counts, including the None field, which
    // succeeds but writes no key.
    ASSERT_EQ(reader.saveFields(kSection, savedFields.data(), file), 7);

    const std::pair<const char*, std::optional<std::string>> texts[] = {
        {"text", "EGLL 27R"},      {"integer", "-2147483648"}, {"flag", "1"},
        {"single", "1.500000"},    {"precise", "0.123457"},    {"blob", "0AFF00"},
        {"nothing", std::nullopt},
    };
    for (const auto& [key, text] : texts) {
        EXPECT_EQ(stored(key), text) << key;
    }

    // A fresh Values is used so every check below proves the load wrote the value. Untouched is
    // set to 99 to show that the None field leaves its data alone.
    Values loaded;
    loaded.untouched = 99;
    const std::vector<StateField> loadedFields = loaded.fields();
    ASSERT_EQ(reader.loadFields(kSection, loadedFields.data(), file), 7);
    EXPECT_STREQ(loaded.text, "EGLL 27R");
    EXPECT_EQ(loaded.integer, saved.integer);
    EXPECT_TRUE(loaded.flag);
    EXPECT_EQ(loaded.single, 1.5f);
    // The double was saved with six decimals, so 0.1234567 comes back as 0.123457 rather than as
    // the value that was saved.
    EXPECT_EQ(loaded.precise, 0.123457);
    EXPECT_EQ(loaded.blob, saved.blob);
    EXPECT_EQ(loaded.untouched, 99);
}

TEST_F(StateFields, ValuesAreWrittenWithAPointWhateverTheLocale) {
    // While this object lives, the process locale uses a decimal comma. The test then checks that
    // both writing and parsing still use a point.
    const test::CommaLocale locale;
    if (!locale.isActive()) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    double precise = 0.1234567;
    float single = -2.25f;
    ASSERT_TRUE(
        reader.saveField(kSection, field("precise", &precise, StateFieldType::Double), file));
    ASSERT_TRUE(reader.saveField(kSection, field("single", &single, StateFieldType::Float), file));
    EXPECT_EQ(stored("precise"), "0.123457");
    EXPECT_EQ(stored("single"), "-2.250000");
    // The values are zeroed before loading so that equality afterwards proves the load parsed
    // "0.123457" and "-2.250000" rather than leaving the old values.
    precise = 0.0;
    single = 0.0f;
    ASSERT_TRUE(
        reader.loadField(kSection, field("precise", &precise, StateFieldType::Double), file));
    ASSERT_TRUE(reader.loadField(kSection, field("single", &single, StateFieldType::Float), file));
    EXPECT_EQ(precise, 0.123457);
    EXPECT_EQ(single, -2.25f);
}

TEST_F(StateFields, AMissingKeyKeepsTheValueAndAnEmptyOneReadsAsZero) {
    // Every key is present but has an empty value, which the loads below treat as zero or empty
    // text. A missing key is treated differently.
    folder.write("flight.sav", "[TAVI.ADC]\ntext=\ninteger=\nflag=\nsingle=\nprecise=\nblob=\n");
    Values empty;
    std::strcpy(empty.text, "kept");
    empty.integer = 7;
    empty.flag = true;
    empty.single = 1.0f;
    empty.precise = 2.0;
    empty.blob = {1, 2, 3};
    // The copy is taken before loading so both halves of the test start from the same non-zero
    // values.
    Values missing = empty;

    const std::vector<StateField> emptyFields = empty.fields();
    EXPECT_EQ(reader.loadFields(kSection, emptyFields.data(), file), 7);
    EXPECT_STREQ(empty.text, "");
    EXPECT_EQ(empty.integer, 0);
    EXPECT_FALSE(empty.flag);
    EXPECT_EQ(empty.single, 0.0f);
    EXPECT_EQ(empty.precise, 0.0);
    // An empty blob text holds no pair, so no byte changes.
    EXPECT_EQ(empty.blob, (std::array<unsigned char, 3>{1, 2, 3}));

    const std::vector<StateField> missingFields = missing.fields();
    // No section of this name is in the file, so every key is missing. The count is still 7,
    // because a missing key is not a failure.
    EXPECT_EQ(reader.loadFields("TAVI.Other", missingFields.data(), file), 7);
    EXPECT_STREQ(missing.text, "kept");
    EXPECT_EQ(missing.integer, 7);
    EXPECT_TRUE(missing.flag);
    EXPECT_EQ(missing.single, 1.0f);
    EXPECT_EQ(missing.precise, 2.0);
    EXPECT_EQ(missing.blob, (std::array<unsigned char, 3>{1, 2, 3}));
}

TEST_F(StateFields, BlobTextsAreReadPairByPairUpToTheFirstBadPair) {
    // Worked cases, each starting from 11 22 33. Extra pairs past the three bytes are ignored
    // ("0AFF00EE"). A lone trailing digit is dropped ("0AF"). The read stops at the first pair
    // that is not two hex digits, so "0AGG00" and "0A-100" change only the first byte, and
    // "X0AFF00" changes none. Lowercase is accepted, and surrounding quotes do not block the read.
    const std::pair<const char*, std::array<unsigned char, 3>> cases[] = {
        {"0AFF00", {0x0A, 0xFF, 0x00}},     {"0aff00", {0x0A, 0xFF, 0x00}},
        {"0AFF00EE", {0x0A, 0xFF, 0x00}},   {"0A", {0x0A, 0x22, 0x33}},
        {"0AF", {0x0A, 0x22, 0x33}},        {"0AGG00", {0x0A, 0x22, 0x33}},
        {"0A-100", {0x0A, 0x22, 0x33}},     {"X0AFF00", {0x11, 0x22, 0x33}},
        {"\"0AFF00\"", {0x0A, 0xFF, 0x00}},
    };
    for (const auto& [text, expected] : cases) {
        folder.write("flight.sav", std::string("[TAVI.ADC]\nblob=") + text + "\n");
        std::array<unsigned char, 3> blob{0x11, 0x22, 0x33};
        // loadField answers true even when a bad pair stops the blob part-way.
        EXPECT_TRUE(
            reader.loadField(kSection, field("blob", blob.data(), StateFieldType::Blob, 3), file));
        EXPECT_EQ(blob, expected) << text;
    }
}

TEST_F(StateFields, ReadsStopAtTheirBufferSizes) {
    // The integer text is 31 zeros then "123", 34 characters, and the double is "0." with 31 zeros
    // then "5". Both load as zero, so digits past the reader's limit on a value's length are never
    // parsed.
    const std::string zeros(31, '0');
    const std::string longText(300, 't');
    std::string blobText;
    for (int i = 0; i < 300; ++i) {
        blobText += "AB";
    }
    folder.write("flight.sav", "[TAVI.ADC]\ninteger=" + zeros + "123\nprecise=0." + zeros +
                                   "5\ntext=" + longText + "\nblob=" + blobText + "\n");
    int32_t integer = 9;
    double precise = 9.0;
    // The text buffer is left uninitialised, so the string check below only passes if the load
    // writes a terminator within the buffer.
    char text[kStateTextSize];
    std::array<unsigned char, kStateBlobMaxSize> blob{};
    reader.loadField(kSection, field("integer", &integer, StateFieldType::Int32), file);
    reader.loadField(kSection, field("precise", &precise, StateFieldType::Double), file);
    reader.loadField(kSection, field("text", text, StateFieldType::Text, kStateTextSize), file);
    reader.loadField(kSection, field("blob", blob.data(), StateFieldType::Blob, kStateBlobMaxSize),
                     file);
    EXPECT_EQ(integer, 0);
    EXPECT_EQ(precise, 0.0);
    // The 300-character value is cut to 255 characters plus the terminator in the kStateTextSize
    // buffer.
    EXPECT_EQ(std::string(text), std::string(255, 't'));
    std::array<unsigned char, kStateBlobMaxSize> expected;
    expected.fill(0xAB);
    // The 300 "AB" pairs fill the kStateBlobMaxSize buffer exactly and the rest are dropped.
    EXPECT_EQ(blob, expected);
}

TEST_F(StateFields, FieldsOutsideTheRulesAnswerFalseAndTouchNothing) {
    int32_t value = 5;
    std::array<unsigned char, 300> blob{};
    struct Case {
        const char* name;
        StateField field;
    };
    // Each case breaks one rule: count must be exactly 1, the type must be a known one, blob size
    // must lie in 0..256, and data must not be null.
    const Case cases[] = {
        {"count 0", field("k", &value, StateFieldType::Int32, 0, 0)},
        {"count 2", field("k", &value, StateFieldType::Int32, 0, 2)},
        {"unknown type", field("k", &value, static_cast<StateFieldType>(7))},
        {"blob over 256 bytes", field("k", blob.data(), StateFieldType::Blob, 257)},
        {"negative blob size", field("k", blob.data(), StateFieldType::Blob, -1)},
        {"no data", field("k", nullptr, StateFieldType::Int32)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(reader.saveField(kSection, c.field, file)) << c.name;
        EXPECT_FALSE(reader.loadField(kSection, c.field, file)) << c.name;
    }
    // A None field is within the rules, so it answers true, yet it writes nothing. Together with
    // the rejected cases, this is why no file exists afterwards.
    EXPECT_TRUE(reader.saveField(kSection, field("k", &value, StateFieldType::None), file));
    EXPECT_TRUE(reader.loadField(kSection, field("k", &value, StateFieldType::None), file));
    EXPECT_FALSE(std::filesystem::exists(file.path));
    EXPECT_EQ(value, 5);
}

TEST_F(StateFields, AnArrayStopsAtTheFirstFailingField) {
    int32_t first = 1;
    int32_t second = 2;
    int32_t third = 3;
    const StateField fields[] = {
        field("first", &first, StateFieldType::Int32),
        field("second", &second, StateFieldType::Int32, 0, 2),
        field("third", &third, StateFieldType::Int32),
        StateField{},
    };
    // The second field has count 2 and fails, so saving stops there and returns 1. The valid third
    // field is never written.
    EXPECT_EQ(reader.saveFields(kSection, fields, file), 1);
    EXPECT_EQ(stored("first"), "1");
    EXPECT_EQ(stored("second"), std::nullopt);
    EXPECT_EQ(stored("third"), std::nullopt);

    // The file is written by hand so all three keys exist, showing that the load also stops at the
    // failing field and does not stop for lack of data.
    folder.write("flight.sav", "[TAVI.ADC]\nfirst=10\nsecond=20\nthird=30\n");
    EXPECT_EQ(reader.loadFields(kSection, fields, file), 1);
    EXPECT_EQ(first, 10);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(third, 3);

    const StateField onlyEnd[] = {StateField{}};
    EXPECT_EQ(reader.saveFields(kSection, onlyEnd, file), 0);
    // A null array is treated like an empty one, and both count zero fields.
    EXPECT_EQ(reader.saveFields(kSection, nullptr, file), 0);
    EXPECT_EQ(reader.loadFields(kSection, nullptr, file), 0);
}

TEST_F(StateFields, AWriteThatFailsAnswersFalse) {
    // The parent folder does not exist, so every write below fails. Field, string and list saves
    // all report this as false.
    file.path = (folder / "absent folder" / "flight.sav").string();
    int32_t value = 1;
    EXPECT_FALSE(reader.saveField(kSection, field("k", &value, StateFieldType::Int32), file));
    EXPECT_FALSE(saveStringField(file, kSection, "k", "text"));
    EXPECT_FALSE(saveStringList(file, kSection, "route", {"A"}));
}

TEST_F(StateFields, AFullDiskLeavesThePreviousStateWhole) {
    Values values;
    values.integer = 7;
    std::strcpy(values.text, "KJFK");
    // The temporary vector from fields() lives until the end of the full expression, so its data()
    // pointer is still valid inside the call.
    ASSERT_EQ(reader.saveFields(kSection, values.fields().data(), file), 7);
    const std::string before = TempFolder::read(file.path);

    values.integer = 8;
    std::strcpy(values.text, std::string(200, 'x').c_str());
    int32_t single = 1;
    {
        // While this object lives, files can grow to at most 8 bytes beyond the current file. Each
        // save below, whether it has a 200-character text, a 200-character list entry or a
        // 200-character key, needs more than that.
        const test::FileSizeLimit diskFull(before.size() + 8);
        // Text is the first field in fields(), so its failed write stops the array at once and the
        // count is 0.
        EXPECT_EQ(reader.saveFields(kSection, values.fields().data(), file), 0);
        EXPECT_FALSE(reader.saveField(kSection, values.fields()[0], file));
        EXPECT_FALSE(saveStringList(file, kSection, "route", {std::string(200, 'y')}));
        EXPECT_FALSE(reader.saveField(
            kSection, field(std::string(200, 'k').c_str(), &single, StateFieldType::Int32), file));
    }
    // The failed saves must leave the earlier file intact rather than truncated or half written.
    EXPECT_EQ(TempFolder::read(file.path), before);
    // Exactly one entry in the folder means the failed saves left no temporary or partial files
    // beside the state file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(StateFields, StringFields) {
    EXPECT_TRUE(saveStringField(file, kSection, "name", "KJFK"));
    EXPECT_TRUE(saveStringField(file, kSection, "empty", ""));
    // String fields are cut to 255 characters on save, as text fields are cut on load.
    EXPECT_TRUE(saveStringField(file, kSection, "long", std::string(300, 'x')));
    EXPECT_EQ(stored("empty"), "");
    EXPECT_EQ(stored("long"), std::string(255, 'x'));
    EXPECT_EQ(loadStringField(file, kSection, "name"), "KJFK");
    EXPECT_EQ(loadStringField(file, kSection, "empty"), "");
    // An absent key loads as empty text, the same as a key saved empty.
    EXPECT_EQ(loadStringField(file, kSection, "absent"), "");
}

TEST_F(StateFields, StringListsAreACountAndNumberedKeys) {
    ASSERT_TRUE(saveStringList(file, kSection, "route", {"EGLL", "LFPG"}));
    EXPECT_EQ(stored("route.count"), "2");
    EXPECT_EQ(stored("route.0"), "EGLL");
    EXPECT_EQ(stored("route.1"), "LFPG");

    std::vector<std::string> list{"kept"};
    // The load appends to the list rather than replacing it, so "kept" stays in front of the
    // loaded names.
    loadStringList(file, kSection, "route", list);
    EXPECT_EQ(list, (std::vector<std::string>{"kept", "EGLL", "LFPG"}));

    ASSERT_TRUE(saveStringList(file, kSection, "none", {}));
    EXPECT_EQ(stored("none.count"), "0");
    std::vector<std::string> empty;
    loadStringList(file, kSection, "none", empty);
    // An empty list writes a count of 0. A list with no keys at all also leaves the vector
    // unchanged.
    loadStringList(file, kSection, "absent", empty);
    EXPECT_TRUE(empty.empty());
}

TEST_F(StateFields, ADamagedListCountStopsAtTheFirstMissingText) {
    // The first case claims two billion entries, but the load stops at the first missing numbered
    // key. The route.1 key exists with an empty value, so it is read as "". With count 3 and
    // route.1 missing, only "A" is read. With no usable count, the load reads numbered keys until
    // one is missing.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"route.count=2000000000\nroute.0=A\nroute.1=\n", {"A", ""}},
        {"route.count=3\nroute.0=A\nroute.2=C\n", {"A"}},
        // A count that does not read loses none of the texts the file holds.
        {"route.count=-1\nroute.0=A\n", {"A"}},
        {"route.count=x\nroute.0=A\nroute.1=B\n", {"A", "B"}},
        {"route.0=A\n", {"A"}},
    };
    for (const auto& [lines, expected] : cases) {
        folder.write("flight.sav", std::string("[TAVI.ADC]\n") + lines);
        std::vector<std::string> list;
        loadStringList(file, kSection, "route", list);
        EXPECT_EQ(list, expected) << lines;
    }
}

// Saves gathered by a writer and written at once leave the file byte for byte as the same saves
// written one by one: keys already there replaced in place, new keys after a section's last
// entry, new sections at the end, comments, blank lines and other sections kept. Until the write
// the file is as it was.
TEST_F(StateFields, AWriterWritesAtOnceWhatTheSavesWriteOneByOne) {
    // The starting file uses CRLF line endings and has a comment, blank lines, an entry after a
    // comment and sections before and after the one being saved. This tests every placement rule
    // from the comment above.
    const std::string before = "; flight\r\n[Other]\r\nkept=1\r\n\r\n[TAVI.ADC]\r\ninteger=5\r\n"
                               "; note\r\nold=x\r\n\r\n[Last]\r\nz=2\r\n";
    const std::string gathered = (folder / "gathered.sav").string();
    folder.write("flight.sav", before);
    folder.write("gathered.sav", before);
    // The same five saves run against both files: one direct, and one through the writer's
    // in-memory file. Any difference in the result is then the writer's doing.
    const auto saveAll = [&](const StateFile& into) {
        Values values;
        std::strcpy(values.text, "EGLL 27R");
        values.integer = 7;
        values.blob = {0x0A, 0xFF, 0x00};
        EXPECT_EQ(reader.saveFields(kSection, values.fields().data(), into), 7);
        EXPECT_TRUE(saveStringList(into, kSection, "route", {"EGLL", "LFPG"}));
        EXPECT_TRUE(saveStringField(into, "TAVI.NEW", "name", "KJFK"));
        EXPECT_TRUE(saveStringField(into, "Last", "z", "3"));
        EXPECT_TRUE(saveStringField(into, kSection, "integer", "9"));
    };
    saveAll(file);

    StateFileWriter writer(gathered);
    saveAll(writer.file());
    // Before write() the gathered file is still exactly as it started, so saving through the
    // writer does not touch the disk.
    EXPECT_EQ(TempFolder::read(gathered), before);
    ASSERT_TRUE(writer.problem().empty());
    ASSERT_TRUE(writer.write());
    EXPECT_EQ(TempFolder::read(gathered), TempFolder::read(file.path));
}

TEST_F(StateFields, AWriterThatCannotWriteLeavesNoFile) {
    int32_t value = 1;
    // The writer takes saves even though its folder is missing, so saveField answers true; the
    // failure only shows when write() is called.
    StateFileWriter intoNoFolder((folder / "absent folder" / "flight.sav").string());
    EXPECT_TRUE(
        reader.saveField(kSection, field("k", &value, StateFieldType::Int32), intoNoFolder.file()));
    EXPECT_FALSE(intoNoFolder.write());

    // A directory takes the writer's file name, so the writer reports a problem as soon as it is
    // built, and its write fails.
    std::filesystem::create_directories(folder / "folder.sav");
    StateFileWriter intoFolder((folder / "folder.sav").string());
    EXPECT_FALSE(intoFolder.problem().empty());
    EXPECT_FALSE(intoFolder.write());
    // Only the blocking directory remains, showing that neither failed write left a file or
    // temporary behind.
    EXPECT_EQ(TempFolder::namesIn(folder.path()), std::vector<std::string>{"folder.sav"});
}

} // namespace
} // namespace tavi
