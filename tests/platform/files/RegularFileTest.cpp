/*
 * Runs ReadRegularFile over a table of paths and checks its three outcomes: read, missing or
 * refused. Each row builds its object in a fresh TempFolder and has its own limit. Links are
 * followed here, so what a link points at decides the outcome. Only a successful read may change
 * the contents.
 */
#include "platform/files/RegularFile.h"
#include "FileOfSize.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using Path = std::filesystem::path;

struct RegularFileCase {
    const char* name;
    std::function<Path(const Path&)> make; // builds something in the folder; the path to read
    std::size_t limit;
    RegularFileRead expected;
    std::size_t bytes;   // read on success
    const char* problem; // part of the reason when refused
};

// The path "plain/f" leads through a regular file, so it cannot exist, and it counts as Missing
// just like an absent name. An empty file is a successful read of 0 bytes, not a missing one.
const RegularFileCase regularFileCases[] = {
    {"a regular file", [](const Path& root) { return FileOfSize(root / "f", 100); }, 100,
     RegularFileRead::Read, 100, ""},
    {"an empty file", [](const Path& root) { return FileOfSize(root / "f", 0); }, 100, RegularFileRead::Read,
     0, ""},
    {"nothing there", [](const Path& root) { return root / "f"; }, 100, RegularFileRead::Missing, 0, ""},
    {"a file where a folder should be", [](const Path& root) { return FileOfSize(root / "plain", 1) / "f"; },
     100, RegularFileRead::Missing, 0, ""},
    {"one byte over the limit", [](const Path& root) { return FileOfSize(root / "f", 101); }, 100,
     RegularFileRead::Refused, 0, "larger than 100 bytes"},
    {"a folder",
     [](const Path& root) {
         std::filesystem::create_directories(root / "f");
         return root / "f";
     },
     100, RegularFileRead::Refused, 0, "folder"},
    {"a FIFO without a writer",
     [](const Path& root) {
         ::mkfifo((root / "f").c_str(), 0644);
         // With no writer a blocking open would wait for ever, so the refusal has to come without
         // waiting.
         return root / "f";
     },
     100, RegularFileRead::Refused, 0, "not a regular file"},
    {"a link to /dev/zero",
     [](const Path& root) {
         // /dev/zero never reaches an end, so reading it until end of file would not stop. The
         // kind of the target has to be checked, not just its size.
         std::filesystem::create_symlink("/dev/zero", root / "f");
         return root / "f";
     },
     100, RegularFileRead::Refused, 0, "not a regular file"},
    {"a link to a regular file",
     [](const Path& root) {
         // The read follows the link and returns the 7 bytes of the target.
         std::filesystem::create_symlink(FileOfSize(root / "target", 7), root / "f");
         return root / "f";
     },
     100, RegularFileRead::Read, 7, ""},
};

TEST(RegularFile, ReadsOnlyRegularFilesWithinTheLimit) {
    for (const RegularFileCase& c : regularFileCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const Path path = c.make(folder.Path());
        // Three known bytes to recognise later: a successful read must replace them, and the other
        // outcomes must leave them.
        std::vector<std::uint8_t> contents{1, 2, 3};
        std::string problem;
        ASSERT_EQ(ReadRegularFile(path.string(), c.limit, contents, problem), c.expected);
        if (c.expected == RegularFileRead::Read) {
            EXPECT_EQ(contents.size(), c.bytes);
            EXPECT_TRUE(problem.empty());
        } else {
            EXPECT_EQ(contents, (std::vector<std::uint8_t>{1, 2, 3})) << "left as it was";
            // The Missing rows carry an empty text, which is found at position 0 of any string, so
            // only the refused rows really test the wording.
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
}

} // namespace
