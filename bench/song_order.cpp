// Sorting and filtering the select wheel of a large library: one change of order (or of the
// favourites filter) over 20 000 songs, as the S and V keys make it. Target: under 100 ms per change
// (well under one 16.7 ms frame in a Release build). The songs are generated in memory; the
// favourites (every tenth song) and the play history (every seventh) are read from a temporary dat/.
#include "data/scores/Favourites.h"
#include "data/scores/PlayHistory.h"
#include "data/songs/SongOrder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int SongCount = 20000;

struct Library {
    std::vector<SongInfo> songs;
    std::vector<std::string> packs;
    Favourites favourites;
    PlayHistory history;
};

Library& Generated() {
    static Library* library = [] {
        auto* made = new Library();
        std::mt19937 random(24);
        const auto pick = [&random](int count) { return static_cast<int>(random() % count); };
        std::string pattern = (std::filesystem::temp_directory_path() / "zelvonia-order-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
            std::perror("temporary folder");
            std::exit(1);
        }
        std::filesystem::create_directories("dat");
        std::ofstream favourites("dat/favourites.txt");
        std::ofstream played("dat/played.txt");
        made->songs.resize(SongCount);
        for (int i = 0; i < SongCount; ++i) {
            SongInfo& song = made->songs[i];
            std::snprintf(song.title, sizeof song.title, "%c%c Song %05d", 'A' + pick(26), 'a' + pick(26), i);
            std::snprintf(song.composer, sizeof song.composer, "Composer %d", pick(500));
            song.bpm = 60 + pick(200);
            for (int d = 0; d < DifficultyCount; ++d) {
                song.level[d] = pick(8) == 0 ? UnavailableLevel : 1 + pick(15);
                song.highScore[d] = pick(3) == 0 ? -1 : pick(1000000);
                song.rank[d] = pick(6);
                song.clearMark[d] = pick(3);
            }
            made->packs.push_back(pick(5) == 0 ? "" : "Pack " + std::to_string(pick(200)));
            if (i % 10 == 0) {
                favourites << song.title << '\n';
            }
            if (i % 7 == 0) {
                played << song.title << '\n';
            }
        }
        favourites.close();
        played.close();
        made->favourites.Load();
        made->history.Load();
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        std::filesystem::remove_all(pattern);
        return made;
    }();
    return *library;
}

void BM_SortWheel(benchmark::State& state) {
    Library& library = Generated();
    const auto sort = static_cast<SongSort>(state.range(0));
    const bool onlyFavourites = state.range(1) != 0;
    SongOrder order;
    for (auto _ : state) {
        order.Build({library.songs, library.packs, library.history}, sort, 2,
                    onlyFavourites ? &library.favourites : nullptr);
        benchmark::DoNotOptimize(order.Songs().data());
    }
    state.counters["shown"] = order.Count();
}
BENCHMARK(BM_SortWheel)
    ->ArgsProduct({benchmark::CreateDenseRange(0, SongSortCount - 1, 1), {0, 1}})
    ->ArgNames({"sort", "favourites_only"})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
