#pragma once
// A bounded set of connections to one database, lent to one store call at a time: the server's
// request threads share at most `size` connections, made as they are first needed. A call that
// fails hands its connection back broken, and it is closed rather than lent again.
#include "SqlDatabase.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class ConnectionPool {
public:
    using Connect = std::function<std::unique_ptr<SqlDatabase>()>;

    // `connect` opens one connection and throws StoreError when it cannot.
    ConnectionPool(Connect connect, int size);

    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<SqlDatabase> database);
        Lease(Lease&& other) noexcept;
        ~Lease();
        Lease& operator=(Lease&&) = delete;
        SqlDatabase* operator->() const { return database.get(); }

    private:
        ConnectionPool& pool;
        std::unique_ptr<SqlDatabase> database;
        int exceptions; // in flight when lent: more when it comes back means the call failed
    };

    // Waits while every connection is lent.
    Lease Lend();
    int Size() const { return size; }
    // Connections open now, lent or idle.
    int Open() const;

private:
    void GiveBack(std::unique_ptr<SqlDatabase> database, bool failed);

    Connect connect;
    int size;
    mutable std::mutex mutex;
    std::condition_variable returned;
    std::vector<std::unique_ptr<SqlDatabase>> idle;
    int open = 0;
};
