// The score server under load, on 127.0.0.1 only and bounded in time: CLIENTS clients (100) submit the
// automatic player's replay of a generated 3-minute chart for SECONDS seconds (60), each submission
// from a new player so that every acknowledged score is one stored row. Reports submissions per
// second, p50/p99 latency, the server's re-judging time per replay and its peak RSS, and checks that
// what was acknowledged is what is stored. Then the same load with the server killed (SIGKILL) half
// way and restarted on its data: clients resend what got no answer, and afterwards every acknowledged
// score is there once. Then a table of bad inputs and their answers.
//   bench_server [SECONDS] [CLIENTS]; with ZELVONIA_TEST_POSTGRES set (tests/server/with_postgres.sh)
//   the store is that PostgreSQL database instead of SQLite.
#include "ServerProcess.h"
#include "SignedClient.h"
#include "data/replay/ReplayStore.h"
#include "long_song.h"
#include "platform/net/Encoding.h"
#include "play_context.h"
#include "tools/Tools.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// Binary mode keeps each byte as it is on disk. A file that cannot be opened gives an empty
// string, with no error reported.
std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Must be asked while the process still lives, because its /proc entry goes with it. atol skips
// the blanks after the colon and stops at the unit, so "VmHWM:   5120 kB" gives 5120. -1 means
// that the entry or the line was not there.
long PeakRssKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

// Shared by all client threads of one run, which change it under the mutex. Run reads it without
// the lock, but only after joining them.
struct Load {
    std::mutex mutex;
    std::vector<double> latencies; // s, of accepted submissions
    std::vector<double> rejudges;  // s, as the server measured them
    int acknowledged = 0;
    int refused = 0;
    int unanswered = 0; // attempts without an answer (resent)
};

// One client: submissions until the deadline, each from a new player, each resent until answered.
void Client(int port, const std::string& body, Clock::time_point deadline, Load& load) {
    while (Clock::now() < deadline) {
        // Made outside the resend loop: a submission whose answer was lost is sent again by the
        // same player, while the next submission gets a new one. Stored counts players, so this is
        // what makes rows comparable with acknowledgements.
        SignedClient player(port);
        for (;;) {
            const auto start = Clock::now();
            const Answer answer = player.Post("/api/scores", body);
            // Taken before the lock, so that waiting for other clients to write their numbers is
            // not counted as latency.
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            std::lock_guard lock(load.mutex);
            if (answer.status == 200) {
                load.latencies.push_back(seconds);
                load.rejudges.push_back(answer.body.is_object() ? answer.body.value("rejudgeSeconds", 0.0)
                                                                : 0.0);
                ++load.acknowledged;
                break;
            }
            // A 4xx is the server's final word on this body, so it is counted and not resent. Any
            // other status but 200 falls through to the retry below.
            if (answer.status >= 400 && answer.status < 500) {
                ++load.refused;
                break;
            }
            ++load.unanswered;
            // The deadline only stops new submissions; one already begun may go on for 60 s more,
            // which carries clients over the restart. One given up here is counted neither as
            // acknowledged nor as refused.
            if (Clock::now() > deadline + std::chrono::seconds(60)) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
}

// Takes a copy, so sorting leaves the caller's order alone. The index is rounded down without
// interpolation: with 100 values, p 0.99 gives 0.99 * 99 = 98.01, so index 98, the second largest.
// No values give 0.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

// Adds up the player counts of all charts, which equals the number of scores only while each
// player submits one. -1 means that the answer was not a JSON object.
int Stored(int port) {
    SignedClient reader(port);
    const Answer answer = reader.Get("/api/charts");
    int players = 0;
    if (!answer.body.is_object()) {
        return -1;
    }
    for (const auto& chart : answer.body.value("charts", json::array())) {
        players += chart.value("players", 0);
    }
    return players;
}

void Run(const char* label, const std::string& data, const std::string& database, const std::string& body,
         const std::string& chartBody, int seconds, int clients, bool kill) {
    // Every client is 127.0.0.1 here: the limits per address would hold back the load being measured.
    const std::vector<std::string> open = {"--key-limit",        "0", "--address-limit",       "0",
                                           "--new-player-limit", "0", "--address-connections", "0",
                                           "--address-cpu",      "0"};
    // Held by pointer because the kill run puts a second process in its place.
    auto server = std::make_unique<ServerProcess>(data, database, open);
    if (!server->Ready()) {
        std::printf("%s: the server did not start\n", label);
        return;
    }
    const int port = server->Port();
    SignedClient author(port);
    author.Post("/api/charts", chartBody);
    // Counted after the chart is posted, so that whatever the author's post added, and rows left
    // in the database by earlier runs, drop out of the difference taken at the end.
    const int before = Stored(port);
    Load load;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        // std::thread copies its arguments, and Load cannot be copied because of its mutex. The
        // references stay valid since the threads are joined before Run returns.
        threads.emplace_back(Client, port, std::cref(body), deadline, std::ref(load));
    }
    long rss = 0;
    if (kill) {
        std::this_thread::sleep_for(std::chrono::seconds(seconds / 2));
        // Read before the kill, so in this run the peak covers only the first server, up to half
        // time.
        rss = PeakRssKb(server->Pid());
        server->Kill();
        std::vector<std::string> again = open;
        // The clients keep the port number they were given, so the new server has to listen on the
        // same one. The same data and database let it find the rows stored before the kill.
        again.insert(again.end(), {"--port", std::to_string(port)});
        server = std::make_unique<ServerProcess>(data, database, again);
    } else {
        // Wakes 200 ms before the deadline, to read the peak while clients are still submitting.
        std::this_thread::sleep_for(std::chrono::seconds(seconds) - std::chrono::milliseconds(200));
        rss = PeakRssKb(server->Pid());
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Includes the time clients needed to finish their last submissions, so it can exceed the
    // seconds asked for. The rate is divided by this, not by the nominal length.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    // Fewer than acknowledged means that scores were lost; more means that some were stored twice
    // or without their client getting a 200.
    const int stored = Stored(port) - before;
    std::printf(
        "%s: %d clients, %.0f s: %d acknowledged, %d stored (%s), %d refused, %d resent; %.1f submissions/s; "
        "latency p50 %.0f ms, p99 %.0f ms; re-judging p50 %.0f ms, p99 %.0f ms; server peak RSS %ld KiB\n",
        label, clients, elapsed, load.acknowledged, stored,
        stored == load.acknowledged ? "equal" : "DIFFERENT", load.refused, load.unanswered,
        load.acknowledged / elapsed, 1000 * Percentile(load.latencies, 0.5),
        1000 * Percentile(load.latencies, 0.99), 1000 * Percentile(load.rejudges, 0.5),
        1000 * Percentile(load.rejudges, 0.99), rss);
    std::fflush(stdout);
}

void BadInputs(const std::string& data, const std::string& database, const std::string& replay,
               const std::string& chartBody, const std::string& chart) {
    // Unlike in Run, the limits on connections and processor time per address keep their defaults.
    ServerProcess server(data, database,
                         {"--key-limit", "0", "--address-limit", "0", "--new-player-limit", "0"});
    SignedClient player(server.Port());
    SignedClient forger(server.Port());
    player.Post("/api/charts", chartBody);
    const int before = Stored(server.Port());
    Replay boasting;
    std::string problem;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(replay.data());
    DecodeReplay(bytes, replay.size(), boasting, problem);
    // One point more than the recorded play earned. Encoding it again keeps the file well formed,
    // so the claim has to be caught by its content.
    boasting.header.result.finalScore += 1;
    const auto boast = EncodeReplay(boasting);
    const auto body = [](const std::string& name, const std::string& bytes) {
        return json{{"name", name}, {"replay", Base64(bytes)}}.dump();
    };
    const std::string good = body("Aki", replay);
    const auto now = static_cast<std::int64_t>(std::time(nullptr));
    const std::string nonce = FreshNonce();
    // Uses up the nonce: the "replayed nonce" case sends this same request again with the same
    // time and nonce.
    player.Post("/api/players", R"({"name":"Aki"})", now, nonce);
    json otherChart = json::parse(chartBody);
    // One more newline changes the chart's bytes while the hash field keeps its old value.
    otherChart["chart"] = Base64(chart + "\n");
    // Each case is a function, so nothing is sent until the loop below calls it, in table order.
    const std::vector<std::pair<const char*, std::function<Answer()>>> cases = {
        {"forged signature",
         [&] {
             // Signed with the forger's key, then labelled with the player's, so key and signature
             // do not belong together.
             auto headers = forger.Sign("/api/scores", good, now, FreshNonce());
             headers.find("X-Zelvonia-Key")->second = player.Key();
             return player.PostRaw("/api/scores", good, headers);
         }},
        {"replayed nonce", [&] { return player.Post("/api/players", R"({"name":"Aki"})", now, nonce); }},
        {"replay claiming more",
         [&] {
             return player.Post("/api/scores", body("Aki", {boast.begin(), boast.end()}));
         }},
        {"chart of another hash", [&] { return player.Post("/api/charts", otherChart.dump()); }},
        {"100 MB body", [&] { return player.Post("/api/scores", std::string(100U << 20, 'x')); }},
        {"malformed JSON", [&] { return player.Post("/api/scores", "{\"name\":"); }},
        {"SQL in a name",
         [&] { return player.Post("/api/players", R"({"name":"x'); DROP TABLE scores;--"})"); }},
    };
    // The answers are only printed for the reader to judge; none of them changes the exit code.
    for (const auto& [what, send] : cases) {
        const Answer answer = send();
        std::printf("bad input: %-22s -> %d %s\n", what, answer.status,
                    answer.body.is_object() ? answer.body.value("error", "").c_str() : "");
    }
    std::printf("bad input: scores stored by them: %d\n", Stored(server.Port()) - before);
}

} // namespace

int main(int argc, char** argv) {
    // Text that is no number reads as 0 and is raised to the minimum, so "abc" runs for 4 s.
    const int seconds = argc > 1 ? std::clamp(std::atoi(argv[1]), 4, 600) : 60;
    const int clients = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 500) : 100;
    const char* url = std::getenv("ZELVONIA_TEST_POSTGRES");
    const std::string database = url ? url : "";
    const char* store = database.empty() ? "sqlite" : "postgresql";
    BenchFolder folder;
    WriteLongSong();
    // Keeps the automatic play's own output out of the report. It has to end before the first
    // printf below; the error message goes to stderr, which is not captured.
    testing::internal::CaptureStdout();
    if (RunAutoplay({LongSongTitle, "0", "--record", "long.zrp"}) != 0) {
        std::fprintf(stderr, "the automatic play could not be recorded\n");
        return 1;
    }
    testing::internal::GetCapturedStdout();
    Replay replay;
    std::string problem;
    // Decoded only for the chart's hash in its header; what is submitted are the file's own bytes.
    ReadReplayFile("long.zrp", replay, problem);
    const std::string bytes = ReadBytes("long.zrp");
    // The easy chart is difficulty 0, the one played above and named in chartBody. Chart, hash and
    // replay have to belong together.
    const std::string chart =
        ReadBytes(std::string("dat/music/") + LongSongTitle + "/" + LongSongTitle + "/score/easy.csv");
    const std::string hash = ToHex(replay.header.chart.data(), replay.header.chart.size());
    const std::string chartBody = json{
        {"hash", hash},           {"title", LongSongTitle},           {"difficulty", 0},
        {"offsetFrames", 0},      {"lengthSeconds", LongSongSeconds}, {"chart", Base64(chart)},
        {"replay", Base64(bytes)}}.dump();
    const std::string body = json{{"name", "bench"}, {"replay", Base64(bytes)}}.dump();
    std::printf("replay of a 3-minute play: %zu bytes\n", bytes.size());
    // Beside the bench folder, not in it: a server started as root runs as nobody.
    const std::string data =
        (std::filesystem::temp_directory_path() / ("zelvonia-bench-server-" + std::to_string(getpid())))
            .string();
    // Each run has its own data folder, but a database given by the environment is shared by all
    // three.
    Run((std::string(store) + " load").c_str(), data + "-load", database, body, chartBody, seconds, clients,
        false);
    // Half the length but at least 10 s: 60 gives 30 with the kill after 15, and 4 gives 10 with
    // the kill after 5.
    Run((std::string(store) + " kill -9 half way").c_str(), data + "-kill", database, body, chartBody,
        std::max(10, seconds / 2), clients, true);
    BadInputs(data + "-bad", database, bytes, chartBody, chart);
    for (const char* run : {"-load", "-kill", "-bad"}) {
        std::filesystem::remove_all(data + run);
    }
    return 0;
}
