/*
 * Stores each replay as a file named by the SHA-256 of its bytes, with the folder itself as the
 * queue. Add returns the name that Read and Remove later take, and Waiting finds those names again
 * after a restart. Nothing is held in memory between calls.
 */
#include "online/Outbox.h"

#include "data/replay/ReplayCodec.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/RegularFile.h"
#include "platform/net/Encoding.h"

#include <algorithm>
#include <filesystem>
#include <nettle/sha2.h>

namespace {

constexpr const char* Suffix = ".zrp";

std::filesystem::path PathOf(const std::string& name) {
    return std::filesystem::path(OutboxFolder) / name;
}

// A name is 64 lowercase hex digits plus the 4 characters of the suffix, 68 in all. It can hold no
// slash, so PathOf stays inside the outbox folder.
bool IsOutboxName(const std::string& name) {
    return name.size() == 64 + 4 && name.ends_with(Suffix) &&
           std::all_of(name.begin(), name.end() - 4,
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

} // namespace

std::string Outbox::Add(const std::vector<std::uint8_t>& replay, std::string& problem) {
    std::error_code error;
    // The error is not looked at: a folder that cannot be made shows up as a failed write below,
    // which fills `problem`.
    std::filesystem::create_directories(OutboxFolder, error);
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, replay.size(), replay.data());
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    const std::string name = ToHex(digest, sizeof digest) + Suffix;
    if (!ReplaceFileAtomically(PathOf(name).string(),
                               std::string_view(reinterpret_cast<const char*>(replay.data()), replay.size()),
                               problem)) {
        return "";
    }
    return name;
}

std::vector<std::string> Outbox::Waiting() {
    RemoveStaleTemporaryFiles(OutboxFolder, Suffix);
    std::vector<std::pair<std::filesystem::file_time_type, std::string>> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(OutboxFolder, error)) {
        const std::string name = entry.path().filename().string();
        // is_regular_file follows links, so a link to a file needs its own test.
        if (IsOutboxName(name) && entry.is_regular_file(error) && !entry.is_symlink(error)) {
            found.emplace_back(entry.last_write_time(error), name);
        }
    }
    // Pairs compare by time first, then by name, so files with equal times still come in a fixed
    // order.
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (auto& [time, name] : found) {
        names.push_back(std::move(name));
    }
    return names;
}

bool Outbox::Read(const std::string& name, std::vector<std::uint8_t>& replay) {
    std::string problem;
    return IsOutboxName(name) &&
           ReadRegularFile(PathOf(name).string(), ReplayFileLimit, replay, problem) == RegularFileRead::Read;
}

void Outbox::Remove(const std::string& name) {
    if (IsOutboxName(name)) {
        std::error_code error;
        std::filesystem::remove(PathOf(name), error);
    }
}
