/*
 * Takes one token per allowed request from the client's bucket, which is topped up from the time
 * passed at each call rather than by a timer, all under one mutex.
 */
#include "RateLimiter.h"

#include "BucketSweep.h"

#include <algorithm>

bool RateLimiter::Allow(const std::string& client, std::chrono::steady_clock::time_point now) {
    if (perMinute <= 0) {
        return true;
    }
    std::lock_guard lock(mutex);
    if (buckets.size() > BucketsBeforeSweep) {
        // A bucket untouched for over a minute would be full again, so dropping it changes no
        // later answer.
        std::erase_if(buckets,
                      [&](const auto& entry) { return now - entry.second.filled > std::chrono::minutes(1); });
    }
    auto [found, added] = buckets.try_emplace(client, Bucket{static_cast<double>(perMinute), now});
    Bucket& bucket = found->second;
    if (!added) {
        const double minutes = std::chrono::duration<double, std::ratio<60>>(now - bucket.filled).count();
        bucket.tokens = std::min<double>(perMinute, bucket.tokens + minutes * perMinute);
        bucket.filled = now;
    }
    if (bucket.tokens < 1) {
        return false;
    }
    bucket.tokens -= 1;
    return true;
}
