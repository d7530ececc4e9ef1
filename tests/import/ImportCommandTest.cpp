/*
 * Drives the import command inside a temporary game folder and judges it by exit code, printed
 * report and the files under dat. Helpers synthesise StepMania charts, osu!mania difficulties, WAV
 * tones and an .osz archive, so the expected frames, lengths and titles follow from the inputs.
 * The fixture puts one small pack in place before each test; tests add sources, call Import, and
 * read back what it wrote or run the song check and autoplay on it. Sources with the same title
 * share one library, so their order decides which keeps the plain title and which gets a number.
 */
#include "import/Importer.h"

#include "ArchiveBytes.h"
#include "TestAssets.h"
#include "TestGame.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/platform.h"
#include "tools/Tools.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A 16-bit stereo WAV sine tone.
std::string Wav(double seconds, int rate) {
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    std::string data;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto sample = static_cast<std::int16_t>(8000 * std::sin(i * 2 * 3.14159265 * 330.0 / rate));
        for (int channel = 0; channel < 2; ++channel) {
            data += static_cast<char>(sample & 0xFF);
            data += static_cast<char>((sample >> 8) & 0xFF);
        }
    }
    // Writes the lowest `bytes` bytes of a value, lowest first: le(16, 4) gives 10 00 00 00 in
    // hex.
    const auto le = [](std::uint32_t value, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) {
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
        }
        return out;
    };
    // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of the format chunk and 8 of the
    // data header make 36, plus the samples. Two channels of two bytes make a 4-byte frame, hence
    // rate times 4 as the byte rate.
    return "RIFF" + le(36 + static_cast<std::uint32_t>(data.size()), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) +
           le(2, 2) + le(static_cast<std::uint32_t>(rate), 4) + le(static_cast<std::uint32_t>(rate) * 4, 4) +
           le(4, 2) + le(16, 2) + "data" + le(static_cast<std::uint32_t>(data.size()), 4) + data;
}

// The last row ends in a newline too, so a comma or semicolon can follow a measure directly.
std::string Rows(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) {
        text += row + "\n";
    }
    return text;
}

// A measure of `count` rows with `notes` at the given rows.
std::string Measure(int count, const std::vector<std::pair<int, std::string>>& notes) {
    // Rows not named in `notes` stay empty, and each index must be below `count`, as the vector
    // does not check it. A measure is four beats, so `count` sets the step: 8 rows are half a beat
    // apart.
    std::vector<std::string> rows(static_cast<std::size_t>(count), "0000");
    for (const auto& [row, text] : notes) {
        rows[static_cast<std::size_t>(row)] = text;
    }
    return Rows(rows);
}

std::string SmChart(const std::string& difficulty, int meter, const std::string& notes) {
    return "#NOTES:\n dance-single:\n:\n " + difficulty + ":\n " + std::to_string(meter) +
           ":\n 0,0,0,0,0:\n" + notes + ";\n";
}

// Offset -0.25 s, 120 then 150 bpm, a half-second stop; holds that hand over between lanes, off-beat
// taps, 16th, 192nd and 12th rows.
std::string SmSong() {
    const std::string easy = Measure(4, {{0, "1000"}, {1, "0100"}, {2, "0010"}, {3, "0001"}}) + "," +
                             Measure(4, {{0, "1000"}, {2, "0001"}});
    // In a row, 2 starts a hold and 3 ends it. Row 2 of the first measure, 0203, ends column 3's
    // hold and starts column 1's on the same beat; the latter ends on beat 4, where the stop lies.
    // Rows 3 and 5 of the 8-row measure fall on beats 5.5 and 6.5.
    const std::string medium = Measure(4, {{0, "0002"}, {2, "0203"}}) + "," +
                               Measure(8, {{0, "0300"}, {3, "1000"}, {5, "0010"}}) + "," +
                               Measure(4, {{0, "2000"}, {2, "3000"}, {3, "0001"}});
    // Row 120 of 192 is 2.5 beats into its measure, beat 6.5; M, F and K in the last measure put a
    // mine, a fake and a keysound beside real taps.
    const std::string hard = Measure(16, {{0, "1000"}, {4, "0100"}, {6, "0010"}, {8, "0001"}, {12, "0200"}}) +
                             "," + Measure(192, {{0, "0300"}, {48, "1000"}, {120, "0010"}, {168, "0001"}}) +
                             "," + Measure(12, {{0, "1000"}, {2, "0100"}, {5, "M010"}, {9, "F0K1"}});
    // The slash cannot stand in a folder name, and MUSIC differs in case from the Music.wav on
    // disk, so the import has to cope with both. The Edit chart repeats the easy notes and is
    // reported as skipped.
    return "#TITLE:Corner / Song;\n#ARTIST:The Testers;\n#MUSIC:Music.WAV;\n#BACKGROUND:bg.png;\n"
           "#OFFSET:-0.25;\n#BPMS:0=120,8=150;\n#STOPS:4=0.5;\n#SAMPLESTART:1;\n#SAMPLELENGTH:12;\n" +
           SmChart("Easy", 2, easy) + SmChart("Medium", 5, medium) + SmChart("Hard", 9, hard) +
           SmChart("Edit", 11, easy);
}

// A 4-key .osu difficulty with `count` notes half a second apart from 1 s on, the third one a hold.
std::string OsuDifficulty(const std::string& version, int keys, int count, const std::string& audio) {
    std::string objects;
    for (int i = 0; i < count; ++i) {
        // Column centres for four keys on a field 512 wide: 64, 192, 320 and 448. They stay the
        // same when `keys` is 7; that difficulty is refused for its key count.
        const int x = 64 + 128 * (i % 4);
        const int ms = 1000 + 500 * i;
        // A hold has type 128 and carries its end time before the first colon: the third note
        // starts at 2000 ms and ends at 2300. With fewer than three notes there is no hold.
        objects += i == 2 ? std::to_string(x) + ",192," + std::to_string(ms) + ",128,0," +
                                std::to_string(ms + 300) + ":0:0:0:0:\n"
                          : std::to_string(x) + ",192," + std::to_string(ms) + ",1,0,0:0:0:0:\n";
    }
    // The timing point sets 500 ms a beat from the first note at 1000 ms, so the notes fall on
    // successive beats.
    return "osu file format v14\n\n[General]\nAudioFilename: " + audio +
           "\nPreviewTime: 500\nMode: 3\n\n"
           "[Metadata]\nTitle:Mania Set\nArtist:Keys\nVersion:" +
           version + "\n\n[Difficulty]\nCircleSize:" + std::to_string(keys) +
           "\n\n[TimingPoints]\n1000,500,4,1,0,60,1,0\n\n[HitObjects]\n" + objects;
}

// Binary mode keeps the bytes as they are; a file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class ImportCommandTest : public testing::Test {
protected:
    ImportCommandTest() {
        InstallBackend(std::make_unique<HeadlessBackend>());
        folder.WriteFile("in/pack/Corner/song.sm", SmSong());
        folder.WriteFile("in/pack/Corner/Music.wav", Wav(15.0, 22050));
        WriteTestPng(folder.Path() + "/in/pack/Corner/bg.png", 320, 180, 0x3060C0);
        folder.WriteFile("in/pack/notes.txt", "not a song");
    }

    // Captures standard output for the length of the call and replaces `out`, so one string can
    // serve several imports in turn.
    int Import(const std::vector<std::string>& args, std::string& out) {
        testing::internal::CaptureStdout();
        const int code = RunImport(args);
        out = testing::internal::GetCapturedStdout();
        return code;
    }

    // An assertion that fails here leaves only this helper, not the test that called it. `path` is
    // relative to the game folder.
    void WriteOsz(const std::string& path) {
        ASSERT_TRUE(WriteTestOgg(folder.Path() + "/tmp.ogg", 6000, 44100, 2));
        std::vector<RawEntry> entries = {{"audio.ogg", FileBytes(folder.Path() + "/tmp.ogg"), false}};
        // Five 4-key difficulties, one more than a song holds, so one has to go; the report names
        // C.
        const std::pair<const char*, int> charts[] = {{"A", 2}, {"B", 4}, {"C", 6}, {"D", 8}, {"E", 10}};
        for (const auto& [name, count] : charts) {
            entries.push_back({std::string("Keys - Mania Set [") + name + "].osu",
                               Bytes(OsuDifficulty(name, 4, count, "audio.ogg")), false});
        }
        entries.push_back(
            {"Keys - Mania Set [7K].osu", Bytes(OsuDifficulty("7K", 7, 4, "audio.ogg")), false});
        // An entry whose name climbs out of the archive. The expected report has no line for it,
        // neither imported nor skipped.
        entries.push_back({"../escape.osu", Bytes(OsuDifficulty("Escape", 4, 4, "audio.ogg")), false});
        ASSERT_TRUE(WriteRawArchive(folder.Path() + "/" + path, entries, nullptr));
        fs::remove(folder.Path() + "/tmp.ogg");
    }

    std::vector<std::string> SongFolders() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Path() + "/dat/music")) {
            names.push_back(entry.path().filename().string());
        }
        // Directory order is unspecified, so sort to compare with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    bool LeftoversInDat() const {
        for (const auto& entry : fs::directory_iterator(folder.Path() + "/dat")) {
            // With position 0, rfind matches only at the start of the name; the prefix is that of
            // the folders in which songs are being built.
            if (entry.path().filename().string().rfind(".import-", 0) == 0) {
                return true;
            }
        }
        return false;
    }

    TempGameFolder folder;
};

TEST_F(ImportCommandTest, PacksSetsAndArchivesBecomeSongsThatCheckCleanAndAutoplayPerfectly) {
    WriteOsz("in/set.osz");
    folder.WriteFile("in/mp3set/map.osu", OsuDifficulty("Only", 4, 6, "track.mp3"));
    const std::string mp3 = folder.Path() + "/in/mp3set/track.mp3";
    // Five seconds of MP3 outlast the sixth and last note, which is at 3.5 s. Without sox on the
    // path the test stops here.
    ASSERT_EQ(std::system(("sox -q -n -r 48000 -c 1 '" + mp3 + "' synth 5 sine 500 vol 0.3").c_str()), 0)
        << "needs sox with MP3 support";

    std::string out;
    // The code is 1 because charts were skipped, even though all three sources gave a song.
    EXPECT_EQ(Import({"in/pack", "in/set.osz", "in/mp3set"}, out), 1);
    // The archive and the folder share a title, so the later one gets a number. Skip lines follow
    // the song they belong to.
    EXPECT_EQ(out, "in/pack/Corner: imported as \"Corner - Song\" (EASY 2, NORMAL 5, HARD 9)\n"
                   "in/pack/Corner [Edit]: skipped: edit chart\n"
                   "in/set.osz: imported as \"Mania Set\" (EASY 2, NORMAL 3, HARD 3, EXPERT 3)\n"
                   "in/set.osz [7K]: skipped: 7 keys\n"
                   "in/set.osz [C]: skipped: more than four difficulties\n"
                   "in/mp3set: imported as \"Mania Set (2)\" (EASY 3)\n");
    EXPECT_EQ(SongFolders(), (std::vector<std::string>{"Corner - Song", "Mania Set", "Mania Set (2)"}));
    EXPECT_FALSE(LeftoversInDat());

    const std::string info = folder.ReadFile("dat/music/Corner - Song/Corner - Song/info.txt");
    // Offset is 0 though the chart says -0.25, as the delay is already in the note frames; the
    // absent Expert chart is written as 100.
    EXPECT_TRUE(
        std::regex_search(info, std::regex("^Title:Corner - Song;\nExtra:;\nComposer:The Testers;\n"
                                           "BPM:150;\nLength:[0-9.]+;\nOffset:0;\nEasy:2;\nNormal:5;\n"
                                           "Hard:9;\nExpert:100;\nMessage:Imported from song.sm;\n$")))
        << info;

    testing::internal::CaptureStdout();
    EXPECT_EQ(RunCheckSongs({}), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "3 songs, 0 problems\n");

    // The eight imported difficulties, numbered from 0 for EASY; three speeds make 24 plays.
    const std::pair<std::string, int> plays[] = {
        {"Corner - Song", 0}, {"Corner - Song", 1}, {"Corner - Song", 2}, {"Mania Set", 0},
        {"Mania Set", 1},     {"Mania Set", 2},     {"Mania Set", 3},     {"Mania Set (2)", 0}};
    const std::regex counts(R"("notes":([0-9]+),"perfect":([0-9]+),)");
    for (const auto& [title, difficulty] : plays) {
        for (const char* speed : {"0.75", "1", "2"}) {
            testing::internal::CaptureStdout();
            EXPECT_EQ(RunAutoplay({title, std::to_string(difficulty), "--speed", speed}), 0);
            const std::string json = testing::internal::GetCapturedStdout();
            std::smatch match;
            ASSERT_TRUE(std::regex_search(json, match, counts)) << json;
            // Without this, a chart that came out with no notes would pass the next check as 0
            // equal to 0.
            EXPECT_NE(match[1], "0") << title << " " << difficulty;
            EXPECT_EQ(match[1], match[2]) << title << " " << difficulty << " x" << speed << ": " << json;
        }
    }
}

TEST_F(ImportCommandTest, ImportedFilesAreWhatTheGameReads) {
    std::string out;
    ASSERT_EQ(Import({"in/pack/Corner"}, out), 1);
    // Beat 0 at 0.25 s, half a second a beat, a 0.5 s stop after beat 4, 0.4 s a beat from beat 8.
    EXPECT_EQ(folder.ReadFile("dat/music/Corner - Song/Corner - Song/score/normal.csv"),
              "// imported from song.sm\n"
              "15,3,1,60,5\n"  // column 3 holds from beat 0 to beat 2
              "75,0,1,60,5\n"  // column 1 takes over on that frame; its tail on the stop's beat comes first
              "210,2,2,0,5\n"  // beat 5.5: off the beat, after the stop
              "240,1,2,0,5\n"  // beat 6.5
              "285,2,1,48,5\n" // beat 8 to 10 at the new tempo
              "357,3,0,0,5\n");

    const std::string thumbnail = folder.ReadFile("dat/music/Corner - Song/Corner - Song/thum.png");
    ASSERT_GE(thumbnail.size(), 24u);
    // Bytes 16 to 23 of a PNG are width and height, four bytes each, high byte first: 0xa0 is 160,
    // 0x78 is 120. The length 8 is given because the literal holds zero bytes.
    EXPECT_EQ(thumbnail.substr(16, 8), std::string("\0\0\0\xa0\0\0\0\x78", 8)) << "160 x 120";

    struct Sound {
        const char* path;
        double seconds;
    };
    // The music keeps its 15 s; the preview has the 12 s of SAMPLELENGTH, which fit after
    // SAMPLESTART as 1 + 12 is below 15.
    for (const Sound& sound :
         {Sound{"dat/bgm/Corner - Song.ogg", 15.0}, Sound{"dat/intro/Corner - Song.ogg", 12.0}}) {
        OggVorbis_File file;
        ASSERT_EQ(ov_fopen((folder.Path() + "/" + sound.path).c_str(), &file), 0) << sound.path;
        EXPECT_EQ(ov_info(&file, -1)->rate, 44100);
        EXPECT_EQ(ov_info(&file, -1)->channels, 2);
        EXPECT_NEAR(ov_time_total(&file, -1), sound.seconds, 0.01) << sound.path;
        ov_clear(&file);
    }
}

TEST_F(ImportCommandTest, AFailedSongLeavesNothingBehind) {
    folder.WriteFile("in/broken/song.sm",
                     "#TITLE:Broken;\n#MUSIC:song.mp3;\n#BPMS:0=120;\n" + SmChart("Easy", 1, "1000\n"));
    folder.WriteFile("in/broken/song.mp3", std::string(5000, 'x'));
    std::string out;
    EXPECT_EQ(Import({"in/broken"}, out), 1);
    EXPECT_EQ(out, "in/broken: skipped: music: not a readable MP3 file\n");

    // A plain file at this path makes it impossible to create the folder, so a good song fails for
    // a reason outside its source. Neither its folder nor its music may then remain in the
    // library.
    folder.WriteFile("dat/intro", "a file where the previews' folder belongs");
    EXPECT_EQ(Import({"in/pack/Corner"}, out), 1);
    EXPECT_EQ(out, "in/pack/Corner: skipped: cannot make dat/intro\n"
                   "in/pack/Corner [Edit]: skipped: edit chart\n");
    EXPECT_FALSE(fs::exists(folder.Path() + "/dat/music/Corner - Song"));
    EXPECT_FALSE(fs::exists(folder.Path() + "/dat/bgm/Corner - Song.ogg"));
    EXPECT_FALSE(LeftoversInDat());
}

TEST_F(ImportCommandTest, UsageErrorsAndMissingSources) {
    std::string out;
    // Code 2 stands for a command that could not run at all: no source, an unknown option, zero
    // workers, or a path where the number of workers belongs.
    EXPECT_EQ(Import({}, out), 2);
    EXPECT_EQ(Import({"in/pack", "--force"}, out), 2);
    EXPECT_EQ(Import({"--jobs", "0", "in/pack"}, out), 2);
    EXPECT_EQ(Import({"--jobs", "in/pack"}, out), 2);
    EXPECT_EQ(out, "");
    // A source that cannot be used is a skip, code 1, and the next one is still looked at.
    EXPECT_EQ(Import({"in/nothing", "in/pack/notes.txt"}, out), 1);
    EXPECT_EQ(out, "in/nothing: skipped: not found\n"
                   "in/pack/notes.txt: skipped: not a song folder, pack folder or .osz file\n");
    // Without dat there is nowhere to import to, so even a good pack gives 2.
    fs::remove_all(folder.Path() + "/dat");
    EXPECT_EQ(Import({"in/pack"}, out), 2);
}

// Every file the import made, by path.
std::map<std::string, std::string> ImportedFiles(const std::string& game) {
    std::map<std::string, std::string> files;
    for (const char* folder : {"dat/music", "dat/bgm", "dat/intro"}) {
        // Before the first import these folders may not exist, and iterating a missing one would
        // throw.
        if (!fs::exists(game + "/" + folder)) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(game + "/" + folder)) {
            if (entry.is_regular_file()) {
                std::ifstream file(entry.path(), std::ios::binary);
                files[fs::relative(entry.path(), game).string()] = {std::istreambuf_iterator<char>(file),
                                                                    std::istreambuf_iterator<char>()};
            }
        }
    }
    return files;
}

TEST_F(ImportCommandTest, SongsImportedSideBySideAreTheSongsOfOneWorkerAndKeepTheirPack) {
    std::string night = SmSong();
    // The 21 characters are the whole old title tag. The colon in the new title becomes a spaced
    // hyphen, as the slash does in Corner's.
    night.replace(night.find("#TITLE:Corner / Song;"), 21,
                  "#TITLE:Night Drive: Reprise;\n#SUBTITLE:Extended Mix;");
    folder.WriteFile("in/pack/Night/song.sm", night);
    folder.WriteFile("in/pack/Night/Music.wav", Wav(15.0, 22050));
    folder.WriteFile("in/pack/Twin/song.sm", SmSong()); // the same title as Corner: it gets " (2)"
    folder.WriteFile("in/pack/Twin/Music.wav", Wav(12.0, 22050));
    WriteOsz("in/pack/set.osz");
    // The same set twice in one run, inside the pack and on its own; both become songs, and the
    // loose one, named later, gets the number.
    WriteOsz("in/loose.osz");

    std::string oneWorker;
    EXPECT_EQ(Import({"--jobs", "1", "in/pack", "in/loose.osz"}, oneWorker), 1);
    const std::map<std::string, std::string> one = ImportedFiles(folder.Path());
    // Clear the first run's songs; otherwise the second run would meet them in the library and its
    // report would differ.
    for (const char* made : {"dat/music", "dat/bgm", "dat/intro"}) {
        fs::remove_all(folder.Path() + "/" + made);
    }
    std::string threeWorkers;
    EXPECT_EQ(Import({"--jobs", "3", "in/pack", "in/loose.osz"}, threeWorkers), 1);
    // The report has to follow the order of the sources, whichever worker finishes first.
    EXPECT_EQ(threeWorkers, oneWorker);
    const std::map<std::string, std::string> three = ImportedFiles(folder.Path());
    // Equal sizes, with each path of one run found in the other, mean the same set of files.
    ASSERT_EQ(three.size(), one.size());
    for (const auto& [path, bytes] : one) {
        ASSERT_EQ(three.count(path), 1u) << path;
        EXPECT_TRUE(three.at(path) == bytes) << path << " differs";
    }
    EXPECT_EQ(SongFolders(), (std::vector<std::string>{"Corner - Song", "Corner - Song (2)", "Mania Set",
                                                       "Mania Set (2)", "Night Drive - Reprise"}));
    EXPECT_NE(oneWorker.find("in/pack/Twin: imported as \"Corner - Song (2)\""), std::string::npos)
        << oneWorker;

    // A song's files lie two levels deep, in a folder named after the title inside another of the
    // same name.
    const auto song = [&](const std::string& title, const std::string& file) {
        return folder.ReadFile("dat/music/" + title + "/" + title + "/" + file);
    };
    const std::string night_info = song("Night Drive - Reprise", "info.txt");
    EXPECT_NE(night_info.find("Title:Night Drive - Reprise;\nExtra:Extended Mix;\n"), std::string::npos);
    EXPECT_NE(night_info.find("Message:Imported from song.sm;"), std::string::npos);
    EXPECT_EQ(song("Night Drive - Reprise", "pack.txt"), "pack\n");
    EXPECT_EQ(song("Mania Set", "pack.txt"), "pack\n") << "an .osz in a pack belongs to the pack";
    EXPECT_NE(song("Mania Set", "info.txt").find("Message:Imported from set.osz;"), std::string::npos)
        << "the set, not one of its difficulties";
    EXPECT_FALSE(fs::exists(folder.Path() + "/dat/music/Mania Set (2)/Mania Set (2)/pack.txt"))
        << "a loose set without source or creator has no pack";
}

TEST_F(ImportCommandTest, ASongTheGameHasIsNotImportedAgainUnlessAsked) {
    std::string changedChart = SmSong();
    changedChart.replace(changedChart.find("#OFFSET:-0.25;"), 14, "#OFFSET:-0.5;");
    // The steps run in order against one library that keeps growing, so the numbers (2), (3) and
    // (4) depend on the steps before. A source is recognised by both chart and music: changing
    // either makes a new song.
    struct Step {
        const char* name;
        std::string chart;   // the source's .sm
        double musicSeconds; // of its music
        std::vector<std::string> args;
        int code;
        std::string out; // its first line, up to the levels
        bool writes;
    };
    const std::string corner = "in/pack/Corner";
    const Step steps[] = {
        {"first import", SmSong(), 15.0, {corner}, 1, "imported as \"Corner - Song\"", true},
        {"the same song", SmSong(), 15.0, {corner}, 0, "already imported as \"Corner - Song\"", false},
        {"asked again", SmSong(), 15.0, {"--again", corner}, 1, "imported as \"Corner - Song (2)\"", true},
        {"the same, with a copy",
         SmSong(),
         15.0,
         {"--jobs", "2", corner},
         0,
         "already imported as \"Corner - Song\"",
         false},
        {"a changed chart", changedChart, 15.0, {corner}, 1, "imported as \"Corner - Song (3)\"", true},
        {"that one again",
         changedChart,
         15.0,
         {corner},
         0,
         "already imported as \"Corner - Song (3)\"",
         false},
        {"other music", SmSong(), 14.0, {corner}, 1, "imported as \"Corner - Song (4)\"", true},
    };
    for (const Step& step : steps) {
        folder.WriteFile(corner + "/song.sm", step.chart);
        folder.WriteFile(corner + "/Music.wav", Wav(step.musicSeconds, 22050));
        const std::map<std::string, std::string> before = ImportedFiles(folder.Path());
        std::string out;
        EXPECT_EQ(Import(step.args, out), step.code) << step.name;
        const std::string line = out.substr(0, out.find('\n'));
        EXPECT_EQ(line.substr(0, line.find(" (EASY")), corner + ": " + step.out) << step.name;
        // Names and contents are compared, so a changed file counts as a write just as an added
        // one does.
        EXPECT_EQ(ImportedFiles(folder.Path()) != before, step.writes) << step.name;
        EXPECT_FALSE(LeftoversInDat()) << step.name;
    }
}

TEST_F(ImportCommandTest, AnOsuSetsPackIsItsSourceElseItsCreatorAndItsOwnScriptTitleTheExtra) {
    std::string map = OsuDifficulty("Only", 4, 6, "audio.wav");
    map.replace(map.find("Title:Mania Set\n"), 16,
                "Title:Hoshi no Uta\nTitleUnicode:\xE6\x98\x9F\xE3\x81\xAE\xE6\xAD\x8C\nCreator:Mapper\n");
    folder.WriteFile("in/star/map.osu", map);
    folder.WriteFile("in/star/audio.wav", Wav(6.0, 22050));
    std::string withSource = map;
    // Source is added while Creator stays, so this set shows that the source wins when both are
    // given.
    withSource.replace(withSource.find("Creator:Mapper\n"), 15, "Creator:Mapper\nSource:Some Game\n");
    folder.WriteFile("in/sourced/map.osu", withSource);
    folder.WriteFile("in/sourced/audio.wav", Wav(6.0, 22050));
    std::string out;
    ASSERT_EQ(Import({"in/star", "in/sourced"}, out), 0) << out;
    const std::string star = "Hoshi no Uta";
    const std::string second = star + " (2)";
    EXPECT_NE(folder.ReadFile("dat/music/" + star + "/" + star + "/info.txt")
                  .find("Title:Hoshi no Uta;\nExtra:\xE6\x98\x9F\xE3\x81\xAE\xE6\xAD\x8C;"),
              std::string::npos);
    EXPECT_EQ(folder.ReadFile("dat/music/" + star + "/" + star + "/pack.txt"), "Mapper\n");
    EXPECT_EQ(folder.ReadFile("dat/music/" + second + "/" + second + "/pack.txt"), "Some Game\n");
}

TEST_F(ImportCommandTest, AnOggTheGamePlaysIsCopiedBitForBitUnlessTheNotesOutlastIt) {
    // 10.05 s: not a whole number of tenths, as the Length field counts
    ASSERT_TRUE(WriteTestOgg(folder.Path() + "/in/long/audio.ogg", 10050, 48000, 2));
    folder.WriteFile("in/long/map.osu", OsuDifficulty("Only", 4, 6, "audio.ogg")); // the last note at 3.5 s
    // Two seconds of music against a last note at 3.5 s, so this one has to be padded; the first
    // outlasts its notes and is left as it is, although it is at 48 kHz.
    ASSERT_TRUE(WriteTestOgg(folder.Path() + "/in/short/audio.ogg", 2000, 44100, 2));
    folder.WriteFile("in/short/map.osu", OsuDifficulty("Only", 4, 6, "audio.ogg"));
    std::string out;
    ASSERT_EQ(Import({"in/long", "in/short"}, out), 0) << out;
    EXPECT_TRUE(folder.ReadFile("dat/bgm/Mania Set.ogg") == folder.ReadFile("in/long/audio.ogg"));
    // 10.05 s is cut to 10.0, not rounded up to 10.1.
    EXPECT_NE(folder.ReadFile("dat/music/Mania Set/Mania Set/info.txt").find("Length:10.0;"),
              std::string::npos)
        << "never longer than the music kept as it is";
    const std::string padded = folder.ReadFile("dat/bgm/Mania Set (2).ogg");
    EXPECT_FALSE(padded == folder.ReadFile("in/short/audio.ogg")) << "padded to the last note and encoded";
    OggVorbis_File file;
    ASSERT_EQ(ov_fopen((folder.Path() + "/dat/bgm/Mania Set (2).ogg").c_str(), &file), 0);
    EXPECT_GT(ov_time_total(&file, -1), 3.5);
    ov_clear(&file);
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunCheckSongs({}), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "2 songs, 0 problems\n");
}

} // namespace
