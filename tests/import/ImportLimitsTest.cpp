// Songs and packs from strangers: every one that breaks the game's limits or the import's caps is
// skipped with its reason, quickly, and leaves nothing behind. The inputs are made here, small.
#include "import/ImportInterrupts.h"
#include "import/Importer.h"
#include "import/writer/SongFolderBuilder.h"

#include "ArchiveBytes.h"
#include "TestAssets.h"
#include "TestGame.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A .sm song with the given header tags (after #MUSIC) and one Easy chart of `notes` at `meter`.
std::string Sm(const std::string& tags, const std::string& notes = "1000\n0100\n0010\n0001\n",
               const std::string& meter = "3") {
    // The title tag comes first and is exactly 13 characters long; tests that need another title
    // replace just those.
    return "#TITLE:Limit;\n#MUSIC:music.ogg;\n" + tags + "\n#NOTES:\n dance-single:\n:\n Easy:\n " + meter +
           ":\n 0,0,0,0,0:\n" + notes + ";\n";
}

// Measures of four empty rows, then one with a tap.
std::string FarNote(int emptyMeasures) {
    // Four rows make four beats, so at 120 BPM each empty measure moves the tap 2 s later: 2100 of
    // them put it at 4200 s.
    std::string notes;
    for (int m = 0; m < emptyMeasures; ++m) {
        notes += "0000\n0000\n0000\n0000\n,";
    }
    return notes + "1000\n0000\n0000\n0000\n";
}

// The separator goes between items only; a count of 0 gives an empty string.
std::string Repeated(const std::string& item, int count, const std::string& separator) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i == 0 ? "" : separator) + item;
    }
    return text;
}

// A 4-key .osu with the given header line, timing lines and hit object lines.
std::string Osu(const std::string& objects, const std::string& timing = "0,500,4,1,0,60,1,0\n",
                const std::string& header = "osu file format v14") {
    return header +
           "\n\n[General]\nAudioFilename: music.ogg\nMode: 3\n\n[Metadata]\nTitle:Limit\n"
           "Version:Only\n\n[Difficulty]\nCircleSize:4\n\n[TimingPoints]\n" +
           timing + "\n[HitObjects]\n" + objects;
}

// Taps in one column, 10 ms apart: 50001 of them end at 501 s, and it is their number that is
// refused.
std::string OsuNotes(int count) {
    std::string objects;
    for (int i = 0; i < count; ++i) {
        objects += "64,192," + std::to_string(1000 + 10 * i) + ",1,0,0:0:0:0:\n";
    }
    return objects;
}

// 8-bit mono WAV of silence at 1000 Hz.
std::string LongWav(int seconds) {
    // One byte a frame, so the frame count is also the data size: 21 minutes take 1260000 bytes.
    const std::uint32_t frames = static_cast<std::uint32_t>(seconds) * 1000;
    const auto le = [](std::uint32_t value, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) {
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
        }
        return out;
    };
    // Unsigned 8-bit samples have their midpoint at 0x80, so that is silence; zero bytes would be
    // the lowest level.
    return "RIFF" + le(36 + frames, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(1000, 4) +
           le(1000, 4) + le(1, 2) + le(8, 2) + "data" + le(frames, 4) + std::string(frames, '\x80');
}

// Each test starts with a three-second Ogg in the game folder's root, outside in/, which Song
// copies into the folders it makes, so it is encoded once per test and not once per case.
class ImportLimitsTest : public testing::Test {
protected:
    ImportLimitsTest() {
        InstallBackend(std::make_unique<HeadlessBackend>());
        EXPECT_TRUE(WriteTestOgg(folder.Path() + "/music.ogg", 3000, 8000, 1));
    }

    // A song folder in/<name> with the chart file `chart` (named `file`) and the short music.
    std::string Song(const std::string& name, const std::string& file, const std::string& chart) {
        // The chart goes first because writing it brings the folder into being, and copy_file does
        // not make one. A name can be used once in a test, as copy_file throws when the target
        // exists.
        folder.WriteFile("in/" + name + "/" + file, chart);
        fs::copy_file(folder.Path() + "/music.ogg", folder.Path() + "/in/" + name + "/music.ogg");
        return "in/" + name;
    }

    int Import(const std::string& path, std::string& out) {
        testing::internal::CaptureStdout();
        const int code = RunImport({path});
        out = testing::internal::GetCapturedStdout();
        return code;
    }

    std::vector<std::string> DatEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Path() + "/dat")) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    // The existence test has to come first, as is_empty throws on a missing path.
    bool HasSongs() const {
        return fs::exists(folder.Path() + "/dat/music") && !fs::is_empty(folder.Path() + "/dat/music");
    }

    TempGameFolder folder;
};

} // namespace

TEST_F(ImportLimitsTest, EverySongBeyondTheLimitsIsSkippedWithItsReason) {
    struct Case {
        const char* what;
        std::string file;
        std::string chart;
        const char* reason; // what the skip line says
    };
    // A positive offset moves beat 0 before the start of the music and a negative one after it,
    // hence opposite reasons for 1e308 and -1e308. The tempo of 1e-300 needs FarNote(1), since a
    // tap on beat 0 does not move with the tempo, while one on beat 4 lands far past the limit. An
    // osu beat length is in milliseconds, so 1e-300 becomes 6e304 BPM. The counts of 10001 and
    // 50001 are one above what is allowed.
    const Case cases[] = {
        {"a note 2100 measures out", "s.sm", Sm("#BPMS:0=120;", FarNote(2100)), "after the longest song"},
        {"an offset of 1000 s", "s.sm", Sm("#OFFSET:1000;\n#BPMS:0=120;"),
         "so early that the play would wait"},
        {"an offset of 1e308 s", "s.sm", Sm("#OFFSET:1e308;\n#BPMS:0=120;"), "so early"},
        {"an offset of -1e308 s", "s.sm", Sm("#OFFSET:-1e308;\n#BPMS:0=120;"), "after the longest song"},
        {"a tempo that wraps an int", "s.sm", Sm("#BPMS:0=3000000000;"), "a tempo above 100000 BPM"},
        {"an endless tempo", "s.sm", Sm("#BPMS:0=inf;"), "not finite"},
        {"a huge tempo", "s.sm", Sm("#BPMS:0=1e308;"), "a tempo above"},
        {"a tempo near zero", "s.sm", Sm("#BPMS:0=1e-300;", FarNote(1)), "after the longest song"},
        {"a stop of nan", "s.sm", Sm("#BPMS:0=120;\n#STOPS:1=nan;"), "not finite"},
        {"a stop of inf", "s.sm", Sm("#BPMS:0=120;\n#STOPS:1=inf;"), "not finite"},
        {"a delay of nan", "s.sm", Sm("#BPMS:0=120;\n#DELAYS:1=nan;"), "not finite"},
        {"a meter of 1e308", "s.sm", Sm("#BPMS:0=120;", "1000\n0000\n0000\n0000\n", "1e308"),
         "meter 1e308 is not a level"},
        {"10001 stops", "s.sm", Sm("#BPMS:0=120;\n#STOPS:" + Repeated("1=0.1", 10001, ",") + ";"),
         "more than 10000 timing changes"},
        {"an osu hit time of nan", "o.osu", Osu("64,192,nan,1,0,0:0:0:0:\n"), "not a finite number"},
        {"an osu hit time of inf", "o.osu", Osu("64,192,inf,1,0,0:0:0:0:\n"), "not a finite number"},
        {"an osu hit time of 1e12", "o.osu", Osu("64,192,1e12,1,0,0:0:0:0:\n"), "after the longest song"},
        {"an osu hit time of -1000000", "o.osu", Osu("64,192,-1000000,1,0,0:0:0:0:\n"), "so early"},
        {"an osu format version beyond any int", "o.osu",
         Osu(OsuNotes(4), "0,500,4,1,0,60,1,0\n", "osu file format v99999999999"),
         "file format v99999999999"},
        {"an osu beat length near zero", "o.osu", Osu(OsuNotes(4), "0,1e-300,4,1,0,60,1,0\n"),
         "a tempo above"},
        {"an osu timing point of nan", "o.osu", Osu(OsuNotes(4), "nan,500,4,1,0,60,1,0\n"), "not finite"},
        {"10001 osu timing points", "o.osu",
         Osu(OsuNotes(4), Repeated("0,500,4,1,0,60,1,0", 10001, "\n") + "\n"),
         "more than 10000 timing points"},
        {"50001 osu notes", "o.osu", Osu(OsuNotes(50001)), "more than 50000 notes"},
    };
    int number = 0;
    for (const Case& c : cases) {
        const std::string source = Song("case" + std::to_string(number++), c.file, c.chart);
        std::string out;
        EXPECT_EQ(Import(source, out), 1) << c.what;
        // Code 1 alone would also fit a song imported with one chart skipped, so the report must
        // show that no import happened.
        EXPECT_EQ(out.find("imported as"), std::string::npos) << c.what << "\n" << out;
        EXPECT_NE(out.find("skipped: "), std::string::npos) << c.what << "\n" << out;
        EXPECT_NE(out.find(c.reason), std::string::npos) << c.what << "\n" << out;
    }
    EXPECT_FALSE(HasSongs());
    // Checked after all the cases, so a remnant of any one would show, even an empty dat/music.
    EXPECT_EQ(DatEntries(), std::vector<std::string>{"point"}) << "nothing left behind";
}

TEST_F(ImportLimitsTest, MusicAndSetsBeyondTheirCapsAreSkippedBeforeTheyAreDecodedOrRead) {
    // 21 minutes of WAV: refused from its header.
    folder.WriteFile("in/long/s.sm", Sm("#BPMS:0=120;"));
    // The chart names music.ogg, but the folder holds music.wav; the import still finds it, as the
    // reason below comes from the WAV's length. 21 x 60 = 1260 s is one minute over.
    folder.WriteFile("in/long/music.wav", LongWav(21 * 60));
    fs::remove(folder.Path() + "/in/long/music.ogg");
    std::string out;
    EXPECT_EQ(Import("in/long", out), 1);
    EXPECT_EQ(out, "in/long: skipped: music: the music is longer than 20 minutes\n");

    // 65 difficulties in one set.
    std::vector<RawEntry> entries;
    // It is the number of maps, one above 64, that refuses the set; the report has one line for
    // the set and none for its maps.
    for (int i = 0; i < 65; ++i) {
        entries.push_back({"map" + std::to_string(i) + ".osu", Bytes(Osu(OsuNotes(4))), false});
    }
    ASSERT_TRUE(WriteRawArchive(folder.Path() + "/in/many.osz", entries, nullptr));
    EXPECT_EQ(Import("in/many.osz", out), 1);
    EXPECT_EQ(out, "in/many.osz: skipped: 65 .osu files, more than 64\n");
    EXPECT_FALSE(HasSongs());
}

TEST_F(ImportLimitsTest, WhatLooksOddButIsPlayableIsImportedCleanly) {
    // 5000 entries before the chart of an .osz.
    std::vector<RawEntry> entries;
    // Counting from 10000 keeps five digits, so the names sort in number order; the music and the
    // chart come after all 5000.
    for (int i = 0; i < 5000; ++i) {
        entries.push_back({"a/" + std::to_string(10000 + i) + ".txt", Bytes("x"), false});
    }
    std::ifstream music(folder.Path() + "/music.ogg", std::ios::binary);
    entries.push_back({"music.ogg", {std::istreambuf_iterator<char>(music), {}}, false});
    entries.push_back({"z.osu", Bytes(Osu(OsuNotes(4))), false});
    fs::create_directories(folder.Path() + "/in");
    ASSERT_TRUE(WriteRawArchive(folder.Path() + "/in/crowded.osz", entries, nullptr));
    std::string out;
    EXPECT_EQ(Import("in/crowded.osz", out), 0) << out;

    // A title that is only a byte order mark takes the chart file's name; bidirectional controls go.
    Song("bom", "Named.sm", "\xEF\xBB\xBF" + Sm("#BPMS:0=120;").replace(0, 13, "#TITLE:\xEF\xBB\xBF;"));
    EXPECT_EQ(Import("in/bom", out), 0) << out;
    EXPECT_EQ(out, "in/bom: imported as \"Named\" (EASY 3)\n");
    // The literal is split before cd because a hex escape takes in all hex digits that follow it,
    // and c and d are such digits.
    Song("bidi", "s.sm",
         Sm("#BPMS:0=120;")
             .replace(0, 13,
                      "#TITLE:ab\xE2\x80\xAE"
                      "cd\xE2\x81\xA6;"));
    EXPECT_EQ(Import("in/bidi", out), 0) << out;
    EXPECT_EQ(out, "in/bidi: imported as \"abcd\" (EASY 3)\n");
}

TEST_F(ImportLimitsTest, StaleBuildingFoldersGoButThoseInUseStay) {
    // The stale folder has a file and nested folders, so removing it has to be recursive.
    fs::create_directories(folder.Path() + "/dat/.import-stale1/music/x");
    folder.WriteFile("dat/.import-stale1/bgm.ogg", "half");
    fs::create_directories(folder.Path() + "/dat/.import-inuse");
    const int held = ::open((folder.Path() + "/dat/.import-inuse").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    // The lock marks the folder as in use. A flock lock belongs to one open of the folder, so a
    // second open meets it as taken even within the same process, which lets one test play both
    // sides.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    RemoveStaleImportFolders();

    EXPECT_FALSE(fs::exists(folder.Path() + "/dat/.import-stale1"));
    EXPECT_TRUE(fs::exists(folder.Path() + "/dat/.import-inuse"));
    ::close(held);
}

// SIGTERM while a song is being built: the process ends at once and the building folder goes.
TEST_F(ImportLimitsTest, ASignalDuringAnImportLeavesNothingBehind) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // The child reports over this pipe once the building folder exists; a signal sent earlier
        // could find nothing to clean up.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ImportInterrupts::Install();
            SongFolderBuilder builder;
            std::string problem;
            const bool begun = builder.Begin("Half", problem) && builder.WriteMusic("half", problem);
            // A byte is sent on failure too, so the parent learns of it instead of waiting.
            if (::write(ready[1], begun ? "y" : "n", 1) != 1) {
                // _exit ends the child without running the exit handlers it inherited from the
                // test process.
                _exit(2);
            }
            // The child never leaves this loop, so the builder's destructor does not run: the
            // folder has to go through the signal handling.
            for (;;) {
                ::pause();
            }
        }
        ::close(ready[1]);
        char begun = 0;
        // Blocks until the child has reported. The parent's own write end is closed, so a child
        // that died gives 0 at once instead of an endless wait.
        ASSERT_EQ(::read(ready[0], &begun, 1), 1);
        ::close(ready[0]);
        EXPECT_EQ(begun, 'y');
        ::kill(child, signal);
        int status = 0;
        // Waiting first means the child's clean-up is over when dat is looked at below.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A process killed by the signal itself would fail here: the child has to catch it and
        // exit, with 143 for SIGTERM, 130 for SIGINT and 129 for SIGHUP.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_EQ(DatEntries(), std::vector<std::string>{"point"}) << "signal " << signal;
    }
}
