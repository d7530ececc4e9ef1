#pragma once
// An ordinary ZIP archive read by its path (an import's .osz sets); the packed, encrypted data
// archives have their own reader (ArchiveReader).
#include <cstddef>
#include <cstdint>
#include <string>

struct zip;

enum class ZipEntryRead {
    Read,
    Unreadable, // absent, or its size is not known
    TooLarge,   // more than the limit; nothing was inflated
    Damaged,    // fewer bytes inflated than the directory promised
};

class ZipFile {
public:
    ZipFile() = default;
    ~ZipFile();
    ZipFile(const ZipFile&) = delete;
    ZipFile& operator=(const ZipFile&) = delete;

    // False when the file is not a readable ZIP archive.
    bool Open(const std::string& path);
    std::int64_t EntryCount() const;
    // "" for an entry without a name.
    std::string EntryName(std::int64_t index) const;
    // The whole entry into `bytes` if it inflates to at most `limit` bytes.
    ZipEntryRead Read(const std::string& name, std::size_t limit, std::string& bytes) const;

private:
    zip* archive = nullptr;
};
