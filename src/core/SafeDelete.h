#pragma once
#include "core/Singleton.h"

// The one way the program deletes what it owns: delete, then null the pointer.
template <typename T> class SafeDelete : public Singleton<SafeDelete<T>> {
public:
    void operator()(T*& pointer) {
        if (pointer != nullptr) {
// The scenes, Data and AppMain have no virtual destructor by design: T is always the concrete type.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
            delete pointer;
#pragma GCC diagnostic pop
            pointer = nullptr;
        }
    }
};
