#pragma once
#include "import/sources/SourceFiles.h"

#include <filesystem>

// The regular files of a song folder and of its sub-folders one level down (pictures often lie there).
class FolderFiles : public SourceFiles {
public:
    explicit FolderFiles(const std::filesystem::path& folder);
    const std::vector<std::string>& Names() const override { return names; }
    bool Read(const std::string& name, std::size_t limit, std::string& bytes,
              std::string& problem) const override;

private:
    std::filesystem::path folder;
    std::vector<std::string> names;
};

// Reads a regular file that is not a symbolic link, of at most `limit` bytes.
bool ReadBoundedFile(const std::filesystem::path& path, std::size_t limit, std::string& bytes,
                     std::string& problem);
