/*
 * Builds the text of recorded calls: "SetWindowed" with 1.0 gives "SetWindowed 1".
 */
#include "platform/headless/HeadlessMachine.h"

#include <cstdio>

std::string HeadlessMachine::Format(const char* name, double value) {
    char text[96];
    std::snprintf(text, sizeof text, "%s %g", name, value);
    return text;
}
