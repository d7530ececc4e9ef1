#pragma once
// The game's side of the score server: signed submissions (the chart uploaded once when the server
// asks for it) and leaderboard reads. Every call blocks on the network: worker threads and tools only.
#include "online/ChartUpload.h"
#include "platform/net/HttpExchange.h"
#include "platform/net/PlayerKey.h"

#include <string>
#include <vector>

struct SubmitAnswer {
    enum class Outcome {
        Accepted,
        Refused, // the server says the replay itself is invalid: sending it again cannot help
        Retry,   // no usable answer (no server, its own failure, a wrong URL, a wrong shape): send later
    };
    Outcome outcome = Outcome::Retry;
    int place = 0;              // the player's place on the chart's board, when accepted
    long retryAfterSeconds = 0; // Retry: the pause the server asked for, 0 when it named none
    std::string json;           // the server's answer, or one made here that says why there is none
    std::string problem;        // why it was refused or not taken
};

class ScoreClient {
public:
    // `server`: the base URL (http://host:port), without a trailing slash.
    ScoreClient(std::string server, PlayerKey key, std::string name);

    // `cancel`, when set, ends a submission in flight (it then counts as not sent).
    SubmitAnswer Submit(const std::vector<std::uint8_t>& replay, const ChartUpload& chart,
                        const std::atomic<bool>* cancel = nullptr);
    // The top `limit` of the chart at that difficulty and the player's own entry: GET /api/leaderboard.
    HttpReply Leaderboard(const std::string& hash, int difficulty, int limit);

private:
    HttpReply Post(const std::string& path, const std::string& body, const std::atomic<bool>* cancel);

    std::string server;
    PlayerKey key;
    std::string name;
};
