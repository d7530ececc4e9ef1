/*
 * Loads a whole file into memory under the caller's byte limit. One descriptor serves the type
 * check, the size check and the reading, and it is closed on every return. The bytes collect in a
 * local vector that is moved to the caller only at the end, so a refused read leaves the caller's
 * data alone.
 */
#include "platform/files/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Closes the descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    // A copy would close the same descriptor a second time.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd; }

private:
    int fd;
};

constexpr std::size_t ReadChunkBytes = 64 * 1024;

} // namespace

RegularFileRead ReadRegularFile(const std::string& path, std::size_t maxBytes,
                                std::vector<std::uint8_t>& contents, std::string& problem) {
    // O_NOCTTY keeps a terminal at this path from becoming the controlling one before its type is
    // checked.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return RegularFileRead::Missing;
        }
        problem = std::strerror(errno);
        return RegularFileRead::Refused;
    }
    struct stat info;
    if (::fstat(file.Get(), &info) != 0) {
        problem = std::strerror(errno);
        return RegularFileRead::Refused;
    }
    if (!S_ISREG(info.st_mode)) {
        problem = S_ISDIR(info.st_mode) ? "is a folder, not a file" : "is not a regular file";
        return RegularFileRead::Refused;
    }
    const std::string tooLarge = "is larger than " + std::to_string(maxBytes) + " bytes";
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        problem = tooLarge;
        return RegularFileRead::Refused;
    }
    // The size may change while we read: the limit holds for what is actually read.
    std::vector<std::uint8_t> data;
    // The size was checked against the limit above, so this reserves at most maxBytes.
    data.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t chunk[ReadChunkBytes];
    for (;;) {
        const ssize_t got = ::read(file.Get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            problem = std::strerror(errno);
            return RegularFileRead::Refused;
        }
        if (got == 0) {
            break;
        }
        // The data held never exceeds maxBytes, so the subtraction cannot wrap. With a limit of
        // 100 and 90 bytes held, 10 more are accepted and 11 are refused.
        if (static_cast<std::size_t>(got) > maxBytes - data.size()) {
            problem = tooLarge;
            return RegularFileRead::Refused;
        }
        data.insert(data.end(), chunk, chunk + got);
    }
    contents = std::move(data);
    return RegularFileRead::Read;
}
