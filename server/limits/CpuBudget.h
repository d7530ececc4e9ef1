#pragma once
// Re-judging time allowed per minute and client (a key or an address), as a bucket that refills
// evenly and holds a minute's worth. A re-judge is let in while the client is in credit and charged
// afterwards with the processor time it took, so one long replay can overdraw and then waits.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

class CpuBudget {
public:
    // 0 seconds per minute: no limit.
    explicit CpuBudget(double secondsPerMinute) : perMinute(secondsPerMinute) {}
    // Seconds until the client is in credit again; 0 when it is now.
    double WaitFor(const std::string& client, std::chrono::steady_clock::time_point now);
    void Charge(const std::string& client, std::chrono::steady_clock::time_point now, double seconds);
    // Seconds of the last minute's share used (0 without a limit).
    double Used(const std::string& client, std::chrono::steady_clock::time_point now);

private:
    struct Bucket {
        double seconds = 0;
        std::chrono::steady_clock::time_point filled;
    };
    Bucket& Refilled(const std::string& client, std::chrono::steady_clock::time_point now);

    double perMinute;
    std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
};
