#pragma once
// SQLite in one file: write-ahead log, every commit synced to disk, so a killed server leaves the
// database as of its last acknowledged transaction.
#include "SqlDatabase.h"

struct sqlite3;

class SqliteDatabase : public SqlDatabase {
public:
    // Opens (or creates) `path`; throws StoreError when it cannot.
    explicit SqliteDatabase(const std::string& path);
    ~SqliteDatabase() override;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    std::string BlobType() const override { return "BLOB"; }
    SqlResult Run(const std::string& statement, const std::vector<SqlValue>& values = {}) override;
    void InTransaction(const std::function<void()>& body) override;

private:
    sqlite3* db = nullptr;
};
