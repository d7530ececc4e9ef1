/*
 * Lends each connection to one holder at a time and blocks callers once the limit is reached. The
 * Lease from Lend passes its connection to GiveBack when destroyed, to be kept or closed; the
 * mutex guards `idle` and `open`.
 */
#include "ConnectionPool.h"

#include <exception>

ConnectionPool::ConnectionPool(Connect connect, int size) : connect(std::move(connect)), size(size) {}

ConnectionPool::Lease::Lease(ConnectionPool& pool, std::unique_ptr<SqlDatabase> database)
    : pool(pool), database(std::move(database)), exceptions(std::uncaught_exceptions()) {}

ConnectionPool::Lease::Lease(Lease&& other) noexcept
    : pool(other.pool), database(std::move(other.database)), exceptions(other.exceptions) {}

ConnectionPool::Lease::~Lease() {
    // A moved-from Lease holds null and gives nothing back.
    if (database) {
        pool.GiveBack(std::move(database), std::uncaught_exceptions() > exceptions);
    }
}

ConnectionPool::Lease ConnectionPool::Lend() {
    std::unique_lock lock(mutex);
    returned.wait(lock, [&] { return !idle.empty() || open < size; });
    if (!idle.empty()) {
        std::unique_ptr<SqlDatabase> database = std::move(idle.back());
        idle.pop_back();
        return Lease(*this, std::move(database));
    }
    // Counted before connecting, so other threads keep to the limit while this slow step runs
    // unlocked. A failure takes the count back and wakes one waiter.
    ++open;
    lock.unlock();
    try {
        return Lease(*this, connect());
    } catch (...) {
        lock.lock();
        --open;
        returned.notify_one();
        throw;
    }
}

int ConnectionPool::Open() const {
    std::lock_guard lock(mutex);
    return open;
}

void ConnectionPool::GiveBack(std::unique_ptr<SqlDatabase> database, bool failed) {
    {
        std::lock_guard lock(mutex);
        if (failed) {
            --open;
        } else {
            idle.push_back(std::move(database));
        }
    }
    returned.notify_one();
}
