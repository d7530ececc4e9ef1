// --replay FILE: re-judges a replay against the chart it was played on, without window or sound, and
// prints the result as --autoplay does, with the same judge the score server runs.
#include "judge/ReplayJudge.h"
#include "tools/Tools.h"

#include <cstdio>

int RunReplay(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "--replay: usage: --replay FILE\n");
        return 2;
    }
    return JudgeReplayFile(args[0]);
}
