#include "import/writer/SongWriter.h"

#include "data/songs/SongInfoFile.h"
#include "data/songs/SongPack.h"
#include "data/songs/SongPaths.h"
#include "data/songs/SongTitle.h"
#include "import/ImportLimits.h"
#include "import/SafeText.h"
#include "import/formats/ImportedChart.h"
#include "import/media/AudioDecoder.h"
#include "import/media/Thumbnail.h"
#include "import/media/VorbisEncoder.h"
#include "import/media/VorbisStream.h"
#include "import/writer/KnownSong.h"
#include "import/writer/SongFolderBuilder.h"
#include "platform/audio/OggFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr std::size_t FieldLimit = 63; // bytes the game keeps of an info.txt text
constexpr int NoLevel = 100;           // a difficulty the select screen does not offer
constexpr int LargestPictureSide = 8192;
constexpr double PreviewSeconds = 20.0;
constexpr double ShortestPreview = 10.0;
constexpr double LongestPreview = 30.0;
constexpr double PreviewFromShare = 0.4; // of the song, when the source says nothing
constexpr int LengthDigits = 1;          // the Length field's digits after the point

std::string LengthProblem(double seconds) {
    char text[128];
    std::snprintf(text, sizeof text, "the song would last %.0f s, longer than the game plays (%.0f s)",
                  seconds, ImportLongestSongSeconds);
    return text;
}

bool IsAudioName(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".ogg" || extension == ".mp3" || extension == ".wav";
}

// The named music file, or the only sound file of the source when the name does not match.
std::string MusicFile(const SourceSong& song, const SourceFiles& files) {
    const std::string named = files.Find(song.music);
    if (!named.empty()) {
        return named;
    }
    std::vector<std::string> sounds;
    for (const std::string& name : files.Names()) {
        if (IsAudioName(name)) {
            sounds.push_back(name);
        }
    }
    return sounds.size() == 1 ? sounds.front() : "";
}

RgbaPicture SongThumbnail(const SourceSong& song, const SourceFiles& files, const std::string& title) {
    const std::string name = song.picture.empty() ? "" : files.Find(song.picture);
    std::string bytes;
    std::string ignored;
    RgbaPicture source;
    if (!name.empty() && files.Read(name, PictureFileLimit, bytes, ignored) &&
        DecodePicture(bytes, LargestPictureSide, source)) {
        return ThumbnailFrom(source);
    }
    return GeneratedThumbnail(title);
}

std::string InfoText(const std::string& title, const SourceSong& song, int bpm, double length,
                     const int levels[4]) {
    SongInfo info{};
    SetSongText(info.title, title);
    SetSongText(info.extraText, SafeText(song.extra, FieldLimit));
    SetSongText(info.composer, SafeText(song.artist, FieldLimit));
    info.bpm = bpm;
    info.lengthSeconds = length;
    std::copy(levels, levels + DifficultyCount, info.level);
    SetSongText(info.message, SafeText("Imported from " + song.sourceFile, FieldLimit));
    return SongInfoText(info, LengthDigits);
}

// An Ogg Vorbis stream within what the game plays: copied bit for bit rather than encoded again, which
// would cost time and a generation of quality.
bool PlayableAsItIs(const std::string& bytes) {
    OggInfo info;
    return bytes.compare(0, 4, "OggS") == 0 &&
           OggProblem(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), info).empty();
}

// How the music becomes the song's: its length, the frames it is padded to and the preview's.
struct MusicPlan {
    double length = 0.0; // the song's Length
    bool keep = false;   // an Ogg Vorbis source copied as it is
    long long total = 0; // frames of the music written, padding included
    FrameRange preview{0, 0};
};

// The plan for music of `musicFrames` frames at MusicRate. The music is padded with silence when the
// last notes need more time than it lasts, so the music is never shorter than the song. An Ogg Vorbis
// source that the game plays and that lasts long enough is kept as it is.
bool PlanMusic(const SourceSong& song, const std::vector<std::vector<ChartLine>>& charts,
               const std::string& bytes, long long musicFrames, MusicPlan& plan, std::string& problem) {
    const double musicSeconds = static_cast<double>(musicFrames) / MusicRate;
    const double previewLength = song.previewLength > 0.0
                                     ? std::clamp(song.previewLength, ShortestPreview, LongestPreview)
                                     : PreviewSeconds;
    const double start = song.previewStart >= 0.0 ? song.previewStart : musicSeconds * PreviewFromShare;
    plan.length = SongLength(charts, musicSeconds);
    if (plan.length > ImportLongestSongSeconds) {
        problem = LengthProblem(plan.length);
        return false;
    }
    // Kept as it is, the music cannot be padded: the song then lasts the music's whole tenths of a
    // second, which must hold every note.
    const double wholeTenths = std::floor(musicSeconds * 10.0) / 10.0;
    plan.keep = SongLength(charts, 0.0) <= wholeTenths && PlayableAsItIs(bytes);
    if (plan.keep) {
        plan.length = wholeTenths;
    }
    plan.total = plan.keep
                     ? musicFrames
                     : std::max(musicFrames, static_cast<long long>(std::ceil(plan.length * MusicRate)) + 1);
    plan.preview = PreviewRange(plan.total, MusicRate, start, previewLength);
    return true;
}

// Decodes the music once, straight into the encoder (unless it is kept) and the preview, so that it is
// never held whole; `decoded` comes back as the frames the decoder gave.
bool DecodeIntoSong(const std::string& bytes, const MusicPlan& plan, std::string& musicBytes, Pcm& preview,
                    long long& decoded, std::string& problem) {
    std::optional<VorbisStream> stream;
    if (!plan.keep) {
        stream.emplace(ImportSettings(MusicRate), musicBytes);
        if (!stream->Ok()) {
            problem = "the Ogg Vorbis encoder refused the music";
            return false;
        }
    }
    preview.rate = MusicRate;
    preview.samples.clear();
    preview.samples.reserve(static_cast<std::size_t>(plan.preview.count) * 2);
    long long frame = 0;
    float** block = nullptr;
    long blockFrames = 0;
    long filled = 0;
    const auto put = [&](float left, float right) {
        if (frame >= plan.total) {
            return;
        }
        if (frame >= plan.preview.first && frame < plan.preview.first + plan.preview.count) {
            preview.samples.push_back(left);
            preview.samples.push_back(right);
        }
        if (plan.keep) {
            ++frame;
            return;
        }
        if (filled == 0) {
            blockFrames = static_cast<long>(std::min<long long>(VorbisBlockFrames, plan.total - frame));
            block = stream->Buffer(blockFrames);
        }
        block[0][filled] = left;
        block[1][filled] = right;
        ++frame;
        if (++filled == blockFrames) {
            stream->Wrote(filled);
            filled = 0;
        }
    };
    decoded = 0;
    if (!DecodeMusic(
            bytes,
            [&](float left, float right) {
                ++decoded;
                put(left, right);
            },
            problem)) {
        problem = "music: " + problem;
        return false;
    }
    if (!plan.keep) {
        while (frame < plan.total) {
            put(0.0f, 0.0f);
        }
        stream->End();
    }
    return true;
}

// `seconds` comes back as the length of the music written, `length` as the song's Length. When the
// source tells its length the music is decoded once; only when the frames decoded are not the frames
// told (or the source tells nothing) is it decoded a first time just to learn its length.
bool EncodeMusic(const SourceSong& song, const SourceFiles& files,
                 const std::vector<std::vector<ChartLine>>& charts, double& seconds, std::string& musicBytes,
                 std::string& previewBytes, double& length, std::string& problem) {
    const std::string name = MusicFile(song, files);
    if (name.empty()) {
        problem = song.music.empty() ? "no music file named" : "music file " + song.music + " not found";
        return false;
    }
    std::string bytes;
    if (!files.Read(name, MusicFileLimit, bytes, problem)) {
        problem = "music: " + problem;
        return false;
    }
    MusicPlan plan;
    Pcm preview;
    long long decoded = 0;
    const long long claimed = ClaimedMusicFrames(bytes);
    std::string ignored;
    bool written = false;
    if (claimed > 0 && PlanMusic(song, charts, bytes, claimed, plan, ignored)) {
        if (!DecodeIntoSong(bytes, plan, musicBytes, preview, decoded, problem)) {
            return false;
        }
        written = decoded == claimed;
    }
    if (!written) {
        long long musicFrames = 0;
        if (!DecodeMusic(
                bytes, [&musicFrames](float, float) { ++musicFrames; }, problem)) {
            problem = "music: " + problem;
            return false;
        }
        if (!PlanMusic(song, charts, bytes, musicFrames, plan, problem) ||
            !DecodeIntoSong(bytes, plan, musicBytes, preview, decoded, problem)) {
            return false;
        }
    }
    if (plan.keep) {
        musicBytes = std::move(bytes);
    }
    length = plan.length;
    seconds = static_cast<double>(plan.total) / MusicRate;
    FadePreview(preview);
    if (!EncodeVorbis(preview, previewBytes)) {
        problem = "the Ogg Vorbis encoder refused the preview";
        return false;
    }
    return true;
}

} // namespace

std::string WantedTitle(const SourceSong& song, const std::string& fallbackTitle) {
    std::string base = SafeText(song.title, SongTitleLimit);
    if (base.empty()) {
        base = SafeText(fallbackTitle, SongTitleLimit);
    }
    return base.empty() ? "Imported song" : base;
}

ImportOutcome WriteImportedSong(const SourceSong& song, const SourceFiles& files,
                                const std::vector<std::string>& known,
                                const std::function<std::string()>& chooseTitle, std::string& title,
                                std::string& problem) {
    std::vector<std::vector<ChartLine>> charts(4);
    int levels[4] = {NoLevel, NoLevel, NoLevel, NoLevel};
    const SourceChart* tempoChart = nullptr;
    for (const SourceChart& chart : song.charts) {
        if (chart.skip.empty() && chart.slot >= 0 && chart.slot < 4) {
            charts[static_cast<std::size_t>(chart.slot)] = BuildChartLines(chart);
            levels[chart.slot] = std::clamp(chart.level, 1, NoLevel - 1);
            if (tempoChart == nullptr || chart.slot < tempoChart->slot) {
                tempoChart = &chart;
            }
        }
    }
    if (tempoChart == nullptr) {
        problem = song.charts.empty() ? "no chart" : "no chart to import";
        return ImportOutcome::Failed;
    }
    // Known before any music is decoded: the notes alone may need a song the game would leave out.
    if (const double needed = SongLength(charts, 0.0); needed > ImportLongestSongSeconds) {
        problem = LengthProblem(needed);
        return ImportOutcome::Failed;
    }
    ChartTexts chartTexts;
    for (int slot = 0; slot < 4; ++slot) {
        if (levels[slot] < NoLevel) {
            chartTexts[static_cast<std::size_t>(slot)] =
                ChartText(charts[static_cast<std::size_t>(slot)], SafeText(song.sourceFile, FieldLimit));
        }
    }
    // The charts are cheap to compare; the music, made the same way every time, only when they match.
    const std::vector<std::string> sameCharts = SongsWithCharts(known, chartTexts);
    double musicSeconds = 0.0;
    std::string musicBytes;
    std::string previewBytes;
    double length = 0.0;
    if (!EncodeMusic(song, files, charts, musicSeconds, musicBytes, previewBytes, length, problem)) {
        return ImportOutcome::Failed;
    }
    if (title = SongWithMusic(sameCharts, musicBytes); !title.empty()) {
        return ImportOutcome::Known;
    }

    title = chooseTitle();
    const int bpm = MainTempo(tempoChart->tempo, musicSeconds);

    SongFolderBuilder builder;
    if (!builder.Begin(title, problem) ||
        !builder.WriteSongFile(SongInfoFileName, InfoText(title, song, bpm, length, levels), problem)) {
        return ImportOutcome::Failed;
    }
    // Beside info.txt, where only a game that knows packs looks.
    if (const std::string pack = CleanPackName(SafeText(song.pack, PackNameBytes));
        !pack.empty() && !builder.WriteSongFile(SongPackFileName, pack + "\n", problem)) {
        return ImportOutcome::Failed;
    }
    for (int slot = 0; slot < 4; ++slot) {
        if (levels[slot] < NoLevel &&
            !builder.WriteSongFile(SongChartFileName(slot), chartTexts[static_cast<std::size_t>(slot)],
                                   problem)) {
            return ImportOutcome::Failed;
        }
    }
    if (!WritePng(SongThumbnail(song, files, title), builder.SongFilePath(SongThumbnailFileName))) {
        problem = std::string("cannot write ") + SongThumbnailFileName;
        return ImportOutcome::Failed;
    }
    const bool written = builder.WriteMusic(musicBytes, problem) &&
                         builder.WritePreview(previewBytes, problem) && builder.Commit(problem);
    return written ? ImportOutcome::Written : ImportOutcome::Failed;
}
