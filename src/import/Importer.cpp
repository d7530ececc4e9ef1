/*
 * Turns the paths of a command line into songs in two phases. Add only looks at file types and
 * folder contents and lists jobs; Run then spreads the jobs over threads, gives each job an
 * Importer of its own that writes its lines to memory, and prints those lines in job order.
 * Folders, sets and archives all end in Finish, which announces the wanted title, has the song
 * written and reports the outcome. A problem with one song becomes a Skip line instead of ending
 * the import, and RunImport turns that into the exit code. Run takes the list and leaves it empty,
 * so Add has to come first.
 */
#include "import/Importer.h"

#include "import/ImportInterrupts.h"
#include "import/ImportLimits.h"
#include "import/ImportProgress.h"
#include "import/ImportTurn.h"
#include "import/formats/OsuFile.h"
#include "import/formats/SmFile.h"
#include "import/sources/FolderFiles.h"
#include "import/sources/ZipFiles.h"
#include "import/writer/KnownSong.h"
#include "import/writer/SongFolderBuilder.h"
#include "import/writer/SongWriter.h"
#include "platform/Terminal.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Indexed by the slot of a chart, 0 to 3.
constexpr const char* SlotNames[4] = {"EASY", "NORMAL", "HARD", "EXPERT"};
// Keeps the listing of one huge folder bounded: ListFolder stops there and goes on with what it
// has read.
constexpr std::size_t PackEntryLimit = 100000;
constexpr int MostWorkers = 64;

// Lower case, so that "SONG.OSZ" is recognised too. The characters pass through unsigned char
// because tolower is undefined for negative values.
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

// Sorts the entries of one folder by what AddFolder can do with them. A read error ends the
// listing early and keeps what was found until then.
FolderEntries ListFolder(const fs::path& folder) {
    FolderEntries entries;
    std::error_code error;
    std::size_t seen = 0;
    for (fs::directory_iterator it(folder, error), end; !error && it != end && ++seen < PackEntryLimit;
         it.increment(error)) {
        // The status of the entry itself, not of what a link points to: links inside a folder
        // count as neither folder nor file and are left out, so a pack cannot lead elsewhere
        // through one. AddAs does follow a link that the user names.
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
    // A directory is read in no particular order. Sorting fixes which .sm or .ssc is the first and
    // in what order a pack's songs become jobs, and the order of the jobs decides who gets a
    // shared title.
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

// Used for whole songs and for single difficulties alike; either makes RunImport return 1.
void Importer::Skip(const std::string& source, const std::string& reason) {
    std::fprintf(out, "%s: skipped: %s\n", source.c_str(), reason.c_str());
    skippedAny = true;
}

void Importer::ImportPath(const std::string& path) {
    Add(path);
    Run(1, nullptr);
}

// Exceptions stop here, so that one path that cannot be read does not keep the paths after it from
// being added.
void Importer::Add(const std::string& path) {
    try {
        AddAs(path);
    } catch (const std::bad_alloc&) {
        Skip(path, "out of memory");
    } catch (const std::exception& error) {
        Skip(path, error.what());
    }
}

void Importer::AddAs(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status)) {
        Skip(path, "not found");
    } else if (fs::is_directory(status)) {
        AddFolder(path, path, true, "");
    } else if (!fs::is_regular_file(status)) {
        Skip(path, "not a folder or a file");
    } else if (Extension(path) == ".osz") {
        jobs.push_back({Job::Kind::Osz, path, "", path, ""});
    } else if (Extension(path) == ".sm" || Extension(path) == ".ssc") {
        // A bare "song.ssc" has an empty parent path; "." stands in for it, so that the folder can
        // be opened.
        const fs::path parent = fs::path(path).parent_path();
        jobs.push_back({Job::Kind::SmFile, parent.empty() ? fs::path(".") : parent,
                        fs::path(path).filename().string(), path, ""});
    } else {
        Skip(path, "not a song folder, pack folder or .osz file");
    }
}

// Adds one job for a folder that is a song, or goes one level down when it may be a pack. The
// first kind of chart found decides: beside a .sm, .ssc or .osu file, subfolders and .osz files
// are not looked at. Subfolders are visited with `mayBePack` false, so a pack within a pack is
// skipped and the recursion ends after one step.
void Importer::AddFolder(const fs::path& folder, const std::string& source, bool mayBePack,
                         const std::string& pack) {
    const FolderEntries entries = ListFolder(folder);
    if (!entries.ssc.empty() || !entries.sm.empty()) {
        // .ssc holds all that .sm does and more: when a song has both, the .ssc is the one
        jobs.push_back({Job::Kind::SmFile, folder,
                        entries.ssc.empty() ? entries.sm.front() : entries.ssc.front(), source, pack});
        return;
    }
    if (!entries.osu.empty()) {
        jobs.push_back({Job::Kind::OsuFolder, folder, "", source, pack});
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
    // The songs of a pack keep its name. A path like "." names no pack: the folder's own name does.
    const std::string packName = fs::absolute(folder).lexically_normal().parent_path().filename().string();
    // "Pack/" has an empty filename and "." has only itself, so both use packName: "." in
    // /games/Pack becomes "/games/Pack/", whose parent path ends in "Pack". For a plain "Pack" the
    // same steps would give the name of the folder around it, hence the choice.
    const std::string name =
        folder.filename().empty() || folder.filename() == "." ? packName : folder.filename().string();
    for (const fs::path& sub : entries.folders) {
        AddFolder(sub, Joined(source, sub.filename().string()), false, name);
    }
    for (const std::string& file : entries.osz) {
        jobs.push_back({Job::Kind::Osz, folder / file, "", Joined(source, file), name});
    }
}

// Each worker takes the next song; the lines of song i are printed once those of every song before
// it are, so the output reads as if the songs were imported one after the other.
void Importer::Run(int workers, ImportProgress* progress) {
    // The workers read this list without a lock, which is fine because it is const and outlives
    // them: they are joined before Run returns.
    const std::vector<Job> work = std::move(jobs);
    jobs.clear();
    struct Result {
        std::string lines;
        bool skipped = false;
    };
    std::vector<std::optional<Result>> results(work.size());
    std::mutex mutex;
    std::condition_variable ready;
    // Shared by all workers; the atomic increment gives each index to exactly one of them.
    std::atomic<std::size_t> next{0};
    ImportTurn titles;
    const auto worker = [&] {
        for (std::size_t i = next++; i < work.size(); i = next++) {
            char* buffer = nullptr;
            std::size_t size = 0;
            // The stream grows a malloc'ed buffer, and `buffer` and `size` are only dependable
            // after a flush or close. That is why fclose comes before the assign below, and free
            // after it.
            std::FILE* stream = ::open_memstream(&buffer, &size);
            Result result;
            if (stream == nullptr) {
                result.lines = work[i].source + ": skipped: out of memory\n";
                result.skipped = true;
            } else {
                // An Importer for this song alone: its skippedAny and jobIndex are touched by no
                // other thread, and only `titles` is shared.
                Importer song(stream, again);
                song.turn = &titles;
                song.jobIndex = static_cast<int>(i);
                song.RunJob(work[i]);
                std::fclose(stream);
                result.lines.assign(buffer, size);
                result.skipped = song.skippedAny;
            }
            std::free(buffer);
            // Needed for every song, also one skipped before it chose a title: as long as it had
            // not passed, later songs could wait for it in ChooseTitle without end. After a
            // ChooseTitle this second call changes nothing.
            titles.Finished(static_cast<int>(i));
            {
                const std::lock_guard<std::mutex> lock(mutex);
                results[i] = std::move(result);
            }
            ready.notify_all();
        }
    };
    std::vector<std::thread> threads;
    // At least one thread and never more than there are songs: 8 workers for 3 songs start 3
    // threads, and an empty list starts none.
    const std::size_t count =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(workers, 1)), work.size());
    for (std::size_t t = 0; t < count; ++t) {
        threads.emplace_back(worker);
    }
    // The calling thread does all the printing. It waits for song i even when later ones are
    // ready, and those stay in `results` until their turn.
    for (std::size_t i = 0; i < work.size(); ++i) {
        Result result;
        {
            std::unique_lock<std::mutex> lock(mutex);
            ready.wait(lock, [&] { return results[i].has_value(); });
            result = std::move(*results[i]);
            // Drops the stored result at once, so that the lines of printed songs do not pile up
            // in memory.
            results[i].reset();
        }
        // The progress line is wiped before the song's lines are written and drawn again
        // afterwards. On a shared terminal the other order would mix the two.
        if (progress != nullptr) {
            progress->Clear();
        }
        std::fputs(result.lines.c_str(), out);
        std::fflush(out);
        skippedAny = skippedAny || result.skipped;
        if (progress != nullptr) {
            progress->SongDone();
        }
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

// Runs on a worker thread, where an exception that got out would end the whole process. Whatever
// the import functions let through therefore becomes a skip of this song.
void Importer::RunJob(const Job& job) {
    try {
        switch (job.kind) {
        case Job::Kind::SmFile:
            ImportSmFile(job.path, job.fileName, job.source, job.pack);
            break;
        case Job::Kind::OsuFolder:
            ImportOsuSet(FolderFiles(job.path), job.source, job.path.filename().string(), job.pack);
            break;
        case Job::Kind::Osz:
            ImportOsz(job.path, job.source, job.pack);
            break;
        }
    } catch (const std::bad_alloc&) {
        Skip(job.source, "out of memory");
    } catch (const std::exception& error) {
        Skip(job.source, error.what());
    }
}

void Importer::ImportSmFile(const fs::path& folder, const std::string& fileName, const std::string& source,
                            const std::string& pack) {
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
        song.pack = pack;
        std::string fallback = fs::path(fileName).stem().string();
        Finish(song, files, source, fallback);
    } catch (const std::bad_alloc&) {
        Skip(source, "out of memory");
    } catch (const std::exception& error) {
        Skip(source, error.what());
    }
}

void Importer::ImportOsuSet(const SourceFiles& files, const std::string& source,
                            const std::string& fallbackTitle, const std::string& pack) {
    try {
        SourceSong song;
        bool first = true;
        std::vector<std::string> names;
        for (const std::string& name : files.Names()) {
            // Only .osu files at the top level belong to the set; a name with a '/' lies in a
            // subfolder.
            if (Extension(name) == ".osu" && name.find('/') == std::string::npos) {
                names.push_back(name);
            }
        }
        // Checked on the names alone, before any of the files is read.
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
                // Added up after each read, so at most one file beyond the cap is ever loaded.
                // Going over it skips the whole set, not just the file that did so.
                setBytes += text.size();
                if (setBytes > MostSetChartBytes) {
                    Skip(source, "its .osu files hold more than " + std::to_string(MostSetChartBytes >> 20) +
                                     " MiB together");
                    return;
                }
                map = ParseOsuFile(text);
            } else {
                // A file that cannot be read stays in the list as a skipped chart, so that Finish
                // can name it with its reason.
                map.chart.name = name;
                map.chart.skip = problem;
            }
            // The first usable difficulty in the order of the names sets title, artist, picture
            // and music for the set. Later ones must name the same audio file: if the first plays
            // "audio.mp3", one that plays "remix.mp3" is skipped. Difficulties that already carry
            // a skip reason take part in neither.
            if (first && map.chart.skip.empty()) {
                song.title = map.title;
                song.artist = map.artist;
                song.extra = map.extra;
                song.pack = pack.empty() ? map.pack : pack;
                song.picture = map.picture;
                song.previewStart = map.previewStart;
                song.music = map.chart.music;
                first = false;
            } else if (map.chart.skip.empty() && map.chart.music != song.music) {
                map.chart.skip = "plays another audio file";
            }
            song.charts.push_back(std::move(map.chart));
        }
        AssignOsuSlots(song.charts);
        // The message names the set, not one of its difficulties.
        song.sourceFile = fs::path(source).filename().string();
        Finish(song, files, source, fallbackTitle);
    } catch (const std::bad_alloc&) {
        Skip(source, "out of memory");
    } catch (const std::exception& error) {
        Skip(source, error.what());
    }
}

// Archives and folders differ only in the SourceFiles passed on. `files` lives until ImportOsuSet
// returns, so the reads from it stay valid.
void Importer::ImportOsz(const fs::path& file, const std::string& source, const std::string& pack) {
    ZipFiles files;
    std::string problem;
    if (!files.Open(file.string(), problem)) {
        Skip(source, problem);
        return;
    }
    ImportOsuSet(files, source, file.stem().string(), pack);
}

void Importer::Finish(SourceSong& song, const SourceFiles& files, const std::string& source,
                      const std::string& fallbackTitle) {
    std::string title;
    std::string problem;
    const std::string base = WantedTitle(song, fallbackTitle);
    // Announced before the slower work begins: from here on, only later songs whose titles could
    // clash with this base have to wait for this one.
    if (turn != nullptr) {
        turn->Expect(jobIndex, base);
    }
    // Handed over as a function, not as a finished title, because ChooseTitle can block until
    // earlier songs have chosen. The reference to `base` holds, as the call returns before `base`
    // goes away.
    const auto chooseTitle = [this, &base] {
        return turn != nullptr ? turn->ChooseTitle(jobIndex) : FreeTitle(base);
    };
    // Only songs the game had before this import count: which of two songs imported side by side is
    // in place first depends on the workers, and the lines must not.
    std::vector<std::string> known;
    // With `again` the list stays empty, so there is no earlier song to be recognised as the same.
    if (!again) {
        for (const std::string& candidate : SongsTitled(base)) {
            if (turn == nullptr || !turn->Taken(candidate)) {
                known.push_back(candidate);
            }
        }
    }
    switch (WriteImportedSong(song, files, known, chooseTitle, title, problem)) {
    case ImportOutcome::Written: {
        std::string filled;
        // Going through the slots first puts the difficulties in the order of SlotNames, however
        // the charts are sorted: charts in slots 2 and 0 with levels 9 and 3 read "EASY 3, HARD
        // 9".
        for (int slot = 0; slot < 4; ++slot) {
            for (const SourceChart& chart : song.charts) {
                if (chart.skip.empty() && chart.slot == slot) {
                    filled += (filled.empty() ? "" : ", ") + std::string(SlotNames[slot]) + " " +
                              std::to_string(chart.level);
                }
            }
        }
        std::fprintf(out, "%s: imported as \"%s\" (%s)\n", source.c_str(), title.c_str(), filled.c_str());
        break;
    }
    case ImportOutcome::Known:
        std::fprintf(out, "%s: already imported as \"%s\"\n", source.c_str(), title.c_str());
        // Returns before the loop over skipped charts, so a song that is already there leaves
        // skippedAny alone and does not by itself make the import return 1.
        return;
    case ImportOutcome::Failed:
        Skip(source, problem);
        break;
    }
    // Reached for written and for failed songs: after a failure the reasons of the single
    // difficulties follow that of the song.
    for (const SourceChart& chart : song.charts) {
        if (!chart.skip.empty()) {
            Skip(source + " [" + chart.name + "]", chart.skip);
        }
    }
}

// Returns 0 when all was imported or already there, 1 when anything was skipped and 2 when the
// arguments or the current folder do not allow an import.
int RunImport(const std::vector<std::string>& args) {
    std::vector<std::string> paths = args;
    // One worker per core unless --jobs says otherwise.
    int workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    bool again = false;
    // Goes round again after each option it takes off the front, so "--again --jobs 4 PATH" and
    // "--jobs 4 --again PATH" mean the same.
    for (bool option = true; option;) {
        option = false;
        if (paths.size() >= 2 && paths[0] == "--jobs") {
            const int asked = std::atoi(paths[1].c_str());
            // 0 marks a bad number and leads to the usage text below. atoi gives 0 for "abc", and
            // 65 is over MostWorkers, so both end there.
            workers = asked >= 1 && asked <= MostWorkers ? asked : 0;
            paths.erase(paths.begin(), paths.begin() + 2);
            option = true;
        } else if (!paths.empty() && paths[0] == "--again") {
            again = true;
            paths.erase(paths.begin());
            option = true;
        }
    }
    // Whatever still starts with "--" is unknown, incomplete or placed after a path, as in "PATH
    // --again"; it is refused rather than taken for a file name.
    const bool option =
        std::any_of(paths.begin(), paths.end(), [](const std::string& a) { return a.rfind("--", 0) == 0; });
    if (paths.empty() || option || workers == 0) {
        std::fprintf(stderr,
                     "usage: zelvonia --import [--jobs N] [--again] PATH...   (run in the game folder)\n");
        return 2;
    }
    std::error_code error;
    if (!fs::is_directory("dat", error)) {
        std::fprintf(stderr, "--import: no dat folder here; run it in the game folder\n");
        return 2;
    }
    ImportInterrupts::Install();
    RemoveStaleImportFolders();
    Importer importer(stdout, again);
    for (const std::string& path : paths) {
        importer.Add(path);
    }
    // The skip lines written by Add go out before the first progress line is drawn.
    std::fflush(stdout);
    // The progress goes where the player looks: a terminal gets one line kept up to date, a log one
    // line per song (on stderr, so stdout keeps only the songs' lines).
    ImportProgress progress(stderr, StandardErrorIsTerminal(), importer.SongCount());
    importer.Run(workers, &progress);
    progress.Finish();
    return importer.SkippedAny() ? 1 : 0;
}
