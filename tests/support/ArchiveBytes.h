#pragma once
// Test data: byte strings and archives written directly with libzip, so that the reader meets
// entries the packer would never write.
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

inline std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Every byte value, 0xFF included (the value ReadDataByte returns at the end of a file).
inline std::vector<std::uint8_t> RandomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(count);
    for (std::uint8_t& byte : bytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    return bytes;
}

struct RawEntry {
    std::string name;
    std::vector<std::uint8_t> contents;
    bool encrypted;
};

// Writes a ZIP whose entries keep exactly the given names; encrypted ones use AES-256 with `key`.
inline bool WriteRawArchive(const std::filesystem::path& path, const std::vector<RawEntry>& entries,
                            const char* key) {
    int errorCode = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
    if (archive == nullptr) {
        return false;
    }
    for (const RawEntry& entry : entries) {
        zip_source_t* source = zip_source_buffer(archive, entry.contents.data(), entry.contents.size(), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_GUESS);
        if (index < 0) {
            zip_source_free(source);
        }
        if (index < 0 ||
            (entry.encrypted && zip_file_set_encryption(archive, index, ZIP_EM_AES_256, key) != 0)) {
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}
