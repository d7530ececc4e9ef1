#pragma once
// The store over any SqlDatabase: migrates the schema when opened, then one transaction per call, each
// call on a connection of its own from a bounded pool (one for SQLite, whose writes take turns anyway).
#include "ConnectionPool.h"
#include "Store.h"

#include <atomic>

class SqlStore : public Store {
public:
    // Brings the schema to the newest version; throws StoreError when the database is newer than this
    // server or a migration fails.
    SqlStore(ConnectionPool::Connect connect, int connections);

    std::optional<ChartRecord> Chart(const std::string& hash, int difficulty) override;
    bool HasChart(const std::string& hash, int difficulty) override;
    void AddChart(const ChartRecord& chart) override;
    bool TakeNonce(const std::string& key, const std::string& nonce, std::int64_t now,
                   std::int64_t forgetBefore) override;
    bool SetPlayerName(const std::string& key, const std::string& name, const std::string& folded) override;
    std::optional<std::string> PlayerName(const std::string& key) override;
    bool KeepScore(const ScoreRecord& score) override;
    std::vector<BoardEntry> Board(const std::string& chart, int difficulty, int limit) override;
    std::optional<BoardEntry> PlaceOf(const std::string& chart, int difficulty,
                                      const std::string& player) override;
    std::vector<ChartSummary> Charts(int offset, int limit) override;
    int ChartCount() override;
    int ChartsUploadedBy(const std::string& key) override;
    std::vector<PlayerScore> ScoresOf(const std::string& player) override;
    int ScoreCount() override;

    static int SchemaVersion();

private:
    void Migrate();

    ConnectionPool pool;
    std::atomic<long long> noncesTaken{0};
};
