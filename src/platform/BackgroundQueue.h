#pragma once
// One worker thread that runs jobs in the order given and keeps their results until the owner takes
// them. A job must touch nothing but what it carries: the owner's state stays on the owner's thread.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

template <typename Result> class BackgroundQueue {
public:
    BackgroundQueue() = default;
    ~BackgroundQueue() { Stop(); }
    BackgroundQueue(const BackgroundQueue&) = delete;
    BackgroundQueue& operator=(const BackgroundQueue&) = delete;

    // `tag` names the job for Drop.
    void Push(std::function<Result()> job, int tag = 0) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            jobs.push_back({tag, std::move(job)});
            if (!worker.joinable()) {
                stopping = false;
                worker = std::thread(&BackgroundQueue::Run, this);
            }
        }
        wake.notify_one();
    }

    std::vector<Result> Take() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<Result> taken;
        taken.swap(results);
        return taken;
    }

    // Forgets the jobs of `tag` that have not started yet.
    void Drop(int tag) {
        std::lock_guard<std::mutex> lock(mutex);
        std::erase_if(jobs, [tag](const Job& job) { return job.tag == tag; });
        if (jobs.empty() && !busy) {
            idle.notify_all();
        }
    }

    // Waits until every job pushed so far has run.
    void WaitIdle() {
        std::unique_lock<std::mutex> lock(mutex);
        idle.wait(lock, [this] { return jobs.empty() && !busy; });
    }

    // Ends the worker after the job it runs; jobs not started are dropped, results stay to be taken.
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            jobs.clear();
        }
        wake.notify_all();
        if (worker.joinable()) {
            worker.join();
        }
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (stopping) {
                return;
            }
            std::function<Result()> job = std::move(jobs.front().run);
            jobs.pop_front();
            busy = true;
            lock.unlock();
            Result result = job();
            lock.lock();
            results.push_back(std::move(result));
            busy = false;
            if (jobs.empty()) {
                idle.notify_all();
            }
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    struct Job {
        int tag;
        std::function<Result()> run;
    };

    std::deque<Job> jobs;
    std::vector<Result> results;
    bool busy = false;
    bool stopping = false;
    std::thread worker; // started by the first job
};
