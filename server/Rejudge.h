#pragma once
// Re-judging a submitted replay with `zelvonia-judge --replay`, the play's rules without window or sound,
// in a process of its own: a fresh game folder holding only the uploaded chart, limits on processor
// time, memory, wall time and file sizes, and one replay per process.
#include "limits/CpuBudget.h"
#include "store/Store.h"

#include <condition_variable>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>

struct RejudgeLimits {
    int cpuSeconds = 10;
    int wallSeconds = 20;
    long long memoryBytes = 1LL << 30; // of address space; 0: none (a sanitizer's build reserves terabytes)
};

// How the re-judging is shared: a bounded queue served key by key (a key with many replays waiting
// gets one worker at a time while others wait), and processor time per minute per key and address.
struct RejudgeShares {
    double keySecondsPerMinute = 20;     // 0: no limit
    double addressSecondsPerMinute = -1; // 0: no limit; below 0: half of what the workers can do
    int waiting = 0;                     // replays waiting at most; 0: four per worker
    int waitingPerKey = 2;
};

struct RejudgeOutcome {
    enum class Verdict {
        Equal,       // the re-judged play is the one the replay states
        Differs,     // it is not; `reason` names the first difference
        Unjudgeable, // the replay could not be re-judged on this chart; `reason` says why
        Failed,      // the worker was killed or could not run
        Busy,        // not re-judged: the queue or the client's share is full; try after `retryAfter`
    };
    Verdict verdict = Verdict::Failed;
    std::string reason;
    double seconds = 0;    // wall time of the worker
    double cpuSeconds = 0; // processor time of the worker
    int retryAfter = 0;    // Busy: seconds
};

class Rejudger {
public:
    // `judge`: the judge program; `workFolder`: where the worker's game folders are made; at most
    // `workers` re-judge at once (the others wait, within `shares`).
    Rejudger(std::string judge, std::string workFolder, int workers, RejudgeLimits limits,
             RejudgeShares shares);
    // `key` and `address`: whose share it is.
    RejudgeOutcome Rejudge(const ChartRecord& chart, const std::string& replay, const std::string& key,
                           const std::string& address);

private:
    struct Waiter {
        std::string key;
        bool admitted = false;
        bool evicted = false; // its place given to a key holding less
    };
    RejudgeOutcome RunWorker(const std::string& folder);
    // False when the key's place in the queue is full, or the queue is and no key holds more.
    bool Enter(const std::string& key);
    // Replays of the key running or waiting (the mutex held).
    int Holding(const std::string& key) const;
    void Leave(const std::string& key);
    // Hands free workers to the waiting keys with the fewest running, then the one whose turn came
    // longest ago, then the earliest.
    void Admit();

    std::string judge;
    std::string workFolder;
    RejudgeLimits limits;
    int waitingLimit;
    int waitingPerKey;
    CpuBudget keyBudget;
    CpuBudget addressBudget;
    std::mutex mutex;
    std::condition_variable admitted;
    int idle;
    std::list<Waiter> waiting;
    std::map<std::string, int> running;            // per key
    std::map<std::string, std::uint64_t> lastTurn; // per key with a replay running or waiting
    std::uint64_t turns = 0;
};
