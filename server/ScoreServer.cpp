#include "ScoreServer.h"

#include "FoldedName.h"
#include "JsonFields.h"
#include "data/chart/ChartReader.h"
#include "data/replay/ChartDigest.h"
#include "data/replay/ReplayCodec.h"
#include "gate/RequestCheck.h"
#include "gate/RequestGate.h"
#include "online/ScoreApi.h"
#include "online/SignedRequest.h"
#include "platform/net/Encoding.h"
#include "web/WebPages.h"

#include <nlohmann/json.hpp>
#include <sodium.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>

namespace {

using nlohmann::json;

constexpr std::size_t NameLimit = 32;
constexpr int BoardLimit = 100;

void Answer(httplib::Response& response, int status, const json& body) {
    response.status = status;
    // Titles are the song author's bytes; what is not UTF-8 is shown replaced rather than refused here.
    response.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

void Refuse(httplib::Response& response, int status, const std::string& why) {
    Answer(response, status, {{scoreapi::Accepted, false}, {scoreapi::Error, why}});
}

// The one refusal after which the game gives the play up: the replay itself can never be ranked.
void RefuseReplay(httplib::Response& response, int status, const std::string& why) {
    Answer(
        response, status,
        {{scoreapi::Accepted, false}, {scoreapi::Error, why}, {scoreapi::Reason, scoreapi::InvalidReplay}});
}

// The server's own failure or lack of room: the client keeps the play and sends it again after the
// pause.
void Fail(httplib::Response& response, const std::string& why,
          int retryAfter = ScoreServer::RetryAfterSeconds) {
    Refuse(response, 503, why);
    response.set_header("Retry-After", std::to_string(retryAfter));
}

// Refused before its body was read: the connection cannot be used again.
void RefuseUnread(httplib::Response& response, int status, const std::string& why) {
    Refuse(response, status, why);
    response.set_header("Connection", "close");
}

std::int64_t Now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::optional<std::string> FromBase64(const std::string& text, std::size_t limit) {
    std::string bytes(text.size() / 4 * 3 + 3, '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                          text.size(), nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size() || length > limit) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

// A title the game can name its song folder with and write into info.txt unchanged.
bool IsSongTitle(const std::string& title) {
    if (title.empty() || title.size() > 63 || title.front() == '.' || title.front() == ' ' ||
        title.back() == ' ') {
        return false;
    }
    for (const char c : title) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || byte == 0xFF || c == '/' || c == '\\' || c == ':' || c == ';') {
            return false;
        }
    }
    return true;
}

// Bytes the game reads as a chart: complete rows to their end, at least one a playable note.
bool IsChart(const std::string& bytes, int offsetFrames) {
    ChartReader reader;
    for (const char c : bytes) {
        if (!reader.Feed(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    reader.Feed(-1);
    ChartNote note{};
    return reader.DroppedFields() == 0 &&
           std::any_of(reader.Rows().begin(), reader.Rows().end(), [&](const ChartRow& row) {
               return ChartReader::ToNote(row, offsetFrames, 1.0, note);
           });
}

json EntryJson(const BoardEntry& entry) {
    return {{scoreapi::Place, entry.place},        {scoreapi::Player, entry.player},
            {scoreapi::Name, entry.name},          {scoreapi::FinalScore, entry.finalScore},
            {scoreapi::MaxCombo, entry.maxCombo},  {scoreapi::ClearMark, entry.clearMark},
            {scoreapi::Rank, entry.rank},          {scoreapi::Date, entry.date},
            {scoreapi::KeyTiming, entry.keyTiming}};
}

// A whole number parameter of the query; `otherwise` when it is missing, -1 when it is not one.
int WholeParameter(const httplib::Request& request, const char* name, int otherwise) {
    if (!request.has_param(name)) {
        return otherwise;
    }
    const std::string text = request.get_param_value(name);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= 0 ? value : -1;
}

// Length limits for the JSON text that carries base64 of the largest allowed file.
constexpr std::size_t Base64Of(std::size_t bytes) {
    return (bytes + 2) / 3 * 4;
}

} // namespace

ScoreServer::ScoreServer(Store& store, Rejudger& rejudger, ServerLimits limits, std::string gateSecret)
    : store(store), rejudger(rejudger), limits(limits), gateSecret(std::move(gateSecret)),
      keyLimiter(limits.keyPerMinute), addressLimiter(limits.addressPerMinute),
      newPlayerLimiter(limits.newPlayersPerMinute) {
    Route();
}

int ScoreServer::Bind() {
    const int port = http.bind_to_any_port("127.0.0.1");
    return port > 0 ? port : 0;
}

std::string ScoreServer::PeerOf(const httplib::Request& request) {
    return request.get_header_value(RequestGate::PeerHeader);
}

void ScoreServer::Route() {
    const int threads = limits.threads;
    http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    http.set_payload_max_length(BodyLimit);
    http.set_read_timeout(10, 0);
    http.set_write_timeout(10, 0);
    // The pages are the server's own HTML and CSS, with no script: nothing else may run or load.
    http.set_default_headers({{"X-Content-Type-Options", "nosniff"},
                              {"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; "
                                                          "base-uri 'none'; form-action 'none'; "
                                                          "frame-ancestors 'none'"}});
    http.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        // The loopback port is open to anyone on this machine: only the gate knows the secret.
        const std::string secret = request.get_header_value(RequestGate::SecretHeader);
        if (secret.size() != gateSecret.size() ||
            sodium_memcmp(secret.data(), gateSecret.data(), secret.size()) != 0) {
            RefuseUnread(response, 403, "requests come through the server's own port");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (!addressLimiter.Allow(PeerOf(request), std::chrono::steady_clock::now())) {
            RefuseUnread(response, 429, "too many requests from this address; try again in a minute");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        Fail(response, "the server cannot reach its storage just now; try again later");
    });
    http.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty()) {
            return;
        }
        if (response.status == 413) {
            Refuse(response, 413, "the request is larger than the server takes");
        } else if (response.status == 404) {
            Refuse(response, 404, "no such page");
        } else {
            Refuse(response, response.status, "the request could not be handled");
        }
    });

    using Write = void (ScoreServer::*)(const httplib::Request&, const std::string&, httplib::Response&);
    for (const auto& [route, write] :
         {std::pair<const char*, Write>{scoreapi::PlayersRoute, &ScoreServer::PostPlayer},
          {scoreapi::ChartsRoute, &ScoreServer::PostChart},
          {scoreapi::ScoresRoute, &ScoreServer::PostScore}}) {
        http.Post(route, [this, write](const httplib::Request& q, httplib::Response& r,
                                       const httplib::ContentReader& content) {
            std::string body;
            if (ReadBody(q, r, content, body)) {
                (this->*write)(q, body, r);
            }
        });
    }
    http.Get(scoreapi::ChartsRoute, [this](const auto& q, auto& r) { GetCharts(q, r); });
    http.Get(std::string(scoreapi::ChartsRoute) + "/([0-9a-f]{64})/([0-3])",
             [this](const auto& q, auto& r) { GetChart(q, r); });
    http.Get(scoreapi::LeaderboardRoute, [this](const auto& q, auto& r) { GetBoard(q, r); });
    http.Get(std::string(scoreapi::PlayersRoute) + "/([0-9a-f]{64})",
             [this](const auto& q, auto& r) { GetPlayer(q, r); });
    http.Get("/", [this](const auto& q, auto& r) {
        const int total = store.ChartCount();
        const int pages = std::max(1, (total + ChartsPageSize - 1) / ChartsPageSize);
        const int page = std::clamp(WholeParameter(q, scoreapi::Page, 0), 0, pages - 1);
        r.set_content(ChartsPage(store.Charts(page * ChartsPageSize, ChartsPageSize), total, page, pages),
                      "text/html; charset=utf-8");
    });
    http.Get("/charts/([0-9a-f]{64})/([0-3])", [this](const auto& q, auto& r) {
        const auto chart = store.Chart(q.matches[1], std::stoi(q.matches[2]));
        if (!chart) {
            r.status = 404;
            r.set_content(MissingPage("No such chart."), "text/html; charset=utf-8");
            return;
        }
        r.set_content(BoardPage(*chart, store.Board(chart->hash, chart->difficulty, BoardLimit)),
                      "text/html; charset=utf-8");
    });
    http.Get("/players/([0-9a-f]{64})", [this](const auto& q, auto& r) {
        const auto name = store.PlayerName(q.matches[1]);
        if (!name) {
            r.status = 404;
            r.set_content(MissingPage("No such player."), "text/html; charset=utf-8");
            return;
        }
        r.set_content(PlayerPage(q.matches[1], *name, store.ScoresOf(q.matches[1])),
                      "text/html; charset=utf-8");
    });
}

bool ScoreServer::ReadBody(const httplib::Request& request, httplib::Response& response,
                           const httplib::ContentReader& content, std::string& body) {
    // A stated length past the limit is refused before a byte of it is read.
    if (request.has_header("Content-Length")) {
        const std::string stated = request.get_header_value("Content-Length");
        std::size_t length = 0;
        const auto [end, error] = std::from_chars(stated.data(), stated.data() + stated.size(), length);
        if (error != std::errc() || end != stated.data() + stated.size() || length > BodyLimit) {
            RefuseUnread(response, 413, "the request is larger than the server takes");
            return false;
        }
    }
    // A chunked body states no length: it is counted as it comes.
    bool tooLarge = false;
    const bool read = content([&](const char* data, std::size_t length) {
        tooLarge = body.size() + length > BodyLimit;
        if (!tooLarge) {
            body.append(data, length);
        }
        return !tooLarge;
    });
    if (!read) {
        RefuseUnread(response, tooLarge ? 413 : 400,
                     tooLarge ? "the request is larger than the server takes"
                              : "the request's body is cut short");
        return false;
    }
    return true;
}

bool ScoreServer::Admit(const httplib::Request& request, const std::string& body, httplib::Response& response,
                        std::string& key) {
    const SignedHeaders headers{
        request.get_header_value(online::KeyHeader), request.get_header_value(online::TimeHeader),
        request.get_header_value(online::NonceHeader), request.get_header_value(online::SignatureHeader)};
    // The signature first: a key's limit is charged only by requests its owner signed, so nobody can
    // use up another player's share.
    const RequestCheck check = CheckSignedRequest(headers, request.method, request.path, body, Now(), store);
    if (!check.passed) {
        Refuse(response, 401, check.problem);
        return false;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!keyLimiter.Allow(headers.key, now)) {
        Refuse(response, 429, "too many requests from this player; try again in a minute");
        response.set_header("Retry-After", "60");
        return false;
    }
    // Keys cost nothing to make: an address may bring only so many players the server does not know.
    if (!store.PlayerName(headers.key) && !newPlayerLimiter.Allow(PeerOf(request), now)) {
        Refuse(response, 429, "too many new players from this address; try again in a minute");
        response.set_header("Retry-After", "60");
        return false;
    }
    key = headers.key;
    return true;
}

void ScoreServer::PostPlayer(const httplib::Request& request, const std::string& body,
                             httplib::Response& response) {
    std::string key;
    if (!Admit(request, body, response, key)) {
        return;
    }
    JsonFields fields(body, {scoreapi::Name});
    const auto name = fields.Text(scoreapi::Name, 1, NameLimit);
    if (!name || !IsPlainText(*name)) {
        Refuse(response, 400, fields.Valid() ? "\"name\" must be printable UTF-8 text" : fields.Problem());
        return;
    }
    if (!store.SetPlayerName(key, *name, FoldedName(*name))) {
        Refuse(response, 409, "another player has that name; choose another");
        return;
    }
    Answer(response, 200, {{scoreapi::Accepted, true}, {scoreapi::Player, key}, {scoreapi::Name, *name}});
}

// The replay in a request: none when the response (a refusal) is already made.
std::optional<std::pair<std::string, Replay>> ScoreServer::ReadReplay(const std::string& text,
                                                                      httplib::Response& response) {
    auto bytes = FromBase64(text, ReplayLimit);
    if (!bytes) {
        RefuseReplay(response, 400, "\"replay\" must be base64 of at most 2 MiB");
        return std::nullopt;
    }
    Replay replay;
    std::string problem;
    if (DecodeReplay(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size(), replay, problem) !=
        ReplayStatus::Read) {
        RefuseReplay(response, 400, "the replay cannot be read: " + problem);
        return std::nullopt;
    }
    if (!replay.header.practice.IsNormal()) {
        RefuseReplay(response, 422, "practice plays (another rate, a section or modifiers) are not ranked");
        return std::nullopt;
    }
    return std::pair{std::move(*bytes), std::move(replay)};
}

bool ScoreServer::Verify(ChartRecord chart, const std::string& bytes, const Replay& replay,
                         const std::string& key, const httplib::Request& request, httplib::Response& response,
                         RejudgeOutcome& outcome) {
    // The same chart in another song folder is the same board; the worker's folder takes the title
    // the replay names, so the title must be one a folder can have.
    if (!IsSongTitle(replay.header.title)) {
        RefuseReplay(response, 422, "the replay's title cannot name a song");
        return false;
    }
    chart.title = replay.header.title;
    outcome = rejudger.Rejudge(chart, bytes, key, PeerOf(request));
    switch (outcome.verdict) {
    case RejudgeOutcome::Verdict::Equal:
        return true;
    case RejudgeOutcome::Verdict::Differs:
        RefuseReplay(response, 422, "the replay does not re-judge to the score it claims: " + outcome.reason);
        return false;
    case RejudgeOutcome::Verdict::Unjudgeable:
        RefuseReplay(response, 422, "the replay cannot be re-judged: " + outcome.reason);
        return false;
    case RejudgeOutcome::Verdict::Failed:
        // Over its time on a loaded machine, a full disk, a crashed worker: not the replay's fault.
        Fail(response,
             outcome.reason.empty() ? "the replay could not be re-judged just now" : outcome.reason);
        return false;
    case RejudgeOutcome::Verdict::Busy:
        Fail(response, outcome.reason, outcome.retryAfter);
        return false;
    }
    return false;
}

// A chart is kept only with a replay of it that re-judges: the server stores no bytes nobody played.
void ScoreServer::PostChart(const httplib::Request& request, const std::string& body,
                            httplib::Response& response) {
    std::string key;
    if (!Admit(request, body, response, key)) {
        return;
    }
    JsonFields fields(body, {scoreapi::Hash, scoreapi::Title, scoreapi::Difficulty, scoreapi::OffsetFrames,
                             scoreapi::LengthSeconds, scoreapi::Chart, scoreapi::Replay});
    const auto hash = fields.Text(scoreapi::Hash, 64, 64);
    const auto title = fields.Text(scoreapi::Title, 1, 63);
    const auto difficulty = fields.Whole(scoreapi::Difficulty, 0, 3);
    const auto offset = fields.Whole(scoreapi::OffsetFrames, -36000, 36000);
    const auto length = fields.Real(scoreapi::LengthSeconds, 1e-3, 3600.0);
    const auto text = fields.Text(scoreapi::Chart, 1, Base64Of(ChartLimit));
    const auto replayText = fields.Text(scoreapi::Replay, 1, Base64Of(ReplayLimit));
    if (!fields.Valid()) {
        Refuse(response, 400, fields.Problem());
        return;
    }
    if (!IsHex(*hash, 64)) {
        Refuse(response, 400, "\"hash\" must be 64 lower-case hex digits");
        return;
    }
    if (!IsSongTitle(*title)) {
        Refuse(response, 400, "\"title\" cannot name a song");
        return;
    }
    const auto chart = FromBase64(*text, ChartLimit);
    if (!chart) {
        Refuse(response, 400, "\"chart\" must be base64 of at most 1 MiB");
        return;
    }
    const ChartDigest digest = DigestOfChart(reinterpret_cast<const std::uint8_t*>(chart->data()),
                                             chart->size(), static_cast<std::int32_t>(*offset), *length);
    if (ToHex(digest.data(), digest.size()) != *hash) {
        Refuse(response, 422, "the chart and its fields do not make the hash they were sent with");
        return;
    }
    const bool known = store.HasChart(*hash, static_cast<int>(*difficulty));
    if (!known) {
        if (!IsChart(*chart, static_cast<int>(*offset))) {
            Refuse(response, 422, "\"chart\" is not a chart: no playable note, or bytes after its end");
            return;
        }
        if (limits.chartsPerKey > 0 && store.ChartsUploadedBy(key) >= limits.chartsPerKey) {
            Refuse(response, 429,
                   "this player has uploaded as many charts as the server keeps for one player");
            return;
        }
        const auto played = ReadReplay(*replayText, response);
        if (!played) {
            return;
        }
        const ReplayHeader& header = played->second.header;
        if (ToHex(header.chart.data(), header.chart.size()) != *hash || header.difficulty != *difficulty) {
            RefuseReplay(response, 422, "the replay is not a play of this chart");
            return;
        }
        const ChartRecord record{
            *hash, *title, static_cast<int>(*difficulty), static_cast<int>(*offset), *length, *chart, key};
        RejudgeOutcome outcome;
        if (!Verify(record, played->first, played->second, key, request, response, outcome)) {
            return;
        }
        store.AddChart(record);
    }
    Answer(response, known ? 200 : 201,
           {{scoreapi::Accepted, true},
            {scoreapi::Hash, *hash},
            {scoreapi::Difficulty, *difficulty},
            {scoreapi::Known, known}});
}

void ScoreServer::PostScore(const httplib::Request& request, const std::string& body,
                            httplib::Response& response) {
    std::string key;
    if (!Admit(request, body, response, key)) {
        return;
    }
    JsonFields fields(body, {scoreapi::Name, scoreapi::Replay});
    const auto name = fields.Text(scoreapi::Name, 1, NameLimit);
    const auto text = fields.Text(scoreapi::Replay, 1, Base64Of(ReplayLimit));
    if (!fields.Valid()) {
        Refuse(response, 400, fields.Problem());
        return;
    }
    if (!IsPlainText(*name)) {
        Refuse(response, 400, "\"name\" must be printable UTF-8 text");
        return;
    }
    const auto played = ReadReplay(*text, response);
    if (!played) {
        return;
    }
    const std::string& bytes = played->first;
    const ReplayHeader& header = played->second.header;
    const std::string hash = ToHex(header.chart.data(), header.chart.size());
    const auto chart = store.Chart(hash, header.difficulty);
    if (!chart) {
        Answer(response, 409,
               {{scoreapi::Accepted, false},
                {scoreapi::NeedChart, true},
                {scoreapi::Hash, hash},
                {scoreapi::Difficulty, header.difficulty},
                {scoreapi::Error, "the server does not know the replay's chart; upload it first"}});
        return;
    }
    RejudgeOutcome outcome;
    if (!Verify(*chart, bytes, played->second, key, request, response, outcome)) {
        return;
    }
    ScoreRecord score;
    score.player = key;
    score.chart = hash;
    score.difficulty = header.difficulty;
    std::copy(std::begin(header.result.counts), std::end(header.result.counts), std::begin(score.counts));
    score.score = header.result.score;
    score.maxCombo = header.result.maxCombo;
    score.clearMark = header.result.clearMark;
    score.finalScore = header.result.finalScore;
    score.rank = header.result.rank;
    score.keyTiming = header.keyTiming;
    // The server's clock orders equal scores (in ms, so near plays are told apart): a date in a
    // replay is the player's word.
    score.date = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    score.replay = bytes;
    // A valid play is kept whatever its name: a name another player holds gets the key's start.
    if (!store.SetPlayerName(key, *name, FoldedName(*name)) && !store.PlayerName(key)) {
        const std::string marked = *name + "#" + key.substr(0, 6);
        if (!store.SetPlayerName(key, marked, FoldedName(marked))) {
            Fail(response, "the player's name cannot be kept just now");
            return;
        }
    }
    const bool best = store.KeepScore(score);
    const auto place = store.PlaceOf(hash, header.difficulty, key);
    Answer(response, 200,
           {{scoreapi::Accepted, true},
            {scoreapi::Best, best},
            {scoreapi::FinalScore, score.finalScore},
            {scoreapi::BestScore, place ? place->finalScore : score.finalScore},
            {scoreapi::Place, place ? place->place : 0},
            {scoreapi::Hash, hash},
            {scoreapi::Difficulty, header.difficulty},
            {scoreapi::RejudgeSeconds, outcome.seconds}});
}

void ScoreServer::GetCharts(const httplib::Request& request, httplib::Response& response) {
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
    Answer(response, 200,
           {{scoreapi::Charts, charts},
            {scoreapi::Total, total},
            {scoreapi::Next, offset + limit < total ? json(offset + limit) : json(nullptr)}});
}

void ScoreServer::GetChart(const httplib::Request& request, httplib::Response& response) {
    const auto chart = store.Chart(request.matches[1], std::stoi(request.matches[2]));
    if (!chart) {
        Refuse(response, 404, "the server does not know this chart");
        return;
    }
    Answer(response, 200,
           {{scoreapi::Hash, chart->hash},
            {scoreapi::Title, chart->title},
            {scoreapi::Difficulty, chart->difficulty}});
}

void ScoreServer::GetBoard(const httplib::Request& request, httplib::Response& response) {
    const std::string hash = request.get_param_value(scoreapi::Chart);
    const std::string difficultyText = request.get_param_value(scoreapi::Difficulty);
    const std::string player = request.get_param_value(scoreapi::Player);
    const std::string limitText =
        request.has_param(scoreapi::Limit) ? request.get_param_value(scoreapi::Limit) : "10";
    int limit = 0;
    try {
        limit = std::stoi(limitText);
    } catch (const std::exception&) {
        limit = 0;
    }
    const bool difficultyValid =
        difficultyText.size() == 1 && difficultyText[0] >= '0' && difficultyText[0] <= '3';
    if (!IsHex(hash, 64) || !difficultyValid || (!player.empty() && !IsHex(player, 64)) || limit < 1 ||
        limit > BoardLimit || std::to_string(limit) != limitText) {
        Refuse(response, 400,
               "give chart (64 hex digits), difficulty (0 to 3), optionally player (64 hex digits) and limit "
               "(1 to 100)");
        return;
    }
    const int difficulty = difficultyText[0] - '0';
    const auto chart = store.Chart(hash, difficulty);
    if (!chart) {
        Refuse(response, 404, "the server does not know this chart");
        return;
    }
    json entries = json::array();
    for (const BoardEntry& entry : store.Board(hash, difficulty, limit)) {
        entries.push_back(EntryJson(entry));
    }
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
