/*
 * Gives each client a bucket of CPU seconds that refills steadily up to perMinute. Charge may take
 * it below zero, and WaitFor tells how long that debt needs to refill.
 */
#include "CpuBudget.h"

#include "BucketSweep.h"

#include <algorithm>

// The caller must hold the mutex, also while it uses the returned reference.
CpuBudget::Bucket& CpuBudget::Refilled(const std::string& client, std::chrono::steady_clock::time_point now) {
    if (buckets.size() > BucketsBeforeSweep) {
        std::erase_if(buckets, [&](const auto& entry) {
            // A bucket in debt is kept, since a new one starts full and would forgive it.
            return entry.second.seconds >= 0 && now - entry.second.filled > std::chrono::minutes(1);
        });
    }
    auto [found, added] = buckets.try_emplace(client, Bucket{perMinute, now});
    Bucket& bucket = found->second;
    if (!added) {
        const double minutes = std::chrono::duration<double, std::ratio<60>>(now - bucket.filled).count();
        bucket.seconds = std::min(perMinute, bucket.seconds + minutes * perMinute);
        bucket.filled = now;
    }
    return bucket;
}

double CpuBudget::WaitFor(const std::string& client, std::chrono::steady_clock::time_point now) {
    if (perMinute <= 0) {
        return 0;
    }
    std::lock_guard lock(mutex);
    const Bucket& bucket = Refilled(client, now);
    // At 30 per minute, -5 gives 5.001 * 60 / 30, about 10 seconds; the extra 1e-3 lifts the
    // bucket above zero.
    return bucket.seconds > 0 ? 0 : (-bucket.seconds + 1e-3) * 60 / perMinute;
}

double CpuBudget::Used(const std::string& client, std::chrono::steady_clock::time_point now) {
    if (perMinute <= 0) {
        return 0;
    }
    std::lock_guard lock(mutex);
    return perMinute - Refilled(client, now).seconds;
}

void CpuBudget::Charge(const std::string& client, std::chrono::steady_clock::time_point now, double seconds) {
    if (perMinute <= 0) {
        return;
    }
    std::lock_guard lock(mutex);
    Refilled(client, now).seconds -= seconds;
}
