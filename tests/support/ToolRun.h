#pragma once
// Runs a tool command in the test's process and keeps what it printed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

struct ToolRun {
    int operator()(int (*tool)(const std::vector<std::string>&), const std::vector<std::string>& args) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int code = tool(args);
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
        return code;
    }

    std::string out;
    std::string err;
};
