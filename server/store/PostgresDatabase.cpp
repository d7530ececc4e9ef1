/*
 * Runs statements over one libpqxx connection, sending values as text parameters and collecting
 * cells as strings. InTransaction leaves its transaction in the connection's `open` pointer, and
 * Run joins it while that is set; otherwise Run works in a nontransaction, where a statement takes
 * effect by itself. Database errors caught here go on as StoreError.
 */
#include "PostgresDatabase.h"

#include "Store.h"

#include <cstdio>
#include <pqxx/pqxx>

struct PostgresConnection {
    explicit PostgresConnection(const std::string& url) : link(url) {}
    pqxx::connection link;
    pqxx::transaction_base* open = nullptr; // the transaction InTransaction runs, if any
};

namespace {

// Collect compares column types with this to find the cells that must be decoded from their text
// form.
constexpr pqxx::oid ByteaType = 17;

// Every value goes as text, the way PostgreSQL reads a literal of the column's type: bytes in its
// hex form. They travel apart from the statement all the same.
std::vector<std::string> TextOf(const std::vector<SqlValue>& values) {
    std::vector<std::string> texts;
    for (const SqlValue& value : values) {
        if (const auto* number = std::get_if<std::int64_t>(&value)) {
            texts.push_back(std::to_string(*number));
        } else if (const auto* real = std::get_if<double>(&value)) {
            char text[32];
            // Seventeen significant digits are enough to read any finite double back unchanged:
            // 0.1 goes out as 0.10000000000000001.
            std::snprintf(text, sizeof text, "%.17g", *real);
            texts.emplace_back(text);
        } else if (const auto* text = std::get_if<std::string>(&value)) {
            texts.push_back(*text);
        } else {
            static constexpr char Digits[] = "0123456789abcdef";
            std::string hex = "\\x";
            // The unsigned type keeps the shift from going negative for bytes above 127. The bytes
            // 0x0A and 0xFF become \x0aff.
            for (const unsigned char byte : std::get<SqlBlob>(value).bytes) {
                hex += Digits[byte >> 4];
                hex += Digits[byte & 15];
            }
            texts.push_back(std::move(hex));
        }
    }
    return texts;
}

SqlResult Collect(const pqxx::result& result) {
    SqlResult collected;
    for (const auto& row : result) {
        SqlRow cells;
        for (pqxx::row::size_type column = 0; column < row.size(); ++column) {
            const pqxx::field field = row[column];
            if (field.is_null()) {
                // NULL becomes an empty string, so callers cannot tell it from an empty text.
                cells.emplace_back();
            } else if (result.column_type(column) == ByteaType) {
                cells.push_back(pqxx::binarystring(field).str());
            } else {
                // The size is passed along, so the length does not depend on a terminator.
                cells.emplace_back(field.c_str(), field.size());
            }
        }
        collected.rows.push_back(std::move(cells));
    }
    collected.changed = static_cast<long long>(result.affected_rows());
    return collected;
}

} // namespace

PostgresDatabase::PostgresDatabase(const std::string& url) {
    try {
        connection = std::make_unique<PostgresConnection>(url);
    } catch (const std::exception&) {
        throw StoreError("cannot connect to the PostgreSQL database");
    }
}

// Defined here because unique_ptr needs the complete PostgresConnection to delete it, and the
// header just declares it.
PostgresDatabase::~PostgresDatabase() = default;

SqlResult PostgresDatabase::Run(const std::string& statement, const std::vector<SqlValue>& values) {
    try {
        const std::vector<std::string> texts = TextOf(values);
        if (connection->open) {
            return Collect(
                connection->open->exec_params(statement, pqxx::prepare::make_dynamic_params(texts)));
        }
        pqxx::nontransaction work(connection->link);
        return Collect(work.exec_params(statement, pqxx::prepare::make_dynamic_params(texts)));
    } catch (const pqxx::broken_connection&) {
        throw StoreError("postgresql: the connection was lost");
    } catch (const pqxx::sql_error& error) {
        throw StoreError(std::string("postgresql: ") + error.what());
    }
}

void PostgresDatabase::InTransaction(const std::function<void()>& body) {
    try {
        pqxx::work work(connection->link);
        // `open` is null again on every way out, since a later Run would otherwise use a destroyed
        // transaction. When `body` throws, `work` is destroyed without a commit, which rolls it
        // back.
        connection->open = &work;
        body();
        connection->open = nullptr;
        work.commit();
    } catch (const pqxx::failure& error) {
        connection->open = nullptr;
        throw StoreError(std::string("postgresql: ") + error.what());
    } catch (...) {
        connection->open = nullptr;
        throw;
    }
}
