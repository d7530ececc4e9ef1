#include "online/OnlineService.h"

#include "data/replay/ReplayCodec.h"
#include "online/OnlinePlayer.h"
#include "online/Outbox.h"
#include "online/ScoreApi.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace {
constexpr auto FirstPause = std::chrono::seconds(5);
constexpr auto LongestPause = std::chrono::minutes(10);
constexpr auto BoardKept = std::chrono::minutes(1);
constexpr auto FirstBoardPause = std::chrono::seconds(2);
constexpr int BoardRows = 10;

// The pause before the next try after `failures` in a row: doubling from `first`, at most `longest`.
std::chrono::steady_clock::duration PauseAfter(int failures, std::chrono::steady_clock::duration first,
                                               std::chrono::steady_clock::duration longest) {
    return std::min(first * (1 << std::min(std::max(failures - 1, 0), 10)), longest);
}
} // namespace

OnlineService::OnlineService(const Settings& settings) : settings(settings) {
    // What an earlier run left unsent goes first. Charts are looked up here, on the game's thread,
    // which alone reads the game's files.
    for (const std::string& name : Outbox::Waiting()) {
        std::vector<std::uint8_t> bytes;
        Replay replay;
        std::string problem;
        if (!Outbox::Read(name, bytes) ||
            DecodeReplay(bytes.data(), bytes.size(), replay, problem) != ReplayStatus::Read) {
            continue;
        }
        if (auto chart = ChartOfReplay(replay.header, problem)) {
            jobs.push_back({{}, name, std::move(*chart), 0, std::chrono::steady_clock::now()});
        } else {
            // Kept: the song may be back at the next start, and only the server may give a play up.
            std::fprintf(stderr, "outbox: %s kept, not sent: %s\n", name.c_str(), problem.c_str());
        }
    }
    worker = std::thread([this] { Work(); });
}

OnlineService::~OnlineService() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    worker.join();
}

int OnlineService::Submit(const std::vector<std::uint8_t>& replay, const ReplayHeader& header) {
    std::string problem;
    auto chart = ChartOfReplay(header, problem);
    // Added under the lock: the same play answered meanwhile would remove the file after this one's
    // bytes were kept, and this submission would find nothing to send.
    std::lock_guard lock(mutex);
    const std::string name = chart ? Outbox::Add(replay, problem) : "";
    if (name.empty()) {
        std::fprintf(stderr, "score not queued: %s\n", problem.c_str());
        return -1;
    }
    const int ticket = nextTicket++;
    states[ticket] = {SubmitState::Stage::Sending, 0};
    // The same play already waiting or being sent (the outbox names a play by its bytes) is one job.
    const auto same =
        std::find_if(jobs.begin(), jobs.end(), [&](const Job& job) { return job.name == name; });
    if (sending == name) {
        sendingToo.push_back(ticket);
    } else if (same != jobs.end()) {
        same->tickets.push_back(ticket);
        same->due = std::chrono::steady_clock::now();
    } else {
        jobs.push_front({{ticket}, name, std::move(*chart), 0, std::chrono::steady_clock::now()});
    }
    wake.notify_all();
    return ticket;
}

SubmitState OnlineService::StateOf(int ticket) const {
    std::lock_guard lock(mutex);
    const auto found = states.find(ticket);
    return found == states.end() ? SubmitState{} : found->second;
}

bool OnlineService::Settle(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        {
            std::lock_guard lock(mutex);
            const auto now = std::chrono::steady_clock::now();
            const bool due =
                std::any_of(jobs.begin(), jobs.end(), [&](const Job& job) { return job.due <= now; });
            if (!busy && !due && !boardWanted) {
                return true;
            }
            if (now > end) {
                return false;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void OnlineService::Work() {
    std::unique_lock lock(mutex);
    while (!stopping) {
        // A board is asked for by a player looking at the screen: it goes before resends.
        if (boardWanted) {
            const BoardKey key = *boardWanted;
            boardWanted.reset();
            busy = true;
            lock.unlock();
            Fetch(key);
            lock.lock();
            busy = false;
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        const auto due =
            std::find_if(jobs.begin(), jobs.end(), [&](const Job& job) { return job.due <= now; });
        if (due == jobs.end()) {
            auto next = now + LongestPause;
            for (const Job& job : jobs) {
                next = std::min(next, job.due);
            }
            wake.wait_until(lock, next);
            continue;
        }
        Job job = std::move(*due);
        jobs.erase(due);
        busy = true;
        sending = job.name;
        lock.unlock();
        Send(std::move(job));
        lock.lock();
        busy = false;
        sending.clear();
    }
}

void OnlineService::WantBoard(const BoardKey& key) {
    std::lock_guard lock(mutex);
    const auto now = std::chrono::steady_clock::now();
    const auto found = boards.find(key);
    const bool fresh = found != boards.end() && now - found->second.second < BoardKept;
    // `busy` covers a fetch in flight: its answer is waited for rather than asked again.
    if (fresh || busy || now < boardRetry || boardWanted == key) {
        return;
    }
    boardWanted = key;
    wake.notify_all();
}

bool OnlineService::BoardFailing() const {
    std::lock_guard lock(mutex);
    return boardFailures > 0;
}

std::optional<BoardView> OnlineService::Board(const BoardKey& key) const {
    std::lock_guard lock(mutex);
    const auto found = boards.find(key);
    return found == boards.end() ? std::nullopt : std::optional<BoardView>(found->second.first);
}

void OnlineService::Fetch(const BoardKey& key) {
    std::string problem;
    auto client = ClientOfPlayer(settings, problem);
    const HttpReply reply = client ? client->Leaderboard(key.first, key.second, BoardRows) : HttpReply{};
    auto board = BoardView::OfAnswer(reply, BoardRows);
    std::lock_guard lock(mutex);
    if (!board) {
        boardFailures += 1;
        const auto asked = std::chrono::seconds(reply.retryAfterSeconds);
        boardRetry = std::chrono::steady_clock::now() +
                     std::max<std::chrono::steady_clock::duration>(
                         PauseAfter(boardFailures, FirstBoardPause, BoardKept), asked);
        return;
    }
    boardFailures = 0;
    boards[key] = {std::move(*board), std::chrono::steady_clock::now()};
}

std::vector<int> OnlineService::TakeTickets(const Job& job) {
    std::vector<int> tickets = job.tickets;
    tickets.insert(tickets.end(), sendingToo.begin(), sendingToo.end());
    sendingToo.clear();
    return tickets;
}

void OnlineService::Send(Job job) {
    std::vector<std::uint8_t> replay;
    std::string problem;
    auto client = ClientOfPlayer(settings, problem);
    if (!Outbox::Read(job.name, replay)) {
        // Gone or unreadable now: left as it is for the next start to try.
        std::fprintf(stderr, "outbox: %s cannot be read\n", job.name.c_str());
        std::lock_guard lock(mutex);
        for (const int ticket : TakeTickets(job)) {
            states[ticket] = {SubmitState::Stage::Queued, 0};
        }
        return;
    }
    SubmitAnswer answer;
    if (client) {
        answer = client->Submit(replay, job.chart, &stopping);
    }
    std::lock_guard lock(mutex);
    if (answer.outcome == SubmitAnswer::Outcome::Retry) {
        if (stopping) {
            return; // sent again at the next start
        }
        job.attempts += 1;
        const auto asked = std::chrono::seconds(answer.retryAfterSeconds);
        job.due =
            std::chrono::steady_clock::now() + std::max<std::chrono::steady_clock::duration>(
                                                   PauseAfter(job.attempts, FirstPause, LongestPause), asked);
        job.tickets = TakeTickets(job);
        for (const int ticket : job.tickets) {
            states[ticket] = {SubmitState::Stage::Queued, 0};
        }
        jobs.push_back(std::move(job));
        return;
    }
    // Answered: accepted, or the replay refused as invalid (resending would only be refused again).
    Outbox::Remove(job.name);
    for (const int ticket : TakeTickets(job)) {
        states[ticket] = answer.outcome == SubmitAnswer::Outcome::Accepted
                             ? SubmitState{SubmitState::Stage::Submitted, answer.place}
                             : SubmitState{SubmitState::Stage::Refused, 0};
    }
    if (answer.outcome == SubmitAnswer::Outcome::Refused) {
        std::fprintf(stderr, "score refused: %s\n", answer.problem.c_str());
    }
}
