#pragma once
#include "import/SourceFiles.h"

#include <string>

struct zip;

// The entries of an .osz archive (a ZIP); entries whose names could leave the archive are left out.
class ZipFiles : public SourceFiles {
public:
    ZipFiles() = default;
    ~ZipFiles() override;
    ZipFiles(const ZipFiles&) = delete;
    ZipFiles& operator=(const ZipFiles&) = delete;

    bool Open(const std::string& path, std::string& problem);
    const std::vector<std::string>& Names() const override { return names; }
    bool Read(const std::string& name, std::size_t limit, std::string& bytes,
              std::string& problem) const override;

private:
    zip* archive = nullptr;
    std::vector<std::string> names;
};
