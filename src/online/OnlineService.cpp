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
constexpr int BoardRows = 10;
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
            jobs.push_back({-1, name, std::move(*chart), 0, std::chrono::steady_clock::now()});
        } else {
            // Its chart is gone or changed: it can never be judged again.
            std::fprintf(stderr, "outbox: %s dropped: %s\n", name.c_str(), problem.c_str());
            Outbox::Remove(name);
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
    const std::string name = chart ? Outbox::Add(replay, problem) : "";
    if (name.empty()) {
        std::fprintf(stderr, "score not queued: %s\n", problem.c_str());
        return -1;
    }
    std::lock_guard lock(mutex);
    const int ticket = nextTicket++;
    states[ticket] = {SubmitState::Stage::Sending, 0};
    jobs.push_front({ticket, name, std::move(*chart), 0, std::chrono::steady_clock::now()});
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
            if (!busy && !due && boardsWanted.empty()) {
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
        if (!boardsWanted.empty()) {
            const BoardKey key = boardsWanted.front();
            boardsWanted.pop_front();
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
        lock.unlock();
        Send(std::move(job));
        lock.lock();
        busy = false;
    }
}

void OnlineService::WantBoard(const BoardKey& key) {
    std::lock_guard lock(mutex);
    const auto found = boards.find(key);
    const bool fresh =
        found != boards.end() && std::chrono::steady_clock::now() - found->second.second < BoardKept;
    if (!fresh && std::find(boardsWanted.begin(), boardsWanted.end(), key) == boardsWanted.end()) {
        boardsWanted.push_back(key);
        wake.notify_all();
    }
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
    const nlohmann::json body = nlohmann::json::parse(reply.body, nullptr, false);
    BoardView board;
    const auto rowOf = [](const nlohmann::json& entry) {
        return BoardView::Row{entry.value(scoreapi::Place, 0), entry.value(scoreapi::Name, ""),
                              entry.value(scoreapi::FinalScore, 0)};
    };
    try {
        if (reply.status == 200 && body.is_object()) {
            board.known = true;
            for (const auto& entry : body.value(scoreapi::Entries, nlohmann::json::array())) {
                board.top.push_back(rowOf(entry));
            }
            if (body.contains(scoreapi::Player) && body[scoreapi::Player].is_object()) {
                board.own = rowOf(body[scoreapi::Player]);
            }
        } else if (reply.status != 404) {
            return; // no answer: asked again when the chart is chosen again
        }
    } catch (const nlohmann::json::exception&) {
        return; // not the board's shape: nothing is shown rather than a part
    }
    std::lock_guard lock(mutex);
    boards[key] = {std::move(board), std::chrono::steady_clock::now()};
}

void OnlineService::Send(Job job) {
    std::vector<std::uint8_t> replay;
    std::string problem;
    auto client = ClientOfPlayer(settings, problem);
    SubmitAnswer answer;
    if (!Outbox::Read(job.name, replay)) {
        answer.outcome = SubmitAnswer::Outcome::Refused;
    } else if (client) {
        answer = client->Submit(replay, job.chart, &stopping);
    }
    std::lock_guard lock(mutex);
    if (answer.outcome == SubmitAnswer::Outcome::NoServer) {
        if (stopping) {
            return; // sent again at the next start
        }
        const auto pause = std::min<std::chrono::steady_clock::duration>(
            FirstPause * (1 << std::min(job.attempts, 8)), LongestPause);
        job.attempts += 1;
        job.due = std::chrono::steady_clock::now() + pause;
        if (job.ticket >= 0) {
            states[job.ticket] = {SubmitState::Stage::Queued, 0};
        }
        jobs.push_back(std::move(job));
        return;
    }
    // Answered: accepted, or refused for good (resending would only be refused again).
    Outbox::Remove(job.name);
    if (job.ticket >= 0) {
        states[job.ticket] = answer.outcome == SubmitAnswer::Outcome::Accepted
                                 ? SubmitState{SubmitState::Stage::Submitted, answer.place}
                                 : SubmitState{SubmitState::Stage::Refused, 0};
    }
    if (answer.outcome == SubmitAnswer::Outcome::Refused) {
        std::fprintf(stderr, "score refused: %s\n", answer.problem.c_str());
    }
}
