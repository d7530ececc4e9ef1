/*
 * Answers false for any entry asked for and leaves `contents` untouched.
 */
#include "platform/Archive.h"

bool ReadArchiveEntry(const std::string&, const std::string&, const std::string&, std::vector<std::uint8_t>&) {
    return false;
}
