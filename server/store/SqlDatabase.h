#pragma once
// One connection to an SQL database, as little as the store needs: statements with bound values, and
// transactions. Cells come back as text (numbers written exactly) or as the raw bytes of a blob.
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

struct SqlBlob {
    std::string bytes;
};
using SqlValue = std::variant<std::int64_t, double, std::string, SqlBlob>;
using SqlRow = std::vector<std::string>;

struct SqlResult {
    std::vector<SqlRow> rows;
    long long changed = 0; // rows an INSERT, UPDATE or DELETE changed
};

class SqlDatabase {
public:
    virtual ~SqlDatabase() = default;
    // The type of a column of bytes in this database's CREATE TABLE.
    virtual std::string BlobType() const = 0;
    // Throws StoreError when the statement fails.
    virtual SqlResult Run(const std::string& statement, const std::vector<SqlValue>& values = {}) = 0;
    // Runs `body` in one transaction: committed when it returns, rolled back when it throws.
    virtual void InTransaction(const std::function<void()>& body) = 0;
};
