// zelvonia-judge --replay FILE: judges a replay again in the game folder it is started in, with the play's
// rules alone: no window, no sound, no keys. What the score server runs for every submitted play.
#include "judge/ReplayJudge.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "--replay") != 0) {
        std::fprintf(stderr, "usage: zelvonia-judge --replay FILE\n");
        return 2;
    }
    return JudgeReplayFile(argv[2]);
}
