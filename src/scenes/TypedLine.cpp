#include "scenes/TypedLine.h"

#include <algorithm>

namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

} // namespace

bool TypedLine::Type(const std::string& typed) {
    std::size_t fits = std::min(typed.size(), maxBytes - std::min(maxBytes, text.size()));
    while (fits > 0 && fits < typed.size() && IsContinuation(static_cast<unsigned char>(typed[fits]))) {
        --fits;
    }
    text.append(typed, 0, fits);
    return fits > 0;
}

bool TypedLine::Erase() {
    if (text.empty()) {
        return false;
    }
    while (text.size() > 1 && IsContinuation(static_cast<unsigned char>(text.back()))) {
        text.pop_back();
    }
    text.pop_back();
    return true;
}
