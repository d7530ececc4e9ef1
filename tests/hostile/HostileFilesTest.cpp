// Song folders as a hostile player could leave them: each case is built here, then the real game
// starts on it, loads the chart, plays the result screen and saves. Nothing may crash, hang, take
// the memory, write outside the game folder or lose a record without saying so.
#include "MenuFixture.h"
#include "TestAssets.h"
#include "TestGame.h"
#include "TestName.h"
#include "core/Scene.h"
#include "core/SceneGameAccesser.h"
#include "gamedata/Data.h"
#include "platform/platform.h"
#include "tools/Tools.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string SongFolder = "dat/music/Song/Song";
const std::string Thumbnail = SongFolder + "/thum.png";
const std::string EasyChart = SongFolder + "/score/easy.csv";
const std::string Music = "dat/bgm/Song.ogg";
const std::string Preview = "dat/intro/Song.ogg";
const std::string Record = "dat/point/Song_E.sco";
constexpr const char* NotSavedText = "RECORD NOT SAVED";
constexpr const char* NotSavedBox = "ハイスコアを保存できませんでした。";
constexpr const char* ChartFailure = "譜面データの読み取りに失敗しました。";

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

void ReplaceWithFolder(const std::string& path) {
    fs::remove(path);
    fs::create_directories(path);
}

void ReplaceWithFifo(const std::string& path) {
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
}

// --- Ogg pages: their checksum must stay right, or vorbisfile would skip the page we changed ---

std::uint32_t OggChecksum(const std::uint8_t* page, std::size_t size) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= static_cast<std::uint32_t>(page[i]) << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
    }
    return crc;
}

struct OggPage {
    std::size_t start;
    std::size_t size;
};

std::vector<OggPage> OggPages(const std::vector<std::uint8_t>& bytes) {
    std::vector<OggPage> pages;
    std::size_t at = 0;
    while (at + 27 <= bytes.size()) {
        const std::size_t segments = bytes[at + 26];
        std::size_t size = 27 + segments;
        for (std::size_t s = 0; s < segments; ++s) {
            size += bytes[at + 27 + s];
        }
        pages.push_back({at, size});
        at += size;
    }
    return pages;
}

void ResealPage(std::vector<std::uint8_t>& bytes, const OggPage& page) {
    constexpr std::size_t ChecksumOffset = 22;
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[page.start + ChecksumOffset + i] = 0;
    }
    const std::uint32_t crc = OggChecksum(bytes.data() + page.start, page.size);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[page.start + ChecksumOffset + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    }
}

// The last page claims 2^62 samples: a length no allocation may trust.
void HugeGranule(const std::string& path) {
    std::vector<std::uint8_t> bytes = ReadBytes(path);
    const OggPage last = OggPages(bytes).back();
    const std::uint64_t granule = std::uint64_t{1} << 62;
    for (std::size_t i = 0; i < 8; ++i) {
        bytes[last.start + 6 + i] = static_cast<std::uint8_t>(granule >> (8 * i));
    }
    ResealPage(bytes, last);
    WriteBytes(path, bytes);
}

// The identification header says 1 Hz, which a conversion to the device rate would blow up.
void OneHertz(const std::string& path) {
    std::vector<std::uint8_t> bytes = ReadBytes(path);
    const OggPage first = OggPages(bytes).front();
    const std::size_t packet = first.start + 27 + bytes[first.start + 26];
    constexpr std::size_t RateOffset = 12; // "\x01vorbis", version, channels
    const std::uint8_t oneHertz[4] = {1, 0, 0, 0};
    std::copy(oneHertz, oneHertz + 4, bytes.begin() + static_cast<std::ptrdiff_t>(packet + RateOffset));
    ResealPage(bytes, first);
    WriteBytes(path, bytes);
}

// A PNG of 60000 x 60000 in a few bytes: the header is all a loader may read of it.
void HeaderBomb(const std::string& path) {
    std::vector<std::uint8_t> bytes = ReadBytes(path);
    const std::uint8_t side[4] = {0, 0, 0xEA, 0x60};
    std::copy(side, side + 4, bytes.begin() + 16);
    std::copy(side, side + 4, bytes.begin() + 20);
    WriteBytes(path, bytes);
}

std::string Chart(int rows, const std::string& row) {
    std::string text;
    for (int i = 0; i < rows; ++i) {
        text += std::to_string(60 + 10 * i) + "," + std::to_string(i % 4) + row + "\n";
    }
    return text;
}

void RewriteInfo(double lengthSeconds, const std::string& offset) {
    std::ostringstream info;
    info << "TITLE:Song;\nSUB:;\nCOMPOSER:x;\nBPM:120;\nLENGTH:" << lengthSeconds << ";\nOFFSET:" << offset
         << ";\nEASY:1;\nNORMAL:100;\nHARD:100;\nEXPERT:100;\nMESSAGE:m;\n";
    WriteText(SongFolder + "/info.txt", info.str());
}

// A packed archive beside dat/ whose thumbnail entry inflates to more than a picture may hold.
void HugeArchiveEntry() {
    const std::string packed = "packed/music/Song/Song/thum.png";
    fs::create_directories(fs::path(packed).parent_path());
    WriteText(packed, "");
    fs::resize_file(packed, 17 * 1024 * 1024);
    testing::internal::CaptureStdout();
    ASSERT_EQ(RunPack({"packed", "dat.vrq"}), 0);
    testing::internal::GetCapturedStdout();
    fs::remove_all("packed");
    fs::remove(Thumbnail);
}

enum class Save {
    Saved,    // a new record on disk and "new record" shown
    NotSaved, // the record could not be written: said on screen and in a box
    None,     // nothing to save: no file, no mark
};

struct Outside {
    std::string victim; // a file beside the game folder that nothing may write
};

struct HostileCase {
    const char* name;
    std::function<void(const Outside&)> build;      // before start-up
    std::function<void(const Outside&)> beforeSave; // after start-up, before the result is saved
    bool listed;                                    // the song stays in the catalogue
    const char* startupBox;                         // part of the one start-up box; nullptr: no box
    const char* stderrPart;                         // part of what stderr must say; nullptr: anything
    int notes;                                      // EASY notes loaded
    Save save;
    const char* refusedSound = nullptr; // a sound that must load as missing
};

// Root writes to read-only folders anyway; then the save honestly succeeds.
const Save ReadOnlySave = ::geteuid() == 0 ? Save::Saved : Save::NotSaved;

const HostileCase hostileCases[] = {
    {"thumbnail is a folder",
     [](const Outside&) { ReplaceWithFolder(Thumbnail); },
     {},
     true,
     nullptr,
     "thum.png",
     4,
     Save::Saved},
    {"info.txt is a folder",
     [](const Outside&) { ReplaceWithFolder(SongFolder + "/info.txt"); },
     {},
     false,
     "info.txtの読み込みに失敗しました。From:Load [Song]",
     "info.txt",
     -1,
     Save::None},
    {"chart is a folder",
     [](const Outside&) { ReplaceWithFolder(EasyChart); },
     {},
     true,
     nullptr,
     "easy.csv",
     0,
     Save::None},
    {"info.txt is a FIFO",
     [](const Outside&) { ReplaceWithFifo(SongFolder + "/info.txt"); },
     {},
     false,
     "info.txtの読み込みに失敗しました。",
     "not a regular file",
     -1,
     Save::None},
    {"chart is a FIFO",
     [](const Outside&) { ReplaceWithFifo(EasyChart); },
     {},
     true,
     nullptr,
     "easy.csv",
     0,
     Save::None},
    {"thumbnail links to /dev/zero",
     [](const Outside&) {
         fs::remove(Thumbnail);
         fs::create_symlink("/dev/zero", Thumbnail);
     },
     {},
     true,
     nullptr,
     "not a regular file",
     4,
     Save::Saved},
    {"thumbnail header bomb",
     [](const Outside&) { HeaderBomb(Thumbnail); },
     {},
     true,
     nullptr,
     "60000 x 60000",
     4,
     Save::Saved},
    {"archive entry larger than a picture",
     [](const Outside&) { HugeArchiveEntry(); },
     {},
     true,
     nullptr,
     "larger than",
     4,
     Save::Saved},
    {"music with a huge granule position",
     [](const Outside&) { HugeGranule(Music); },
     {},
     true,
     nullptr,
     "Song.ogg",
     4,
     Save::Saved,
     "dat/bgm/Song.ogg"},
    {"preview with a huge granule position",
     [](const Outside&) { HugeGranule(Preview); },
     {},
     true,
     nullptr,
     "Song.ogg",
     4,
     Save::Saved,
     "dat/intro/Song.ogg"},
    {"music of 1 Hz",
     [](const Outside&) { OneHertz(Music); },
     {},
     true,
     nullptr,
     "1 Hz",
     4,
     Save::Saved,
     "dat/bgm/Song.ogg"},
    {"far offset",
     [](const Outside&) { RewriteInfo(4.0, "-99999999999"); },
     {},
     false,
     "曲のオフセットが大きすぎます。From:Load [Song]",
     nullptr,
     -1,
     Save::None},
    {"length of 35791394 seconds",
     [](const Outside&) { RewriteInfo(35791394, "0"); },
     {},
     false,
     "曲の長さが正しくありません。From:Load [Song]",
     nullptr,
     -1,
     Save::None},
    {"rows too slow to ever arrive",
     [](const Outside&) { WriteText(EasyChart, Chart(2, ",0,0,1e-308") + Chart(3, ",0,0,0.008")); },
     {},
     true,
     nullptr,
     nullptr,
     0,
     Save::None},
    {"lead-in of more than ten minutes",
     [](const Outside&) { WriteText(EasyChart, "-40000,0,0,0,4\n" + Chart(3, ",0,0,4")); },
     {},
     true,
     nullptr,
     nullptr,
     0,
     Save::None},
    {"empty chart",
     [](const Outside&) { WriteText(EasyChart, ""); },
     {},
     true,
     nullptr,
     nullptr,
     0,
     Save::None},
    {"missing chart",
     [](const Outside&) { fs::remove(EasyChart); },
     {},
     true,
     nullptr,
     nullptr,
     0,
     Save::None},
    {"planted temporary link",
     [](const Outside& outside) { fs::create_symlink(outside.victim, Record + ".tmp"); },
     [](const Outside& outside) {
         EXPECT_FALSE(fs::is_symlink(Record + ".tmp")) << "removed at start-up";
         fs::create_symlink(outside.victim, Record + ".tmp");
     },
     true, nullptr, nullptr, 4, Save::Saved},
    {"record replaced by a folder",
     {},
     [](const Outside&) { ReplaceWithFolder(Record); },
     true,
     nullptr,
     nullptr,
     4,
     Save::NotSaved},
    {"full disk",
     {},
     [](const Outside&) {
         std::signal(SIGXFSZ, SIG_IGN);
         const rlimit nothing{0, RLIM_INFINITY};
         ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &nothing), 0);
     },
     true,
     nullptr,
     nullptr,
     4,
     Save::NotSaved},
    {"unwritable dat/point",
     {},
     [](const Outside&) { ASSERT_EQ(::chmod("dat/point", 0555), 0); },
     true,
     nullptr,
     nullptr,
     4,
     ReadOnlySave},
};

class HostileFiles : public testing::TestWithParam<HostileCase> {
protected:
    void TearDown() override {
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &unlimited);
        std::signal(SIGXFSZ, SIG_DFL);
        ::chmod("dat/point", 0755);
    }

    bool Drawn(const std::function<bool(const DrawCall&)>& match) {
        for (const DrawCall& call : game.Backend().PresentedDraws()) {
            if (match(call)) {
                return true;
            }
        }
        return false;
    }

    TestGame game;
};

TEST_P(HostileFiles, EndInAClearMessageAndARunningGame) {
    const HostileCase& c = GetParam();
    ASSERT_TRUE(WriteStandInAssets(game.Folder().Path()));
    menus::SongToWrite song;
    song.title = "Song";
    song.charts[0] = Chart(4, ",0,0,4");
    song.previewSeconds = 4.0; // several pages, so the last one's position matters
    menus::WriteSong(song);
    const Outside outside{game.Folder().Path() + "-victim"};
    WriteText(outside.victim, "keep");
    struct RemoveVictim {
        std::string path;
        ~RemoveVictim() { fs::remove(path); }
    } removeVictim{outside.victim};
    if (c.build) {
        c.build(outside);
    }

    testing::internal::CaptureStderr();
    game.Start();
    ASSERT_TRUE(game.Step(60));
    Data& data = *game.App().GetData();
    const bool listed = !data.songs.empty() && std::string(data.songs[0].title) == "Song";
    EXPECT_EQ(listed, c.listed);
    if (listed) {
        PrefetchImage(data.songs[0].thumbnail); // as the wheel does before it shows the song
        ASSERT_TRUE(game.Step(2));
    }
    const auto& boxes = game.Backend().MessageBoxes();
    if (c.startupBox == nullptr) {
        EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    } else {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find(c.startupBox), std::string::npos) << boxes[0].text;
    }
    if (c.refusedSound != nullptr) {
        EXPECT_EQ(LoadSound(c.refusedSound, 3, -1), -1);
        EXPECT_EQ(LoadSampleBuffer(c.refusedSound), -1);
    }
    if (listed) {
        data.LoadChart(0, 0, 1.0);
        EXPECT_EQ(static_cast<int>(data.notes.size()), c.notes);
        if (c.notes == 0 &&
            (std::string(c.name) == "chart is a folder" || std::string(c.name) == "missing chart")) {
            ASSERT_FALSE(boxes.empty());
            EXPECT_NE(boxes.back().text.find(ChartFailure), std::string::npos);
        }
        data.LoadHighScores();
        if (c.beforeSave) {
            c.beforeSave(outside);
        }
        game.App().PushScene(SceneIdClear);
        ASSERT_TRUE(game.Step(200)); // past the rank and the new-record mark
        TearDown();                  // writable again before anything below looks at the disk
        const bool newRecordShown =
            Drawn([&](const DrawCall& call) { return call.image == data.imgJudge2[8]; });
        const bool notSavedShown = Drawn([](const DrawCall& call) { return call.text == NotSavedText; });
        const bool perfectShown =
            Drawn([&](const DrawCall& call) { return call.image == data.imgJudge2[5]; });
        switch (c.save) {
        case Save::Saved:
            EXPECT_EQ(ReadBytes(Record).size(), 12u);
            EXPECT_TRUE(newRecordShown);
            EXPECT_FALSE(notSavedShown);
            break;
        case Save::NotSaved:
            EXPECT_FALSE(fs::is_regular_file(Record));
            EXPECT_FALSE(newRecordShown);
            EXPECT_TRUE(notSavedShown);
            // The play's replay, on the same disk, may be told as not saved as well.
            EXPECT_TRUE(std::any_of(
                game.Backend().MessageBoxes().begin(), game.Backend().MessageBoxes().end(),
                [](const MessageBoxRecord& box) { return box.text.find(NotSavedBox) != std::string::npos; }));
            break;
        case Save::None:
            EXPECT_FALSE(fs::exists(Record));
            EXPECT_FALSE(newRecordShown || perfectShown || notSavedShown);
            break;
        }
    }
    ASSERT_TRUE(game.Step(10));
    const std::string said = testing::internal::GetCapturedStderr();
    if (c.stderrPart != nullptr) {
        EXPECT_NE(said.find(c.stderrPart), std::string::npos) << said;
    }
    std::ifstream victim(outside.victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "keep");
    for (const auto& entry : fs::directory_iterator("dat/point")) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << "left behind";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileFiles, testing::ValuesIn(hostileCases),
                         [](const testing::TestParamInfo<HostileCase>& info) {
                             return TestName(info.param.name);
                         });

// A settings file that never delivers a byte: start-up reads it as missing and stops with its message.
TEST(HostileSettings, ASystemIniFifoStopsStartUpWithItsMessageInsteadOfBlocking) {
    TestGame game;
    ASSERT_TRUE(WriteStandInAssets(game.Folder().Path()));
    ReplaceWithFifo("system.ini");
    testing::internal::CaptureStderr();
    EXPECT_THROW(game.Start(), HeadlessExit);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("system.ini"), std::string::npos);
    ASSERT_FALSE(game.Backend().MessageBoxes().empty());
    EXPECT_NE(game.Backend().MessageBoxes()[0].text.find("WindowStyle"), std::string::npos);
}

// Forty holds that never end: drawing them costs the same late in the song as early.
TEST(HostileHolds, EndlessHoldsCostWhatIsOnScreen) {
    TestGame game;
    ASSERT_TRUE(WriteStandInAssets(game.Folder().Path()));
    menus::SongToWrite song;
    song.title = "Song";
    for (int i = 0; i < 40; ++i) {
        song.charts[0] += std::to_string(60 + i) + "," + std::to_string(i % 4) + ",1,2147483647,4\n";
    }
    song.lengthSeconds = 60.0;
    song.musicSeconds = 60.0;
    menus::WriteSong(song);
    game.Start();
    Data& data = *game.App().GetData();
    ASSERT_EQ(data.songs.size(), 1u);
    data.LoadChart(0, 0, 1.0);
    ASSERT_EQ(data.notes.size(), 40u);
    game.App().GetSceneGameAccesser()->SetLeadIn(game.App().GetChartLeadIn(1.0));
    game.App().PushScene(SceneIdGame);

    // By frame 600 every hold has run past the edge and faded at its head; from then on nothing new
    // comes on screen, however long the holds live.
    ASSERT_TRUE(game.Step(600));
    const std::size_t early = game.Backend().PresentedDraws().size();
    ASSERT_TRUE(game.Step(150));
    ASSERT_EQ(game.TopSceneId(), SceneIdGame);
    const std::size_t late = game.Backend().PresentedDraws().size();
    EXPECT_GT(early, 40u * 10); // the bodies are drawn
    EXPECT_EQ(late, early);
}

} // namespace
