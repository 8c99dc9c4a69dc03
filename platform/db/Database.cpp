/*
 * Wraps SQLite for two jobs: reading an existing database file, and building a new one that
 * replaces a file whole. Connection opens a regular file read-only with an exclusive lock and
 * hands out RecordSets. Each RecordSet owns one compiled statement, stepped row by row, and when
 * destroyed gives it back to the connection's idle map, keyed by its SQL text, so the next execute
 * of the same text reuses it. Field values convert between text, integers and reals, and raise
 * DbError on NULL, mismatch or range. DatabaseBuilder writes a sibling ".building" file, and
 * finish renames it over the target; any earlier failure removes it.
 */
#include "platform/db/Database.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <sqlite3.h>
#include <system_error>

namespace tavi::platform::db {

namespace {

// Sources that tell errors the engine reported apart from errors this layer raises itself; layer
// errors still carry SQLite's result-code constants as their codes.
constexpr char kEngineSource[] = "SQLite";
constexpr char kLayerSource[] = "Database";

// Reads the message and extended code of the last failed call on the handle, so it must run before
// any other call on that handle replaces them.
[[noreturn]] void throwEngineError(sqlite3* database) {
    throw DbError(kEngineSource, sqlite3_errmsg(database),
                  static_cast<uint32_t>(sqlite3_extended_errcode(database)));
}

[[noreturn]] void throwLayerError(std::string description, int code) {
    throw DbError(kLayerSource, std::move(description), static_cast<uint32_t>(code));
}

// The cast to unsigned char keeps std::tolower defined for bytes above 127.
std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Whether a lower-cased name is the name asked for, whatever the case of its ASCII letters.
bool equalsLowerCase(std::string_view lower, std::string_view name) {
    return lower.size() == name.size() &&
           std::equal(lower.begin(), lower.end(), name.begin(), [](char l, char n) {
               // Only A to Z are folded, so "Name" finds the stored "name", while every other byte
               // must match exactly.
               return l == (n >= 'A' && n <= 'Z' ? static_cast<char>(n - 'A' + 'a') : n);
           });
}

// Strips whitespace from both ends; text that is all blanks gives an empty view.
std::string_view trimmed(std::string_view text) {
    const auto isBlank = [](char c) {
        return std::isspace(static_cast<unsigned char>(c)) != 0;
    };
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A text quoted in an error's description: its beginning, so that a damaged field of any size
// gives a log line of a few words.
std::string quotedBeginning(const std::string& text) {
    // A 40-character text is quoted as its first 32 characters, then "...' (40 characters)".
    constexpr std::size_t kLongestQuote = 32;
    if (text.size() <= kLongestQuote) {
        return "'" + text + "'";
    }
    return "'" + text.substr(0, kLongestQuote) + "...' (" + std::to_string(text.size()) +
           " characters)";
}

// The whole trimmed text must parse: " 2.5 " gives 2.5, "2.5x" throws because parsing stops early,
// and blank text throws. std::from_chars also rejects a leading '+' and answers out of range for
// "1e999", so both throw.
double numberFromText(const std::string& text) {
    const std::string_view digits = trimmed(text);
    double number = 0.0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, number);
    if (digits.empty() || error != std::errc() || stop != end) {
        throwLayerError("the text " + quotedBeginning(text) + " is not a number", SQLITE_MISMATCH);
    }
    return number;
}

[[noreturn]] void throwNull() {
    throwLayerError("the value is NULL", SQLITE_MISMATCH);
}

[[noreturn]] void throwOutOfRange() {
    throwLayerError("the value is out of range", SQLITE_MISMATCH);
}

int32_t int32FromDouble(double number) {
    const double rounded = std::nearbyint(number);
    if (!(rounded >= std::numeric_limits<int32_t>::min() &&
          rounded <= std::numeric_limits<int32_t>::max())) {
        throwOutOfRange();
    }
    return static_cast<int32_t>(rounded);
}

// The one statement of the command text, compiled.
sqlite3_stmt* prepareStatement(sqlite3* database, std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    // The explicit length means the text needs no terminator, and the null tail pointer means any
    // statement after the first is never compiled.
    if (sqlite3_prepare_v2(database, sql.data(), static_cast<int>(sql.size()), &statement,
                           nullptr) != SQLITE_OK) {
        throwEngineError(database);
    }
    // Preparing succeeds with a null statement when the text is empty or holds only whitespace or
    // comments.
    if (!statement) {
        throwLayerError("the command text holds no statement", SQLITE_MISUSE);
    }
    return statement;
}

// Binds the parameters to the statement's markers in order, one for each.
void bindParams(sqlite3* database, sqlite3_stmt* statement, std::span<const Param> params) {
    const int markers = sqlite3_bind_parameter_count(statement);
    // A mismatch in either direction throws before anything is bound: three markers with two
    // parameters fails here.
    if (static_cast<std::size_t>(markers) != params.size()) {
        throwLayerError("the command has " + std::to_string(markers) + " parameters, " +
                            std::to_string(params.size()) + " given",
                        SQLITE_RANGE);
    }
    // SQLite numbers its markers from 1.
    int index = 1;
    for (const Param& param : params) {
        int result = SQLITE_OK;
        const auto& value = param.value();
        if (const auto* number = std::get_if<int32_t>(&value)) {
            result = sqlite3_bind_int(statement, index, *number);
        } else if (const auto* number = std::get_if<double>(&value)) {
            result = sqlite3_bind_double(statement, index, *number);
        } else if (const auto* text = std::get_if<std::string>(&value)) {
            // SQLITE_TRANSIENT has SQLite copy the text, so the parameter may be destroyed once
            // binding returns.
            result = sqlite3_bind_text(statement, index, text->data(),
                                       static_cast<int>(text->size()), SQLITE_TRANSIENT);
        } else {
            // The empty alternative, which nullText produces, binds SQL NULL.
            result = sqlite3_bind_null(statement, index);
        }
        if (result != SQLITE_OK) {
            throwEngineError(database);
        }
        ++index;
    }
}

} // namespace

DbError::DbError(std::string source, std::string description, uint32_t code)
    : source_(std::move(source)), description_(std::move(description)), code_(code) {}

// The size is kept with the type; bindParams reads only the value.
Param::Param(Type type, int32_t size, std::variant<std::monostate, int32_t, double, std::string> v)
    : type_(type), size_(size), value_(std::move(v)) {}

Param Param::integer(int32_t value) {
    return Param(Type::Integer, 0, value);
}

Param Param::real(double value) {
    return Param(Type::Double, 0, value);
}

Param Param::text(std::string_view value, int32_t size) {
    return Param(Type::VarChar, size, std::string(value));
}

// A text parameter holding no value, which bindParams binds as NULL.
Param Param::nullText(int32_t size) {
    return Param(Type::VarChar, size, std::monostate{});
}

// Only integer storage counts: a double of 3.0, or the text "3", answers false.
bool Value::isInt32() const {
    const auto* number = std::get_if<int64_t>(&data_);
    return number && *number >= std::numeric_limits<int32_t>::min() &&
           *number <= std::numeric_limits<int32_t>::max();
}

std::string Value::toText() const {
    if (const auto* text = std::get_if<std::string>(&data_)) {
        return *text;
    }
    if (const auto* number = std::get_if<int64_t>(&data_)) {
        return std::to_string(*number);
    }
    if (const auto* number = std::get_if<double>(&data_)) {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, *number);
        // Without a format, std::to_chars writes the shortest text that reads back as the same
        // double, so 0.1 gives "0.1"; that always fits in 32 characters.
        return std::string(buffer, result.ptr);
    }
    throwNull();
}

int32_t Value::toInt32() const {
    if (const auto* number = std::get_if<int64_t>(&data_)) {
        if (!isInt32()) {
            throwOutOfRange();
        }
        return static_cast<int32_t>(*number);
    }
    return int32FromDouble(toDouble());
}

// Text is parsed strictly by numberFromText; NULL throws.
double Value::toDouble() const {
    if (const auto* number = std::get_if<double>(&data_)) {
        return *number;
    }
    if (const auto* number = std::get_if<int64_t>(&data_)) {
        return static_cast<double>(*number);
    }
    if (const auto* text = std::get_if<std::string>(&data_)) {
        return numberFromText(*text);
    }
    throwNull();
}

float Value::toFloat() const {
    const double number = toDouble();
    // The negated test also throws on NaN, and on any double beyond float's largest finite value.
    if (!(std::fabs(number) <= std::numeric_limits<float>::max())) {
        throwOutOfRange();
    }
    return static_cast<float>(number);
}

// The words true, yes, false and no count in any case and with blanks around them; any other value
// must read as a number, with nonzero meaning true: "0" is false and "maybe" throws.
bool Value::toBool() const {
    if (const auto* text = std::get_if<std::string>(&data_)) {
        const std::string word = lowerCase(trimmed(*text));
        if (word == "true" || word == "yes") {
            return true;
        }
        if (word == "false" || word == "no") {
            return false;
        }
    }
    return toDouble() != 0.0;
}

// Column names are stored lower-cased once, so field lookups ignore case. The owner pointer is
// used again in the destructor, so a record set must not outlive its connection.
RecordSet::RecordSet(const Connection& owner, sqlite3* database, sqlite3_stmt* statement)
    : owner(&owner), database(database), statement(statement) {
    const int count = sqlite3_column_count(statement);
    for (int column = 0; column < count; ++column) {
        columns.push_back(lowerCase(sqlite3_column_name(statement, column)));
    }
}

RecordSet::RecordSet(RecordSet&& other) noexcept
    : owner(other.owner), database(other.database), statement(other.statement), atEnd(other.atEnd),
      columns(std::move(other.columns)) {
    // With the statement nulled, only the destination's destructor hands it back.
    other.statement = nullptr;
}

RecordSet::~RecordSet() {
    if (statement) {
        // The statement goes back to the connection for reuse rather than being finalized here.
        owner->keepIdle(statement);
    }
}

// SQLITE_ROW leaves a current row and SQLITE_DONE marks the end; any other result throws with the
// engine's message.
void RecordSet::step() {
    const int result = sqlite3_step(statement);
    if (result == SQLITE_ROW) {
        atEnd = false;
    } else if (result == SQLITE_DONE) {
        atEnd = true;
    } else {
        throwEngineError(database);
    }
}

void RecordSet::moveNext() {
    // Stepping past the end throws rather than starting the statement over.
    if (atEnd) {
        throwLayerError("there is no current row", SQLITE_MISUSE);
    }
    step();
}

Value RecordSet::field(std::string_view name) const {
    if (atEnd) {
        throwLayerError("there is no current row", SQLITE_MISUSE);
    }
    // The search is linear, and with duplicate column names the first one wins.
    const auto found = std::find_if(columns.begin(), columns.end(), [&](const std::string& lower) {
        return equalsLowerCase(lower, name);
    });
    if (found == columns.end()) {
        throwLayerError("no column named " + std::string(name), SQLITE_RANGE);
    }
    const int column = static_cast<int>(found - columns.begin());
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return Value(static_cast<int64_t>(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(statement, column));
    case SQLITE_NULL:
        return Value(std::monostate{});
    default: {
        // Text and blobs are both read as raw bytes with their length, so embedded zero bytes
        // survive. The blob is fetched before its size, the order SQLite requires. An empty blob
        // may give a null pointer, which becomes an empty string.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        return Value(std::string(bytes ? bytes : "", static_cast<std::size_t>(size)));
    }
    }
}

Connection::~Connection() {
    close();
}

void Connection::open(const std::filesystem::path& path) {
    // Any earlier file is closed first, so a failed open leaves the connection closed.
    close();
    // Only a regular file is opened: a FIFO in its place would block the caller for good.
    std::error_code typeError;
    // A missing path reports that it does not exist and passes this check, leaving SQLite's
    // read-only open to fail with its own message.
    const std::filesystem::file_status status = std::filesystem::status(path, typeError);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        throwLayerError("not a regular file: " + path.string(), SQLITE_CANTOPEN);
    }
    sqlite3* opened = nullptr;
    const int result = sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
    // sqlite3_open_v2 may return a handle even when it fails, so the handle is configured here and
    // closed below.
    if (opened) {
        sqlite3_extended_result_codes(opened, 1);
    }
    // The connection only reads, and the builders replace a file whole: the read lock is taken
    // once and kept, not taken again with a file check for each statement (a stored plan of many
    // points resolves each point by a few statements).
    // The file is read lazily: reading the schema tells a database from any other file.
    if (result != SQLITE_OK ||
        sqlite3_exec(opened, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr) !=
            SQLITE_OK ||
        sqlite3_exec(opened, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // With no handle at all, the open could not allocate one, so its own result code is
        // reported.
        DbError error(kEngineSource, opened ? sqlite3_errmsg(opened) : "out of memory",
                      static_cast<uint32_t>(opened ? sqlite3_extended_errcode(opened) : result));
        sqlite3_close(opened);
        throw error;
    }
    database = opened;
}

void Connection::close() {
    // Idle statements are finalized first, because a statement left open would keep the file open.
    for (const auto& [sql, statement] : idleStatements) {
        sqlite3_finalize(statement);
    }
    idleStatements.clear();
    // A record set still being read keeps its statement: the engine closes the file once the
    // last one is finalized, where a plain close would fail and leave the connection open.
    sqlite3_close_v2(database);
    database = nullptr;
}

sqlite3_stmt* Connection::statementFor(std::string_view sql) const {
    // The statement is taken out of the map so that no two record sets share one. Running the same
    // text while an earlier set is still open compiles a second copy, and the key is the exact
    // text, so a change of spacing compiles anew.
    const auto idle = idleStatements.find(std::string(sql));
    if (idle == idleStatements.end()) {
        return prepareStatement(database, sql);
    }
    sqlite3_stmt* statement = idle->second;
    idleStatements.erase(idle);
    return statement;
}

void Connection::keepIdle(sqlite3_stmt* statement) const {
    // The reset and cleared bindings give the next user no stale position or stale parameters.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    const char* sql = sqlite3_sql(statement);
    // A statement of a connection since closed is not this connection's to keep.
    if (sqlite3_db_handle(statement) != database || !sql ||
        !idleStatements.emplace(sql, statement).second) {
        sqlite3_finalize(statement);
    }
}

RecordSet Connection::execute(std::string_view sql, std::initializer_list<Param> params) const {
    return execute(sql, std::span<const Param>(params.begin(), params.size()));
}

// The records are stepped once before they are returned, so the first row is current, or atEnd is
// already set when there are no rows. If binding throws, the records' destructor still hands the
// statement back.
RecordSet Connection::execute(std::string_view sql, std::span<const Param> params) const {
    if (!database) {
        throwLayerError("the database is not open", SQLITE_MISUSE);
    }
    RecordSet records(*this, database, statementFor(sql));
    bindParams(database, records.statement, params);
    records.step();
    return records;
}

// Owned by the builder's list; the destructor finalizes it.
DatabaseBuilder::Statement::Statement(sqlite3* database, sqlite3_stmt* statement)
    : database(database), statement(statement) {}

DatabaseBuilder::Statement::~Statement() {
    sqlite3_finalize(statement);
}

void DatabaseBuilder::Statement::run(std::initializer_list<Param> params) {
    // The reset lets one compiled statement run again and again; every marker is bound anew each
    // run, because the counts must match.
    sqlite3_reset(statement);
    bindParams(database, statement, std::span<const Param>(params.begin(), params.size()));
    int result = sqlite3_step(statement);
    // Rows a statement yields are stepped through and thrown away.
    while (result == SQLITE_ROW) {
        result = sqlite3_step(statement);
    }
    if (result != SQLITE_DONE) {
        throwEngineError(database);
    }
}

DatabaseBuilder::DatabaseBuilder(std::filesystem::path target)
    : path(std::move(target)), building(path) {
    // A target of "data.db" is built as "data.db.building"; any leftover from an earlier build is
    // removed first.
    building += ".building";
    std::error_code ignored;
    std::filesystem::remove(building, ignored);
    if (path.has_parent_path()) {
        // A failure to create the directories is ignored here and shows up as a failed open.
        std::filesystem::create_directories(path.parent_path(), ignored);
    }
    const int opened = sqlite3_open_v2(building.c_str(), &database,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK) {
        DbError error(kEngineSource, database ? sqlite3_errmsg(database) : "out of memory",
                      static_cast<uint32_t>(opened));
        // On failure the handle may still be set, so discard closes it and removes the partial
        // file.
        discard();
        throw error;
    }
    sqlite3_extended_result_codes(database, 1);
    // The file is discarded when the build fails, so it needs no journal.
    run("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;");
}

DatabaseBuilder::~DatabaseBuilder() {
    discard();
}

void DatabaseBuilder::discard() {
    // Statements are finalized before the close, which fails while any remain.
    statements.clear();
    // After a successful finish the handle is null, so the renamed file is left in place.
    if (database) {
        sqlite3_close(database);
        database = nullptr;
        std::error_code ignored;
        std::filesystem::remove(building, ignored);
    }
}

void DatabaseBuilder::run(std::string_view script) {
    if (!database) {
        throwLayerError("the database is not being built", SQLITE_MISUSE);
    }
    const std::string text(script);
    char* message = nullptr;
    // Unlike prepare, sqlite3_exec runs every statement in the script. Its message is copied into
    // the error before sqlite3_free releases it.
    if (sqlite3_exec(database, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        DbError error(kEngineSource, message ? message : sqlite3_errmsg(database),
                      static_cast<uint32_t>(sqlite3_extended_errcode(database)));
        sqlite3_free(message);
        throw error;
    }
}

DatabaseBuilder::Statement& DatabaseBuilder::prepare(std::string_view sql) {
    if (!database) {
        throwLayerError("the database is not being built", SQLITE_MISUSE);
    }
    sqlite3_stmt* statement = prepareStatement(database, sql);
    // Each statement lives behind its own pointer, so the returned reference stays valid as the
    // list grows, until finish or discard clears it.
    statements.push_back(std::unique_ptr<Statement>(new Statement(database, statement)));
    return *statements.back();
}

void DatabaseBuilder::finish() {
    if (!database) {
        throwLayerError("the database is not being built", SQLITE_MISUSE);
    }
    // Statements made by prepare are finalized so that the close below can succeed.
    statements.clear();
    // The statistics let the query planner pick the right index for each join on a large file.
    run("ANALYZE;");
    const int closed = sqlite3_close(database);
    database = nullptr;
    std::error_code error;
    if (closed == SQLITE_OK) {
        std::filesystem::rename(building, path, error);
    }
    // On a failed close or rename the partial file is removed; the handle is already null, so the
    // destructor does nothing more.
    if (closed != SQLITE_OK || error) {
        std::filesystem::remove(building, error);
        throwLayerError("the database file could not be written", SQLITE_IOERR);
    }
}

void createDatabase(const std::filesystem::path& path, std::string_view script) {
    // If the script or finish throws, the builder's destructor removes the partial file and the
    // target is left as it was.
    DatabaseBuilder builder(path);
    builder.run(script);
    builder.finish();
}

} // namespace tavi::platform::db
