/*
 * Opens the path once and judges type and size on that descriptor, so the file that was checked is
 * the one read even if the name changes meanwhile.
 */
#include "platform/files/NoFollowFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

NoFollowRead ReadNoFollowFile(const std::string& path, std::size_t limit, std::string& bytes) {
    const int file = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (file < 0) {
        return NoFollowRead::Unopenable;
    }
    struct stat info {};
    NoFollowRead result = NoFollowRead::Read;
    if (::fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
        result = NoFollowRead::NotRegular;
    } else if (static_cast<unsigned long long>(info.st_size) > limit) {
        result = NoFollowRead::TooLarge;
    } else {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::read(file, bytes.data() + done, bytes.size() - done);
            // End of file or an error stops the loop. If 100 bytes were expected and 60 arrived,
            // the buffer is cut to 60.
            if (got <= 0) {
                break;
            }
            done += static_cast<std::size_t>(got);
        }
        bytes.resize(done);
    }
    ::close(file);
    return result;
}
