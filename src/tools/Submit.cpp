// --submit REPLAY: sends one replay to the score server set in this game folder's system.ini and
// prints the server's answer as JSON. Exit 0 when it was accepted, 1 when the server refused the
// replay as invalid (the reason is in the JSON), 2 when it was not taken: no server, the server's own
// failure or an answer that cannot be read (worth sending again), or a replay that cannot be sent.
#include "core/settings/Settings.h"
#include "data/replay/ReplayStore.h"
#include "online/OnlinePlayer.h"
#include "tools/Tools.h"

#include <cstdio>

namespace {
constexpr int Refused = 1;
constexpr int NotSent = 2;
} // namespace

int RunSubmit(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "--submit: usage: --submit REPLAY\n");
        return NotSent;
    }
    ReadFilesLikeTheGame();
    Replay replay;
    std::string problem;
    if (ReadReplayFile(args[0], replay, problem) != ReplayStatus::Read) {
        std::fprintf(stderr, "--submit: %s: %s\n", args[0].c_str(), problem.c_str());
        return NotSent;
    }
    const auto chart = ChartOfReplay(replay.header, problem);
    auto client = chart ? ClientOfPlayer(LoadSettings(), problem) : std::nullopt;
    if (!client) {
        std::fprintf(stderr, "--submit: %s\n", problem.c_str());
        return NotSent;
    }
    const SubmitAnswer answer = client->Submit(EncodeReplay(replay), *chart);
    std::printf("%s\n", answer.json.c_str());
    switch (answer.outcome) {
    case SubmitAnswer::Outcome::Accepted:
        return 0;
    case SubmitAnswer::Outcome::Refused:
        return Refused;
    case SubmitAnswer::Outcome::Retry:
        break;
    }
    std::fprintf(stderr, "--submit: %s\n", answer.problem.c_str());
    return NotSent;
}
