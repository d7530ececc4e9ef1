// Writes the complete default game data tree: zelvonia_content OUTPUT_DIR (normally <build>/dat);
// zelvonia_content --icons OUTPUT_DIR writes the desktop icons in the hicolor theme's layout.
// The work is split into independent jobs (one per song, theme or picture group) run on two threads.
#include "AppIcon.h"
#include "MenuImages.h"
#include "PlayImages.h"
#include "ResultImages.h"
#include "SongPack.h"
#include "SoundEffects.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr unsigned MaxThreads = 2;

// Runs every job; returns the first failure's message, or an empty string.
std::string RunAll(const std::vector<std::function<void()>>& jobs) {
    std::atomic<std::size_t> next{0};
    std::mutex failureLock;
    std::string failure;
    const auto worker = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            try {
                jobs[i]();
            } catch (const std::exception& error) {
                const std::lock_guard<std::mutex> lock(failureLock);
                if (failure.empty()) {
                    failure = error.what();
                }
            }
        }
    };
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, MaxThreads);
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < count; ++t) {
        threads.emplace_back(worker);
    }
    worker();
    for (std::thread& thread : threads) {
        thread.join();
    }
    return failure;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--icons") {
        try {
            AppIcon::WriteAll(argv[2]);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "icon generation failed: %s\n", error.what());
            return 1;
        }
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR | --icons OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    const std::filesystem::path dat = argv[1];
    const std::filesystem::path img = dat / "img";
    const std::filesystem::path se = dat / "se";
    try {
        std::filesystem::create_directories(img);
        std::filesystem::create_directories(se);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "content generation failed: %s\n", error.what());
        return 1;
    }
    // Longest jobs first so the two threads finish together.
    std::vector<std::function<void()>> jobs;
    for (const SongEntry& entry : SongPack::Songs()) {
        jobs.emplace_back([entry, dat] { SongPack::Write(entry, dat); });
    }
    for (auto& job : SoundEffects::Jobs(se)) {
        jobs.push_back(std::move(job));
    }
    jobs.emplace_back([img] { PlayImages(img).WriteAll(); });
    jobs.emplace_back([img] {
        MenuImages(img).WriteAll();
        ResultImages(img).WriteAll();
    });
    const std::string failure = RunAll(jobs);
    if (!failure.empty()) {
        std::fprintf(stderr, "content generation failed: %s\n", failure.c_str());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("game data written in %.1f s\n", seconds);
    return 0;
}
