/*
 * Checks how the game picks its folders and how lookups behave once it runs on two, the player's
 * own and the shipped data of an installed binary. ChooseGameFolders is tested with a table of
 * inputs and expected results. The fixture's tests enter a pair in a temporary tree with
 * EnterGameFolders, which changes the working directory, and then read, list and write through
 * relative paths. Working directory, folder pair and archive settings belong to the whole process,
 * so they have to be put back after a test.
 */
#include "platform/files/GameFolders.h"
#include "ArchiveBytes.h"
#include "TempFolder.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/DataFiles.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// A binary installed under <root>/usr (the shipped data beside it) or built in <root>/build.
struct Layout {
    // Declared first because the two paths below are initialised from it, in order of declaration.
    TempFolder root;
    std::string installed = (root.Path() / "usr/games/zelvonia").string();
    std::string built = (root.Path() / "build/zelvonia").string();
    Layout() { root.Write("usr/share/games/zelvonia/dat/img/a.png", Bytes("shipped")); }
};

struct ChoiceCase {
    const char* name;
    bool installed;
    const char* chosen;
    const char* xdgDataHome; // null: unset
    const char* home;
    const char* player; // expected
};

// The chosen folder comes first, then for an installed binary XDG_DATA_HOME if it is an absolute
// path, then .local/share under home. For example "rel" with home /h gives
// /h/.local/share/zelvonia. An empty result means the working directory for a built binary, but no
// usable folder for an installed one.
const ChoiceCase choices[] = {
    {"from a checkout: the working directory", false, "", "/x", "/h", ""},
    {"from a checkout: the chosen folder", false, "/games/mine", "/x", "/h", "/games/mine"},
    {"installed: the XDG data folder", true, "", "/x", "/h", "/x/zelvonia"},
    {"installed: unset XDG_DATA_HOME means ~/.local/share", true, "", nullptr, "/h",
     "/h/.local/share/zelvonia"},
    {"installed: an empty XDG_DATA_HOME counts as unset", true, "", "", "/h", "/h/.local/share/zelvonia"},
    {"installed: a relative XDG_DATA_HOME is ignored", true, "", "rel", "/h", "/h/.local/share/zelvonia"},
    {"installed: the chosen folder wins", true, "/games/mine", "/x", "/h", "/games/mine"},
    {"installed without any home: none", true, "", nullptr, "", ""},
};

TEST(GameFoldersTest, TheBinarysPlaceDecidesBetweenOneFolderAndThePair) {
    const Layout layout;
    for (const ChoiceCase& c : choices) {
        SCOPED_TRACE(c.name);
        // The relative path starts at the binary's folder: usr/games leads to
        // usr/share/games/zelvonia, where Layout put its data, while build leads to
        // share/games/zelvonia, where nothing was written, and the shipped folder has to come back
        // empty.
        const GameFolderPair folders =
            ChooseGameFolders(c.installed ? layout.installed : layout.built, "../share/games/zelvonia",
                              c.chosen, c.xdgDataHome, c.home);
        EXPECT_EQ(folders.player, c.player);
        EXPECT_EQ(folders.shipped,
                  c.installed ? (layout.root.Path() / "usr/share/games/zelvonia").string() : "");
    }
}

// Enters the pair of a temporary installation and leaves it again, so that later tests find the
// working directory and the one-folder lookup as they were.
class InstalledGameFoldersTest : public testing::Test {
protected:
    void SetUp() override {
        shipped = root.Path() / "usr/share/games/zelvonia";
        player = root.Path() / "home/.local/share/zelvonia";
        root.Write("usr/share/games/zelvonia/system.ini", Bytes("[Config]\nWIN_STYLE=3\n"));
        root.Write("usr/share/games/zelvonia/dat/img/a.png", Bytes("shipped a"));
        root.Write("usr/share/games/zelvonia/dat/img/b.png", Bytes("shipped b"));
        root.Write("usr/share/games/zelvonia/dat/music/Shipped/Shipped/info.txt", Bytes("s"));
        root.Write("usr/share/games/zelvonia/dat/music/Both/Both/info.txt", Bytes("shipped both"));
        // Only home is made, so that .local and the levels below it are left to the game. Taking
        // write permission from usr comes last, because SetUp itself still has to create folders
        // in it.
        fs::create_directories(root.Path() / "home");
        ::chmod((root.Path() / "usr").c_str(), 0555);
    }
    void TearDown() override {
        std::string problem;
        // An empty shipped folder brings back the lookup in one folder. This has to happen before
        // root goes, and usr needs its write permission again so that what it holds can be
        // deleted.
        EXPECT_TRUE(EnterGameFolders({previous.string(), ""}, "system.ini", problem)) << problem;
        ::chmod((root.Path() / "usr").c_str(), 0755);
    }
    bool Enter() {
        std::string problem;
        const bool entered = EnterGameFolders({player.string(), shipped.string()}, "system.ini", problem);
        EXPECT_TRUE(entered) << problem;
        return entered;
    }

    fs::path previous = fs::current_path();
    TempFolder root;
    fs::path shipped;
    fs::path player;
};

TEST_F(InstalledGameFoldersTest, TheFirstStartMakesThePlayersFolderPrivateWithTheShippedSettings) {
    ASSERT_TRUE(Enter());
    EXPECT_EQ(fs::current_path(), player);
    // The parents that had to be made count too, not just the last folder. The mask 07777 drops
    // the file type and keeps the permission bits, so 0700 means access for the owner alone.
    for (const fs::path& made : {root.Path() / "home/.local", root.Path() / "home/.local/share", player}) {
        struct stat info {};
        ASSERT_EQ(::stat(made.c_str(), &info), 0) << made;
        EXPECT_EQ(info.st_mode & 07777, 0700u) << made;
    }
    EXPECT_TRUE(fs::is_directory(player / "dat"));
    EXPECT_EQ(Text(TempFolder::Read(player / "system.ini")), "[Config]\nWIN_STYLE=3\n");

    // The player's own settings are never replaced by the shipped ones.
    std::string problem;
    ASSERT_TRUE(ReplaceFileAtomically("system.ini", "[Config]\nWIN_STYLE=4\n", problem)) << problem;
    ASSERT_TRUE(Enter());
    EXPECT_EQ(Text(TempFolder::Read(player / "system.ini")), "[Config]\nWIN_STYLE=4\n");
}

TEST_F(InstalledGameFoldersTest, ReadsTryThePlayersFolderFirstAndWritesStayInIt) {
    ASSERT_TRUE(Enter());
    // Written after Enter, so the reads below show that files are looked up at the time of the
    // call. The image b.png is now in both folders, a.png only in the shipped one and c.png in
    // neither.
    root.Write("home/.local/share/zelvonia/dat/img/b.png", Bytes("player b"));
    root.Write("home/.local/share/zelvonia/dat/music/Mine/Mine/info.txt", Bytes("m"));
    root.Write("home/.local/share/zelvonia/dat/music/Both/Both/info.txt", Bytes("player both"));

    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(ReadDataFile("dat\\img\\a.png", bytes));
    EXPECT_EQ(Text(bytes), "shipped a");
    ASSERT_TRUE(ReadDataFile("dat/img/b.png", bytes));
    EXPECT_EQ(Text(bytes), "player b");
    EXPECT_TRUE(DataFileExists("dat/img/a.png"));
    EXPECT_FALSE(DataFileExists("dat/img/c.png"));
    EXPECT_FALSE(ReadDataFile("dat/img/c.png", bytes));
    ASSERT_TRUE(ReadDataFile("dat/music/Both/Both/info.txt", bytes));
    EXPECT_EQ(Text(bytes), "player both");

    std::vector<DirectoryEntry> entries;
    ASSERT_TRUE(ListDirectory("dat\\music", entries));
    std::vector<std::string> names;
    for (const DirectoryEntry& entry : entries) {
        EXPECT_TRUE(entry.isDirectory) << entry.name;
        names.push_back(entry.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Both", "Mine", "Shipped"}));
    // A shipped path is returned in full, the player's as the relative path it was asked by. An
    // unknown path comes back unchanged, as does an absolute one.
    EXPECT_EQ(FindGameFile("dat/music/Shipped"), (shipped / "dat/music/Shipped").string());
    EXPECT_EQ(FindGameFile("dat/music/Mine"), "dat/music/Mine");
    EXPECT_EQ(FindGameFile("dat/music/None"), "dat/music/None");
    EXPECT_EQ(FindGameFile("/etc/hostname"), "/etc/hostname");

    // A folder only the shipped data has is listed, and still written only in the player's folder.
    ASSERT_TRUE(ListDirectory("dat/img", entries));
    EXPECT_EQ(entries.size(), 2u);
    std::string problem;
    fs::create_directories("dat/img");
    ASSERT_TRUE(ReplaceFileAtomically("dat/img/a.png", "player a", problem)) << problem;
    ASSERT_TRUE(ReadDataFile("dat/img/a.png", bytes));
    EXPECT_EQ(Text(bytes), "player a");
    EXPECT_EQ(Text(TempFolder::Read(shipped / "dat/img/a.png")), "shipped a");
}

TEST_F(InstalledGameFoldersTest, EachFolderReadsItsLooseFilesThenItsOwnArchive) {
    constexpr const char* key = "testkey12345";
    // The shipped archive can be written before Enter, but the player's has to wait, since Enter
    // creates that folder.
    ASSERT_TRUE(WriteRawArchive(shipped / "dat.vrq", {{"img/d.png", Bytes("shipped packed d"), true}}, key));
    ASSERT_TRUE(Enter());
    ASSERT_TRUE(WriteRawArchive(
        player / "dat.vrq",
        {{"img/b.png", Bytes("player packed b"), true}, {"img/c.png", Bytes("player packed c"), true}}, key));
    UseArchives(1);
    SetArchiveExtension("vrq");
    SetArchiveKey(key);
    // The search goes through the player's loose files, the player's archive, the shipped loose
    // files and the shipped archive. The entry img/b.png stops at the second step although a loose
    // shipped copy exists; img/d.png is found only at the last.
    const std::pair<const char*, const char*> expected[] = {
        {"dat/img/a.png", "shipped a"},
        {"dat/img/b.png", "player packed b"}, // the player's archive comes before the shipped folder
        {"dat/img/c.png", "player packed c"},
        {"dat/img/d.png", "shipped packed d"},
    };
    for (const auto& [path, contents] : expected) {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(DataFileExists(path)) << path;
        EXPECT_TRUE(ReadDataFile(path, bytes)) << path;
        EXPECT_EQ(Text(bytes), contents);
    }
    EXPECT_FALSE(DataFileExists("dat/img/e.png"));
    UseArchives(0);
}

TEST_F(InstalledGameFoldersTest, AFolderThatCannotBeMadeIsReported) {
    player = root.Path() / "usr/blocked/zelvonia";
    std::string problem;
    if (::geteuid() != 0) { // root may write anywhere
        EXPECT_FALSE(EnterGameFolders({player.string(), shipped.string()}, "system.ini", problem));
        EXPECT_NE(problem.find("usr/blocked"), std::string::npos) << problem;
    }
    // A regular file stands where a folder is needed, which fails for root as well.
    root.Write("home/file", Bytes("x"));
    EXPECT_FALSE(EnterGameFolders({(root.Path() / "home/file/zelvonia").string(), shipped.string()},
                                  "system.ini", problem));
    EXPECT_NE(problem.find("home/file"), std::string::npos) << problem;
    // This is the pair ChooseGameFolders gives for an installed binary without a home; the message
    // has to name the variable that can supply one.
    EXPECT_FALSE(EnterGameFolders({"", shipped.string()}, "system.ini", problem));
    EXPECT_NE(problem.find("XDG_DATA_HOME"), std::string::npos) << problem;
}

} // namespace
