/*
 * Builds the server's web pages as strings. Each page function turns store records into a body and
 * passes it to one shared frame, which adds the head, the style, the header and the footer.
 * Titles, names and messages are escaped on the way in, while hashes, keys and numbers are joined
 * as they are. Small helpers turn stored integers into display text and check the range before
 * indexing a table. Nothing here queries the store or keeps state between calls, and rows appear
 * in the order the caller gives them.
 */
#include "WebPages.h"

#include <ctime>

namespace {

// Indexed by the stored difficulty. DifficultyName repeats the length as its bound, so the two
// change together, as do the next two tables with Rank and Mark.
constexpr const char* DifficultyNames[] = {"EASY", "NORMAL", "HARD", "EXPERT"};
constexpr const char* RankLetters[] = {"S", "A", "B", "C", "D", "E"};
// Entry 0 is empty, so a play without a mark leaves its cell blank.
constexpr const char* ClearMarks[] = {"", "FULL COMBO", "ALL PERFECT"};

// Sent inside every page, so no page needs a second request for its style. The class names must
// match those written into the markup below.
constexpr const char* Style = R"(
body{margin:0;background:#070a1e linear-gradient(180deg,#0d1233 0,#070a1e 320px) no-repeat;color:#e8ecff;
font:16px/1.5 "IPAGothic","IPAPGothic","DejaVu Sans",sans-serif}
header{padding:20px 32px;border-bottom:2px solid #3cf0ff;box-shadow:0 2px 18px #3cf0ff55}
header a{color:#3cf0ff;text-decoration:none;font-weight:bold;letter-spacing:.2em;font-size:22px;text-shadow:0 0 8px #3cf0ff}
main{max-width:860px;margin:24px auto;padding:0 16px}
h1{font-size:26px;color:#fff;text-shadow:0 0 10px #ff3fd2;margin:8px 0 4px}
p.sub{color:#9aa3d8;margin:0 0 16px}
table{width:100%;border-collapse:collapse;background:#0d1233cc}
th{text-align:left;color:#ffd452;font-weight:normal;letter-spacing:.1em;border-bottom:1px solid #ffd45288;padding:6px 10px}
td{padding:6px 10px;border-bottom:1px solid #2a3270}
td.n{text-align:right;font-variant-numeric:tabular-nums}
tr:nth-child(1) td.place{color:#ffd452} td.place{color:#3cf0ff;font-weight:bold}
a{color:#3cf0ff} a:visited{color:#ff8ce6}
.diff{color:#ff3fd2;letter-spacing:.08em} .mark{color:#7dff8a;font-size:13px} .rank{color:#ffd452;font-weight:bold}
.empty{color:#9aa3d8;padding:24px 0}
footer{color:#59608f;font-size:12px;text-align:center;margin:40px 0 20px}
)";

// Escapes `title` but not `body`: callers pass the title raw and the body already escaped. A title
// escaped beforehand would show "&amp;" to the reader where "&" was meant.
std::string Page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
           "content=\"width=device-width,initial-scale=1\"><title>" +
           EscapeHtml(title) + " · ZELVONIA scores</title><style>" + Style +
           "</style></head><body><header><a href=\"/\">ZELVONIA</a></header><main>" + body +
           "</main><footer>Every score here was re-judged by this server from its "
           "replay.</footer></body></html>\n";
}

std::string Number(long long value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    // Works from the right, so an inserted comma never shifts a position still to come: 1234567
    // gets one at 4, then at 1, giving 1,234,567. Stopping at 0 keeps 123 from becoming ",123".
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), ",");
    }
    // The sign is added last, so it is never counted as a digit.
    return (value < 0 ? "-" : "") + digits;
}

std::string DifficultyName(int difficulty) {
    return difficulty >= 0 && difficulty < 4 ? DifficultyNames[difficulty] : "?";
}

std::string Rank(int rank) {
    return rank >= 0 && rank < 6 ? RankLetters[rank] : "?";
}

// An unknown mark shows as no mark, not as the "?" of the other two lookups.
std::string Mark(int mark) {
    return mark >= 0 && mark < 3 ? ClearMarks[mark] : "";
}

// Whole seconds are enough, as the text ends at the minute: 90061000 ms is 90061 s, shown as
// "1970-01-02 01:01".
std::string Date(std::int64_t milliseconds) {
    const std::time_t time = static_cast<std::time_t>(milliseconds / 1000);
    std::tm parts{};
    // Fills the local `parts`, where plain gmtime would return a buffer shared between calls. The
    // result is UTC, as the board's column heading says.
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &parts);
    return text;
}

} // namespace

// Replaces both kinds of quote too, so the result also fits inside a quoted attribute. Each input
// character is looked at once, so the "&" of a replacement is not escaped again: "a<b" becomes
// "a&lt;b". UTF-8 text passes through whole, since no byte of a multi-byte character equals one of
// these five.
std::string EscapeHtml(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// `page` counts from 0 in the links and from 1 in the text: page 1 of 3 reads "page 2 of 3", with
// links to 0 and 2.
std::string ChartsPage(const std::vector<ChartSummary>& charts, int total, int page, int pages) {
    std::string body = "<h1>Charts</h1><p class=\"sub\">" + Number(total) + " charts with verified scores";
    if (pages > 1) {
        body += " · page " + std::to_string(page + 1) + " of " + std::to_string(pages);
        if (page > 0) {
            body += " · <a href=\"/?page=" + std::to_string(page - 1) + "\">previous</a>";
        }
        if (page + 1 < pages) {
            body += " · <a href=\"/?page=" + std::to_string(page + 1) + "\">next</a>";
        }
    }
    body += "</p>";
    if (charts.empty()) {
        return Page("Charts", body + "<p class=\"empty\">No chart yet.</p>");
    }
    body += "<table id=\"charts\"><tr><th>SONG</th><th>DIFFICULTY</th><th>PLAYERS</th><th>BEST</th></tr>";
    for (const ChartSummary& chart : charts) {
        // The link needs the difficulty beside the hash, because one chart file may have a board
        // at each of several difficulties.
        body += "<tr><td><a href=\"/charts/" + chart.hash + "/" + std::to_string(chart.difficulty) + "\">" +
                EscapeHtml(chart.title) + "</a></td><td class=\"diff\">" + DifficultyName(chart.difficulty) +
                "</td><td class=\"n\">" + Number(chart.players) + "</td><td class=\"n\">" +
                Number(chart.best) + "</td></tr>";
    }
    return Page("Charts", body + "</table>");
}

std::string BoardPage(const ChartRecord& chart, const std::vector<BoardEntry>& board) {
    // The heading escapes the title itself, while Page gets it raw below. The hash is cut to 12
    // digits for display only.
    std::string body = "<h1>" + EscapeHtml(chart.title) + "</h1><p class=\"sub\"><span class=\"diff\">" +
                       DifficultyName(chart.difficulty) + "</span> · chart " + chart.hash.substr(0, 12) +
                       "</p>";
    if (board.empty()) {
        return Page(chart.title, body + "<p class=\"empty\">No score yet.</p>");
    }
    body += "<table id=\"board\"><tr><th>#</th><th>PLAYER</th><th>SCORE</th><th>RANK</th><th>MAX COMBO</th>"
            "<th>CLEAR</th><th>JUDGED</th><th>DATE (UTC)</th></tr>";
    for (const BoardEntry& entry : board) {
        // The place comes from the entry, not from the row's position in the list. The link
        // carries the full key, since names can change.
        body += "<tr><td class=\"place n\">" + std::to_string(entry.place) + "</td><td><a href=\"/players/" +
                entry.player + "\">" + EscapeHtml(entry.name) + "</a></td><td class=\"n score\">" +
                Number(entry.finalScore) + "</td><td class=\"rank\">" + Rank(entry.rank) +
                "</td><td class=\"n\">" + Number(entry.maxCombo) + "</td><td class=\"mark\">" +
                Mark(entry.clearMark) + "</td><td>" + (entry.keyTiming ? "at the key" : "at the frame") +
                "</td><td>" + Date(entry.date) + "</td></tr>";
    }
    return Page(chart.title, body + "</table>");
}

std::string PlayerPage(const std::string& key, const std::string& name,
                       const std::vector<PlayerScore>& scores) {
    std::string body =
        "<h1>" + EscapeHtml(name) + "</h1><p class=\"sub\">player " + key.substr(0, 16) + "…</p>";
    if (scores.empty()) {
        return Page(name, body + "<p class=\"empty\">No score yet.</p>");
    }
    body +=
        "<table id=\"scores\"><tr><th>SONG</th><th>DIFFICULTY</th><th>SCORE</th><th>RANK</th><th>#</th></tr>";
    for (const PlayerScore& score : scores) {
        body += "<tr><td><a href=\"/charts/" + score.chart + "/" + std::to_string(score.difficulty) + "\">" +
                EscapeHtml(score.title) + "</a></td><td class=\"diff\">" + DifficultyName(score.difficulty) +
                "</td><td class=\"n score\">" + Number(score.finalScore) + "</td><td class=\"rank\">" +
                Rank(score.rank) + "</td><td class=\"n place\">" + std::to_string(score.place) + "</td></tr>";
    }
    return Page(name, body + "</table>");
}

// Makes only the HTML; the string carries no HTTP status. `what` is escaped here, so callers pass
// it raw.
std::string MissingPage(const std::string& what) {
    return Page("Not found", "<h1>Not found</h1><p class=\"empty\">" + EscapeHtml(what) + "</p>");
}
