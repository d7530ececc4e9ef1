#pragma once
// Where the server keeps charts, players, scores and used nonces. One interface, two stores: SQLite
// (one file, the default) and PostgreSQL (several servers sharing one database). Every method is one
// transaction; a store throws StoreError when the database fails, never with its text in a response.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A chart the server can re-judge on: the chart file and the song fields its digest covers.
struct ChartRecord {
    std::string hash; // 64 lower-case hex digits
    std::string title;
    int difficulty = 0;
    int offsetFrames = 0;
    double lengthSeconds = 0;
    std::string chart;    // the file's bytes
    std::string uploader; // the key that uploaded it ("" before uploaders were kept)
};

// A re-judged result: counts as the result screen shows them.
struct ScoreRecord {
    std::string player; // the public key, 64 hex digits
    std::string chart;
    int difficulty = 0;
    int counts[5] = {};
    int score = 0;
    int maxCombo = 0;
    int clearMark = 0;
    int finalScore = 0;
    int rank = 0;
    std::int64_t date = 0;  // ms since 1970 (UTC), when the server accepted it
    std::string replay;     // the replay file that proved it
    bool keyTiming = false; // its presses judged at their keys' own times
};

struct BoardEntry {
    int place = 0;
    std::string player;
    std::string name;
    int finalScore = 0;
    int maxCombo = 0;
    int clearMark = 0;
    int rank = 0;
    std::int64_t date = 0;
    bool keyTiming = false;
};

struct ChartSummary {
    std::string hash;
    std::string title;
    int difficulty = 0;
    int players = 0;
    int best = 0;
};

struct PlayerScore {
    std::string chart;
    std::string title;
    int difficulty = 0;
    int finalScore = 0;
    int rank = 0;
    int place = 0;
};

class Store {
public:
    virtual ~Store() = default;

    // A chart is its file's hash at one difficulty; its title is that of the first upload.
    virtual std::optional<ChartRecord> Chart(const std::string& hash, int difficulty) = 0;
    virtual bool HasChart(const std::string& hash, int difficulty) = 0;
    // Keeps the chart unless it is kept already.
    virtual void AddChart(const ChartRecord& chart) = 0;
    // Records the nonce of a signed request: false when the key used it before. Nonces older than
    // `forgetBefore` are forgotten (the timestamp check refuses their requests anyway).
    virtual bool TakeNonce(const std::string& key, const std::string& nonce, std::int64_t now,
                           std::int64_t forgetBefore) = 0;
    // Names the player; false, changing nothing, when another player holds the name (`folded` is the
    // name as compared: one spelling for all its cases).
    virtual bool SetPlayerName(const std::string& key, const std::string& name,
                               const std::string& folded) = 0;
    virtual std::optional<std::string> PlayerName(const std::string& key) = 0;
    // Keeps the score when it beats the player's best on its chart and difficulty (or is the first).
    virtual bool KeepScore(const ScoreRecord& score) = 0;
    // Best first: higher final score, then the earlier play.
    virtual std::vector<BoardEntry> Board(const std::string& chart, int difficulty, int limit) = 0;
    virtual std::optional<BoardEntry> PlaceOf(const std::string& chart, int difficulty,
                                              const std::string& player) = 0;
    // The charts in title order, `limit` of them from the `offset`th.
    virtual std::vector<ChartSummary> Charts(int offset, int limit) = 0;
    virtual int ChartCount() = 0;
    virtual int ChartsUploadedBy(const std::string& key) = 0;
    virtual std::vector<PlayerScore> ScoresOf(const std::string& player) = 0;
    virtual int ScoreCount() = 0;
};
