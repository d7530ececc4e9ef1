/*
 * Defines the three default songs as styles and turns each one into its set of files. One composed
 * Song feeds both the charts and the audio, so the notes to play and the music come from the same
 * events. The information text needs the charts too, because its length is the play time they
 * report. Folders are made before anything is written into them. File names come from the song's
 * title, so titles must be distinct and usable as file names.
 */
#include "SongPack.h"

#include "ChartWriter.h"
#include "Palette.h"
#include "SongComposer.h"
#include "SongRenderer.h"
#include "VorbisWriter.h"
#include "data/songs/SongInfoFile.h"
#include "data/songs/SongPaths.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace {

// Shared by the full music and the preview cut from it.
constexpr double MusicQuality = 0.25;
constexpr double PreviewSeconds = 24.0;
constexpr int LengthDigits = 2; // the Length field's digits after the point

// Binary mode keeps line ends exactly as they are in the text. A stream that failed to open also
// fails the insertion, so the test after it reports a bad path as well.
void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace

std::vector<SongEntry> SongPack::Songs() {
    std::vector<SongEntry> songs;

    SongStyle harbor;
    harbor.title = "Neon Harbor";
    harbor.extra = "synth house";
    harbor.composer = "ZELVONIA Sound Unit";
    harbor.message = "Dance under the violet moon!";
    harbor.bpm = 128;
    harbor.root = 57; // A minor
    harbor.minor = true;
    harbor.progression = {0, 5, 2, 6};
    harbor.groove = Groove::House;
    harbor.lead = Instrument::SoftLead();
    harbor.bass = Instrument::Bass();
    // 52 bars in all: at four beats a bar and 128 beats a minute, 97.5 seconds before the
    // ring-out.
    harbor.sections = {{SectionKind::Intro, 4},  {SectionKind::Verse, 8},  {SectionKind::Build, 4},
                       {SectionKind::Chorus, 8}, {SectionKind::Break, 8},  {SectionKind::Verse, 4},
                       {SectionKind::Build, 4},  {SectionKind::Chorus, 8}, {SectionKind::Outro, 4}};
    harbor.seed = 128;
    harbor.levels = {2, 5, 8, 11};
    // Bars count from zero. Intro, verse and build fill bars 0 to 15, so a preview from bar 14
    // plays two bars of build before the chorus.
    songs.push_back(
        {harbor, {ThumbnailScene::Harbor, Palette::Violet, Palette::Magenta, Palette::Cyan, 3}, 14});

    SongStyle skyline;
    skyline.title = "Skyline Relay";
    skyline.extra = "electro rock";
    skyline.composer = "ZELVONIA Sound Unit";
    skyline.message = "Race the sunrise over town!";
    skyline.bpm = 150;
    skyline.root = 50; // D major
    skyline.minor = false;
    skyline.progression = {0, 4, 5, 3};
    skyline.groove = Groove::Drive;
    skyline.lead = Instrument::Lead();
    skyline.bass = Instrument::Bass();
    skyline.sections = {{SectionKind::Intro, 4},   {SectionKind::Verse, 8}, {SectionKind::Build, 4},
                        {SectionKind::Chorus, 16}, {SectionKind::Break, 8}, {SectionKind::Build, 4},
                        {SectionKind::Chorus, 12}, {SectionKind::Outro, 4}};
    skyline.seed = 150;
    // The 100 in last place makes Write skip the fourth chart, while InfoText still copies the
    // number into the information file.
    skyline.levels = {3, 6, 9, 100};
    songs.push_back(
        {skyline, {ThumbnailScene::Skyline, Rgba::Hex(0x5a2a6e), Palette::Gold, Palette::Cyan, 5}, 14});

    SongStyle comet;
    comet.title = "Midnight Comet";
    comet.extra = "drum and bass";
    comet.composer = "ZELVONIA Sound Unit";
    comet.message = "It only passes once a night.";
    comet.bpm = 174;
    comet.root = 52; // E minor
    comet.minor = true;
    comet.progression = {0, 0, 5, 3, 0, 0, 6, 4};
    comet.groove = Groove::Breaks;
    comet.lead = Instrument::Lead();
    comet.bass = Instrument::Reese();
    comet.sections = {{SectionKind::Intro, 8},   {SectionKind::Verse, 16}, {SectionKind::Build, 8},
                      {SectionKind::Chorus, 16}, {SectionKind::Break, 8},  {SectionKind::Build, 4},
                      {SectionKind::Chorus, 8},  {SectionKind::Outro, 4}};
    comet.seed = 174;
    comet.levels = {4, 7, 10, 13};
    // The longer sections put the first chorus at bar 32, so bar 30 again leads in by two bars.
    songs.push_back(
        {comet, {ThumbnailScene::Comet, Rgba::Hex(0x10306a), Palette::Cyan, Palette::Magenta, 9}, 30});
    return songs;
}

std::string SongPack::InfoText(const SongStyle& style, double playSeconds) {
    SongInfo info{};
    SetSongText(info.title, style.title);
    SetSongText(info.extraText, style.extra);
    SetSongText(info.composer, style.composer);
    info.bpm = style.bpm;
    info.lengthSeconds = playSeconds;
    // Copies all four levels, so the destination must have room for four.
    std::copy(style.levels.begin(), style.levels.end(), info.level);
    SetSongText(info.message, style.message);
    return SongInfoText(info, LengthDigits);
}

void SongPack::Write(const SongEntry& entry, const std::filesystem::path& dat) {
    const SongStyle& style = entry.style;
    const std::filesystem::path folder = dat / "music" / style.title / style.title;
    std::filesystem::create_directories(folder / SongChartFolderName);
    std::filesystem::create_directories(dat / "bgm");
    std::filesystem::create_directories(dat / "intro");

    // Composed once and shared: composing again with a changed style would let charts and music
    // drift apart.
    const Song song = SongComposer(style).Compose();
    const ChartWriter charts(song);
    WriteText(folder / SongInfoFileName, SongPack::InfoText(style, charts.PlaySeconds()));
    for (int d = 0; d < 4; ++d) {
        if (style.levels[d] < 100) {
            WriteText(folder / SongChartFolderName / ChartFileNames[d], ChartWriter::Format(charts.Build(d)));
        }
    }
    Thumbnail::Write(entry.look, style.title, folder / SongThumbnailFileName);

    // Not looped, so the ring-out stays at the end of the file.
    const MixBus music = SongRenderer::Render(song, false);
    const VorbisWriter writer(MusicQuality);
    writer.Write(music, dat / "bgm" / (style.title + ".ogg"));
    // Bars become beats, then seconds: bar 14 is beat 56, which at 128 beats a minute is 26.25
    // seconds. The excerpt is taken from the mastered mix, so it starts from the same levels as
    // the full music.
    const double start = song.Seconds(entry.previewStartBar * 4.0);
    writer.Write(music.Excerpt(start, PreviewSeconds, 0.3, 3.0), dat / "intro" / (style.title + ".ogg"));
}
