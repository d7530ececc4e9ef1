#pragma once
#include "app/Singleton.h"

// The one way the program deletes what it owns: delete, then null the pointer.
template <typename T> class SafeDelete : public Singleton<SafeDelete<T>> {
public:
    void operator()(T*& pointer) {
        if (pointer != nullptr) {
            delete pointer;
            pointer = nullptr;
        }
    }
};
