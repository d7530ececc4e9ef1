#pragma once
// The score server's HTTP side: the JSON API (signed writes, open reads) and the web pages, over one
// store and one rejudger. Every refusal is a 4xx with {"error": "..."} in words a player can act on;
// nothing from inside the server (paths, database messages) reaches a response.
#include "RateLimiter.h"
#include "Rejudge.h"
#include "store/Store.h"

#include <httplib.h>

struct ServerLimits {
    int keyPerMinute = 60;
    int addressPerMinute = 600;
    int threads = 128;
};

class ScoreServer {
public:
    ScoreServer(Store& store, Rejudger& rejudger, ServerLimits limits);
    // Binds and serves until Stop(); false when the address cannot be bound.
    bool Listen(const std::string& address, int port);
    void Stop() { http.stop(); }

    static constexpr std::size_t BodyLimit = 4U << 20;
    static constexpr std::size_t ChartLimit = 1U << 20;
    static constexpr std::size_t ReplayLimit = 2U << 20;

private:
    void Route();
    // The signed requests' common part: false when the response (a refusal) is already made.
    bool Admit(const httplib::Request& request, httplib::Response& response, std::string& key);
    void PostPlayer(const httplib::Request& request, httplib::Response& response);
    void PostChart(const httplib::Request& request, httplib::Response& response);
    void PostScore(const httplib::Request& request, httplib::Response& response);
    void GetChart(const httplib::Request& request, httplib::Response& response);
    void GetBoard(const httplib::Request& request, httplib::Response& response);
    void GetPlayer(const httplib::Request& request, httplib::Response& response);

    Store& store;
    Rejudger& rejudger;
    ServerLimits limits;
    RateLimiter keyLimiter;
    RateLimiter addressLimiter;
    httplib::Server http;
};
