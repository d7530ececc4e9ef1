#pragma once
// Looking through what the headless backend recorded as drawn.
#include "platform/headless/HeadlessBackend.h"

#include <string>
#include <vector>

namespace menus {

// The draw calls of one kind, for compact checks.
inline std::vector<DrawCall> DrawsOf(const std::vector<DrawCall>& draws, DrawCall::Kind kind) {
    std::vector<DrawCall> found;
    for (const DrawCall& call : draws) {
        if (call.kind == kind) {
            found.push_back(call);
        }
    }
    return found;
}

inline const DrawCall* FindText(const std::vector<DrawCall>& draws, const std::string& text) {
    for (const DrawCall& call : draws) {
        if (call.kind == DrawCall::Kind::Text && call.text == text) {
            return &call;
        }
    }
    return nullptr;
}

} // namespace menus
