#pragma once
// The server's front door. One thread of events accepts the connections and reads each request whole:
// its head within a deadline, its body (of a stated length or chunked) capped while it is read and
// coming at a minimum rate, at most so many connections per address and in all (a 503 to the rest).
// A slow or idle client costs a socket and its bytes, never a worker: only complete requests reach
// the workers, which hand each to the HTTP side on a loopback port and send its answer back.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

struct GateLimits {
    int perAddress = 32;                  // connections at once from one address; 0: none
    int total = 4096;                     // connections at once
    int workers = 64;                     // requests handed on at once
    std::size_t waiting = 1024;           // complete requests waiting for a worker
    std::chrono::seconds requestTime{10}; // for the head; then the body's grace before its rate counts
    std::size_t bytesPerSecond = 4096;    // the body's minimum rate after its grace
    std::size_t headLimit = 16U << 10;    // the request line and headers
    std::size_t bodyLimit = 4U << 20;     // of one request
    std::size_t bufferLimit = 256U << 20; // of all requests being read or waiting for a worker
    std::chrono::seconds answerTime{120}; // for the HTTP side to answer (re-judging included)
    std::chrono::seconds sendTime{15};    // for the client to take the answer
};

class RequestGate {
public:
    // `innerPort`: the HTTP side on 127.0.0.1; `secret`: what proves to it that a request came here.
    RequestGate(GateLimits limits, int innerPort, std::string secret);
    ~RequestGate();
    RequestGate(const RequestGate&) = delete;
    RequestGate& operator=(const RequestGate&) = delete;

    // Binds and serves until Stop(); false when the address cannot be bound.
    bool Listen(const std::string& address, int port);
    // Safe in a signal handler.
    void Stop();

    // The headers the gate adds for the HTTP side (and removes from what clients send).
    static constexpr const char* PeerHeader = "X-Zelvonia-Peer";
    static constexpr const char* SecretHeader = "X-Zelvonia-Gate";

private:
    struct Connection;
    struct Handed {
        int socket;
        std::string address;
        std::string request;
    };

    void Accept();
    void Receive(Connection& connection);
    // Reads what came of the connection's request, refusing it when it cannot be taken; true once it
    // is whole.
    bool Advance(Connection& connection);
    void Sweep(std::chrono::steady_clock::time_point now);
    void Hand(Connection& connection);
    // Answers and stops reading; the connection is drained a little so the client sees the answer.
    void Refuse(Connection& connection, int status, const std::string& why);
    void Release(const std::string& address);
    void Work();
    void Forward(const Handed& handed);

    GateLimits limits;
    int innerPort;
    std::string secret;
    int listener = -1;
    int events = -1;
    int wake = -1;
    std::atomic<bool> stopping{false};
    std::unordered_map<int, std::unique_ptr<Connection>> connections;
    std::size_t buffered = 0;                // body bytes of connections being read (the event thread's own)
    std::atomic<std::size_t> handedBytes{0}; // of requests waiting for a worker

    std::mutex countMutex;
    std::map<std::string, int> perAddress;
    int total = 0;

    std::mutex queueMutex;
    std::condition_variable queued;
    std::deque<Handed> waiting;
    std::vector<std::thread> workers;
};
