// --leaderboard TITLE DIFFICULTY: prints the score server's board of that chart (as it is in this game
// folder) as JSON: the top entries and the player's own. Exit 0 with a board, 1 when the server knows
// no such chart, 2 when there is no server or no such chart here.
#include "core/settings/Settings.h"
#include "online/OnlinePlayer.h"
#include "tools/Tools.h"

#include <cstdio>

namespace {
constexpr int TopEntries = 10;
constexpr int Unknown = 1;
constexpr int NotAsked = 2;
} // namespace

int RunLeaderboard(const std::vector<std::string>& args) {
    if (args.size() != 2 || args[1].size() != 1 || args[1][0] < '0' || args[1][0] > '3') {
        std::fprintf(stderr, "--leaderboard: usage: --leaderboard TITLE DIFFICULTY (0 to 3)\n");
        return NotAsked;
    }
    ReadFilesLikeTheGame();
    std::string problem;
    const auto chart = ChartOfSong(args[0], args[1][0] - '0', problem);
    auto client = chart ? ClientOfPlayer(LoadSettings(), problem) : std::nullopt;
    if (!client) {
        std::fprintf(stderr, "--leaderboard: %s\n", problem.c_str());
        return NotAsked;
    }
    const HttpReply reply = client->Leaderboard(chart->hash, chart->difficulty, TopEntries);
    if (reply.status == 0) {
        std::fprintf(stderr, "--leaderboard: no answer from the score server: %s\n", reply.problem.c_str());
        return NotAsked;
    }
    std::printf("%s\n", reply.body.c_str());
    return reply.status == 200 ? 0 : Unknown;
}
