/*
 * Hands out the archive key that the build defines as a macro, once a compile-time check has
 * passed its length and characters, so a malformed key stops the build.
 */
#include "platform/files/archive/ArchiveKey.h"

#include <string_view>

namespace {

constexpr std::size_t KeyLength = 12;

constexpr bool IsWellFormedKey(std::string_view key) {
    if (key.size() != KeyLength) {
        return false;
    }
    for (char c : key) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return true;
}

} // namespace

static_assert(IsWellFormedKey(ZELVONIA_ARCHIVE_KEY),
              "ZELVONIA_ARCHIVE_KEY must be 12 lower-case letters or digits");

const char* ArchiveKey() {
    return ZELVONIA_ARCHIVE_KEY;
}
