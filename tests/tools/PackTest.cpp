/*
 * Packs small folders with RunPack and inspects the archives and folders that result. Pack
 * captures the exit code and both output streams, ListArchive reads entry names and encryption
 * methods through libzip, and NamesIn lists a folder so that a stray archive or temporary file
 * shows up. The PackFolder tests share a three-file dat/ folder, while the plain Pack tests build
 * their own folders for bad arguments and unwritable outputs.
 */
#include "ArchiveBytes.h"
#include "TempFolder.h"

#include "platform/files/archive/Archive.h"
#include "platform/files/archive/ArchiveKey.h"
#include "tools/Tools.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <functional>
#include <set>

namespace fs = std::filesystem;

namespace {

struct PackRun {
    int exitCode;
    std::string out;
    std::string err;
};

// Both captures are ended here, because GoogleTest allows one active capture per stream and the
// next Pack call starts new ones.
PackRun Pack(const std::vector<std::string>& args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int exitCode = RunPack(args);
    std::string out = testing::internal::GetCapturedStdout();
    return {exitCode, out, testing::internal::GetCapturedStderr()};
}

struct ArchivedEntry {
    std::string name;
    zip_uint16_t encryption;
};

// Names and encryption methods can be listed without a password, so no key is needed. An archive
// that cannot be opened gives an empty list, which fails the callers' checks on size and names.
std::vector<ArchivedEntry> ListArchive(const fs::path& path) {
    std::vector<ArchivedEntry> entries;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, nullptr);
    if (archive == nullptr) {
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        // The raw flag returns the name as stored, without converting its character set.
        zip_stat_index(archive, i, ZIP_FL_ENC_RAW, &stat);
        // stat.name points into memory owned by the archive, so it is copied into a std::string
        // before zip_discard frees it.
        entries.push_back({stat.name, stat.encryption_method});
    }
    // Closes the archive without writing anything back.
    zip_discard(archive);
    return entries;
}

// Lists direct children only, files and folders alike, without descending.
std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

class PackFolder : public ::testing::Test {
protected:
    // The expected count of three entries in the tests below rests on these files. They cover
    // nested folders, a name with a space and binary contents.
    void SetUp() override {
        folder.Write("dat/img/back.png", RandomBytes(5000, 1));
        folder.Write("dat/music/Song/Song/info.txt", Bytes("title:Song;"));
        folder.Write("dat/system notes.txt", Bytes("spaces stay"));
    }

    fs::path Dat() const { return folder.Path() / "dat"; }

    TempFolder folder;
};

TEST_F(PackFolder, EveryFileBecomesAnEncryptedEntryNamedRelativeToTheFolder) {
    // With trailing slashes the path's last component is empty, yet the default output must still
    // be dat.vrq beside the folder and the entry names must not change.
    for (const std::string& dir : {Dat().string(), Dat().string() + "/", Dat().string() + "//"}) {
        // Without this, the archive from the previous spelling could satisfy the checks.
        fs::remove(folder.Path() / "dat.vrq");
        const PackRun run = Pack({dir});
        ASSERT_EQ(run.exitCode, 0) << dir << ": " << run.err;
        EXPECT_EQ(run.err, "");
        std::set<std::string> names;
        for (const ArchivedEntry& entry : ListArchive(folder.Path() / "dat.vrq")) {
            EXPECT_EQ(entry.encryption, ZIP_EM_AES_256) << entry.name;
            names.insert(entry.name);
        }
        EXPECT_EQ(names,
                  (std::set<std::string>{"img/back.png", "music/Song/Song/info.txt", "system notes.txt"}))
            << dir;
    }
}

TEST_F(PackFolder, WritesTheGivenOutputAndReplacesAnOldOneWholly) {
    const fs::path output = folder.Path() / "out" / "game.vrq";
    fs::create_directories(output.parent_path());
    // The old file is not a zip archive, so the run must replace it rather than open it and add
    // entries.
    folder.Write("out/game.vrq", Bytes("an old archive"));

    const PackRun run = Pack({Dat().string(), output.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ListArchive(output).size(), 3u);
    EXPECT_EQ(NamesIn(output.parent_path()), std::set<std::string>{"game.vrq"}); // no temporary left
    // A given output takes the place of the default one beside the folder.
    EXPECT_FALSE(fs::exists(folder.Path() / "dat.vrq"));
}

TEST_F(PackFolder, AnArchiveInsideTheFolderIsNotPackedIntoItself) {
    const std::string output = (Dat() / "dat.vrq").string();
    // The second run finds the first run's archive among the files to pack; taking it in would
    // give four entries instead of three.
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(Pack({Dat().string(), output}).exitCode, 0);
    }
    EXPECT_EQ(ListArchive(output).size(), 3u);
}

TEST_F(PackFolder, ALinkToAFileInsideThePackedFolderIsPackedAsThatFile) {
    // A link's relative target is resolved from the link's own folder: dat/music/../img/back.png
    // is dat/img/back.png.
    fs::create_symlink("../img/back.png", Dat() / "music" / "cover.png");
    ASSERT_EQ(Pack({Dat().string()}).exitCode, 0);
    std::vector<std::uint8_t> contents;
    ASSERT_TRUE(
        ReadArchiveEntry((folder.Path() / "dat.vrq").string(), ArchiveKey(), "music/cover.png", contents));
    // Equal bytes show that the entry holds the target's contents and not the text of the link.
    EXPECT_EQ(contents, TempFolder::Read(Dat() / "img" / "back.png"));
}

TEST_F(PackFolder, RefusesWhatWouldLeaveTheFolderAndWritesNothing) {
    struct Case {
        const char* what;
        std::string culprit; // relative to dat/
        std::function<void(const fs::path& dat, const fs::path& outside)> make;
    };
    // On POSIX a backslash is an ordinary character in a file name, so the last case makes a
    // single file inside dat/. Its name would climb out of the folder wherever backslashes
    // separate path parts.
    const std::vector<Case> cases = {
        {"link to a file outside", "img/secret.png",
         [](const fs::path& dat, const fs::path& outside) {
             fs::create_symlink(outside, dat / "img/secret.png");
         }},
        {"relative link out", "up.txt",
         [](const fs::path& dat, const fs::path&) { fs::create_symlink("../outside.txt", dat / "up.txt"); }},
        {"link to a folder outside", "music/other",
         [](const fs::path& dat, const fs::path& outside) {
             // The target is the test folder, which itself holds dat/, so following this link
             // would lead back into the folder being packed.
             fs::create_directory_symlink(outside.parent_path(), dat / "music/other");
         }},
        {"dangling link", "gone.png",
         [](const fs::path& dat, const fs::path&) { fs::create_symlink("nowhere.png", dat / "gone.png"); }},
        {"backslashes leading out", "..\\..\\x.txt",
         [](const fs::path& dat, const fs::path&) { std::ofstream(dat / "..\\..\\x.txt") << "x"; }},
    };
    const fs::path outside = folder.Write("outside.txt", Bytes("not game data"));
    for (const Case& c : cases) {
        c.make(Dat(), outside);
        const PackRun run = Pack({Dat().string()});
        EXPECT_EQ(run.exitCode, 2) << c.what;
        EXPECT_NE(run.err.find((Dat() / c.culprit).string()), std::string::npos) << c.what << ": " << run.err;
        // Neither dat.vrq nor a temporary file may appear beside dat/ after a refusal.
        EXPECT_EQ(NamesIn(folder.Path()), (std::set<std::string>{"dat", "outside.txt"})) << c.what;
        // Removing a link leaves its target alone, so outside.txt survives and the next case
        // starts with its own culprit alone.
        fs::remove(Dat() / c.culprit);
    }
}

TEST(Pack, FailsWithAMessageOnBadArguments) {
    TempFolder folder;
    fs::create_directory(folder.Path() / "empty");
    folder.Write("file.txt", Bytes("x"));
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"a", "b", "c"},
        {(folder.Path() / "none").string()},
        {(folder.Path() / "file.txt").string()},
        {(folder.Path() / "empty").string()},
    };
    for (const auto& args : cases) {
        const PackRun run = Pack(args);
        EXPECT_EQ(run.exitCode, 2) << args.size();
        EXPECT_NE(run.err, "") << args.size();
    }
    EXPECT_EQ(NamesIn(folder.Path()), (std::set<std::string>{"empty", "file.txt"}));
}

TEST(Pack, AnOutputThatCannotBeWrittenFailsAndKeepsNoTemporary) {
    TempFolder folder;
    folder.Write("dat/a.txt", Bytes("a"));
    // The parent folder does not exist, and the last check expects that packing has not created it
    // either.
    const fs::path output = folder.Path() / "missing folder" / "dat.vrq";
    const PackRun run = Pack({(folder.Path() / "dat").string(), output.string()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err, "");
    EXPECT_EQ(NamesIn(folder.Path()), std::set<std::string>{"dat"});
}

} // namespace
