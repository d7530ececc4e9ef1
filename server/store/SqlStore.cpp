/*
 * Carries out the store's calls: each borrows a connection for its whole length, runs statements
 * from StoreSql.h and turns the text cells into records by their position. The constructor
 * migrates first, so later calls find the schema in place. Writes, and the two reads of PlaceOf,
 * go through InTransaction; the other reads run by themselves. A method must not call another one
 * while it holds its Lease: with a pool of one connection it would wait for itself.
 */
#include "SqlStore.h"

#include "StoreSql.h"

namespace {

// Throws when the cell does not start with a number, which includes the empty cell that stands for
// NULL.
std::int64_t Number(const std::string& cell) {
    return std::stoll(cell);
}

// Depends on the column order of the statements that feed it, sql::Board and sql::Entry. `place`
// is not among the columns; Board and PlaceOf fill it in afterwards.
BoardEntry EntryOf(const SqlRow& row) {
    BoardEntry entry;
    entry.player = row[0];
    entry.name = row[1];
    entry.finalScore = static_cast<int>(Number(row[2]));
    entry.maxCombo = static_cast<int>(Number(row[3]));
    entry.clearMark = static_cast<int>(Number(row[4]));
    entry.rank = static_cast<int>(Number(row[5]));
    entry.date = Number(row[6]);
    entry.keyTiming = Number(row[7]) != 0;
    return entry;
}

// Forgetting old nonces costs a scan of their index, so it is done on every this many.
constexpr long long NoncesBetweenSweeps = 256;

} // namespace

SqlStore::SqlStore(ConnectionPool::Connect connect, int connections) : pool(std::move(connect), connections) {
    Migrate();
}

int SqlStore::SchemaVersion() {
    // The newest version is simply the number of migrations, so adding one raises it by one.
    return static_cast<int>(sql::Migrations("BLOB").size());
}

void SqlStore::Migrate() {
    const ConnectionPool::Lease database = pool.Lend();
    const auto migrations = sql::Migrations(database->BlobType());
    // One transaction covers the check and all the steps, so a failing step leaves the database at
    // the version it had.
    database->InTransaction([&] {
        database->Run(sql::SchemaTable);
        auto rows = database->Run(sql::SchemaVersion).rows;
        // A database without a version row gets its first one here and counts as version 0, so
        // every migration runs.
        if (rows.empty()) {
            database->Run(sql::SchemaFirst);
            rows = {{"0"}};
        }
        std::int64_t version = Number(rows[0][0]);
        if (version > static_cast<std::int64_t>(migrations.size())) {
            throw StoreError("the database was made by a newer server (schema version " +
                             std::to_string(version) + ")");
        }
        // The entry at index n leads from version n to n + 1. With four migrations and a database
        // at version 2, entries 2 and 3 run and the stored version ends at 4. New entries
        // therefore belong at the end: a database already past an index never runs it again.
        for (; version < static_cast<std::int64_t>(migrations.size()); ++version) {
            for (const std::string& statement : migrations[version]) {
                database->Run(statement);
            }
            database->Run(sql::SchemaSet, {version + 1});
        }
    });
}

std::optional<ChartRecord> SqlStore::Chart(const std::string& hash, int difficulty) {
    const ConnectionPool::Lease database = pool.Lend();
    const auto rows = database->Run(sql::ChartByHash, {hash, std::int64_t{difficulty}}).rows;
    if (rows.empty()) {
        return std::nullopt;
    }
    const SqlRow& row = rows[0];
    // The cells follow the column order of sql::ChartByHash. The fifth is the one real number
    // among them, hence stod.
    return ChartRecord{
        row[0], row[1], static_cast<int>(Number(row[2])), static_cast<int>(Number(row[3])), std::stod(row[4]),
        row[5], row[6]};
}

bool SqlStore::HasChart(const std::string& hash, int difficulty) {
    const ConnectionPool::Lease database = pool.Lend();
    return !database->Run(sql::ChartKnown, {hash, std::int64_t{difficulty}}).rows.empty();
}

void SqlStore::AddChart(const ChartRecord& chart) {
    const ConnectionPool::Lease database = pool.Lend();
    database->InTransaction([&] {
        database->Run(sql::ChartAdd, {chart.hash, chart.title, std::int64_t{chart.difficulty},
                                      std::int64_t{chart.offsetFrames}, chart.lengthSeconds,
                                      SqlBlob{chart.chart}, chart.uploader});
    });
}

bool SqlStore::TakeNonce(const std::string& key, const std::string& nonce, std::int64_t now,
                         std::int64_t forgetBefore) {
    const ConnectionPool::Lease database = pool.Lend();
    bool fresh = false;
    database->InTransaction([&] {
        // The counter is shared by the request threads and starts at 0 with the process, so the
        // calls numbered 256, 512 and so on do the sweep. Being atomic, it gives each number to
        // just one call.
        if (++noncesTaken % NoncesBetweenSweeps == 0) {
            database->Run(sql::NonceForget, {forgetBefore});
        }
        // Taking and testing are one statement: the nonce is fresh when exactly one row changed.
        // No separate lookup comes first, so no other caller can slip in between.
        fresh = database->Run(sql::NonceTake, {key, nonce, now}).changed == 1;
    });
    return fresh;
}

bool SqlStore::SetPlayerName(const std::string& key, const std::string& name, const std::string& folded) {
    const ConnectionPool::Lease database = pool.Lend();
    bool free = false;
    // Two servers naming two players alike at once: the unique index refuses the later one.
    database->InTransaction([&] {
        const auto holders = database->Run(sql::PlayerOfName, {folded}).rows;
        // A player who already holds the folded name may set it again, for instance to change how
        // it is written. If someone else holds it, nothing is written and the result is false.
        free = holders.empty() || holders[0][0] == key;
        if (free) {
            database->Run(sql::PlayerSet, {key, name, folded});
        }
    });
    return free;
}

std::optional<std::string> SqlStore::PlayerName(const std::string& key) {
    const ConnectionPool::Lease database = pool.Lend();
    const auto rows = database->Run(sql::PlayerName, {key}).rows;
    if (rows.empty()) {
        return std::nullopt;
    }
    return rows[0][0];
}

bool SqlStore::KeepScore(const ScoreRecord& score) {
    const ConnectionPool::Lease database = pool.Lend();
    bool kept = false;
    database->InTransaction([&] {
        // The values stand in the order of the placeholders in sql::ScoreKeep, so a new column
        // means changing both together.
        const std::vector<SqlValue> values = {score.player,
                                              score.chart,
                                              std::int64_t{score.difficulty},
                                              std::int64_t{score.counts[0]},
                                              std::int64_t{score.counts[1]},
                                              std::int64_t{score.counts[2]},
                                              std::int64_t{score.counts[3]},
                                              std::int64_t{score.counts[4]},
                                              std::int64_t{score.score},
                                              std::int64_t{score.maxCombo},
                                              std::int64_t{score.clearMark},
                                              std::int64_t{score.finalScore},
                                              std::int64_t{score.rank},
                                              score.date,
                                              SqlBlob{score.replay},
                                              std::int64_t{score.keyTiming ? 1 : 0}};
        // The statement decides whether the score is kept; false means that it did not change
        // exactly one row.
        kept = database->Run(sql::ScoreKeep, values).changed == 1;
    });
    return kept;
}

std::vector<BoardEntry> SqlStore::Board(const std::string& chart, int difficulty, int limit) {
    const ConnectionPool::Lease database = pool.Lend();
    std::vector<BoardEntry> board;
    // The loop binds to a member of the temporary result, which keeps the whole result alive until
    // the loop ends.
    for (const SqlRow& row :
         database->Run(sql::Board, {chart, std::int64_t{difficulty}, std::int64_t{limit}}).rows) {
        board.push_back(EntryOf(row));
        // The size is read after the push, so the first row gets place 1. Places follow the
        // statement's row order, and no two rows share one.
        board.back().place = static_cast<int>(board.size());
    }
    return board;
}

std::optional<BoardEntry> SqlStore::PlaceOf(const std::string& chart, int difficulty,
                                            const std::string& player) {
    const ConnectionPool::Lease database = pool.Lend();
    std::optional<BoardEntry> entry;
    database->InTransaction([&] {
        const auto rows = database->Run(sql::Entry, {chart, std::int64_t{difficulty}, player}).rows;
        if (rows.empty()) {
            // Leaves just the body: the transaction still commits, and the caller gets an empty
            // optional.
            return;
        }
        entry = EntryOf(rows[0]);
        const auto ahead = database
                               ->Run(sql::Place, {chart, std::int64_t{difficulty},
                                                  std::int64_t{entry->finalScore}, entry->date, player})
                               .rows;
        // The statement counts the entries ahead, so none ahead gives place 1 and four ahead give
        // place 5.
        entry->place = static_cast<int>(Number(ahead[0][0])) + 1;
    });
    return entry;
}

std::vector<ChartSummary> SqlStore::Charts(int offset, int limit) {
    const ConnectionPool::Lease database = pool.Lend();
    std::vector<ChartSummary> charts;
    // The limit is bound before the offset, the reverse of this method's parameters. Both are
    // plain integers, so a swap would go unnoticed.
    for (const SqlRow& row : database->Run(sql::Charts, {std::int64_t{limit}, std::int64_t{offset}}).rows) {
        charts.push_back({row[0], row[1], static_cast<int>(Number(row[2])), static_cast<int>(Number(row[3])),
                          static_cast<int>(Number(row[4]))});
    }
    return charts;
}

int SqlStore::ChartCount() {
    const ConnectionPool::Lease database = pool.Lend();
    // A missing row or cell throws from at() instead of being read out of bounds.
    return static_cast<int>(Number(database->Run(sql::ChartCount).rows.at(0).at(0)));
}

int SqlStore::ChartsUploadedBy(const std::string& key) {
    const ConnectionPool::Lease database = pool.Lend();
    return static_cast<int>(Number(database->Run(sql::ChartsBy, {key}).rows.at(0).at(0)));
}

std::vector<PlayerScore> SqlStore::ScoresOf(const std::string& player) {
    const ConnectionPool::Lease database = pool.Lend();
    std::vector<PlayerScore> scores;
    for (const SqlRow& row : database->Run(sql::ScoresOf, {player}).rows) {
        // As in PlaceOf, 1 is added to the last cell: 0 becomes 1.
        scores.push_back({row[0], row[1], static_cast<int>(Number(row[2])), static_cast<int>(Number(row[3])),
                          static_cast<int>(Number(row[4])), static_cast<int>(Number(row[5])) + 1});
    }
    return scores;
}

int SqlStore::ScoreCount() {
    const ConnectionPool::Lease database = pool.Lend();
    return static_cast<int>(Number(database->Run(sql::ScoreCount).rows[0][0]));
}
