#pragma once
// One job run over the rows of the frame by several threads at once, the calling thread included.
// The rows are cut into bands that the threads take in turn until none is left, so a helper that
// wakes late only leaves more bands to the others; Run returns when every band is done.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class ParallelRows {
public:
    // job(top, bottom) covers rows top .. bottom - 1.
    using Job = std::function<void(int top, int bottom)>;

    // `height` rows in `bands` bands, on one thread per processor up to `most`.
    ParallelRows(int height, int bands, int most);
    ~ParallelRows();
    ParallelRows(const ParallelRows&) = delete;
    ParallelRows& operator=(const ParallelRows&) = delete;

    int Threads() const { return static_cast<int>(helpers.size()) + 1; }
    // With `share` false the calling thread does every band itself: waking the helpers costs more
    // processor time than they save on a small job.
    void Run(const Job& job, bool share = true);

private:
    void Help();
    // Takes bands until none is left.
    void Work(const Job& job);

    int height;
    int bands;
    std::vector<std::thread> helpers;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    const Job* current = nullptr; // while a Run is going on
    long generation = 0;
    int helping = 0;
    bool stopping = false;
    std::atomic<int> nextBand{0};
    std::atomic<int> doneBands{0};
};
