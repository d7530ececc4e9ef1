#pragma once
// One open packed archive: the ZIP directory is read once, entries are decrypted when asked for.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct zip;

class ArchiveReader {
public:
    // A file that is not a readable ZIP archive leaves the reader empty and reports it.
    ArchiveReader(const std::string& path, const std::string& key);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    // False when the entry is absent, unsafe, not AES-256 encrypted, larger than `maxBytes` (checked
    // before anything is inflated), or fails to decrypt.
    bool Read(const std::string& entryName, std::vector<std::uint8_t>& contents, std::size_t maxBytes);
    // Whether the directory lists a safe entry of that name; nothing is decrypted.
    bool Contains(const std::string& entryName) const;

private:
    // Prints the archive's one line on stderr; later problems of the same archive stay quiet.
    void Report(const std::string& problem);

    std::string path;
    std::string key;
    zip* archive = nullptr;
    bool reported = false;
};
