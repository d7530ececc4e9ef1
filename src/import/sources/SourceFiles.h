#pragma once
// The files of one source song (a folder, or the entries of an .osz archive), read with bounds: only
// regular files, at most `limit` bytes each.
#include <cstddef>
#include <string>
#include <vector>

class SourceFiles {
public:
    virtual ~SourceFiles() = default;
    // Names relative to the source, with '/' between folders.
    virtual const std::vector<std::string>& Names() const = 0;
    // The whole file into `bytes`; false with `problem` set when it cannot be read within `limit`.
    virtual bool Read(const std::string& name, std::size_t limit, std::string& bytes,
                      std::string& problem) const = 0;

    // The stored name that `wanted` means: charts name files with any case and either slash. "" if none.
    std::string Find(const std::string& wanted) const;
};

// Bounds on what one source may make us read.
inline constexpr std::size_t ChartFileLimit = 8u << 20;
inline constexpr std::size_t MusicFileLimit = 128u << 20;
inline constexpr std::size_t PictureFileLimit = 32u << 20;
inline constexpr std::size_t SourceNameLimit = 4096; // files listed per source
