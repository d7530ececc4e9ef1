/*
 * Exercises the free platform functions one by one and compares what they return, or what the
 * headless backend recorded, with fixed values. The tests share no state, because GoogleTest
 * builds a new fixture, and with it a new game folder and backend, for every test. File tests
 * first write their input into that folder and then reach it through game paths, so they depend on
 * the folder being the current directory. The Ogg tests run a generated file through reading,
 * probing and decoding, and then feed both Ogg functions junk.
 */
#include "platform/platform.h"
#include "platform/audio/OggFile.h"
#include "platform/files/DataFiles.h"

#include "TestAssets.h"
#include "TestGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The free platform functions over an installed headless backend, in a fresh game folder.
class PlatformTest : public ::testing::Test {
protected:
    TestGame game;
    // Bound from game, so it must stay declared after it: members are initialised in declaration
    // order.
    HeadlessBackend& backend = game.Backend();
};

TEST_F(PlatformTest, MakeColorPacksRgb) {
    EXPECT_EQ(MakeColor(0x12, 0x34, 0x56), 0x123456u);
    EXPECT_EQ(MakeColor(255, 255, 255), 0xFFFFFFu);
    EXPECT_EQ(MakeColor(0, 0, 0), 0u);
}

TEST_F(PlatformTest, FormattedTextIsDrawnWithABlackEdge) {
    DrawFormattedTextAt(530, 460, 0xFFFFFF, "FPS：%.2f %s", 59.996, "ok");
    ASSERT_EQ(backend.Draws().size(), 1u);
    // Two decimals round 59.996 up to 60.00.
    EXPECT_EQ(backend.Draws()[0].text, "FPS：60.00 ok");
    EXPECT_EQ(backend.Draws()[0].edgeColor, 0u);
    EXPECT_EQ(backend.Draws()[0].color, 0xFFFFFFu);
}

TEST_F(PlatformTest, IsKeyDownReadsTheKeyboardAndRejectsOtherCodes) {
    backend.SetKeyDown(0x2C, true);
    EXPECT_EQ(IsKeyDown(0x2C), 1);
    EXPECT_EQ(IsKeyDown(0x2D), 0);
    // 256 and -1 lie just outside the codes 0 to 255 and must read as not pressed.
    EXPECT_EQ(IsKeyDown(256), 0);
    EXPECT_EQ(IsKeyDown(-1), 0);
}

TEST_F(PlatformTest, AsyncLoadingNeverLeavesAnythingPending) {
    EXPECT_EQ(SetAsyncLoading(1), 0);
    EXPECT_EQ(PendingAsyncLoads(), 0);
}

TEST_F(PlatformTest, DirectoryListingIsSortedAndMarksFolders) {
    game.Folder().WriteFile("list/b.txt", "");
    // The file x is there only to bring folder A into being; it must not appear itself, as the
    // listing does not descend.
    game.Folder().WriteFile("list/A/x", "");
    game.Folder().WriteFile("list/a.txt", "");
    std::filesystem::create_directories(game.Folder().Path() + "/list/c");
    std::vector<DirectoryEntry> entries;
    ASSERT_TRUE(ListDirectory("list", entries));
    std::vector<std::string> names;
    for (const DirectoryEntry& entry : entries) {
        names.push_back(entry.name + (entry.isDirectory ? "/" : ""));
    }
    // Folders are sorted in among the files, not grouped before them.
    EXPECT_EQ(names, (std::vector<std::string>{"A/", "a.txt", "b.txt", "c/"}));
    // entries still holds the four names from above, so this also proves that a failed listing
    // empties it.
    EXPECT_FALSE(ListDirectory("missing", entries));
    EXPECT_TRUE(entries.empty());
}

TEST_F(PlatformTest, CurrentDirectoryIsTheGameFolder) {
    // Both sides are made canonical so that symbolic links in the path cannot make one folder look
    // like two.
    EXPECT_EQ(std::filesystem::canonical(GetCurrentDirectoryPath()),
              std::filesystem::canonical(game.Folder().Path()));
}

TEST_F(PlatformTest, IniFunctionsAcceptGamePaths) {
    ASSERT_EQ(WritePrivateProfileString("Config", "KEY_2", "45", ".\\system.ini"), 1);
    EXPECT_EQ(GetPrivateProfileInt("config", "key_2", 0, "system.ini"), 45);
    // This test never writes WIN_STYLE and passes 0 as the default, so 3 has to come from the file
    // and must survive the write above.
    EXPECT_EQ(GetPrivateProfileInt("Config", "WIN_STYLE", 0, "system.ini"), 3);
}

TEST_F(PlatformTest, DataFilesReadBytesThenFFAtTheEnd) {
    game.Folder().WriteFile("dat/music/S/S/info.txt", std::string("ab\xff", 3));
    const int file = OpenDataFile("dat\\music\\S\\S\\info.txt");
    ASSERT_GE(file, 0);
    EXPECT_EQ(ReadDataByte(file), 'a');
    EXPECT_EQ(ReadDataByte(file), 'b');
    // This 0xFF is the file's third byte, while the next two mark the end; the value alone does
    // not tell them apart.
    EXPECT_EQ(ReadDataByte(file), 0xFF);
    EXPECT_EQ(ReadDataByte(file), 0xFF);
    EXPECT_EQ(ReadDataByte(file), 0xFF);
    EXPECT_EQ(CloseDataFile(file), 0);
    // A closed handle is refused on a second close but still reads as end of file.
    EXPECT_EQ(CloseDataFile(file), -1);
    EXPECT_EQ(ReadDataByte(file), 0xFF);
    EXPECT_EQ(OpenDataFile("dat/music/none.txt"), -1);
}

TEST_F(PlatformTest, MissingFileWithoutArchivesIsMissing) {
    UseArchives(0);
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(ReadDataFile("dat/img/none.png", bytes));
}

TEST_F(PlatformTest, OggIsProbedAndDecoded) {
    ASSERT_TRUE(WriteTestOgg(game.Folder().Path() + "/stereo.ogg", 1500, 44100, 2));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(ReadDataFile("stereo.ogg", bytes));
    OggInfo info;
    ASSERT_TRUE(ProbeOgg(bytes, info));
    EXPECT_EQ(info.sampleRate, 44100);
    EXPECT_EQ(info.channels, 2);
    // 1500 ms at 44100 Hz is 66150 frames, which is 1500 frames at 1000 Hz and 72000 at 48000 Hz.
    EXPECT_EQ(info.frames, 1500 * 44100 / 1000);
    EXPECT_EQ(info.FramesAt(1000), 1500);
    EXPECT_EQ(info.FramesAt(48000), 1500 * 48);
    OggPcm pcm;
    ASSERT_TRUE(DecodeOgg(bytes, pcm));
    EXPECT_EQ(pcm.info.frames, info.frames);
    // Samples are interleaved, two per stereo frame.
    ASSERT_EQ(pcm.samples.size(), static_cast<std::size_t>(info.frames * 2));
    int loudest = 0;
    for (std::int16_t sample : pcm.samples) {
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    EXPECT_GT(loudest, 5000) << "the tone is there";
}

TEST_F(PlatformTest, NotOggIsRefused) {
    // 0x4F is the letter O, so the junk matches the first byte of Ogg's page mark OggS and fails
    // on the second.
    const std::vector<std::uint8_t> junk(4096, 0x4F);
    OggInfo info;
    OggPcm pcm;
    EXPECT_FALSE(ProbeOgg(junk, info));
    EXPECT_FALSE(DecodeOgg(junk, pcm));
    EXPECT_FALSE(ProbeOgg({}, info));
}

} // namespace
