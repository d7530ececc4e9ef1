#pragma once
// Submissions not yet acknowledged by the score server, one replay file each in dat/outbox/, written
// complete or not at all, and removed only once the server has answered for them (accepted or
// refused). Named by their content's digest, so a play queued twice is one file.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* OutboxFolder = "dat/outbox";

class Outbox {
public:
    // Keeps the replay; its name in the outbox, or "" with the reason when it could not be written.
    static std::string Add(const std::vector<std::uint8_t>& replay, std::string& problem);
    // The names waiting, oldest first.
    static std::vector<std::string> Waiting();
    static bool Read(const std::string& name, std::vector<std::uint8_t>& replay);
    static void Remove(const std::string& name);
};
