/*
 * Packs the files of a folder into one archive. RunPack settles the folder and output names,
 * checks that the archive library can write the entries, lets CollectEntries gather and vet the
 * files, and hands the sorted list to ReplaceArchive. A single refused file stops the run before
 * ReplaceArchive is called, but the walk goes on first so that the other refusals are printed too.
 * Each failure returns 2.
 */
#include "tools/Tools.h"

#include "platform/files/archive/Archive.h"
#include "platform/files/archive/ArchiveWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Works on the path text alone, so both paths must already be canonical. "/x/a/b" relative to
// "/x/a" is "b" and inside; "/x/c" gives "../c" and is outside. The result is empty when no
// relative path exists.
bool IsInside(const fs::path& path, const fs::path& folder) {
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

// Collects every regular file under `folder`; prints each refusal and returns false if there was one.
bool CollectEntries(const fs::path& folder, const fs::path& output, std::vector<ArchiveSource>& entries) {
    std::error_code error;
    // Link targets are resolved to canonical paths as well, so the two can be compared by their
    // text.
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
        // The entry name is relative to the folder and uses forward slashes: "dat/songs/a.ogg"
        // under "dat" becomes "songs/a.ogg".
        const std::string name = path.lexically_relative(folder).generic_string();
        // Links are tested first because is_directory and is_regular_file follow them: a link to a
        // folder would otherwise be skipped without a refusal.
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
        // Comparing resolved paths finds the output even when it is spelled differently, and
        // weakly_canonical also accepts an output that does not exist yet.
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
        entries.push_back({name, path.string()});
    }
    // A failed increment turns the iterator into the end iterator, so the loop stops and the error
    // is still set here.
    if (error) {
        std::fprintf(stderr, "zelvonia --pack: %s: %s\n", folder.c_str(), error.message().c_str());
        return false;
    }
    // Directory order is unspecified; sorting by name gives the same entry order for the same
    // files.
    std::sort(entries.begin(), entries.end(),
              [](const ArchiveSource& a, const ArchiveSource& b) { return a.name < b.name; });
    return ok;
}

} // namespace

int RunPack(const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 2) {
        std::fprintf(stderr, "usage: zelvonia --pack DIR [OUT]\n");
        return 2;
    }
    std::string folderName = args[0];
    // "dat/" must become "dat", or the default output would be "dat/.vrq" inside the folder
    // instead of "dat.vrq" beside it. A lone "/" is kept.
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
    // Asked before the walk, so an unsuitable library is reported without reading the folder.
    if (!CanWriteArchives()) {
        std::fprintf(stderr, "zelvonia --pack: this libzip cannot write AES-256 entries\n");
        return 2;
    }
    std::vector<ArchiveSource> entries;
    if (!CollectEntries(folder, output, entries)) {
        return 2;
    }
    if (entries.empty()) {
        std::fprintf(stderr, "zelvonia --pack: %s: no files to pack\n", folder.c_str());
        return 2;
    }
    std::string where;
    std::string problem;
    if (!ReplaceArchive(output.string(), entries, where, problem)) {
        std::fprintf(stderr, "zelvonia --pack: %s: %s\n", where.c_str(), problem.c_str());
        return 2;
    }
    std::printf("%s: %zu files packed\n", output.c_str(), entries.size());
    return 0;
}
