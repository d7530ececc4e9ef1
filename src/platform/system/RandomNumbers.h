#pragma once
// The numbers RandomUpTo draws: uniform, from a generator seeded once.
#include <random>

class RandomNumbers {
public:
    explicit RandomNumbers(std::mt19937::result_type seed) : engine(seed) {}
    // 0..max inclusive; 0 for a max below 1.
    int UpTo(int max) { return max <= 0 ? 0 : std::uniform_int_distribution<int>(0, max)(engine); }

private:
    std::mt19937 engine;
};
