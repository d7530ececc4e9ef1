#include "import/Importer.h"

#include "import/FolderFiles.h"
#include "import/ImportInterrupts.h"
#include "import/ImportLimits.h"
#include "import/SongFolderBuilder.h"
#include "import/SongWriter.h"
#include "import/ZipFiles.h"
#include "import/formats/OsuFile.h"
#include "import/formats/SmFile.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <new>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* SlotNames[4] = {"EASY", "NORMAL", "HARD", "EXPERT"};
constexpr std::size_t PackEntryLimit = 100000;

std::string Extension(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

struct FolderEntries {
    std::vector<std::string> sm, ssc, osu, osz;
    std::vector<fs::path> folders;
};

FolderEntries ListFolder(const fs::path& folder) {
    FolderEntries entries;
    std::error_code error;
    std::size_t seen = 0;
    for (fs::directory_iterator it(folder, error), end; !error && it != end && ++seen < PackEntryLimit;
         it.increment(error)) {
        const fs::file_status status = it->symlink_status(error);
        const std::string name = it->path().filename().string();
        if (error) {
            break;
        }
        if (fs::is_directory(status)) {
            entries.folders.push_back(it->path());
        } else if (fs::is_regular_file(status)) {
            const std::string extension = Extension(name);
            std::vector<std::string>* list = extension == ".sm"    ? &entries.sm
                                             : extension == ".ssc" ? &entries.ssc
                                             : extension == ".osu" ? &entries.osu
                                             : extension == ".osz" ? &entries.osz
                                                                   : nullptr;
            if (list != nullptr) {
                list->push_back(name);
            }
        }
    }
    for (auto* list : {&entries.sm, &entries.ssc, &entries.osu, &entries.osz}) {
        std::sort(list->begin(), list->end());
    }
    std::sort(entries.folders.begin(), entries.folders.end());
    return entries;
}

std::string Joined(const std::string& source, const std::string& name) {
    return (fs::path(source) / name).string();
}

} // namespace

void Importer::Skip(const std::string& source, const std::string& reason) {
    std::fprintf(out, "%s: skipped: %s\n", source.c_str(), reason.c_str());
    skippedAny = true;
}

void Importer::ImportPath(const std::string& path) {
    try {
        ImportPathAs(path);
    } catch (const std::bad_alloc&) {
        Skip(path, "out of memory");
    } catch (const std::exception& error) {
        Skip(path, error.what());
    }
}

void Importer::ImportPathAs(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status)) {
        Skip(path, "not found");
    } else if (fs::is_directory(status)) {
        ImportFolder(path, path, true);
    } else if (!fs::is_regular_file(status)) {
        Skip(path, "not a folder or a file");
    } else if (Extension(path) == ".osz") {
        ImportOsz(path, path);
    } else if (Extension(path) == ".sm" || Extension(path) == ".ssc") {
        const fs::path parent = fs::path(path).parent_path();
        ImportSmFile(parent.empty() ? fs::path(".") : parent, fs::path(path).filename().string(), path);
    } else {
        Skip(path, "not a song folder, pack folder or .osz file");
    }
}

void Importer::ImportFolder(const fs::path& folder, const std::string& source, bool mayBePack) {
    const FolderEntries entries = ListFolder(folder);
    if (!entries.ssc.empty() || !entries.sm.empty()) {
        // .ssc holds all that .sm does and more: when a song has both, the .ssc is the one
        ImportSmFile(folder, entries.ssc.empty() ? entries.sm.front() : entries.ssc.front(), source);
        return;
    }
    if (!entries.osu.empty()) {
        const FolderFiles files(folder);
        ImportOsuSet(files, source, folder.filename().string());
        return;
    }
    if (!mayBePack) {
        Skip(source, "no .sm, .ssc or .osu file");
        return;
    }
    if (entries.folders.empty() && entries.osz.empty()) {
        Skip(source, "no song found");
        return;
    }
    for (const fs::path& sub : entries.folders) {
        ImportFolder(sub, Joined(source, sub.filename().string()), false);
    }
    for (const std::string& name : entries.osz) {
        ImportOsz(folder / name, Joined(source, name));
    }
}

void Importer::ImportSmFile(const fs::path& folder, const std::string& fileName, const std::string& source) {
    try {
        const FolderFiles files(folder);
        std::string text;
        std::string problem;
        if (!ReadBoundedFile(folder / fileName, ChartFileLimit, text, problem)) {
            Skip(source, problem);
            return;
        }
        SourceSong song = ParseSmFile(text, Extension(fileName) == ".ssc", fileName);
        AssignSmSlots(song);
        std::string fallback = fs::path(fileName).stem().string();
        Finish(song, files, source, fallback);
    } catch (const std::bad_alloc&) {
        Skip(source, "out of memory");
    } catch (const std::exception& error) {
        Skip(source, error.what());
    }
}

void Importer::ImportOsuSet(const SourceFiles& files, const std::string& source,
                            const std::string& fallbackTitle) {
    try {
        SourceSong song;
        bool first = true;
        std::vector<std::string> names;
        for (const std::string& name : files.Names()) {
            if (Extension(name) == ".osu" && name.find('/') == std::string::npos) {
                names.push_back(name);
            }
        }
        if (names.size() > MostSetCharts) {
            Skip(source,
                 std::to_string(names.size()) + " .osu files, more than " + std::to_string(MostSetCharts));
            return;
        }
        std::size_t setBytes = 0;
        for (const std::string& name : names) {
            std::string text;
            std::string problem;
            OsuBeatmap map;
            if (files.Read(name, ChartFileLimit, text, problem)) {
                setBytes += text.size();
                if (setBytes > MostSetChartBytes) {
                    Skip(source, "its .osu files hold more than " + std::to_string(MostSetChartBytes >> 20) +
                                     " MiB together");
                    return;
                }
                map = ParseOsuFile(text);
            } else {
                map.chart.name = name;
                map.chart.skip = problem;
            }
            if (first && map.chart.skip.empty()) {
                song.title = map.title;
                song.artist = map.artist;
                song.picture = map.picture;
                song.previewStart = map.previewStart;
                song.music = map.chart.music;
                song.sourceFile = name;
                first = false;
            } else if (map.chart.skip.empty() && map.chart.music != song.music) {
                map.chart.skip = "plays another audio file";
            }
            song.charts.push_back(std::move(map.chart));
        }
        AssignOsuSlots(song.charts);
        if (song.sourceFile.empty()) {
            song.sourceFile = fs::path(source).filename().string();
        }
        Finish(song, files, source, fallbackTitle);
    } catch (const std::bad_alloc&) {
        Skip(source, "out of memory");
    } catch (const std::exception& error) {
        Skip(source, error.what());
    }
}

void Importer::ImportOsz(const fs::path& file, const std::string& source) {
    ZipFiles files;
    std::string problem;
    if (!files.Open(file.string(), problem)) {
        Skip(source, problem);
        return;
    }
    ImportOsuSet(files, source, file.stem().string());
}

void Importer::Finish(SourceSong& song, const SourceFiles& files, const std::string& source,
                      const std::string& fallbackTitle) {
    std::string title;
    std::string problem;
    if (WriteImportedSong(song, files, fallbackTitle, title, problem)) {
        std::string filled;
        for (int slot = 0; slot < 4; ++slot) {
            for (const SourceChart& chart : song.charts) {
                if (chart.skip.empty() && chart.slot == slot) {
                    filled += (filled.empty() ? "" : ", ") + std::string(SlotNames[slot]) + " " +
                              std::to_string(chart.level);
                }
            }
        }
        std::fprintf(out, "%s: imported as \"%s\" (%s)\n", source.c_str(), title.c_str(), filled.c_str());
    } else {
        Skip(source, problem);
    }
    for (const SourceChart& chart : song.charts) {
        if (!chart.skip.empty()) {
            Skip(source + " [" + chart.name + "]", chart.skip);
        }
    }
}

int RunImport(const std::vector<std::string>& args) {
    const bool option =
        std::any_of(args.begin(), args.end(), [](const std::string& a) { return a.rfind("--", 0) == 0; });
    if (args.empty() || option) {
        std::fprintf(stderr, "usage: zelvonia --import PATH...   (run in the game folder)\n");
        return 2;
    }
    std::error_code error;
    if (!fs::is_directory("dat", error)) {
        std::fprintf(stderr, "--import: no dat folder here; run it in the game folder\n");
        return 2;
    }
    ImportInterrupts::Install();
    RemoveStaleImportFolders();
    Importer importer(stdout);
    for (const std::string& path : args) {
        importer.ImportPath(path);
        std::fflush(stdout);
    }
    return importer.SkippedAny() ? 1 : 0;
}
