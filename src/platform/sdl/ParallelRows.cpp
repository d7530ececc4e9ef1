/*
 * Keeps helper threads asleep between jobs. Run publishes a job under the mutex, does part 0 on
 * the calling thread and waits until `working` falls to zero, while each helper runs its own part
 * and counts itself off.
 */
#include "platform/sdl/ParallelRows.h"

#include <algorithm>

ParallelRows::ParallelRows(int most)
    : parts(std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, std::max(most, 1))) {
    for (int part = 1; part < parts; ++part) {
        helpers.emplace_back(&ParallelRows::Help, this, part);
    }
}

ParallelRows::~ParallelRows() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

void ParallelRows::Run(const std::function<void(int part)>& job) {
    if (helpers.empty()) {
        job(0);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A bare pointer is enough: Run does not return before the last helper has finished with
        // the job.
        current = &job;
        working = static_cast<int>(helpers.size());
        ++generation;
    }
    wake.notify_all();
    job(0);
    std::unique_lock<std::mutex> lock(mutex);
    finished.wait(lock, [this] { return working == 0; });
    current = nullptr;
}

void ParallelRows::Help(int part) {
    long seen = 0;
    std::unique_lock<std::mutex> lock(mutex);
    while (true) {
        // Comparing generations lets a helper that was not yet waiting still catch the job, and
        // keeps it from running one twice.
        wake.wait(lock, [&] { return stopping || generation != seen; });
        if (stopping) {
            return;
        }
        seen = generation;
        const std::function<void(int)>* job = current;
        lock.unlock();
        (*job)(part);
        lock.lock();
        if (--working == 0) {
            finished.notify_one();
        }
    }
}
