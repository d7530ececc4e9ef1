#pragma once
// Re-judging a submitted replay with `zelvonia-judge --replay`, the play's rules without window or sound,
// in a process of its own: a fresh game folder holding only the uploaded chart, limits on processor
// time, memory, wall time and file sizes, and one replay per process.
#include "store/Store.h"

#include <condition_variable>
#include <mutex>
#include <string>

struct RejudgeLimits {
    int cpuSeconds = 10;
    int wallSeconds = 20;
    long long memoryBytes = 1LL << 30; // of address space; 0: none (a sanitizer's build reserves terabytes)
};

struct RejudgeOutcome {
    enum class Verdict {
        Equal,       // the re-judged play is the one the replay states
        Differs,     // it is not; `reason` names the first difference
        Unjudgeable, // the replay could not be re-judged on this chart; `reason` says why
        Failed,      // the worker was killed or could not run
    };
    Verdict verdict = Verdict::Failed;
    std::string reason;
    double seconds = 0;
};

class Rejudger {
public:
    // `judge`: the judge program; `workFolder`: where the worker's game folders are made; at most
    // `workers` re-judge at once (the others wait).
    Rejudger(std::string judge, std::string workFolder, int workers, RejudgeLimits limits);
    RejudgeOutcome Rejudge(const ChartRecord& chart, const std::string& replay);

private:
    RejudgeOutcome RunWorker(const std::string& folder);

    std::string judge;
    std::string workFolder;
    RejudgeLimits limits;
    std::mutex mutex;
    std::condition_variable freed;
    int idle;
};
