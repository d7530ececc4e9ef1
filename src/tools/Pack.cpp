#include "tools/Tools.h"

#include "platform/files/Archive.h"
#include "platform/files/ArchiveKey.h"

#include <zip.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

struct PackEntry {
    std::string name; // inside the archive, relative to the packed folder
    fs::path source;
};

// Pictures and sounds are compressed already; storing them keeps reading them at start-up cheap.
bool IsCompressedAlready(const fs::path& path) {
    const std::string extension = path.extension().string();
    return extension == ".png" || extension == ".ogg";
}

bool IsInside(const fs::path& path, const fs::path& folder) {
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

// Collects every regular file under `folder`; prints each refusal and returns false if there was one.
bool CollectEntries(const fs::path& folder, const fs::path& output, std::vector<PackEntry>& entries) {
    std::error_code error;
    const fs::path root = fs::canonical(folder, error);
    const fs::path outputPath = fs::weakly_canonical(output, error);
    bool ok = true;
    fs::recursive_directory_iterator walk(folder, error);
    if (error) {
        std::fprintf(stderr, "zelvonia --pack: %s: %s\n", folder.c_str(), error.message().c_str());
        return false;
    }
    for (; walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        const fs::directory_entry& entry = *walk;
        const fs::path& path = entry.path();
        const std::string name = path.lexically_relative(folder).generic_string();
        if (entry.is_symlink(error)) {
            // A link may stand for a file of the folder; one that leads out of it would pack
            // foreign data under a dat/ name.
            const fs::path target = fs::canonical(path, error);
            if (error || !IsInside(target, root) || !fs::is_regular_file(target, error)) {
                std::fprintf(stderr,
                             "zelvonia --pack: %s: refused, a link that does not lead to a file inside %s\n",
                             path.c_str(), folder.c_str());
                ok = false;
                error.clear();
                continue;
            }
        } else if (entry.is_directory(error)) {
            continue;
        } else if (!entry.is_regular_file(error)) {
            std::fprintf(stderr, "zelvonia --pack: %s: refused, not a regular file\n", path.c_str());
            ok = false;
            continue;
        }
        if (fs::weakly_canonical(path, error) == outputPath) {
            continue; // the archive being replaced
        }
        if (!IsSafeEntryName(name)) {
            std::fprintf(stderr,
                         "zelvonia --pack: %s: refused, its name would leave dat/ inside the archive\n",
                         path.c_str());
            ok = false;
            continue;
        }
        entries.push_back({name, path});
    }
    if (error) {
        std::fprintf(stderr, "zelvonia --pack: %s: %s\n", folder.c_str(), error.message().c_str());
        return false;
    }
    std::sort(entries.begin(), entries.end(),
              [](const PackEntry& a, const PackEntry& b) { return a.name < b.name; });
    return ok;
}

// Writes the archive to `path`; prints the reason and returns false on failure.
bool WriteArchive(const fs::path& path, const std::vector<PackEntry>& entries) {
    int errorCode = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
    if (archive == nullptr) {
        zip_error_t error;
        zip_error_init_with_code(&error, errorCode);
        std::fprintf(stderr, "zelvonia --pack: %s: %s\n", path.c_str(), zip_error_strerror(&error));
        zip_error_fini(&error);
        return false;
    }
    for (const PackEntry& entry : entries) {
        // Length -1: the whole file.
        zip_source_t* source = zip_source_file(archive, entry.source.c_str(), 0, -1);
        zip_int64_t index = -1;
        if (source != nullptr) {
            index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_GUESS);
            if (index < 0) {
                zip_source_free(source);
            }
        }
        if (index < 0 || zip_file_set_encryption(archive, index, ZIP_EM_AES_256, ArchiveKey()) != 0 ||
            (IsCompressedAlready(entry.source) &&
             zip_set_file_compression(archive, index, ZIP_CM_STORE, 0) != 0)) {
            std::fprintf(stderr, "zelvonia --pack: %s: %s\n", entry.source.c_str(), zip_strerror(archive));
            zip_discard(archive);
            return false;
        }
    }
    if (zip_close(archive) != 0) {
        std::fprintf(stderr, "zelvonia --pack: %s: %s\n", path.c_str(), zip_strerror(archive));
        zip_discard(archive);
        return false;
    }
    return true;
}

} // namespace

int RunPack(const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 2) {
        std::fprintf(stderr, "usage: zelvonia --pack DIR [OUT]\n");
        return 2;
    }
    std::string folderName = args[0];
    while (folderName.size() > 1 && folderName.back() == '/') {
        folderName.pop_back();
    }
    const fs::path folder = folderName;
    const fs::path output = args.size() == 2 ? fs::path(args[1]) : fs::path(folderName + ".vrq");
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        std::fprintf(stderr, "zelvonia --pack: %s: not a folder\n", folder.c_str());
        return 2;
    }
    if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1)) {
        std::fprintf(stderr, "zelvonia --pack: this libzip cannot write AES-256 entries\n");
        return 2;
    }
    std::vector<PackEntry> entries;
    if (!CollectEntries(folder, output, entries)) {
        return 2;
    }
    if (entries.empty()) {
        std::fprintf(stderr, "zelvonia --pack: %s: no files to pack\n", folder.c_str());
        return 2;
    }
    // The game may be reading the old archive: it sees either the old one or the new one, never half.
    const fs::path temporary = output.string() + ".part" + std::to_string(::getpid());
    if (!WriteArchive(temporary, entries)) {
        fs::remove(temporary, error);
        return 2;
    }
    fs::rename(temporary, output, error);
    if (error) {
        std::fprintf(stderr, "zelvonia --pack: %s: %s\n", output.c_str(), error.message().c_str());
        fs::remove(temporary, error);
        return 2;
    }
    std::printf("%s: %zu files packed\n", output.c_str(), entries.size());
    return 0;
}
