#include "online/ScoreClient.h"

#include "online/SignedRequest.h"
#include "platform/net/Encoding.h"

#include <nlohmann/json.hpp>

#include <ctime>

namespace {

using nlohmann::json;

SubmitAnswer Unsent(const std::string& problem) {
    SubmitAnswer answer;
    answer.problem = problem;
    answer.json = json{{"accepted", false}, {"error", problem}}.dump();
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
    if (reply.status == 200 && body.value("accepted", false)) {
        answer.outcome = SubmitAnswer::Outcome::Accepted;
        answer.place = body.value("place", 0);
        return answer;
    }
    answer.outcome = SubmitAnswer::Outcome::Refused;
    answer.problem = body.value("error", "refused");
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
    const std::string body = json{{"name", name}, {"replay", ToBase64(replay.data(), replay.size())}}.dump();
    HttpReply reply = Post("/api/scores", body, cancel);
    if (reply.status == 409) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(chart.chart.data());
        const std::string upload = json{{"hash", chart.hash},
                                        {"title", chart.title},
                                        {"difficulty", chart.difficulty},
                                        {"offsetFrames", chart.offsetFrames},
                                        {"lengthSeconds", chart.lengthSeconds},
                                        {"chart", ToBase64(bytes, chart.chart.size())}}
                                       .dump(-1, ' ', false, json::error_handler_t::replace);
        const HttpReply uploaded = Post("/api/charts", upload, cancel);
        if (uploaded.status != 200 && uploaded.status != 201) {
            return AnswerOf(uploaded);
        }
        reply = Post("/api/scores", body, cancel);
    }
    return AnswerOf(reply);
}

HttpReply ScoreClient::Leaderboard(const std::string& hash, int difficulty, int limit) {
    HttpRequest request;
    request.url = server + "/api/leaderboard?chart=" + hash + "&difficulty=" + std::to_string(difficulty) +
                  "&player=" + key.PublicHex() + "&limit=" + std::to_string(limit);
    return HttpExchange(request);
}
