#pragma once
// --import: turns song folders, packs of them, osu! sets and .osz files into songs of the game,
// printing one line per song and one per skipped difficulty. The songs are found first and then
// imported side by side, one per worker; the lines come out in the order of the songs, and every song
// is the same, byte for byte, whatever the number of workers.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

class ImportProgress;
class ImportTurn;
class SourceFiles;
struct SourceSong;

class Importer {
public:
    // `again`: a song the game already has (the same charts and music) is imported once more, under
    // " (2)"; otherwise it is reported as already imported and nothing is written.
    explicit Importer(std::FILE* out, bool again = false) : out(out), again(again) {}

    // Finds the songs under `path` and adds them to the list; a path that holds none is reported at once.
    void Add(const std::string& path);
    int SongCount() const { return static_cast<int>(jobs.size()); }
    // Imports the songs found so far with `workers` threads, telling `progress` (may be null) of each.
    void Run(int workers, ImportProgress* progress);
    // Add and Run with one worker.
    void ImportPath(const std::string& path);
    // Something (a song or one of its difficulties) was not imported.
    bool SkippedAny() const { return skippedAny; }

private:
    struct Job {
        enum class Kind { SmFile, OsuFolder, Osz } kind;
        std::filesystem::path path; // the song's folder, or the .osz
        std::string fileName;       // the .sm or .ssc in it
        std::string source;         // how the lines name it
        std::string pack;           // the pack folder it lies in; "" for none
    };

    void AddAs(const std::string& path);
    void AddFolder(const std::filesystem::path& folder, const std::string& source, bool mayBePack,
                   const std::string& pack);
    void RunJob(const Job& job);
    void ImportSmFile(const std::filesystem::path& folder, const std::string& fileName,
                      const std::string& source, const std::string& pack);
    void ImportOsuSet(const SourceFiles& files, const std::string& source, const std::string& fallbackTitle,
                      const std::string& pack);
    void ImportOsz(const std::filesystem::path& file, const std::string& source, const std::string& pack);
    void Finish(SourceSong& song, const SourceFiles& files, const std::string& source,
                const std::string& fallbackTitle);
    void Skip(const std::string& source, const std::string& reason);

    std::FILE* out;
    bool again;
    bool skippedAny = false;
    std::vector<Job> jobs;
    ImportTurn* turn = nullptr; // while a worker imports song `jobIndex`
    int jobIndex = 0;
};

int RunImport(const std::vector<std::string>& args);
