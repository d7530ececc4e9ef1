#pragma once
// The contacts of each touch message, held under the handle the message carries until the
// receiver reads and closes it.
#include "platform/platform.h"

#include <cstdint>
#include <map>
#include <vector>

class TouchTable {
public:
    std::intptr_t Add(std::vector<TouchInput> contacts);
    // 1 with up to `count` contacts copied, 0 for an unknown handle or a record size not ours.
    int Read(std::intptr_t handle, int count, TouchInput* inputs, int recordSize) const;
    int Close(std::intptr_t handle);
    void Clear() { messages.clear(); }
    int Count() const { return static_cast<int>(messages.size()); }

private:
    std::map<std::intptr_t, std::vector<TouchInput>> messages;
    std::intptr_t nextHandle = 1;
};
