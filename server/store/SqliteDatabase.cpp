/*
 * Works on one SQLite handle, opened and set up by the constructor. Run takes a statement through
 * its whole life: prepare, check, bind, step through the rows, finalize. InTransaction puts BEGIN
 * and COMMIT around a body whose Run calls use the same handle. Nothing here locks that sequence,
 * so one caller must have the object to itself, or another's statements would land in its
 * transaction.
 */
#include "SqliteDatabase.h"

#include "Store.h"

#include <cstdio>
#include <memory>
#include <sqlite3.h>

namespace {

// Finalizes the statement on every way out of Run, including a throw from Bind or a failed step.
struct StatementCloser {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

void Bind(sqlite3_stmt* statement, int index, const SqlValue& value) {
    int code = SQLITE_OK;
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        code = sqlite3_bind_int64(statement, index, *number);
    } else if (const auto* real = std::get_if<double>(&value)) {
        code = sqlite3_bind_double(statement, index, *real);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        code = sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()),
                                 SQLITE_TRANSIENT);
    } else {
        const std::string& bytes = std::get<SqlBlob>(value).bytes;
        // data() is not null even for an empty string, so an empty blob is stored as a blob of
        // length zero and not as NULL. SQLITE_TRANSIENT makes SQLite take its own copy.
        code = sqlite3_bind_blob(statement, index, bytes.data(), static_cast<int>(bytes.size()),
                                 SQLITE_TRANSIENT);
    }
    if (code != SQLITE_OK) {
        throw StoreError("sqlite: cannot bind a value");
    }
}

std::string Cell(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_FLOAT: {
        // Written exactly: a chart's length must read back to the bits its digest was made of.
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", sqlite3_column_double(statement, column));
        return text;
    }
    case SQLITE_NULL:
        return {};
    default: {
        // Integers are converted to text here, so 42 reads "42". The size is asked for after the
        // conversion, and a blob of length zero comes back as a null pointer.
        const void* bytes = sqlite3_column_blob(statement, column);
        const int size = sqlite3_column_bytes(statement, column);
        return bytes ? std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size))
                     : std::string();
    }
    }
}

} // namespace

SqliteDatabase::SqliteDatabase(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and the destructor does not
        // run after a throwing constructor.
        sqlite3_close(db);
        db = nullptr;
        throw StoreError("cannot open the database " + path);
    }
    // Waits up to five seconds for another connection's lock instead of failing at once. It is set
    // first so that it also covers the statements below.
    sqlite3_busy_timeout(db, 5000);
    Run("PRAGMA journal_mode = WAL");
    Run("PRAGMA synchronous = FULL");
    Run("PRAGMA foreign_keys = ON");
}

SqliteDatabase::~SqliteDatabase() {
    sqlite3_close(db);
}

SqlResult SqliteDatabase::Run(const std::string& text, const std::vector<SqlValue>& values) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, text.c_str(), static_cast<int>(text.size()), &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db));
    }
    const Statement statement(raw);
    // SQLite would treat a parameter left unbound as NULL without an error.
    if (sqlite3_bind_parameter_count(raw) != static_cast<int>(values.size())) {
        throw StoreError("sqlite: wrong number of values for a statement");
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        // SQLite numbers parameters from 1, so values[0] goes to parameter 1.
        Bind(raw, static_cast<int>(i) + 1, values[i]);
    }
    SqlResult result;
    for (;;) {
        const int code = sqlite3_step(raw);
        if (code == SQLITE_DONE) {
            break;
        }
        if (code != SQLITE_ROW) {
            throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db));
        }
        SqlRow row;
        for (int column = 0; column < sqlite3_column_count(raw); ++column) {
            row.push_back(Cell(raw, column));
        }
        result.rows.push_back(std::move(row));
    }
    // Meaningful just after an INSERT, UPDATE or DELETE; other statements leave the previous count
    // standing.
    result.changed = sqlite3_changes(db);
    return result;
}

void SqliteDatabase::InTransaction(const std::function<void()>& body) {
    // IMMEDIATE takes the write lock at the start, so a body that reads first cannot fail to get
    // it midway. It stands outside the try because a failed BEGIN leaves nothing to roll back.
    Run("BEGIN IMMEDIATE");
    try {
        body();
        Run("COMMIT");
    } catch (...) {
        // Called directly rather than through Run, which could throw and replace the error being
        // passed on. A failed COMMIT ends here too.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}
