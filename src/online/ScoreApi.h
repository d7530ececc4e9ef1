#pragma once
// The score server's routes and JSON field names, one spelling for the game and the server (which
// includes this header too, so it depends on nothing).
namespace scoreapi {

inline constexpr const char* ScoresRoute = "/api/scores"; // POST a replay
inline constexpr const char* ChartsRoute = "/api/charts"; // POST a chart with a replay; GET the charts
inline constexpr const char* LeaderboardRoute = "/api/leaderboard"; // GET a chart's board
inline constexpr const char* PlayersRoute = "/api/players";         // POST a name; GET a player's scores

// Fields of the bodies; the leaderboard's query names its parameters with the same words.
inline constexpr const char* Accepted = "accepted";
inline constexpr const char* Error = "error";
inline constexpr const char* NeedChart = "needChart";
inline constexpr const char* Known = "known";
inline constexpr const char* Name = "name";
inline constexpr const char* Replay = "replay";
inline constexpr const char* Hash = "hash";
inline constexpr const char* Title = "title";
inline constexpr const char* Difficulty = "difficulty";
inline constexpr const char* OffsetFrames = "offsetFrames";
inline constexpr const char* LengthSeconds = "lengthSeconds";
inline constexpr const char* Chart = "chart";
inline constexpr const char* Charts = "charts";
inline constexpr const char* Player = "player";
inline constexpr const char* Players = "players";
inline constexpr const char* Entries = "entries";
inline constexpr const char* Scores = "scores";
inline constexpr const char* Limit = "limit";
inline constexpr const char* Offset = "offset";
inline constexpr const char* Total = "total";
inline constexpr const char* Next = "next";
inline constexpr const char* Page = "page";
inline constexpr const char* Place = "place";
inline constexpr const char* Best = "best";
inline constexpr const char* BestScore = "bestScore";
inline constexpr const char* FinalScore = "finalScore";
inline constexpr const char* MaxCombo = "maxCombo";
inline constexpr const char* ClearMark = "clearMark";
inline constexpr const char* KeyTiming = "keyTiming"; // presses judged at their keys' own times
inline constexpr const char* Rank = "rank";
inline constexpr const char* Date = "date";
inline constexpr const char* RejudgeSeconds = "rejudgeSeconds";
// Why a write was refused, for the client to act on: only InvalidReplay says that sending the same
// replay again can never succeed, so only it lets the game give a play up.
inline constexpr const char* Reason = "reason";
inline constexpr const char* InvalidReplay = "invalid-replay";

} // namespace scoreapi
