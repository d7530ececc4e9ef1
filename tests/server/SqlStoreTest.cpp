// The store on the real databases, below the HTTP side: a database of an older schema is migrated at
// start and one of a newer schema refused, and the connection pool stays within its bound. SQLite in
// a temporary folder; PostgreSQL when tests/server/with_postgres.sh has started a cluster.
#include "store/SqlStore.h"
#include "store/PostgresDatabase.h"
#include "store/SqliteDatabase.h"
#include "store/StoreSql.h"

#include <gtest/gtest.h>
#include <pqxx/pqxx>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <unistd.h>
#include <vector>

namespace {

// Made-up identifiers of 64 hex digits, the length of a player's public key in hex. The letters
// differ so that a chart and a player mixed up in a query would not match.
const std::string Hash(64, 'a');
const std::string Player(64, 'b');
// Names the test's own PostgreSQL connections, to count them.
constexpr const char* PoolTestApplication = "zelvonia-pool-test";

// Runs each test on the database its parameter names. Tests get at the database through Connect(),
// which returns a factory: a store or pool calls it whenever it needs a connection, and
// Connect()() opens a single one to look at or change the data behind the store's back.
class SqlStoreTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (Postgres()) {
            const char* url = std::getenv("ZELVONIA_TEST_POSTGRES");
            if (!url) {
                GTEST_SKIP()
                    << "ZELVONIA_TEST_POSTGRES names no database (tests/server/with_postgres.sh sets it)";
            }
            // PostgreSQL reports this name for each connection in pg_stat_activity. The "?" means
            // the URL from the environment must not have parameters of its own.
            database = std::string(url) + "?application_name=" + PoolTestApplication;
        }
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        // TearDown also runs after a skip in SetUp, when `database` is still empty and there is
        // nothing to connect to.
        if (Postgres() && !database.empty()) {
            pqxx::connection connection(database);
            pqxx::nontransaction work(connection);
            // The PostgreSQL database outlives the test, so its tables are dropped here; otherwise
            // the next test would find this one's schema and rows.
            work.exec("DROP SCHEMA public CASCADE; CREATE SCHEMA public");
        }
        std::filesystem::remove_all(folder);
    }
    bool Postgres() const { return std::string(GetParam()) == "postgresql"; }
    ConnectionPool::Connect Connect() const {
        if (Postgres()) {
            // The URL is copied into the factory, as the path is below, so the factory does not
            // depend on the fixture.
            return [url = database] { return std::make_unique<PostgresDatabase>(url); };
        }
        return
            [path = (folder / "scores.sqlite").string()] { return std::make_unique<SqliteDatabase>(path); };
    }
    // Reads through a new connection, so it sees what is stored and not what a SqlStore remembers.
    std::int64_t Version() { return std::stoll(Connect()()->Run(sql::SchemaVersion).rows.at(0).at(0)); }
    // A database as the first server made it, with one player's score on the chart at EASY.
    void MakeFirstSchema() {
        const auto db = Connect()();
        db->InTransaction([&] {
            db->Run(sql::SchemaTable);
            db->Run(sql::SchemaFirst);
            db->Run(sql::SchemaSet, {std::int64_t{1}});
            // Only the first migration is run, matching the version 1 set above; the later ones
            // are left for SqlStore to apply. The statements depend on the database's own type for
            // binary data.
            const auto migrations = sql::Migrations(db->BlobType());
            for (const std::string& statement : migrations[0]) {
                db->Run(statement);
            }
            db->Run("INSERT INTO players (key, name) VALUES ($1, $2)", {Player, "Aki"});
            // Values go by position here and in the scores below, so they must follow the column
            // order of the first schema, not the current one.
            db->Run("INSERT INTO charts VALUES ($1, $2, 0, 0, 10.0, $3)",
                    {Hash, "Old Song", SqlBlob{"0,0,0,0,6\n"}});
            db->Run("INSERT INTO scores VALUES ($1, $2, 0, 10, 0, 0, 0, 0, 100000, 10, 2, 900000, 1, 5, $3)",
                    {Player, Hash, SqlBlob{"replay"}});
        });
    }
    // Player and chart are fixed, so two scores of the same difficulty compete for the same place.
    static ScoreRecord Score(int difficulty, int finalScore) {
        ScoreRecord score;
        score.player = Player;
        score.chart = Hash;
        score.difficulty = difficulty;
        score.finalScore = finalScore;
        score.date = 7;
        score.replay = "replay";
        return score;
    }

    // The process number keeps parallel runs apart. The name of a parameterized test ends in "/0"
    // or "/1", which makes this a nested path and each database's folder its own.
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("zelvonia-store-test-" + std::to_string(getpid()) + "-" +
                                    testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string database;
};

TEST_P(SqlStoreTest, AFirstSchemaDatabaseIsMigratedAndOneFileIsABoardPerDifficulty) {
    MakeFirstSchema();
    // Opening the store is what migrates the database; no separate call is made.
    SqlStore store(Connect(), 2);
    EXPECT_EQ(Version(), SqlStore::SchemaVersion());
    const auto chart = store.Chart(Hash, 0);
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->title, "Old Song");
    auto board = store.Board(Hash, 0, 10);
    ASSERT_EQ(board.size(), 1U);
    EXPECT_EQ(board[0].name, "Aki");
    EXPECT_EQ(board[0].finalScore, 900000);

    // The same file at HARD under another title: a chart of its own, which the first schema could
    // not keep beside the other.
    EXPECT_FALSE(store.HasChart(Hash, 2));
    store.AddChart({Hash, "Same File", 2, 0, 10.0, "0,0,0,0,6\n", Player});
    EXPECT_EQ(store.Chart(Hash, 2)->title, "Same File");
    EXPECT_EQ(store.Chart(Hash, 0)->title, "Old Song");
    EXPECT_TRUE(store.KeepScore(Score(2, 500000)));
    // 800000 is below the 900000 that came through the migration, so KeepScore returns false and
    // the board stays as it was.
    EXPECT_FALSE(store.KeepScore(Score(0, 800000))) << "not better than the migrated best";
    EXPECT_EQ(store.Board(Hash, 0, 10)[0].finalScore, 900000);
    board = store.Board(Hash, 2, 10);
    ASSERT_EQ(board.size(), 1U);
    EXPECT_EQ(board[0].finalScore, 500000);
    EXPECT_EQ(store.PlaceOf(Hash, 2, Player)->place, 1);
    EXPECT_EQ(store.ScoresOf(Player).size(), 2U);
    EXPECT_EQ(store.Charts(0, 10).size(), 2U);
    // Skipping one of the two charts leaves one.
    EXPECT_EQ(store.Charts(1, 10).size(), 1U);
    EXPECT_EQ(store.ChartCount(), 2);
    EXPECT_EQ(store.ChartsUploadedBy(Player), 1) << "the migrated chart has no uploader";

    SqlStore again(Connect(), 1);
    // The two are the migrated 900000 and the new 500000; the refused 800000 was not stored.
    EXPECT_EQ(again.ScoreCount(), 2) << "opened again, nothing is migrated twice";
}

TEST_P(SqlStoreTest, ADatabaseOfANewerSchemaIsRefusedAndLeftAsItIs) {
    {
        // The block ends this store before the version is changed underneath it.
        SqlStore store(Connect(), 1);
        store.AddChart({Hash, "Song", 0, 0, 10.0, "0,0,0,0,6\n", Player});
    }
    Connect()()->Run(sql::SchemaSet, {std::int64_t{SqlStore::SchemaVersion() + 1}});
    // Caught by hand rather than with EXPECT_THROW, because the message is checked too.
    try {
        SqlStore store(Connect(), 1);
        ADD_FAILURE() << "a newer database was opened";
    } catch (const StoreError& error) {
        EXPECT_NE(std::string(error.what()).find("newer server"), std::string::npos) << error.what();
    }
    EXPECT_EQ(Version(), SqlStore::SchemaVersion() + 1);
    EXPECT_EQ(Connect()()->Run("SELECT title FROM charts").rows.at(0).at(0), "Song");
}

TEST_P(SqlStoreTest, ThePoolLendsAtMostItsSizeAndTheNextCallerWaits) {
    constexpr int Size = 3;
    ConnectionPool pool(Connect(), Size);
    std::vector<ConnectionPool::Lease> held;
    for (int i = 0; i < Size; ++i) {
        held.push_back(pool.Lend());
        // Running a statement shows that each lease holds a working connection.
        held.back()->Run("SELECT 1");
    }
    EXPECT_EQ(pool.Open(), Size);
    if (Postgres()) {
        PostgresDatabase db(database);
        // This connection uses the same URL and so the same application name, hence 3 + 1 = 4.
        const auto rows = db.Run("SELECT COUNT(*) FROM pg_stat_activity WHERE application_name = $1",
                                 {std::string(PoolTestApplication)})
                              .rows;
        EXPECT_EQ(std::stoi(rows.at(0).at(0)), Size + 1) << "the pool's three and this one";
    }
    // launch::async forces a real thread; a deferred task would not start until get() and could
    // not show any waiting.
    auto waiting = std::async(std::launch::async, [&pool] {
        const ConnectionPool::Lease lease = pool.Lend();
        return lease->Run("SELECT 2").rows.at(0).at(0);
    });
    // Still blocked after 300 ms, as all three connections are held.
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    // Destroying a lease gives its connection back, which wakes the waiting caller.
    held.pop_back();
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(waiting.get(), "2");
    EXPECT_EQ(pool.Open(), Size) << "the returned connection was lent again, none made";

    // A call that fails closes its connection instead of lending it again.
    EXPECT_THROW(
        {
            const ConnectionPool::Lease lease = pool.Lend();
            lease->Run("SELECT * FROM no_such_table");
        },
        StoreError);
    // Before the failure two connections were held and one was idle. The failing call borrowed the
    // idle one, so 3 - 1 = 2 remain.
    EXPECT_EQ(pool.Open(), Size - 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, SqlStoreTest, testing::Values("sqlite", "postgresql"));

} // namespace
