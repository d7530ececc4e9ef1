#pragma once
// The game's link to the score server, for the scenes: plays handed to it go to the outbox at once
// and are sent by one worker thread, resent with growing pauses until the server answers, also
// after a restart. Scenes only ask for the state; no frame waits on the network. It exists only
// with ONLINE=1.
#include "core/settings/Settings.h"
#include "online/BoardView.h"
#include "online/ChartUpload.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct SubmitState {
    enum class Stage { None, Sending, Submitted, Queued, Refused };
    Stage stage = Stage::None;
    int place = 0; // Submitted: the player's place on the chart's board
};

class OnlineService {
public:
    explicit OnlineService(const Settings& settings);
    ~OnlineService();
    OnlineService(const OnlineService&) = delete;
    OnlineService& operator=(const OnlineService&) = delete;

    // Queues a play's replay; the number to ask StateOf about, or -1 when it could not be queued.
    int Submit(const std::vector<std::uint8_t>& replay, const ReplayHeader& header);
    SubmitState StateOf(int ticket) const;
    // A board is a chart (its digest in hex) at one difficulty.
    using BoardKey = std::pair<std::string, int>;
    // Asks for the board unless it was fetched in the last minute, is being fetched, or the last
    // fetch failed a short while ago (the pause grows with each failure). Only the board asked for
    // last is fetched: one request at a time, however often a frame asks.
    void WantBoard(const BoardKey& key);
    // The last board fetched of that chart and difficulty, if any.
    std::optional<BoardView> Board(const BoardKey& key) const;
    // The last board fetch had no usable answer.
    bool BoardFailing() const;
    // Waits until nothing is due to be sent (tests and tools); false when `limit` passed first.
    bool Settle(std::chrono::milliseconds limit);

private:
    struct Job {
        std::vector<int> tickets; // the plays it answers for (none: left by an earlier run)
        std::string name;         // in the outbox
        ChartUpload chart;
        int attempts = 0;
        std::chrono::steady_clock::time_point due;
    };
    void Work();
    void Send(Job job);
    // The job's tickets and those that joined it in flight (the mutex held).
    std::vector<int> TakeTickets(const Job& job);
    void Fetch(const BoardKey& key);

    Settings settings;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    std::map<int, SubmitState> states;
    std::optional<BoardKey> boardWanted;
    std::map<BoardKey, std::pair<BoardView, std::chrono::steady_clock::time_point>> boards;
    int boardFailures = 0;
    std::chrono::steady_clock::time_point boardRetry;
    int nextTicket = 0;
    bool busy = false;
    std::string sending;         // the outbox name being sent, if any
    std::vector<int> sendingToo; // tickets queued for it while it was in flight
    std::atomic<bool> stopping{false};
    std::thread worker;
};
