/*
 * Stores touch contacts under increasing handles that start at 1 and are not reused, even after a
 * clear; reading leaves an entry in place until it is closed.
 */
#include "platform/keys/TouchTable.h"

#include <algorithm>

std::intptr_t TouchTable::Add(std::vector<TouchInput> contacts) {
    const std::intptr_t handle = nextHandle++;
    messages.emplace(handle, std::move(contacts));
    return handle;
}

int TouchTable::Read(std::intptr_t handle, int count, TouchInput* inputs, int recordSize) const {
    const auto found = messages.find(handle);
    if (found == messages.end() || inputs == nullptr || count < 0 ||
        recordSize != static_cast<int>(sizeof(TouchInput))) {
        return 0;
    }
    // With 3 contacts stored, count 10 copies 3 and count 2 copies 2.
    std::copy_n(found->second.begin(),
                std::min<std::size_t>(static_cast<std::size_t>(count), found->second.size()), inputs);
    return 1;
}

int TouchTable::Close(std::intptr_t handle) {
    return messages.erase(handle) == 1 ? 1 : 0;
}
