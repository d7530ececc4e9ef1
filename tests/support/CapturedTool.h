#pragma once
// A tool command run in the test's process with what it prints kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

struct CapturedTool {
    int code = 0;
    std::string out;
    std::string err;
};

inline CapturedTool RunCaptured(int (*tool)(const std::vector<std::string>&),
                                const std::vector<std::string>& args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    CapturedTool run;
    run.code = tool(args);
    run.out = testing::internal::GetCapturedStdout();
    run.err = testing::internal::GetCapturedStderr();
    return run;
}
