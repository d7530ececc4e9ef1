#pragma once
// One job run over the rows of the frame by several threads at once, the calling thread included,
// each thread on its own rows; Run returns when every part is done. Rows go to the parts in chunks
// taken in turn, so that any picture spreads its work over all of them.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class ParallelRows {
public:
    static constexpr int RowsPerChunk = 8;

    // One part per processor, up to `most`.
    explicit ParallelRows(int most);
    ~ParallelRows();
    ParallelRows(const ParallelRows&) = delete;
    ParallelRows& operator=(const ParallelRows&) = delete;

    int Parts() const { return parts; }
    bool Owns(int part, int row) const { return parts == 1 || row / RowsPerChunk % parts == part; }
    void Run(const std::function<void(int part)>& job);

private:
    void Help(int part);

    int parts;
    std::vector<std::thread> helpers;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    const std::function<void(int)>* current = nullptr;
    long generation = 0;
    int working = 0;
    bool stopping = false;
};
