/*
 * Sends replays and reads leaderboards over HTTP, one blocking exchange at a time. Submit posts
 * the replay, uploads the chart when the server asks for it, and posts the same body once more.
 * Post signs each of these requests anew, and AnswerOf sorts the final reply into accepted,
 * refused or retry. Leaderboard goes out unsigned and hands back the raw reply for the caller to
 * read.
 */
#include "online/ScoreClient.h"

#include "online/AnswerFields.h"
#include "online/ScoreApi.h"
#include "online/SignedRequest.h"
#include "platform/net/Encoding.h"

#include <nlohmann/json.hpp>

#include <ctime>
#include <limits>

namespace {

using nlohmann::json;

// The outcome stays at its default, Retry, so whatever is built here keeps the play waiting. The
// JSON has the server's own field names, so a reader of `json` can treat both alike.
SubmitAnswer Unsent(const std::string& problem) {
    SubmitAnswer answer;
    answer.problem = problem;
    answer.json = json{{scoreapi::Accepted, false}, {scoreapi::Error, problem}}.dump();
    return answer;
}

// Only two answers end a submission: accepted with a place, or refused because the replay is
// invalid. Anything else (the server's own failure, a clock it finds wrong, a proxy's page, a field
// of another type) has not judged the play, which is then sent again later.
SubmitAnswer AnswerOf(const HttpReply& reply) {
    if (reply.status == 0) {
        return Unsent("no answer from the score server: " + reply.problem);
    }
    // With exceptions turned off, a body that is not JSON gives a discarded value instead of a
    // throw.
    const json body = json::parse(reply.body, nullptr, false);
    const auto error = answer::Text(body, scoreapi::Error);
    if (reply.status == 200 && answer::Flag(body, scoreapi::Accepted) == true) {
        // The upper bound makes the cast to int below lossless. An accepted answer without a
        // usable place, such as place 0, skips the refusal branch and ends as a retry.
        const auto place = answer::Whole(body, scoreapi::Place, 1, std::numeric_limits<int>::max());
        if (place) {
            SubmitAnswer accepted;
            accepted.outcome = SubmitAnswer::Outcome::Accepted;
            accepted.place = static_cast<int>(*place);
            accepted.json = reply.body;
            return accepted;
        }
    } else if (reply.status >= 400 && reply.status < 500 &&
               answer::Text(body, scoreapi::Reason) == scoreapi::InvalidReplay) {
        SubmitAnswer refused;
        refused.outcome = SubmitAnswer::Outcome::Refused;
        refused.json = reply.body;
        refused.problem = error.value_or("the score server finds the replay invalid");
        return refused;
    }
    // A 503 whose error field is "busy" reads "the score server did not take the score (503):
    // busy"; without that field the text ends at the bracket.
    SubmitAnswer later = Unsent("the score server did not take the score (" + std::to_string(reply.status) +
                                (error ? "): " + *error : ")"));
    later.retryAfterSeconds = reply.retryAfterSeconds;
    return later;
}

} // namespace

ScoreClient::ScoreClient(std::string server, PlayerKey key, std::string name)
    : server(std::move(server)), key(std::move(key)), name(std::move(name)) {}

HttpReply ScoreClient::Post(const std::string& path, const std::string& body,
                            const std::atomic<bool>* cancel) {
    // The time and nonce are taken once and used in both the headers and the signed message, since
    // the server can only verify the signature against the values it receives. The signed path
    // leaves out the server's base URL.
    const auto time = static_cast<std::int64_t>(std::time(nullptr));
    const std::string nonce = RandomNonce();
    HttpRequest request;
    request.method = "POST";
    request.url = server + path;
    request.body = body;
    request.headers = {
        {online::KeyHeader, key.PublicHex()},
        {online::TimeHeader, std::to_string(time)},
        {online::NonceHeader, nonce},
        {online::SignatureHeader, key.Sign(online::SignedMessage("POST", path, time, nonce, body))}};
    // Re-judging a long replay on a busy server takes a while.
    request.timeoutSeconds = 60;
    request.cancel = cancel;
    return HttpExchange(request);
}

SubmitAnswer ScoreClient::Submit(const std::vector<std::uint8_t>& replay, const ChartUpload& chart,
                                 const std::atomic<bool>* cancel) {
    const std::string body =
        json{{scoreapi::Name, name}, {scoreapi::Replay, ToBase64(replay.data(), replay.size())}}.dump();
    HttpReply reply = Post(scoreapi::ScoresRoute, body, cancel);
    // A 409 with needChart set starts the detour: chart upload, then the scores route again. It is
    // taken at most once per call, so a second 409 asking for the chart goes to AnswerOf instead
    // of looping.
    if (reply.status == 409 &&
        answer::Flag(json::parse(reply.body, nullptr, false), scoreapi::NeedChart) == true) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(chart.chart.data());
        // The replace handler swaps bytes that are not valid UTF-8, as a title may hold, for a
        // replacement character; the default handler would throw. The chart itself travels as
        // Base64 and is not altered.
        const std::string upload = json{{scoreapi::Hash, chart.hash},
                                        {scoreapi::Title, chart.title},
                                        {scoreapi::Difficulty, chart.difficulty},
                                        {scoreapi::OffsetFrames, chart.offsetFrames},
                                        {scoreapi::LengthSeconds, chart.lengthSeconds},
                                        {scoreapi::Chart, ToBase64(bytes, chart.chart.size())},
                                        {scoreapi::Replay, ToBase64(replay.data(), replay.size())}}
                                       .dump(-1, ' ', false, json::error_handler_t::replace);
        const HttpReply uploaded = Post(scoreapi::ChartsRoute, upload, cancel);
        // A failed upload is judged like a failed submission: an invalid-replay reason from this
        // route refuses the play too, while a 500 leaves it for later.
        if (uploaded.status != 200 && uploaded.status != 201) {
            return AnswerOf(uploaded);
        }
        reply = Post(scoreapi::ScoresRoute, body, cancel);
    }
    return AnswerOf(reply);
}

HttpReply ScoreClient::Leaderboard(const std::string& hash, int difficulty, int limit) {
    HttpRequest request;
    // The hash and the key are hex and the other values are numbers, so the query needs no
    // escaping. The public key tells the server whose own entry to include.
    request.url = server + scoreapi::LeaderboardRoute + "?" + scoreapi::Chart + "=" + hash + "&" +
                  scoreapi::Difficulty + "=" + std::to_string(difficulty) + "&" + scoreapi::Player + "=" +
                  key.PublicHex() + "&" + scoreapi::Limit + "=" + std::to_string(limit);
    return HttpExchange(request);
}
