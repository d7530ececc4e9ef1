#pragma once
// The score server's HTTP side: the JSON API (signed writes, open reads) and the web pages, over one
// store and one rejudger. Every refusal is a 4xx with {"error": "..."} in words a player can act on,
// and "reason": "invalid-replay" when the replay itself can never be ranked; the server's own
// failures are a 503 with Retry-After. Nothing from inside the server (paths, database messages)
// reaches a response.
#include "Rejudge.h"
#include "data/replay/Replay.h"
#include "limits/RateLimiter.h"
#include "store/Store.h"

#include <httplib.h>

#include <optional>
#include <utility>

struct ServerLimits {
    int keyPerMinute = 60;
    int addressPerMinute = 600;
    int newPlayersPerMinute = 20; // requests of keys the server does not know yet, per address
    int chartsPerKey = 50;        // charts one key may upload
    int threads = 64;             // as many as the gate's workers, its only clients
};

class ScoreServer {
public:
    // `gateSecret`: the value of RequestGate::SecretHeader that every request must carry, the gate
    // being the only client (its PeerHeader then names the address a request came from).
    ScoreServer(Store& store, Rejudger& rejudger, ServerLimits limits, std::string gateSecret);
    // Binds a free port of 127.0.0.1 for the gate; 0 when none can be bound.
    int Bind();
    // Serves until Stop().
    void Serve() { http.listen_after_bind(); }
    void Stop() { http.stop(); }

    static constexpr std::size_t BodyLimit = 4U << 20;
    static constexpr std::size_t ChartLimit = 1U << 20;
    static constexpr std::size_t ReplayLimit = 2U << 20;
    static constexpr int RetryAfterSeconds = 30;
    static constexpr int ChartsPageSize = 100;

private:
    // The routes, the gate's secret and the signed requests' common part live in ScoreServer.cpp; a
    // player's name and scores in ScoreServerScores.cpp, the chart upload in ScoreServerCharts.cpp, the
    // open reads in ScoreServerReads.cpp.
    void Route();
    // The address the request came from, as the gate saw it.
    static std::string PeerOf(const httplib::Request& request);
    // The body, capped while it is read; false when the response (a refusal) is already made.
    bool ReadBody(const httplib::Request& request, httplib::Response& response,
                  const httplib::ContentReader& content, std::string& body);
    // The signed requests' common part: false when the response (a refusal) is already made.
    bool Admit(const httplib::Request& request, const std::string& body, httplib::Response& response,
               std::string& key);
    void PostPlayer(const httplib::Request& request, const std::string& body, httplib::Response& response);
    void PostChart(const httplib::Request& request, const std::string& body, httplib::Response& response);
    void PostScore(const httplib::Request& request, const std::string& body, httplib::Response& response);
    void GetChart(const httplib::Request& request, httplib::Response& response);
    void GetCharts(const httplib::Request& request, httplib::Response& response);
    std::optional<std::pair<std::string, Replay>> ReadReplay(const std::string& text,
                                                             httplib::Response& response);
    // The replay re-judged on `chart`: false when the response (a refusal) is already made.
    bool Verify(ChartRecord chart, const std::string& bytes, const Replay& replay, const std::string& key,
                const httplib::Request& request, httplib::Response& response, RejudgeOutcome& outcome);
    void GetBoard(const httplib::Request& request, httplib::Response& response);
    void GetPlayer(const httplib::Request& request, httplib::Response& response);
    void GetChartsPage(const httplib::Request& request, httplib::Response& response);
    void GetBoardPage(const httplib::Request& request, httplib::Response& response);
    void GetPlayerPage(const httplib::Request& request, httplib::Response& response);

    Store& store;
    Rejudger& rejudger;
    ServerLimits limits;
    std::string gateSecret;
    RateLimiter keyLimiter;
    RateLimiter addressLimiter;
    RateLimiter newPlayerLimiter;
    httplib::Server http;
};
