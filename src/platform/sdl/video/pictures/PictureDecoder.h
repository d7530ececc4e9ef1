#pragma once
// Decodes picture files into ARGB8888 surfaces on a worker thread, so that a picture wanted by the
// game is ready a few frames later without the frame waiting for it. The worker sees only the bytes
// it is given and the surfaces it makes; it touches neither the renderer nor any game state.
#include <SDL.h>

#include "platform/BackgroundQueue.h"

#include <cstdint>
#include <vector>

// One picture file in the frame's own format; null when the bytes are not a picture.
SDL_Surface* DecodeArgbPicture(const std::vector<std::uint8_t>& bytes, bool& opaque);

class PictureDecoder {
public:
    struct Decoded {
        int handle;
        SDL_Surface* surface; // owned by the taker; null when the bytes were not a picture
        bool opaque;
    };

    PictureDecoder() = default;
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    void Request(int handle, std::vector<std::uint8_t> bytes);
    std::vector<Decoded> TakeDecoded() { return queue.Take(); }
    // Waits until every request so far has been decoded.
    void WaitIdle() { queue.WaitIdle(); }

private:
    BackgroundQueue<Decoded> queue;
};
