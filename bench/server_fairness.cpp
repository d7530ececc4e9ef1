// The score server under abuse, on 127.0.0.1 only and bounded in time: an honest player submits a
// short play every 3 s for SECONDS seconds (60) while 200 connections send a byte every 2 s and 12
// players each send a replay of a dense MINUTES-minute song (30) again as soon as they are answered.
// Reports the honest submissions' latency (alone first, then under the abuse), their answers, and
// how many heavy replays were re-judged or told to wait. Every client is 127.0.0.1, so the limits per
// address are off: what is measured is the sharing between players.
//   bench_server_fairness [SECONDS] [MINUTES]
#include "MenuFixture.h"
#include "ServerProcess.h"
#include "SignedClient.h"
#include "data/replay/ReplayStore.h"
#include "platform/net/Encoding.h"
#include "play_context.h"
#include "tools/Tools.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

constexpr int SlowConnections = 200;
constexpr int HeavyPlayers = 12;

std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A song of a note every 4 frames on every lane in turn: the most a re-judge has to follow.
void WriteDenseSong(const std::string& title, double seconds) {
    std::ostringstream chart;
    for (int frame = 120, i = 0; frame < static_cast<int>(seconds * 60) - 120; frame += 4, ++i) {
        chart << frame << "," << i % 4 << ",0,0,6\n";
    }
    menus::SongToWrite song;
    song.title = title;
    song.lengthSeconds = seconds;
    song.musicSeconds = seconds;
    song.charts[0] = chart.str();
    menus::WriteSong(song);
}

struct Recorded {
    std::string replay;
    std::string chartBody;
};

Recorded Record(const std::string& title, double seconds) {
    WriteDenseSong(title, seconds);
    testing::internal::CaptureStdout();
    const int code = RunAutoplay({title, "0", "--record", title + ".zrp"});
    testing::internal::GetCapturedStdout();
    Replay replay;
    std::string problem;
    if (code != 0 || ReadReplayFile(title + ".zrp", replay, problem) != ReplayStatus::Read) {
        return {};
    }
    const std::string chart = ReadBytes("dat/music/" + title + "/" + title + "/score/easy.csv");
    return {ReadBytes(title + ".zrp"),
            json{{"hash", ToHex(replay.header.chart.data(), replay.header.chart.size())},
                 {"title", title},
                 {"difficulty", 0},
                 {"offsetFrames", 0},
                 {"lengthSeconds", seconds},
                 {"chart", Base64(chart)},
                 {"replay", Base64(ReadBytes(title + ".zrp"))}}
                .dump()};
}

std::string ScoreBody(const std::string& replay) {
    return json{{"name", "bench"}, {"replay", Base64(replay)}}.dump();
}

// Connections that have sent a head and then send one byte of the body every 2 s.
void Drip(int port, std::atomic<bool>& stop) {
    std::vector<int> sockets;
    for (int i = 0; i < SlowConnections; ++i) {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(s);
            continue;
        }
        const std::string head = "POST /api/scores HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n";
        send(s, head.data(), head.size(), MSG_NOSIGNAL);
        sockets.push_back(s);
    }
    std::printf("slow connections opened: %zu\n", sockets.size());
    while (!stop) {
        for (const int s : sockets) {
            send(s, "x", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        for (int i = 0; i < 20 && !stop; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    for (const int s : sockets) {
        close(s);
    }
}

struct HeavyCounts {
    std::mutex mutex;
    std::map<int, int> statuses;
};

void Heavy(int port, const std::string& body, std::atomic<bool>& stop, HeavyCounts& counts) {
    SignedClient player(port);
    while (!stop) {
        const Answer answer = player.Post("/api/scores", body);
        std::lock_guard lock(counts.mutex);
        counts.statuses[answer.status] += 1;
    }
}

// The honest player's submissions, one every 3 s until `end`: latencies in s and the answers.
std::vector<std::pair<double, int>> Honest(SignedClient& player, const std::string& body,
                                           Clock::time_point end) {
    std::vector<std::pair<double, int>> samples;
    std::string refusal;
    while (Clock::now() < end) {
        const auto start = Clock::now();
        const Answer answer = player.Post("/api/scores", body);
        samples.push_back({std::chrono::duration<double>(Clock::now() - start).count(), answer.status});
        if (answer.status != 200 && answer.body.is_object()) {
            refusal = answer.body.value("error", "");
        }
        std::this_thread::sleep_until(start + std::chrono::seconds(3));
    }
    if (!refusal.empty()) {
        std::printf("the honest player's last refusal: %s\n", refusal.c_str());
    }
    return samples;
}

void Report(const char* label, std::vector<std::pair<double, int>> samples) {
    std::vector<double> latencies;
    std::map<int, int> statuses;
    for (const auto& [seconds, status] : samples) {
        latencies.push_back(seconds);
        statuses[status] += 1;
    }
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double p) {
        return latencies.empty()
                   ? 0.0
                   : latencies[static_cast<std::size_t>(p * static_cast<double>(latencies.size() - 1))];
    };
    std::printf("%s: %zu submissions, latency p50 %.2f s, max %.2f s; answers:", label, samples.size(),
                at(0.5), at(1.0));
    for (const auto& [status, count] : statuses) {
        std::printf(" %d x%d", status, count);
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::clamp(std::atoi(argv[1]), 10, 600) : 60;
    const double minutes = argc > 2 ? std::clamp(std::atof(argv[2]), 1.0, 60.0) : 30.0;
    BenchFolder folder;
    const Recorded heavy = Record("Dense Long", minutes * 60);
    const Recorded honest = Record("Dense Short", 20);
    if (heavy.replay.empty() || honest.replay.empty()) {
        std::fprintf(stderr, "the automatic plays could not be recorded\n");
        return 1;
    }
    std::printf("heavy replay: %.0f minutes, %zu bytes; honest replay: 20 s, %zu bytes\n", minutes,
                heavy.replay.size(), honest.replay.size());
    // Beside the bench folder, not in it: a server started as root runs as nobody.
    const std::string data =
        (std::filesystem::temp_directory_path() / ("zelvonia-bench-fairness-" + std::to_string(getpid())))
            .string();
    {
        ServerProcess server(data, "",
                             {"--key-limit", "0", "--address-limit", "0", "--new-player-limit", "0",
                              "--address-connections", "0", "--address-cpu", "0", "--rejudge-seconds", "60"});
        if (!server.Ready()) {
            std::fprintf(stderr, "the server did not start\n");
            return 1;
        }
        // Each chart comes with a re-judged play, charged to its uploader's share: one uploader each.
        SignedClient author(server.Port());
        SignedClient player(server.Port());
        if (author.Post("/api/charts", heavy.chartBody).status != 201 ||
            player.Post("/api/charts", honest.chartBody).status != 201) {
            std::fprintf(stderr, "the charts could not be uploaded\n");
            return 1;
        }
        const std::string honestBody = ScoreBody(honest.replay);
        Report("honest alone", Honest(player, honestBody, Clock::now() + std::chrono::seconds(seconds / 4)));

        std::atomic<bool> stop{false};
        HeavyCounts counts;
        std::thread drip([&] { Drip(server.Port(), stop); });
        std::vector<std::thread> heavies;
        const std::string heavyBody = ScoreBody(heavy.replay);
        for (int i = 0; i < HeavyPlayers; ++i) {
            heavies.emplace_back([&] { Heavy(server.Port(), heavyBody, stop, counts); });
        }
        std::this_thread::sleep_for(std::chrono::seconds(2));
        Report("honest beside 200 slow connections and 12 heavy players",
               Honest(player, honestBody, Clock::now() + std::chrono::seconds(seconds)));
        stop = true;
        drip.join();
        for (std::thread& thread : heavies) {
            thread.join();
        }
        std::printf("heavy players' answers:");
        for (const auto& [status, count] : counts.statuses) {
            std::printf(" %d x%d", status, count);
        }
        std::printf("\n");
    }
    std::filesystem::remove_all(data);
    return 0;
}
