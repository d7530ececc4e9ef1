#pragma once
// Which pictures loaded on demand are decoded now. A picture is decoded when it is wanted (prefetched
// or drawn) and dropped again, least recently wanted first, once more than Capacity are decoded; one
// wanted in the current frame is never dropped. Both backends keep their pictures by this account.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class OnDemandImages {
public:
    // A wheel shows 5 songs and looks a few ahead on both sides, also around a jump's target.
    static constexpr int Capacity = 64;

    enum class State { Idle, Queued, Ready, Failed };

    void Add(int handle, std::string path);
    bool Contains(int handle) const { return entries.count(handle) != 0; }
    const std::string& Path(int handle) const { return entries.at(handle).path; }
    State StateOf(int handle) const { return entries.at(handle).state; }
    int ReadyCount() const { return static_cast<int>(ready.size()); }

    // Marks the picture as wanted in this frame; true when it has to be queued for decoding now.
    bool Want(int handle);
    // A queued decode has ended (decoded or not a picture). Returns the handles to drop to stay
    // within Capacity; they are Idle again.
    std::vector<int> Finished(int handle, bool decoded);
    void EndFrame() { ++frame; }
    void Clear();

private:
    struct Entry {
        std::string path;
        State state = State::Idle;
        std::uint64_t lastWanted = 0;
    };

    std::map<int, Entry> entries;
    std::set<int> ready;
    std::uint64_t frame = 1;
};
