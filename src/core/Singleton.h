/*
 * Gives each type T one shared instance through a static accessor.
 */
#pragma once

template <typename T> class Singleton {
public:
    virtual ~Singleton() = default;

    static T& GetInstance() {
        /* Built on the first call; later calls return the same object. */
        static T instance;
        return instance;
    }
};
