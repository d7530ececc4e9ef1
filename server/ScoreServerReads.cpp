// The open reads, as JSON and as web pages: the charts, a chart's board, a player's scores.
#include "ScoreServer.h"

#include "ApiAnswers.h"
#include "gate/RequestCheck.h"
#include "online/ScoreApi.h"
#include "web/WebPages.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>

namespace {

using nlohmann::json;

// Caps the `limit` a board request may ask for, and is the fixed number of rows on the board's web
// page.
constexpr int BoardLimit = 100;

// Shared by the board's rows and the asking player's own row, so both have the same fields in a
// GetBoard answer.
json EntryJson(const BoardEntry& entry) {
    return {{scoreapi::Place, entry.place},        {scoreapi::Player, entry.player},
            {scoreapi::Name, entry.name},          {scoreapi::FinalScore, entry.finalScore},
            {scoreapi::MaxCombo, entry.maxCombo},  {scoreapi::ClearMark, entry.clearMark},
            {scoreapi::Rank, entry.rank},          {scoreapi::Date, entry.date},
            {scoreapi::KeyTiming, entry.keyTiming}};
}

// A whole number parameter of the query; `otherwise` when it is missing, -1 when it is not one.
int WholeParameter(const httplib::Request& request, const char* name, int otherwise) {
    // Missing and empty differ: `?limit=` is present with no digits, so it goes on to the parse
    // and ends as -1.
    if (!request.has_param(name)) {
        return otherwise;
    }
    const std::string text = request.get_param_value(name);
    int value = 0;
    // from_chars stops at the first character that is no digit, hence the test that it reached the
    // end: "10x" gives -1, and so do "-5", "+5" and a number too large for an int.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= 0 ? value : -1;
}

} // namespace

void ScoreServer::GetCharts(const httplib::Request& request, httplib::Response& response) {
    // A bad value arrives as -1 and fails the range test below, while a missing one gets its
    // default and passes it.
    const int offset = WholeParameter(request, scoreapi::Offset, 0);
    const int limit = WholeParameter(request, scoreapi::Limit, ChartsPageSize);
    if (offset < 0 || limit < 1 || limit > ChartsPageSize) {
        Refuse(response, 400, "give offset (0 or more) and limit (1 to 100)");
        return;
    }
    json charts = json::array();
    for (const ChartSummary& chart : store.Charts(offset, limit)) {
        charts.push_back({{scoreapi::Hash, chart.hash},
                          {scoreapi::Title, chart.title},
                          {scoreapi::Difficulty, chart.difficulty},
                          {scoreapi::Players, chart.players},
                          {scoreapi::Best, chart.best}});
    }
    const int total = store.ChartCount();
    // `next` is the offset to ask for next, or null on the last page. With 250 charts and a limit
    // of 100 it is 100, then 200, then null, as 300 is not below 250; a total of exactly 200 ends
    // after offset 100.
    Answer(response, 200,
           {{scoreapi::Charts, charts},
            {scoreapi::Total, total},
            {scoreapi::Next, offset + limit < total ? json(offset + limit) : json(nullptr)}});
}

void ScoreServer::GetChart(const httplib::Request& request, httplib::Response& response) {
    // The matches are the groups of the route's pattern. std::stoi throws on text that does not
    // start with a number, so the pattern must let only digits into the second group.
    const auto chart = store.Chart(request.matches[1], std::stoi(request.matches[2]));
    if (!chart) {
        Refuse(response, 404, "the server does not know this chart");
        return;
    }
    // The record also holds the chart's bytes, which are left out of this answer.
    Answer(response, 200,
           {{scoreapi::Hash, chart->hash},
            {scoreapi::Title, chart->title},
            {scoreapi::Difficulty, chart->difficulty}});
}

void ScoreServer::GetBoard(const httplib::Request& request, httplib::Response& response) {
    // An absent parameter reads as an empty string. For the chart and the difficulty that fails
    // the checks below; for the player it means no player was asked about.
    const std::string hash = request.get_param_value(scoreapi::Chart);
    const std::string difficultyText = request.get_param_value(scoreapi::Difficulty);
    const std::string player = request.get_param_value(scoreapi::Player);
    const std::string limitText =
        request.has_param(scoreapi::Limit) ? request.get_param_value(scoreapi::Limit) : "10";
    int limit = 0;
    try {
        // std::stoi throws on text without a number and on one too large for an int. Both become
        // 0, which the shared check refuses as below 1.
        limit = std::stoi(limitText);
    } catch (const std::exception&) {
        limit = 0;
    }
    // The length test comes first, so "03" and "" are refused and the index is never out of range.
    const bool difficultyValid =
        difficultyText.size() == 1 && difficultyText[0] >= '0' && difficultyText[0] <= '3';
    // Writing the limit back as text catches what std::stoi lets through: "10abc", " 10", "+10"
    // and "010" all parse as 10, but none equals "10".
    if (!IsHex(hash, 64) || !difficultyValid || (!player.empty() && !IsHex(player, 64)) || limit < 1 ||
        limit > BoardLimit || std::to_string(limit) != limitText) {
        Refuse(response, 400,
               "give chart (64 hex digits), difficulty (0 to 3), optionally player (64 hex digits) and limit "
               "(1 to 100)");
        return;
    }
    const int difficulty = difficultyText[0] - '0';
    // Looking up the chart first tells an unknown chart (404) from a known one whose list of
    // entries is empty (200).
    const auto chart = store.Chart(hash, difficulty);
    if (!chart) {
        Refuse(response, 404, "the server does not know this chart");
        return;
    }
    json entries = json::array();
    for (const BoardEntry& entry : store.Board(hash, difficulty, limit)) {
        entries.push_back(EntryJson(entry));
    }
    // Stays null when no player was asked for or the player has no place on this board. It is
    // looked up apart from the rows above, so a player below `limit` still gets an entry.
    json own = nullptr;
    if (!player.empty()) {
        if (const auto entry = store.PlaceOf(hash, difficulty, player)) {
            own = EntryJson(*entry);
        }
    }
    Answer(response, 200,
           {{scoreapi::Chart,
             {{scoreapi::Hash, chart->hash},
              {scoreapi::Title, chart->title},
              {scoreapi::Difficulty, chart->difficulty}}},
            {scoreapi::Entries, entries},
            {scoreapi::Player, own}});
}

void ScoreServer::GetPlayer(const httplib::Request& request, httplib::Response& response) {
    const std::string key = request.matches[1];
    const auto name = store.PlayerName(key);
    // Only a key without a stored name is a 404; a named player without scores gets 200 and an
    // empty array.
    if (!name) {
        Refuse(response, 404, "the server does not know this player");
        return;
    }
    json scores = json::array();
    for (const PlayerScore& score : store.ScoresOf(key)) {
        scores.push_back({{scoreapi::Chart, score.chart},
                          {scoreapi::Title, score.title},
                          {scoreapi::Difficulty, score.difficulty},
                          {scoreapi::FinalScore, score.finalScore},
                          {scoreapi::Rank, score.rank},
                          {scoreapi::Place, score.place}});
    }
    Answer(response, 200, {{scoreapi::Player, key}, {scoreapi::Name, *name}, {scoreapi::Scores, scores}});
}

void ScoreServer::GetChartsPage(const httplib::Request& request, httplib::Response& response) {
    const int total = store.ChartCount();
    // Rounds up, so that a part page counts: with pages of 100, 250 charts make 349 / 100 = 3. No
    // charts would make 0, and the max lifts that to 1, which keeps the upper bound of the clamp
    // below from falling under its lower one.
    const int pages = std::max(1, (total + ChartsPageSize - 1) / ChartsPageSize);
    // The web page corrects a bad number where GetCharts refuses it: -1 from an unreadable
    // parameter becomes page 0, and page 9 of 3 becomes 2, the last, as pages count from 0.
    const int page = std::clamp(WholeParameter(request, scoreapi::Page, 0), 0, pages - 1);
    response.set_content(ChartsPage(store.Charts(page * ChartsPageSize, ChartsPageSize), total, page, pages),
                         "text/html; charset=utf-8");
}

void ScoreServer::GetBoardPage(const httplib::Request& request, httplib::Response& response) {
    const auto chart = store.Chart(request.matches[1], std::stoi(request.matches[2]));
    if (!chart) {
        // The status is set by hand here because the body is a web page and not the JSON error the
        // other reads give.
        response.status = 404;
        response.set_content(MissingPage("No such chart."), "text/html; charset=utf-8");
        return;
    }
    // The board is fetched by the hash and difficulty of the record that was found, always from
    // the top and without paging.
    response.set_content(BoardPage(*chart, store.Board(chart->hash, chart->difficulty, BoardLimit)),
                         "text/html; charset=utf-8");
}

void ScoreServer::GetPlayerPage(const httplib::Request& request, httplib::Response& response) {
    // As in GetPlayer, having a stored name is what makes a player known.
    const auto name = store.PlayerName(request.matches[1]);
    if (!name) {
        response.status = 404;
        response.set_content(MissingPage("No such player."), "text/html; charset=utf-8");
        return;
    }
    response.set_content(PlayerPage(request.matches[1], *name, store.ScoresOf(request.matches[1])),
                         "text/html; charset=utf-8");
}
