/*
 * Tests the SQLite wrapper. Connection opens a file and runs statements with positional Params;
 * RecordSet walks the resulting rows and finds columns by name without regard to case. Value
 * converts fields and throws DbError on NULL, out-of-range or unparsable values. createDatabase
 * and DatabaseBuilder write whole files: a failing script leaves the old file, an unfinished build
 * leaves none, and no '.building' file is left behind. Each DatabaseTest case builds kScript into
 * a fresh temporary folder and opens one connection to it.
 */
#include "platform/db/Database.h"

#include "support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace tavi::platform::db {
namespace {

// Row 1 holds ordinary values; row 2 holds NULLs and a label that is no number; row 3 holds values
// beyond 32-bit and float range and a label padded with spaces. Ident compares without case.
constexpr char kScript[] = R"(
CREATE TABLE Stations (ID INTEGER PRIMARY KEY, Ident TEXT COLLATE NOCASE, Freq INTEGER,
                       Course REAL, Label TEXT, Flag INTEGER);
INSERT INTO Stations VALUES (1, 'ABC', 0x01163000, 90.5, '12', 1);
INSERT INTO Stations VALUES (2, 'abd', NULL, NULL, 'twelve', 0);
INSERT INTO Stations VALUES (3, 'XYZ', 5000000000, 1e300, ' 7.5 ', -1);
)";

class DatabaseTest : public testing::Test {
protected:
    void SetUp() override {
        path = folder.path() / "test.sqlite";
        createDatabase(path, kScript);
        connection.open(path);
    }

    test::TempFolder folder;
    std::filesystem::path path;
    Connection connection;
};

TEST_F(DatabaseTest, RowsAreWalkedInOrderWithPositionalParameters) {
    // Only row 1 passes: row 3's course of 1e300 is not below 1000, and row 2's NULL course never
    // compares true.
    RecordSet rows = connection.execute(
        "SELECT ID, Ident FROM Stations WHERE ID >= ? AND Course < ? ORDER BY ID",
        {Param::integer(1), Param::real(1000.0)});
    ASSERT_FALSE(rows.eof());
    EXPECT_EQ(rows.field("ID").toInt32(), 1);
    rows.moveNext();
    EXPECT_TRUE(rows.eof());
    // Past the end, both moving and reading a field throw.
    EXPECT_THROW(rows.moveNext(), DbError);
    EXPECT_THROW(rows.field("ID"), DbError);
}

TEST_F(DatabaseTest, TextParametersCompareWithoutCaseAndNullMatchesNothing) {
    // 'ABD' finds 'abd' through the column's NOCASE collation.
    RecordSet rows = connection.execute("SELECT ID FROM Stations WHERE Ident = ? ORDER BY ID",
                                        {Param::text("ABD", 5)});
    ASSERT_FALSE(rows.eof());
    EXPECT_EQ(rows.field("ID").toInt32(), 2);
    // The declared size is informative: the text is never cut to "ABC".
    EXPECT_TRUE(
        connection.execute("SELECT ID FROM Stations WHERE Ident = ?", {Param::text("ABCD", 3)})
            .eof());
    // Comparing with a NULL parameter is never true in SQL, so neither condition matches any row.
    EXPECT_TRUE(connection
                    .execute("SELECT ID FROM Stations WHERE Label = ? OR Ident = ?",
                             {Param::nullText(4), Param::nullText(4)})
                    .eof());
}

TEST_F(DatabaseTest, ColumnsAreFoundByNameWithoutCase) {
    RecordSet rows = connection.execute("SELECT * FROM Stations WHERE ID = 1");
    EXPECT_EQ(rows.field("IDENT").toText(), "ABC");
    EXPECT_EQ(rows.field("ident").toText(), "ABC");
    EXPECT_EQ(rows.field("freq").toInt32(), 0x01163000);
    EXPECT_THROW(rows.field("Missing"), DbError);
}

TEST_F(DatabaseTest, NullIsToldApartAndFailsEveryConversion) {
    RecordSet rows = connection.execute("SELECT * FROM Stations WHERE ID = 2");
    const Value freq = rows.field("Freq");
    EXPECT_TRUE(freq.isNull());
    EXPECT_FALSE(freq.isInt32());
    EXPECT_THROW(freq.toInt32(), DbError);
    EXPECT_THROW(freq.toText(), DbError);
    EXPECT_THROW(freq.toDouble(), DbError);
    EXPECT_THROW(freq.toFloat(), DbError);
    EXPECT_THROW(freq.toBool(), DbError);
    // Row 2's Flag of 0 is a value, not NULL.
    EXPECT_FALSE(rows.field("Flag").isNull());
}

TEST_F(DatabaseTest, ConversionsBetweenStoredTypes) {
    RecordSet first = connection.execute("SELECT * FROM Stations WHERE ID = 1");
    EXPECT_TRUE(first.field("Freq").isInt32());
    EXPECT_EQ(first.field("Course").toDouble(), 90.5);
    EXPECT_EQ(first.field("Course").toFloat(), 90.5f);
    EXPECT_EQ(first.field("Course").toText(), "90.5");
    // 0x01163000 is 18231296, the decimal form the text conversion gives.
    EXPECT_EQ(first.field("Freq").toText(), "18231296");
    // The stored text '12' converts to an integer.
    EXPECT_EQ(first.field("Label").toInt32(), 12);
    EXPECT_TRUE(first.field("Flag").toBool());
    EXPECT_FALSE(first.field("Course").isInt32());

    RecordSet third = connection.execute("SELECT * FROM Stations WHERE ID = 3");
    EXPECT_FALSE(third.field("Freq").isInt32());
    // 5000000000 exceeds the 32-bit range, so toInt32 throws, while the same value converts to
    // double exactly.
    EXPECT_THROW(third.field("Freq").toInt32(), DbError);
    EXPECT_EQ(third.field("Freq").toDouble(), 5000000000.0);
    // 1e300 is beyond float range, so toFloat throws.
    EXPECT_THROW(third.field("Course").toFloat(), DbError);
    // The spaces around ' 7.5 ' do not stop it being read as 7.5.
    EXPECT_EQ(third.field("Label").toDouble(), 7.5);
    // -1 converts to true, like 1 in row 1, while 0 gives false below.
    EXPECT_TRUE(third.field("Flag").toBool());

    RecordSet second = connection.execute("SELECT * FROM Stations WHERE ID = 2");
    EXPECT_THROW(second.field("Label").toDouble(), DbError);
    EXPECT_FALSE(second.field("Flag").toBool());
}

TEST_F(DatabaseTest, StatementErrorsAreThrownAndLeaveTheConnectionUsable) {
    try {
        // TOP is not SQLite syntax, so the statement fails to prepare with a nonzero code.
        connection.execute("SELECT TOP 10 Ident FROM Stations");
        FAIL() << "no error";
    } catch (const DbError& error) {
        EXPECT_EQ(error.source(), "SQLite");
        EXPECT_NE(error.description().find("syntax error"), std::string::npos);
        EXPECT_NE(error.code(), 0u);
    }
    EXPECT_THROW(connection.execute("SELECT * FROM Missing"), DbError);
    // A placeholder without a parameter, or a parameter without a placeholder, throws instead of
    // binding NULL or ignoring it.
    EXPECT_THROW(connection.execute("SELECT * FROM Stations WHERE ID = ?"), DbError);
    EXPECT_THROW(connection.execute("SELECT * FROM Stations", {Param::integer(1)}), DbError);
    EXPECT_THROW(connection.execute("INSERT INTO Stations (ID) VALUES (9)"), DbError);
    // After each error the same connection still runs statements.
    EXPECT_FALSE(connection.execute("SELECT Ident FROM Stations LIMIT 10").eof());
}

// A text run again starts from its first row with its own parameters, also while an earlier
// run of the same text is still being walked; both walk their own rows to the end.
TEST_F(DatabaseTest, ATextRunAgainWalksItsOwnRows) {
    constexpr char kAbove[] = "SELECT ID FROM Stations WHERE ID >= ? ORDER BY ID";
    const auto ids = [](RecordSet& rows) {
        std::vector<int32_t> found;
        for (; !rows.eof(); rows.moveNext()) {
            found.push_back(rows.field("ID").toInt32());
        }
        return found;
    };
    {
        // Destroyed after reading one row, so the next run of the same text must not continue from
        // here.
        RecordSet abandoned = connection.execute(kAbove, {Param::integer(1)});
        ASSERT_EQ(abandoned.field("ID").toInt32(), 1);
    }
    RecordSet outer = connection.execute(kAbove, {Param::integer(1)});
    ASSERT_EQ(outer.field("ID").toInt32(), 1) << "from the first row again";
    outer.moveNext();
    // Runs the same text while outer is halfway; each keeps its own parameters and position.
    RecordSet inner = connection.execute(kAbove, {Param::integer(3)});
    EXPECT_EQ(ids(inner), std::vector<int32_t>{3});
    EXPECT_EQ(ids(outer), (std::vector<int32_t>{2, 3}));
    RecordSet again = connection.execute(kAbove, {Param::integer(2)});
    EXPECT_EQ(ids(again), (std::vector<int32_t>{2, 3}));

    connection.close();
    // Reopening the file must give fresh statements that still run.
    connection.open(path);
    RecordSet reopened = connection.execute(kAbove, {Param::integer(3)});
    EXPECT_EQ(ids(reopened), std::vector<int32_t>{3});
}

TEST_F(DatabaseTest, ClosedConnectionFailsEveryQuery) {
    connection.close();
    EXPECT_FALSE(connection.isOpen());
    EXPECT_THROW(connection.execute("SELECT 1"), DbError);
    // A connection never opened fails the same way.
    EXPECT_THROW(Connection().execute("SELECT 1"), DbError);
}

// A connection keeps its read lock between statements: other readers still read the file, and
// the data builder still replaces it while the module has it open.
TEST_F(DatabaseTest, AReadingConnectionLeavesTheFileToOtherReadersAndToARebuild) {
    const auto identOf = [](const Connection& reader, int id) {
        return reader.execute("SELECT Ident FROM Stations WHERE ID = ?", {Param::integer(id)})
            .field("Ident")
            .toText();
    };
    EXPECT_EQ(identOf(connection, 1), "ABC");
    Connection other;
    other.open(path);
    EXPECT_EQ(identOf(other, 2), "abd");
    EXPECT_EQ(identOf(connection, 3), "XYZ");

    // The rebuild succeeds while two connections hold the file open.
    ASSERT_NO_THROW(createDatabase(path, "CREATE TABLE Stations (ID INTEGER, Ident TEXT);"
                                         "INSERT INTO Stations VALUES (1, 'NEW');"));
    Connection rebuilt;
    rebuilt.open(path);
    EXPECT_EQ(identOf(rebuilt, 1), "NEW");
    // The old connection still sees its original rows after the rebuild.
    EXPECT_EQ(identOf(connection, 1), "ABC") << "an open connection reads the file it opened";
}

TEST(DatabaseOpenTest, MissingFileFailsAtOpenAndIsNotCreated) {
    test::TempFolder folder;
    const std::filesystem::path path = folder.path() / "Nd" / "nd.sqlite";
    Connection connection;
    try {
        connection.open(path);
        FAIL() << "opened";
    } catch (const DbError& error) {
        EXPECT_EQ(error.source(), "SQLite");
        // 14 is SQLite's CANTOPEN code.
        EXPECT_EQ(error.description(), "unable to open database file");
        EXPECT_EQ(error.code(), 14u);
    }
    EXPECT_FALSE(connection.isOpen());
    // Opening neither creates the file nor its missing folder.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Nd"));
}

TEST(DatabaseOpenTest, FileThatIsNotADatabaseFailsAtOpen) {
    test::TempFolder folder;
    const std::filesystem::path path = folder.path() / "nd.sqlite";
    // 4096 'x' bytes, without the SQLite file header.
    std::ofstream(path) << std::string(4096, 'x');
    Connection connection;
    try {
        connection.open(path);
        FAIL() << "opened";
    } catch (const DbError& error) {
        EXPECT_EQ(error.description(), "file is not a database");
    }
    EXPECT_FALSE(connection.isOpen());
}

TEST(DatabaseCreateTest, FailingScriptLeavesTheOldFile) {
    test::TempFolder folder;
    const std::filesystem::path path = folder.path() / "nd.sqlite";
    createDatabase(path, "CREATE TABLE A (X INTEGER); INSERT INTO A VALUES (1);");
    // The second script fails at NOT SQL after creating B, and the earlier file with table A
    // stays.
    EXPECT_THROW(createDatabase(path, "CREATE TABLE B (X INTEGER); NOT SQL;"), DbError);
    Connection connection;
    connection.open(path);
    EXPECT_EQ(connection.execute("SELECT X FROM A").field("X").toInt32(), 1);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "nd.sqlite.building"));
}

TEST(DatabaseCreateTest, BuilderInsertsRowsThroughPreparedStatements) {
    test::TempFolder folder;
    const std::filesystem::path path = folder.path() / "Nd" / "nd.sqlite";
    {
        DatabaseBuilder builder(path);
        // BEGIN makes the inserts one transaction, ended by the COMMIT below.
        builder.run("CREATE TABLE A (I INTEGER, D REAL, T TEXT); BEGIN;");
        DatabaseBuilder::Statement& insert = builder.prepare("INSERT INTO A VALUES (?, ?, ?)");
        insert.run({Param::integer(1), Param::real(2.5), Param::text("one", 3)});
        insert.run({Param::integer(2), Param::real(-1.0), Param::nullText(3)});
        // One parameter for three placeholders throws; the prepared statement stays usable.
        EXPECT_THROW(insert.run({Param::integer(3)}), DbError);
        EXPECT_THROW(builder.prepare("INSERT INTO Missing VALUES (1)"), DbError);
        // Nothing appears at the final path before finish, even after two inserts.
        EXPECT_FALSE(std::filesystem::exists(path));
        builder.run("COMMIT;");
        builder.finish();
        // After finish the builder refuses further statements.
        EXPECT_THROW(builder.run("SELECT 1"), DbError);
    }
    Connection connection;
    connection.open(path);
    RecordSet rows = connection.execute("SELECT I, D, T FROM A ORDER BY I");
    EXPECT_EQ(rows.field("T").toText(), "one");
    rows.moveNext();
    EXPECT_EQ(rows.field("D").toDouble(), -1.0);
    EXPECT_TRUE(rows.field("T").isNull());
    rows.moveNext();
    EXPECT_TRUE(rows.eof());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Nd" / "nd.sqlite.building"));
}

TEST(DatabaseCreateTest, UnfinishedBuildLeavesNoFile) {
    test::TempFolder folder;
    const std::filesystem::path path = folder.path() / "nd.sqlite";
    {
        DatabaseBuilder builder(path);
        // The builder is destroyed without finish.
        builder.run("CREATE TABLE A (X INTEGER);");
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    // Nothing is left in the folder, not even the partly built file.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

} // namespace
} // namespace tavi::platform::db
