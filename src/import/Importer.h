#pragma once
// --import: turns song folders, packs of them, osu! sets and .osz files into songs of the game,
// printing one line per song and one per skipped difficulty.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

class SourceFiles;
struct SourceSong;

class Importer {
public:
    explicit Importer(std::FILE* out) : out(out) {}

    void ImportPath(const std::string& path);
    // Something (a song or one of its difficulties) was not imported.
    bool SkippedAny() const { return skippedAny; }

private:
    void ImportPathAs(const std::string& path);
    void ImportFolder(const std::filesystem::path& folder, const std::string& source, bool mayBePack);
    void ImportSmFile(const std::filesystem::path& folder, const std::string& fileName,
                      const std::string& source);
    void ImportOsuSet(const SourceFiles& files, const std::string& source, const std::string& fallbackTitle);
    void ImportOsz(const std::filesystem::path& file, const std::string& source);
    void Finish(SourceSong& song, const SourceFiles& files, const std::string& source,
                const std::string& fallbackTitle);
    void Skip(const std::string& source, const std::string& reason);

    std::FILE* out;
    bool skippedAny = false;
};

int RunImport(const std::vector<std::string>& args);
