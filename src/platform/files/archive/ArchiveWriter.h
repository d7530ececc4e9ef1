#pragma once
// Writing a packed data archive (what ArchiveReader reads): every entry AES-256 encrypted with the
// key, pictures and sounds stored as they are since they are compressed already.
#include <string>
#include <vector>

struct ArchiveSource {
    std::string name; // inside the archive, relative to dat/
    std::string path; // the file on disk
};

// Whether this libzip can write AES-256 entries.
bool CanWriteArchives();

// Writes the files to a temporary archive beside `path` and renames it over `path`, so that a game
// reading the old archive sees either the old one or the new one, never half. False with the file
// at fault (the archive, its temporary file or a source) in `where` and the reason in `problem`; the
// temporary file is then removed.
bool ReplaceArchive(const std::string& path, const std::vector<ArchiveSource>& sources, std::string& where,
                    std::string& problem);
