#include "tools/Tools.h"

#include <cstdio>

int RunPack(const std::vector<std::string>&) {
    std::fprintf(stderr, "this tool is not built yet\n");
    return 2;
}
