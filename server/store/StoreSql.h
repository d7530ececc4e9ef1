#pragma once
// The SQL both stores run. Parameters are numbered $1, $2, ... in the order they first appear, which
// PostgreSQL reads as positions and SQLite as names bound in that same order; no value is ever put
// into the text of a statement.
#include <string>
#include <vector>

namespace sql {

// Schema version N is reached by running Migrations(blob)[N - 1] on version N - 1, in one transaction.
inline std::vector<std::vector<std::string>> Migrations(const std::string& blob) {
    return {
        {
            "CREATE TABLE charts (hash TEXT PRIMARY KEY, title TEXT NOT NULL, difficulty INTEGER NOT NULL, "
            "offset_frames INTEGER NOT NULL, length_seconds DOUBLE PRECISION NOT NULL, body " +
                blob + " NOT NULL)",
            "CREATE TABLE players (key TEXT PRIMARY KEY, name TEXT NOT NULL)",
            "CREATE TABLE scores (player TEXT NOT NULL REFERENCES players(key), chart TEXT NOT NULL "
            "REFERENCES charts(hash), difficulty INTEGER NOT NULL, perfect INTEGER NOT NULL, great INTEGER "
            "NOT NULL, good INTEGER NOT NULL, bad INTEGER NOT NULL, miss INTEGER NOT NULL, score INTEGER NOT "
            "NULL, max_combo INTEGER NOT NULL, clear_mark INTEGER NOT NULL, final_score INTEGER NOT NULL, "
            "rank INTEGER NOT NULL, date BIGINT NOT NULL, replay " +
                blob + " NOT NULL, PRIMARY KEY (player, chart))",
            "CREATE INDEX scores_board ON scores (chart, final_score DESC, date, player)",
            "CREATE TABLE nonces (key TEXT NOT NULL, nonce TEXT NOT NULL, at BIGINT NOT NULL, "
            "PRIMARY KEY (key, nonce))",
            "CREATE INDEX nonces_at ON nonces (at)",
        },
        // A chart is its file at one difficulty: one file may be two difficulties of a song (or of two
        // songs), each a board of its own, and a player's best on one is not their best on the other.
        // The keys change, so both tables are made anew and their rows copied.
        {
            "CREATE TABLE charts_v2 (hash TEXT NOT NULL, title TEXT NOT NULL, difficulty INTEGER NOT NULL, "
            "offset_frames INTEGER NOT NULL, length_seconds DOUBLE PRECISION NOT NULL, body " +
                blob + " NOT NULL, PRIMARY KEY (hash, difficulty))",
            "CREATE TABLE scores_v2 (player TEXT NOT NULL REFERENCES players(key), chart TEXT NOT NULL, "
            "difficulty INTEGER NOT NULL, perfect INTEGER NOT NULL, great INTEGER NOT NULL, good INTEGER NOT "
            "NULL, bad INTEGER NOT NULL, miss INTEGER NOT NULL, score INTEGER NOT NULL, max_combo INTEGER "
            "NOT "
            "NULL, clear_mark INTEGER NOT NULL, final_score INTEGER NOT NULL, rank INTEGER NOT NULL, date "
            "BIGINT NOT NULL, replay " +
                blob +
                " NOT NULL, FOREIGN KEY (chart, difficulty) REFERENCES charts_v2 (hash, difficulty), "
                "PRIMARY KEY (player, chart, difficulty))",
            "INSERT INTO charts_v2 SELECT hash, title, difficulty, offset_frames, length_seconds, body "
            "FROM charts",
            "INSERT INTO scores_v2 SELECT player, chart, difficulty, perfect, great, good, bad, miss, score, "
            "max_combo, clear_mark, final_score, rank, date, replay FROM scores",
            "DROP TABLE scores",
            "DROP TABLE charts",
            "ALTER TABLE charts_v2 RENAME TO charts",
            "ALTER TABLE scores_v2 RENAME TO scores",
            "CREATE INDEX scores_board ON scores (chart, difficulty, final_score DESC, date, player)",
        },
        // A name belongs to one player, whatever its case. Names kept before are not folded here (the
        // server folds, not the database), so each holds its key until its player names it again.
        {
            "ALTER TABLE players ADD COLUMN folded TEXT",
            "UPDATE players SET folded = key",
            "CREATE UNIQUE INDEX players_folded ON players (folded)",
        },
        // Who uploaded a chart, for the quota of charts per key.
        {
            "ALTER TABLE charts ADD COLUMN uploader TEXT",
            "CREATE INDEX charts_uploader ON charts (uploader)",
        },
        // Whether a score's presses were judged at their keys' own times, which the boards show.
        {
            "ALTER TABLE scores ADD COLUMN key_timing INTEGER NOT NULL DEFAULT 0",
        },
    };
}

inline const std::string SchemaTable = "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)";
inline const std::string SchemaVersion = "SELECT version FROM schema_version";
inline const std::string SchemaFirst = "INSERT INTO schema_version (version) VALUES (0)";
inline const std::string SchemaSet = "UPDATE schema_version SET version = $1";

inline const std::string ChartByHash =
    "SELECT hash, title, difficulty, offset_frames, length_seconds, body, COALESCE(uploader, '') FROM charts "
    "WHERE hash = $1 "
    "AND difficulty = $2";
inline const std::string ChartKnown = "SELECT 1 FROM charts WHERE hash = $1 AND difficulty = $2";
inline const std::string ChartAdd =
    "INSERT INTO charts (hash, title, difficulty, offset_frames, length_seconds, body, uploader) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (hash, difficulty) DO NOTHING";
inline const std::string ChartCount = "SELECT COUNT(*) FROM charts";
inline const std::string ChartsBy = "SELECT COUNT(*) FROM charts WHERE uploader = $1";

inline const std::string NonceForget = "DELETE FROM nonces WHERE at < $1";
inline const std::string NonceTake =
    "INSERT INTO nonces (key, nonce, at) VALUES ($1, $2, $3) ON CONFLICT (key, nonce) DO NOTHING";

inline const std::string PlayerSet = "INSERT INTO players (key, name, folded) VALUES ($1, $2, $3) "
                                     "ON CONFLICT (key) DO UPDATE SET name = excluded.name, folded = "
                                     "excluded.folded";
inline const std::string PlayerOfName = "SELECT key FROM players WHERE folded = $1";
inline const std::string PlayerName = "SELECT name FROM players WHERE key = $1";

// A better score replaces the best in place: one row per player and chart, whatever arrives twice,
// and the comparison inside the statement, so two servers sharing a database cannot lower a best.
inline const std::string ScoreKeep =
    "INSERT INTO scores (player, chart, difficulty, perfect, great, good, bad, miss, score, max_combo, "
    "clear_mark, final_score, rank, date, replay, key_timing) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, "
    "$10, $11, $12, $13, $14, $15, $16) ON CONFLICT (player, chart, difficulty) DO UPDATE SET perfect = "
    "excluded.perfect, "
    "great = excluded.great, good = excluded.good, bad = excluded.bad, miss "
    "= excluded.miss, score = excluded.score, max_combo = excluded.max_combo, clear_mark = "
    "excluded.clear_mark, final_score = excluded.final_score, rank = excluded.rank, date = excluded.date, "
    "replay = excluded.replay, key_timing = excluded.key_timing WHERE excluded.final_score > "
    "scores.final_score";

inline const std::string Board =
    "SELECT s.player, p.name, s.final_score, s.max_combo, s.clear_mark, s.rank, s.date, s.key_timing FROM "
    "scores s JOIN players p ON p.key = s.player WHERE s.chart = $1 AND s.difficulty = $2 "
    "ORDER BY s.final_score DESC, s.date, s.player LIMIT $3";
inline const std::string Entry = "SELECT s.player, p.name, s.final_score, s.max_combo, s.clear_mark, s.rank, "
                                 "s.date, s.key_timing FROM scores s JOIN players p ON p.key = s.player "
                                 "WHERE s.chart = $1 AND s.difficulty = $2 AND s.player = $3";
inline const std::string Place =
    "SELECT COUNT(*) FROM scores WHERE chart = $1 AND difficulty = $2 AND (final_score > $3 OR "
    "(final_score = $3 AND (date < $4 OR (date = $4 AND player < $5))))";
inline const std::string Charts =
    "SELECT c.hash, c.title, c.difficulty, COUNT(s.player), COALESCE(MAX(s.final_score), 0) FROM charts c "
    "LEFT JOIN scores s ON s.chart = c.hash AND s.difficulty = c.difficulty GROUP BY c.hash, c.title, "
    "c.difficulty "
    "ORDER BY c.title, c.difficulty, c.hash LIMIT $1 OFFSET $2";
inline const std::string ScoresOf =
    "SELECT s.chart, c.title, s.difficulty, s.final_score, s.rank, (SELECT COUNT(*) FROM scores o WHERE "
    "o.chart = s.chart AND o.difficulty = s.difficulty AND (o.final_score > s.final_score OR (o.final_score "
    "= s.final_score AND (o.date "
    "< s.date OR (o.date = s.date AND o.player < s.player))))) FROM scores s JOIN charts c ON c.hash = "
    "s.chart AND c.difficulty = s.difficulty WHERE s.player = $1 ORDER BY c.title, s.difficulty";
inline const std::string ScoreCount = "SELECT COUNT(*) FROM scores";

} // namespace sql
