/*
 * Writes score records with WriteHighScore, then checks them from both sides: the raw bytes on
 * disk and what ReadHighScore and LoadHighScores make of them. A record is one small file under
 * dat/point for each song and difficulty, and WriteHighScore goes through a temporary name beside
 * it. The later tests put obstacles in the way, such as a full disk, a link, a pipe or a folder,
 * and expect the old data to stay whole and the failure to be told. The paths are relative, so the
 * tests rely on the fixture's folder being the working directory.
 */
#include "SongFolderTest.h"
#include "data/scores/HighScoreFile.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace {

using HighScores = SongFolderTest;

// Appends byte by byte instead of going through a C string, so zero bytes stay in the result. The
// cast keeps the low eight bits: 0xFF becomes the byte FF whether char is signed or not.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (const int value : values) {
        bytes += static_cast<char>(value);
    }
    return bytes;
}

TEST(HighScorePath, NamesOneFilePerDifficulty) {
    EXPECT_EQ(HighScorePath("Song", 0), "dat/point/Song_E.sco");
    EXPECT_EQ(HighScorePath("Song", 1), "dat/point/Song_N.sco");
    EXPECT_EQ(HighScorePath("Song", 2), "dat/point/Song_H.sco");
    EXPECT_EQ(HighScorePath("Song", 3), "dat/point/Song_EX.sco");
    EXPECT_EQ(HighScorePath("Song", 4), "");
    EXPECT_EQ(HighScorePath("Song", -1), "");
    EXPECT_EQ(HighScorePath("../Song", 0), ""); // never outside dat/point
    EXPECT_EQ(HighScorePath("", 0), "");
}

TEST_F(HighScores, AreTwelveLittleEndianBytes) {
    // The score has four different bytes, so a wrong byte order or a swapped field shows at once.
    // Score, rank and clear mark take four bytes each, in that order, and -1 is stored as FF FF FF
    // FF.
    ASSERT_TRUE(WriteHighScore("Song", 0, 0x01020304, 2, -1));
    EXPECT_EQ(folder.ReadFile("dat/point/Song_E.sco"),
              Bytes({0x04, 0x03, 0x02, 0x01, 0x02, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}));

    ASSERT_TRUE(WriteHighScore("Song", 0, 0, 4, 0)); // a first score of 0 is a record too
    EXPECT_EQ(folder.ReadFile("dat/point/Song_E.sco"),
              std::string(4, '\0') + Bytes({4, 0, 0, 0}) + std::string(4, '\0'));
    EXPECT_FALSE(std::filesystem::exists("dat/point/Song_E.sco.tmp"));
}

TEST_F(HighScores, LoadIntoTheCatalogue) {
    AddInfo("Song", Info("Song"));
    AddInfo("Tune", Info("Tune"));
    data.LoadSongList();
    ASSERT_EQ(data.songs.size(), 2u);
    for (SongInfo& song : data.songs) {
        // 7 occurs in no record below. Where it is still there after loading, LoadHighScores has
        // left the clear mark alone, although it sets score and rank to -1 for a missing record.
        for (int& mark : song.clearMark) {
            mark = 7;
        }
    }
    ASSERT_TRUE(WriteHighScore("Song", 0, 91234, 0, 2));
    // A negative score must come back as it is: only the rank of -1 beside it tells "no record"
    // from a stored score below zero.
    ASSERT_TRUE(WriteHighScore("Tune", 3, -5, 4, 1));
    folder.WriteFile("dat/point/Song_N.sco", Bytes({1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0})); // 11 bytes: short
    folder.WriteFile("dat/point/Song_EX.sco", Bytes({9, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 42, 42})); // longer

    data.LoadHighScores();

    struct Expected {
        int song;
        int difficulty;
        int highScore;
        int rank;
        int clearMark;
    };
    // Song 0 has a short file at difficulty 1, no file at 2 and a long one at 3, of which the
    // first twelve bytes count: 9, 3, 1. Song 1 has no record at difficulty 0, so the 91234 of
    // song 0 must not show up there.
    const Expected expected[] = {{0, 0, 91234, 0, 2}, {0, 1, -1, -1, 7}, {0, 2, -1, -1, 7},
                                 {0, 3, 9, 3, 1},     {1, 0, -1, -1, 7}, {1, 3, -5, 4, 1}};
    for (const Expected& e : expected) {
        const SongInfo& song = data.songs[e.song];
        SCOPED_TRACE(std::string(song.title) + " difficulty " + std::to_string(e.difficulty));
        EXPECT_EQ(song.highScore[e.difficulty], e.highScore);
        EXPECT_EQ(song.rank[e.difficulty], e.rank);
        EXPECT_EQ(song.clearMark[e.difficulty], e.clearMark);
    }
}

TEST_F(HighScores, ReadRecordsBackAndShortFilesAsNone) {
    ASSERT_TRUE(WriteHighScore("Song", 2, 123456, 1, 1));
    const auto record = ReadHighScore(HighScorePath("Song", 2));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->score, 123456);
    EXPECT_EQ(record->rank, 1);
    EXPECT_EQ(record->clearMark, 1);

    // Tries each length from 0 to 11 bytes, so a reader that accepts a record cut between two
    // fields, at 4 or 8 bytes, fails too.
    for (std::size_t size = 0; size < HighScoreRecordSize; ++size) {
        folder.WriteFile("dat/point/Short_E.sco", std::string(size, '\x01'));
        EXPECT_FALSE(ReadHighScore("dat/point/Short_E.sco").has_value()) << size << " bytes";
    }
    EXPECT_FALSE(ReadHighScore("dat/point/Missing_E.sco").has_value());
}

TEST_F(HighScores, CreateTheFolderWhenMissing) {
    std::filesystem::remove_all("dat/point");
    ASSERT_TRUE(WriteHighScore("Song", 1, 500, 3, 0));
    EXPECT_EQ(folder.ReadFile("dat/point/Song_N.sco").size(), HighScoreRecordSize);
}

TEST_F(HighScores, AFailedWriteLeavesTheOldRecordAndSaysSo) {
    ASSERT_TRUE(WriteHighScore("Song", 0, 1000, 3, 0));
    const std::string old = folder.ReadFile("dat/point/Song_E.sco");

    // A full disk: no file of this process may grow (checked on the write, also for root).
    std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit drops to 0. The hard limit stays open because a process without
    // privileges could not raise it again, and later tests could then write nothing.
    const rlimit full{0, RLIM_INFINITY};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    std::string problem;
    // With SIGXFSZ ignored, the write fails with an error instead of ending the process. The limit
    // is lifted again before the first EXPECT, since test output sent to a file would be stopped
    // by it as well.
    const bool written = WriteHighScore("Song", 0, 2000, 2, 1, &problem);
    const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, SIG_DFL);

    EXPECT_FALSE(written);
    EXPECT_NE(problem.find("Song_E.sco"), std::string::npos) << problem;
    EXPECT_EQ(folder.ReadFile("dat/point/Song_E.sco"), old);
    for (const auto& entry : std::filesystem::directory_iterator("dat/point")) {
        EXPECT_EQ(entry.path().filename(), "Song_E.sco") << "nothing left behind";
    }
}

TEST_F(HighScores, APlantedTemporaryLinkIsNeverWrittenThrough) {
    folder.WriteFile("outside", "keep");
    // The link sits at the plain temporary name. A writer that opened that name and followed it
    // would overwrite "outside".
    std::filesystem::create_symlink(folder.Path() + "/outside", "dat/point/Song_E.sco.tmp");

    ASSERT_TRUE(WriteHighScore("Song", 0, 700, 4, 0));

    EXPECT_EQ(folder.ReadFile("outside"), "keep");
    // 700 is 0x02BC, so the low byte BC comes first and 2 second.
    EXPECT_EQ(folder.ReadFile("dat/point/Song_E.sco"), Bytes({0xBC, 2, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}));
    RemoveStaleHighScoreFiles();
    EXPECT_FALSE(std::filesystem::is_symlink("dat/point/Song_E.sco.tmp"));
    EXPECT_EQ(folder.ReadFile("outside"), "keep");
}

TEST_F(HighScores, StaleTemporaryFilesOfRecordsAreRemovedAndNothingElse) {
    // A stale name is a record's name plus ".tmp", alone or with a dash and exactly 16 hexadecimal
    // digits. The kept names each miss this by one detail: no suffix, not a .sco file, letters
    // that are not hexadecimal, or 17 digits.
    const char* const stale[] = {"A_E.sco.tmp", "A_N.sco.tmp-0123456789abcdef"};
    const char* const kept[] = {"A_E.sco", "notes.txt.tmp", "A_E.sco.tmp-xyz",
                                "A_E.sco.tmp-0123456789abcdeff"};
    for (const char* name : stale) {
        folder.WriteFile(std::string("dat/point/") + name, "x");
    }
    for (const char* name : kept) {
        folder.WriteFile(std::string("dat/point/") + name, "x");
    }
    RemoveStaleHighScoreFiles();
    for (const char* name : stale) {
        EXPECT_FALSE(std::filesystem::exists(std::string("dat/point/") + name)) << name;
    }
    for (const char* name : kept) {
        EXPECT_TRUE(std::filesystem::exists(std::string("dat/point/") + name)) << name;
    }
}

TEST_F(HighScores, WhatIsNotASmallFileReadsAsNoRecord) {
    std::filesystem::create_directories("dat/point/Dir_E.sco");
    // Opening a pipe for reading normally blocks until someone opens it for writing, so a careless
    // reader would hang here and not just fail.
    ASSERT_EQ(::mkfifo("dat/point/Fifo_E.sco", 0644), 0);
    folder.WriteFile("dat/point/Big_E.sco", std::string(5000, 'x'));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadHighScore("dat/point/Dir_E.sco").has_value());
    EXPECT_FALSE(ReadHighScore("dat/point/Fifo_E.sco").has_value()); // and does not wait for a writer
    EXPECT_FALSE(ReadHighScore("dat/point/Big_E.sco").has_value());
    const std::string said = testing::internal::GetCapturedStderr();
    for (const char* name : {"Dir_E.sco", "Fifo_E.sco", "Big_E.sco"}) {
        EXPECT_NE(said.find(name), std::string::npos) << said;
    }
}

TEST_F(HighScores, AFolderInTheWayIsReportedAndNothingIsLeftBehind) {
    // A file cannot be renamed over a folder, so the write gets as far as its last step and must
    // then clean up its temporary file.
    std::filesystem::create_directory("dat/point/Song_H.sco");
    testing::internal::CaptureStderr();
    // No problem string is passed here, so the message has to appear on stderr.
    EXPECT_FALSE(WriteHighScore("Song", 2, 2000, 2, 1));
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    EXPECT_TRUE(std::filesystem::is_directory("dat/point/Song_H.sco"));
    EXPECT_FALSE(std::filesystem::exists("dat/point/Song_H.sco.tmp"));

    std::filesystem::remove_all("dat/point");
    folder.WriteFile("dat/point", "a file where the folder belongs");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(WriteHighScore("Song", 2, 2000, 2, 1));
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
}

} // namespace
