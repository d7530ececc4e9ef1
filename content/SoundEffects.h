#pragma once
// The menu and play sounds and the three looping themes of the title and result screens.
#include <filesystem>
#include <functional>
#include <vector>

class SoundEffects {
public:
    // One job per file, so that they can be spread over threads.
    static std::vector<std::function<void()>> Jobs(const std::filesystem::path& folder);
};
