#pragma once
// One HTTP request and its answer, through libcurl. It blocks until the answer or the time limit, so
// the game calls it only from a worker thread, never from a frame.
#include <atomic>
#include <string>
#include <utility>
#include <vector>

struct HttpRequest {
    std::string method = "GET"; // GET or POST
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    long timeoutSeconds = 15;
    const std::atomic<bool>* cancel = nullptr; // set: the exchange ends at once, without an answer
};

struct HttpReply {
    long status = 0;            // 0: no answer (no server, refused, timed out)
    std::string body;           // at most BodyLimit bytes
    std::string problem;        // why there was no answer
    long retryAfterSeconds = 0; // the answer's Retry-After in seconds, 0 when it has none
};

constexpr std::size_t HttpReplyLimit = 1U << 20;

HttpReply HttpExchange(const HttpRequest& request);
