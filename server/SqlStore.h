#pragma once
// The store over any SqlDatabase: migrates the schema when opened, then one transaction per call,
// one call at a time on its one connection.
#include "SqlDatabase.h"
#include "Store.h"

#include <memory>
#include <mutex>

class SqlStore : public Store {
public:
    // Brings the schema to the newest version; throws StoreError when the database is newer than this
    // server or a migration fails.
    explicit SqlStore(std::unique_ptr<SqlDatabase> database);

    std::optional<ChartRecord> Chart(const std::string& hash) override;
    bool HasChart(const std::string& hash) override;
    void AddChart(const ChartRecord& chart) override;
    bool TakeNonce(const std::string& key, const std::string& nonce, std::int64_t now,
                   std::int64_t forgetBefore) override;
    void SetPlayerName(const std::string& key, const std::string& name) override;
    std::optional<std::string> PlayerName(const std::string& key) override;
    bool KeepScore(const ScoreRecord& score) override;
    std::vector<BoardEntry> Board(const std::string& chart, int limit) override;
    std::optional<BoardEntry> PlaceOf(const std::string& chart, const std::string& player) override;
    std::vector<ChartSummary> Charts() override;
    std::vector<PlayerScore> ScoresOf(const std::string& player) override;
    int ScoreCount() override;

    static int SchemaVersion();

private:
    void Migrate();

    std::unique_ptr<SqlDatabase> database;
    std::mutex mutex;
    long long noncesTaken = 0;
};
