/*
 * Moves each picture from Idle to Queued in Want, then to Ready or Failed in Finished, and back to
 * Idle when it is dropped. The decoding itself is left to the caller, who reports its end through
 * Finished.
 */
#include "platform/images/OnDemandImages.h"

void OnDemandImages::Add(int handle, std::string path) {
    entries[handle] = Entry{std::move(path), State::Idle, 0};
}

bool OnDemandImages::Want(int handle) {
    Entry& entry = entries.at(handle);
    entry.lastWanted = frame;
    // A failed picture is not Idle either, so wanting it again does not queue another decode.
    if (entry.state != State::Idle) {
        return false;
    }
    entry.state = State::Queued;
    return true;
}

std::vector<int> OnDemandImages::Finished(int handle, bool decoded) {
    std::vector<int> dropped;
    const auto found = entries.find(handle);
    if (found == entries.end() || found->second.state != State::Queued) {
        return dropped;
    }
    found->second.state = decoded ? State::Ready : State::Failed;
    if (!decoded) {
        return dropped;
    }
    ready.insert(handle);
    while (static_cast<int>(ready.size()) > Capacity) {
        Entry* oldest = nullptr;
        int oldestHandle = 0;
        for (int candidate : ready) {
            Entry& entry = entries.at(candidate);
            // The strict comparison lets the lowest handle go first among equally old ones. Those
            // wanted in this frame are passed over, so ready may stay above Capacity.
            if (entry.lastWanted < frame && (oldest == nullptr || entry.lastWanted < oldest->lastWanted)) {
                oldest = &entry;
                oldestHandle = candidate;
            }
        }
        if (oldest == nullptr) {
            break; // everything decoded is wanted in this frame
        }
        oldest->state = State::Idle;
        ready.erase(oldestHandle);
        dropped.push_back(oldestHandle);
    }
    return dropped;
}

void OnDemandImages::Clear() {
    entries.clear();
    ready.clear();
}
