/*
 * Compares a game started from a packed dat.vrq with one started from loose files, and checks that
 * an archive of another key leaves it with nothing but its own messages. StartGame writes the
 * data, rearranges it for the chosen DataLayout, starts the game and has Collect turn the result
 * into strings and flags that can be compared. The last test skips the game and asks the
 * platform's file calls which source serves a path. Archive use, extension and key are set through
 * free functions, so they are state shared between tests.
 */
#include "ArchiveBytes.h"
#include "TestAssets.h"
#include "TestGame.h"

#include "gamedata/Data.h"
#include "platform/files/archive/ArchiveKey.h"
#include "platform/platform.h"
#include "tools/Tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> SongTitles = {"Alpha", "Beta", "Gamma"};

void WriteGameData(const TempGameFolder& folder) {
    ASSERT_TRUE(WriteStandInAssets(folder.Path()));
    int thumbnailSize = 64;
    for (const std::string& title : SongTitles) {
        const std::string song = "dat/music/" + title + "/" + title + "/";
        folder.WriteFile(song + "info.txt",
                         "title:" + title + ";\nsubtitle:;\ncomposer:" + title +
                             " Band;\nbpm:140;\nlength:92.5;\noffset:3;\neasy:2;\nnormal:5;\n"
                             "hard:9;\nexpert:100;\nmessage:hello;\n");
        folder.WriteFile(song + "score/easy.csv", "0,1,0,0\n");
        ASSERT_TRUE(WriteTestPng(folder.Path() + "/" + song + "thum.png", thumbnailSize, thumbnailSize));
        // Thumbnails measure 64, 72 and 80 pixels a side, so a song that got another's picture
        // differs in the text Collect builds.
        thumbnailSize += 8;
    }
}

// Leaves only the folders of dat/, as a game shipped with dat.vrq has them.
void RemoveLooseFiles(const TempGameFolder& folder) {
    // Paths are gathered before the first removal because the standard leaves open what a
    // directory iterator reports once the tree changes under it.
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder.Path() + "/dat")) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    for (const fs::path& file : files) {
        fs::remove(file);
    }
}

// Names are relative to dat/ with forward slashes, as archive entries are:
// dat/music/Alpha/Alpha/info.txt becomes music/Alpha/Alpha/info.txt. The trailing true asks for an
// encrypted entry.
std::vector<RawEntry> EntriesOf(const TempGameFolder& folder) {
    std::vector<RawEntry> entries;
    const fs::path dat = folder.Path() + "/dat";
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dat)) {
        if (entry.is_regular_file()) {
            const std::string contents =
                folder.ReadFile(entry.path().lexically_relative(folder.Path()).string());
            entries.push_back({entry.path().lexically_relative(dat).generic_string(),
                               std::vector<std::uint8_t>(contents.begin(), contents.end()), true});
        }
    }
    return entries;
}

// Flattens single handles and groups of handles into one list in a fixed order, so that the lists
// of two starts can be compared index by index.
std::vector<int> ImageHandles(const Data& data) {
    std::vector<int> handles = {
        data.imgBackTitle,  data.imgBackSelect,   data.imgBackGame,  data.imgBackResult, data.imgBlink,
        data.imgBlueCircle, data.imgCenterCircle, data.imgHitCircle, data.imgCombo,      data.imgCombo2,
        data.imgFrame,      data.imgPress,        data.imgShade,     data.imgLoading,    data.imgReady,
        data.imgEffect1,    data.imgSphere,       data.imgWave};
    const auto add = [&handles](const auto& cells) {
        handles.insert(handles.end(), std::begin(cells), std::end(cells));
    };
    add(data.imgFonts);
    add(data.imgNote);
    add(data.imgJudge);
    add(data.imgJudge2);
    add(data.imgNum);
    add(data.imgNum2);
    add(data.imgNum3);
    add(data.imgDifficulty);
    add(data.imgLoadCircle);
    add(data.imgFade);
    add(data.imgPause);
    add(data.imgResult);
    add(data.imgMeter);
    return handles;
}

// Stands for an image by its size, such as 64x64, because handle numbers need not agree between
// two starts. A handle of -1 and one whose size cannot be read both become "missing".
std::string ImageText(int image) {
    int width = 0;
    int height = 0;
    if (image == -1 || GetImageSize(image, &width, &height) != 0) {
        return "missing";
    }
    return std::to_string(width) + "x" + std::to_string(height);
}

// What a start-up put into Data, in comparable form.
struct LoadedGame {
    std::vector<std::string> songs; // the fields of each song and its thumbnail's size
    std::vector<std::string> images;
    std::vector<bool> sounds; // loaded or not
    std::vector<std::string> messages;

    bool operator==(const LoadedGame&) const = default;
};

// Reads Data while the game still exists and keeps only copies, so the result outlives the
// TestGame that StartGame destroys on return.
LoadedGame Collect(TestGame& game) {
    LoadedGame loaded;
    const Data& data = *game.App().GetData();
    for (const SongInfo& song : data.songs) {
        loaded.songs.push_back(std::string(song.title) + "|" + song.extraText + "|" + song.composer + "|" +
                               std::to_string(song.bpm) + "|" + std::to_string(song.lengthSeconds) + "|" +
                               std::to_string(song.offsetFrames) + "|" + std::to_string(song.level[0]) + "," +
                               std::to_string(song.level[1]) + "," + std::to_string(song.level[2]) + "," +
                               std::to_string(song.level[3]) + "|" + song.message + "|" +
                               ImageText(song.thumbnail));
    }
    for (int image : ImageHandles(data)) {
        loaded.images.push_back(ImageText(image));
    }
    for (int sound : {data.seChi, data.seSelect, data.seCancel, data.seEnter, data.seFull, data.sePiron,
                      data.seSa, data.seBcd, data.seTitleBGM}) {
        loaded.sounds.push_back(sound != -1);
    }
    for (const MessageBoxRecord& box : game.Backend().MessageBoxes()) {
        loaded.messages.push_back(box.text);
    }
    return loaded;
}

enum class DataLayout { Loose, PackedOnly, WrongKeyOnly };

// Both kinds of archive are made from the loose files, so these are removed only afterwards, and
// the game starts once the layout is final. Loose files left behind would be read before the
// archive and hide what it holds.
LoadedGame StartGame(DataLayout layout) {
    TestGame game;
    WriteGameData(game.Folder());
    if (layout == DataLayout::PackedOnly) {
        testing::internal::CaptureStdout();
        // The relative path is resolved against the working directory, while the check below looks
        // in the game's folder, so the two have to be the same place here.
        EXPECT_EQ(RunPack({"dat"}), 0);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(fs::exists(game.Folder().Path() + "/dat.vrq"));
        RemoveLooseFiles(game.Folder());
    } else if (layout == DataLayout::WrongKeyOnly) {
        EXPECT_TRUE(
            WriteRawArchive(game.Folder().Path() + "/dat.vrq", EntriesOf(game.Folder()), "wrongkey0000"));
        RemoveLooseFiles(game.Folder());
    }
    game.Start();
    return Collect(game);
}

// The loose start is the yardstick, so it is checked first to have loaded everything; two starts
// that both failed would otherwise compare as equal.
TEST(ArchiveGame, AnArchiveOnlyDatLoadsTheSameCatalogueImagesAndSounds) {
    const LoadedGame loose = StartGame(DataLayout::Loose);
    ASSERT_EQ(loose.songs.size(), SongTitles.size());
    EXPECT_EQ(std::count(loose.images.begin(), loose.images.end(), "missing"), 0);
    EXPECT_EQ(std::count(loose.sounds.begin(), loose.sounds.end(), false), 0);
    EXPECT_TRUE(loose.messages.empty());

    testing::internal::CaptureStderr();
    const LoadedGame packed = StartGame(DataLayout::PackedOnly);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(packed.songs, loose.songs);
    EXPECT_EQ(packed.images, loose.images);
    EXPECT_EQ(packed.sounds, loose.sounds);
    EXPECT_EQ(packed.messages, loose.messages);
}

TEST(ArchiveGame, AnArchiveOfAnotherKeyLeavesTheGameToItsOwnFailurePaths) {
    testing::internal::CaptureStderr();
    const LoadedGame game = StartGame(DataLayout::WrongKeyOnly);
    const std::string complaint = testing::internal::GetCapturedStderr();

    EXPECT_TRUE(game.songs.empty());
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(game.messages.empty());
    for (const std::string& message : game.messages) {
        EXPECT_TRUE(message.starts_with("info.txtの読み込みに失敗しました。From:Load")) << message;
    }
    EXPECT_EQ(std::count(game.images.begin(), game.images.end(), "missing"),
              static_cast<std::ptrdiff_t>(game.images.size()));
    EXPECT_EQ(std::count(game.sounds.begin(), game.sounds.end(), true), 0);
    // One line about the archive, however many files were missed (message boxes may be echoed too).
    std::istringstream lines(complaint);
    int archiveLines = 0;
    for (std::string line; std::getline(lines, line);) {
        // The comparison adds 1 for a line that names the archive and 0 for another, so a line
        // naming it twice still counts once.
        archiveLines += line.find("dat.vrq") != std::string::npos;
    }
    EXPECT_EQ(archiveLines, 1) << complaint;
    EXPECT_EQ(complaint.find(ArchiveKey()), std::string::npos) << complaint;
}

// Reads a whole file through the platform's calls. 0xFF ends the loop, so contents with that byte
// would be cut there; the plain text used here has none. A path that cannot be opened gives
// "(missing)", which keeps it apart from an empty file.
std::string ReadThroughPlatform(const char* path) {
    const int file = OpenDataFile(path);
    if (file == -1) {
        return "(missing)";
    }
    std::string contents;
    for (int byte = ReadDataByte(file); byte != 0xFF; byte = ReadDataByte(file)) {
        contents.push_back(static_cast<char>(byte));
    }
    CloseDataFile(file);
    return contents;
}

TEST(ArchiveData, ALooseFileWinsAndTheArchiveFillsIn) {
    TempGameFolder folder;
    folder.WriteFile("dat/music/A/A/info.txt", "loose");
    ASSERT_TRUE(WriteRawArchive(folder.Path() + "/dat.vrq",
                                {{"music/A/A/info.txt", Bytes("packed"), true},
                                 {"music/B/B/info.txt", Bytes("only packed"), true},
                                 {"secret.txt", Bytes("only for dat/"), true}},
                                ArchiveKey()));
    UseArchives(1);
    SetArchiveExtension("vrq");
    SetArchiveKey(ArchiveKey());
    // Both slash styles have to reach the same entry. A path with .. gets nothing although it
    // would lead back to B's file, and dat/secret.txt loses its dat/ prefix to become the entry
    // secret.txt.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"dat/music/A/A/info.txt", "loose"},
        {"dat\\music\\A\\A\\info.txt", "loose"},
        {"dat/music/B/B/info.txt", "only packed"},
        {"dat\\music\\B\\B\\info.txt", "only packed"},
        {"dat/music/C/C/info.txt", "(missing)"},
        {"dat/../dat/music/B/B/info.txt", "(missing)"},
        {"dat/secret.txt", "only for dat/"},
        {"secret.txt", "(missing)"}, // the archive stands in for dat/ only
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(ReadThroughPlatform(path), expected) << path;
    }

    // The same path gave "only packed" above, so the switch alone makes the difference. It also
    // leaves archives off for tests that run later.
    UseArchives(0);
    EXPECT_EQ(ReadThroughPlatform("dat/music/B/B/info.txt"), "(missing)");
}

} // namespace
