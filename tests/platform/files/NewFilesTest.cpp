/*
 * Checks that creating files, moving them, making folders and locking folders neither replace what
 * exists nor go through symbolic links. Each test works on the real file system in its own
 * TempFolder and builds the obstacle first, then expects the refusal.
 */
#include "platform/files/NewFiles.h"
#include "TempFolder.h"
#include "platform/files/FolderLock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(NewFiles, NeverWriteOverWhatIsThere) {
    TempFolder folder;
    const std::string file = (folder.Path() / "file").string();
    ASSERT_TRUE(WriteNewFile(file, "first"));
    EXPECT_FALSE(WriteNewFile(file, "second"));
    // The link points at a name that does not exist. A create that followed it would succeed and
    // make "elsewhere", which the check below would reveal.
    fs::create_symlink(folder.Path() / "elsewhere", folder.Path() / "link");
    EXPECT_FALSE(WriteNewFile((folder.Path() / "link").string(), "through the link"));
    EXPECT_FALSE(fs::exists(folder.Path() / "elsewhere"));

    const std::string moved = (folder.Path() / "moved").string();
    EXPECT_EQ(MoveWithoutReplacing(file, moved), MoveResult::Moved);
    // The move took the source away, so it is made again. Otherwise the second move could fail for
    // lack of a source and not because the target is taken.
    ASSERT_TRUE(WriteNewFile(file, "again"));
    EXPECT_EQ(MoveWithoutReplacing(file, moved), MoveResult::Taken);
    EXPECT_EQ(TempFolder::Read(moved), (std::vector<std::uint8_t>{'f', 'i', 'r', 's', 't'}));
    EXPECT_EQ(MoveWithoutReplacing((folder.Path() / "absent").string(), (folder.Path() / "x").string()),
              MoveResult::Failed);
}

TEST(NewFiles, FoldersAreMadeOrFoundButNoLinkCountsAsOne) {
    TempFolder folder;
    const std::string made = (folder.Path() / "made").string();
    EXPECT_TRUE(MakeFolder(made));
    EXPECT_TRUE(MakeFolder(made));
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::others_write, fs::perms::none);
    fs::create_directory_symlink(made, folder.Path() / "link");
    EXPECT_FALSE(MakeFolder((folder.Path() / "link").string()));

    // The template is changed in place: after the call the string holds the name of the folder
    // that was made.
    std::string pattern = (folder.Path() / "building-XXXXXX").string();
    ASSERT_TRUE(MakeTemporaryFolder(pattern));
    EXPECT_EQ(pattern.find("XXXXXX"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(pattern));
}

TEST(FolderLock, OneHolderAtATimeAndNoLinks) {
    TempFolder folder;
    const std::string path = folder.Path().string();
    {
        FolderLock held;
        ASSERT_TRUE(held.Take(path));
        // An unnamed FolderLock lives only to the end of its expression, so a lock taken this way
        // is free again for the next line.
        EXPECT_FALSE(FolderLock().Take(path)) << "held by another";
    }
    EXPECT_TRUE(FolderLock().Take(path)) << "free once the holder is gone";
    fs::create_directory_symlink(folder.Path(), folder.Path() / "link");
    EXPECT_FALSE(FolderLock().Take((folder.Path() / "link").string()));
    EXPECT_FALSE(FolderLock().Take(folder.Write("file", {1}).string())) << "not a folder";
}

} // namespace
