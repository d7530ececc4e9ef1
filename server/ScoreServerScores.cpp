// A player's signed writes: their name, and a score with its replay, read and re-judged before it is kept.
#include "ScoreServer.h"

#include "ApiAnswers.h"
#include "FoldedName.h"
#include "JsonFields.h"
#include "SubmittedFields.h"
#include "data/replay/ReplayCodec.h"
#include "online/ScoreApi.h"
#include "platform/net/Encoding.h"

#include <algorithm>
#include <chrono>

namespace {

// Bounds the name a player sends. The marked name PostScore can build is up to seven characters
// longer and is not held to this.
constexpr std::size_t NameLimit = 32;

} // namespace

void ScoreServer::PostPlayer(const httplib::Request& request, const std::string& body,
                             httplib::Response& response) {
    std::string key;
    if (!Admit(request, body, response, key)) {
        return;
    }
    JsonFields fields(body, {scoreapi::Name});
    const auto name = fields.Text(scoreapi::Name, 1, NameLimit);
    // `!name` is tested first, so the name is dereferenced only when it was read. The two failures
    // share one refusal, and Valid picks the message: with valid fields, the text itself was at
    // fault.
    if (!name || !IsPlainText(*name)) {
        Refuse(response, 400, fields.Valid() ? "\"name\" must be printable UTF-8 text" : fields.Problem());
        return;
    }
    // The folded form goes along with the name as given, and a false result is answered as a name
    // already taken.
    if (!store.SetPlayerName(key, *name, FoldedName(*name))) {
        Refuse(response, 409, "another player has that name; choose another");
        return;
    }
    Answer(response, 200, {{scoreapi::Accepted, true}, {scoreapi::Player, key}, {scoreapi::Name, *name}});
}

// The replay in a request: none when the response (a refusal) is already made.
std::optional<std::pair<std::string, Replay>> ScoreServer::ReadReplay(const std::string& text,
                                                                      httplib::Response& response) {
    // Not const, so that the bytes can be moved out at the end instead of copied.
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
    // The replay was read without trouble, so this is a 422 and not the 400 given above for bytes
    // that cannot be read.
    if (!replay.header.practice.IsNormal()) {
        RefuseReplay(response, 422, "practice plays (another rate, a section or modifiers) are not ranked");
        return std::nullopt;
    }
    // Both forms are handed on because both are needed: the raw bytes are what gets re-judged and
    // stored, the decoded replay is where the header is read from.
    return std::pair{std::move(*bytes), std::move(replay)};
}

// True means the replay re-judged to its claim. On the false results below the refusal is already
// in `response`, so callers return without writing another. `chart` is taken by value so that the
// retitling stays in here, and `outcome` goes back out for the seconds PostScore reports.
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
    // Equal is the only way to true. Differs and Unjudgeable are put down to the replay and
    // refused with 422; Failed and Busy are the server's own trouble and go through Fail, so the
    // same replay may pass later.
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
    // Each case above returns; a value outside them must not count as verified.
    return false;
}

// Ordered from cheap to costly: the fields, the replay's decoding, the chart lookup, then the
// re-judging. The name and the score are written only after all of them, so a refused play leaves
// neither behind.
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
    // The chart is named by the replay's header alone; the request has no chart field that could
    // disagree with it.
    const std::string hash = ToHex(header.chart.data(), header.chart.size());
    const auto chart = store.Chart(hash, header.difficulty);
    if (!chart) {
        // Not a plain refusal: `NeedChart` with the hash and difficulty tells the client which
        // chart to send through PostChart first.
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
    // The result is copied from the replay's own claim, which is sound only because Verify has
    // just found it equal. These lines must stay below that call.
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
        // Reached only when the wanted name was refused and the key has no name yet; a player who
        // already has one keeps it. "Ann" with a key starting 3fa9c1 becomes "Ann#3fa9c1".
        const std::string marked = *name + "#" + key.substr(0, 6);
        // The marked name can be refused too. The play is then not kept, since this returns before
        // KeepScore.
        if (!store.SetPlayerName(key, marked, FoldedName(marked))) {
            Fail(response, "the player's name cannot be kept just now");
            return;
        }
    }
    const bool best = store.KeepScore(score);
    // Read after KeepScore so that this play is counted. The entry is the player's standing one,
    // so its score can differ from this play's; without an entry the answer falls back to this
    // play's score and place 0.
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
