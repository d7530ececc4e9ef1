#pragma once
// PostgreSQL through libpqxx: the store for several servers sharing one database.
#include "SqlDatabase.h"

#include <memory>

struct PostgresConnection;

class PostgresDatabase : public SqlDatabase {
public:
    // Connects to `url` (postgresql://...); throws StoreError when it cannot.
    explicit PostgresDatabase(const std::string& url);
    ~PostgresDatabase() override;

    std::string BlobType() const override { return "BYTEA"; }
    SqlResult Run(const std::string& statement, const std::vector<SqlValue>& values = {}) override;
    void InTransaction(const std::function<void()>& body) override;

private:
    std::unique_ptr<PostgresConnection> connection;
};
