#pragma once
#include "import/sources/SourceFiles.h"
#include "platform/files/archive/ZipFile.h"

#include <string>

// The entries of an .osz archive (a ZIP); entries whose names could leave the archive are left out.
class ZipFiles : public SourceFiles {
public:
    bool Open(const std::string& path, std::string& problem);
    const std::vector<std::string>& Names() const override { return names; }
    bool Read(const std::string& name, std::size_t limit, std::string& bytes,
              std::string& problem) const override;

private:
    ZipFile archive;
    std::vector<std::string> names;
};
