#pragma once
// A server on 127.0.0.1 that answers every request with the one answer the test sets: a status, a
// body and headers, whatever was asked. It stands for a broken server, a proxy or a wrong URL, to
// show what the game makes of answers a real score server never gives.
#include <httplib.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

struct CannedAnswer {
    int status = 200;
    std::string body;
    httplib::Headers headers;
};

class HostileServer {
public:
    HostileServer();
    ~HostileServer();
    HostileServer(const HostileServer&) = delete;
    HostileServer& operator=(const HostileServer&) = delete;

    void Answer(CannedAnswer answer);
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }
    // Requests received since the start, and how many were in flight at most at once.
    int Requests() const { return requests; }
    int MostAtOnce() const { return mostAtOnce; }

private:
    void Serve(const httplib::Request& request, httplib::Response& response);

    httplib::Server http;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    CannedAnswer canned;
    std::atomic<int> requests{0};
    std::atomic<int> inFlight{0};
    std::atomic<int> mostAtOnce{0};
};
