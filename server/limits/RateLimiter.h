#pragma once
// Requests allowed per minute and client (a key or an address), as a bucket that refills evenly and
// holds a minute's worth. Kept in this process: each server behind a load balancer limits its share.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimiter {
public:
    // 0 per minute: no limit.
    explicit RateLimiter(int perMinute) : perMinute(perMinute) {}
    bool Allow(const std::string& client, std::chrono::steady_clock::time_point now);

private:
    struct Bucket {
        double tokens = 0;
        std::chrono::steady_clock::time_point filled;
    };
    int perMinute;
    std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
};
