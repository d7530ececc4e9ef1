/*
 * Lists a song folder once, at construction, and afterwards reads only names on that list.
 * ReadBoundedFile does the reading and words each refusal as a message; it also serves callers
 * that bring a path of their own.
 */
#include "import/sources/FolderFiles.h"

#include "platform/files/NoFollowFile.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// names is shared by the nested calls, so the limit holds for all folders together. With depth 1,
// "a/b.png" is listed and "a/b/c.png" is not. An error ends the listing of that folder and keeps
// the names found so far.
void List(const fs::path& folder, const std::string& prefix, int depth, std::vector<std::string>& names) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (names.size() >= SourceNameLimit) {
            return;
        }
        const std::string name = prefix + it->path().filename().string();
        // Links are not followed, so a link counts as neither file nor folder and is left out.
        const fs::file_status status = it->symlink_status(error);
        if (error) {
            return;
        }
        if (fs::is_regular_file(status)) {
            names.push_back(name);
        } else if (fs::is_directory(status) && depth > 0) {
            List(it->path(), name + "/", depth - 1, names);
        }
    }
}
} // namespace

FolderFiles::FolderFiles(const fs::path& folder) : folder(folder) {
    List(folder, "", 1, names);
    // Directory order is unspecified; sorting makes the first match in Find repeatable.
    std::sort(names.begin(), names.end());
}

bool FolderFiles::Read(const std::string& name, std::size_t limit, std::string& bytes,
                       std::string& problem) const {
    // A name such as "../x" fails here, before a path is built from it.
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        problem = name + " is not in the folder";
        return false;
    }
    return ReadBoundedFile(folder / name, limit, bytes, problem);
}

bool ReadBoundedFile(const fs::path& path, std::size_t limit, std::string& bytes, std::string& problem) {
    switch (ReadNoFollowFile(path, limit, bytes)) {
    case NoFollowRead::Read:
        return true;
    case NoFollowRead::Unopenable:
        problem = path.filename().string() + " cannot be opened";
        break;
    case NoFollowRead::NotRegular:
        problem = path.filename().string() + " is not a regular file";
        break;
    case NoFollowRead::TooLarge:
        problem = path.filename().string() + " is larger than " + std::to_string(limit >> 20) + " MiB";
        break;
    }
    return false;
}
