/*
 * Splits a job over rows into bands and has the calling thread and a set of sleeping helper
 * threads take them from one shared atomic counter. Run publishes the job and a new generation
 * under the mutex, wakes the helpers and works alongside them. Helpers live from construction
 * until the destructor sets the stop flag and joins them.
 */
#include "platform/canvas/ParallelRows.h"

#include <algorithm>

ParallelRows::ParallelRows(int height, int bands, int most) : height(height), bands(std::max(bands, 1)) {
    const int threads =
        std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, std::max(most, 1));
    for (int i = 1; i < threads; ++i) {
        helpers.emplace_back(&ParallelRows::Help, this);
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

void ParallelRows::Run(const Job& job, bool share) {
    if (helpers.empty() || !share) {
        job(0, height);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        nextBand = 0;
        doneBands = 0;
        current = &job;
        ++generation;
    }
    wake.notify_all();
    Work(job);
    std::unique_lock<std::mutex> lock(mutex);
    // Waiting for the bands alone is not enough: a helper that finished the last band still reads
    // the counter and holds the job by reference. Were a next Run to reset the counter then, that
    // helper would take a band with the old job.
    finished.wait(lock, [this] { return doneBands == bands && helping == 0; });
    current = nullptr; // a helper waking from here on finds nothing to do
}

void ParallelRows::Work(const Job& job) {
    for (int band = nextBand++; band < bands; band = nextBand++) {
        // Multiplying before dividing makes each band end where the next begins: 480 rows in 12
        // bands give band 1 rows 40 to 79.
        job(height * band / bands, height * (band + 1) / bands);
        ++doneBands;
    }
}

void ParallelRows::Help() {
    long seen = 0;
    std::unique_lock<std::mutex> lock(mutex);
    while (true) {
        wake.wait(lock, [&] { return stopping || generation != seen; });
        if (stopping) {
            return;
        }
        seen = generation;
        if (current == nullptr) {
            continue;
        }
        const Job& job = *current;
        ++helping;
        lock.unlock();
        Work(job);
        lock.lock();
        --helping;
        finished.notify_one();
    }
}
