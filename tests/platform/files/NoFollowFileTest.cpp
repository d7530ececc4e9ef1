/*
 * Runs ReadNoFollowFile over a table of things a path can name and checks both the result and the
 * output string. Each row builds its object in a fresh TempFolder, and the read uses a limit of
 * 100 bytes that still admits a file of exactly that size.
 */
#include "platform/files/NoFollowFile.h"
#include "FileOfSize.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using Path = std::filesystem::path;

struct NoFollowCase {
    const char* name;
    std::function<Path(const Path&)> make; // builds something in the folder; the path to read
    NoFollowRead expected;
    std::size_t bytes; // read on success
};

const NoFollowCase noFollowCases[] = {
    {"a regular file at the limit", [](const Path& root) { return FileOfSize(root / "f", 100); },
     NoFollowRead::Read, 100},
    {"one byte over the limit", [](const Path& root) { return FileOfSize(root / "f", 101); },
     NoFollowRead::TooLarge, 0},
    {"nothing there", [](const Path& root) { return root / "f"; }, NoFollowRead::Unopenable, 0},
    {"a link to a regular file",
     [](const Path& root) {
         // The target has only 7 bytes and is a regular file, so the link itself is the one reason
         // for the refusal.
         std::filesystem::create_symlink(FileOfSize(root / "target", 7), root / "f");
         return root / "f";
     },
     NoFollowRead::Unopenable, 0},
    {"a folder",
     [](const Path& root) {
         std::filesystem::create_directories(root / "f");
         return root / "f";
     },
     NoFollowRead::NotRegular, 0},
    {"a FIFO without a writer",
     [](const Path& root) {
         ::mkfifo((root / "f").c_str(), 0644);
         // Opening a FIFO for reading normally blocks until a writer comes. None does here, so a
         // plain open would hang the test.
         return root / "f";
     },
     NoFollowRead::NotRegular, 0},
};

TEST(NoFollowFile, ReadsOnlyRegularFilesThatAreNoLinks) {
    for (const NoFollowCase& c : noFollowCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const Path path = c.make(folder.Path());
        // Text put in beforehand shows that a refused read leaves the string alone and that a
        // successful one replaces it instead of appending.
        std::string bytes = "old";
        ASSERT_EQ(ReadNoFollowFile(path.string(), 100, bytes), c.expected);
        EXPECT_EQ(bytes, c.expected == NoFollowRead::Read ? std::string(c.bytes, 'x') : "old");
    }
}

} // namespace
