#include "online/ScoreClient.h"

#include "online/ScoreApi.h"
#include "online/SignedRequest.h"
#include "platform/net/Encoding.h"

#include <nlohmann/json.hpp>

#include <ctime>

namespace {

using nlohmann::json;

SubmitAnswer Unsent(const std::string& problem) {
    SubmitAnswer answer;
    answer.problem = problem;
    answer.json = json{{scoreapi::Accepted, false}, {scoreapi::Error, problem}}.dump();
    return answer;
}

SubmitAnswer AnswerOf(const HttpReply& reply) {
    if (reply.status == 0) {
        return Unsent("no answer from the score server: " + reply.problem);
    }
    const json body = json::parse(reply.body, nullptr, false);
    if (!body.is_object() || (reply.status >= 500 && reply.status != 503) || reply.status == 429) {
        // A server that is busy or broken has not judged the replay: it is sent again later.
        return Unsent("the score server is not taking scores just now (" + std::to_string(reply.status) +
                      ")");
    }
    SubmitAnswer answer;
    answer.json = reply.body;
    if (reply.status == 503) {
        answer.problem = "the score server cannot store scores just now";
        return answer;
    }
    if (reply.status == 200 && body.value(scoreapi::Accepted, false)) {
        answer.outcome = SubmitAnswer::Outcome::Accepted;
        answer.place = body.value(scoreapi::Place, 0);
        return answer;
    }
    answer.outcome = SubmitAnswer::Outcome::Refused;
    answer.problem = body.value(scoreapi::Error, "refused");
    return answer;
}

} // namespace

ScoreClient::ScoreClient(std::string server, PlayerKey key, std::string name)
    : server(std::move(server)), key(std::move(key)), name(std::move(name)) {}

HttpReply ScoreClient::Post(const std::string& path, const std::string& body,
                            const std::atomic<bool>* cancel) {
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
    if (reply.status == 409) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(chart.chart.data());
        const std::string upload = json{{scoreapi::Hash, chart.hash},
                                        {scoreapi::Title, chart.title},
                                        {scoreapi::Difficulty, chart.difficulty},
                                        {scoreapi::OffsetFrames, chart.offsetFrames},
                                        {scoreapi::LengthSeconds, chart.lengthSeconds},
                                        {scoreapi::Chart, ToBase64(bytes, chart.chart.size())}}
                                       .dump(-1, ' ', false, json::error_handler_t::replace);
        const HttpReply uploaded = Post(scoreapi::ChartsRoute, upload, cancel);
        if (uploaded.status != 200 && uploaded.status != 201) {
            return AnswerOf(uploaded);
        }
        reply = Post(scoreapi::ScoresRoute, body, cancel);
    }
    return AnswerOf(reply);
}

HttpReply ScoreClient::Leaderboard(const std::string& hash, int difficulty, int limit) {
    HttpRequest request;
    request.url = server + scoreapi::LeaderboardRoute + "?" + scoreapi::Chart + "=" + hash + "&" +
                  scoreapi::Difficulty + "=" + std::to_string(difficulty) + "&" + scoreapi::Player + "=" +
                  key.PublicHex() + "&" + scoreapi::Limit + "=" + std::to_string(limit);
    return HttpExchange(request);
}
