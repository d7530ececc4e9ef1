/*
 * Decodes image bytes to ARGB8888 surfaces, at once through DecodeArgbPicture or on a worker
 * thread. Request queues a job and starts the thread if none runs; Run takes jobs in order and
 * decodes with the lock released; TakeDecoded collects what is ready, and WaitIdle blocks until
 * nothing is queued or in work. Queue, results and flags are shared under one mutex.
 */
#include "platform/sdl/video/PictureDecoder.h"

#include <SDL_image.h>

namespace {

bool IsOpaque(const SDL_Surface* argb) {
    for (int y = 0; y < argb->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            if ((row[x] >> 24) != 0xFF) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

// The caller frees the surface; opaque is written only when there is one.
SDL_Surface* DecodeArgbPicture(const std::vector<std::uint8_t>& bytes, bool& opaque) {
    if (bytes.empty()) {
        return nullptr;
    }
    SDL_Surface* decoded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (decoded == nullptr) {
        return nullptr;
    }
    // Every picture in the frame's own format: our rasteriser reads it as it is, and an opaque
    // picture can be copied without blending at all.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    if (surface != nullptr) {
        opaque = IsOpaque(surface);
    }
    return surface;
}

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the lock, so the worker cannot miss it between testing its condition and
        // falling asleep. Jobs still queued are dropped.
        stopping = true;
    }
    wake.notify_all();
    if (worker.joinable()) {
        worker.join();
    }
    // The worker has ended, so the list needs no lock; surfaces that were not taken are freed
    // here.
    for (Decoded& picture : decoded) {
        SDL_FreeSurface(picture.surface);
    }
}

void PictureDecoder::Request(int handle, std::vector<std::uint8_t> bytes) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        jobs.push_back(Job{handle, std::move(bytes)});
        if (!worker.joinable()) {
            worker = std::thread(&PictureDecoder::Run, this);
        }
    }
    wake.notify_one();
}

// The surfaces now belong to the caller; a null one marks a picture that failed to decode.
std::vector<PictureDecoder::Decoded> PictureDecoder::TakeDecoded() {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<Decoded> taken;
    taken.swap(decoded);
    return taken;
}

void PictureDecoder::WaitIdle() {
    std::unique_lock<std::mutex> lock(mutex);
    idle.wait(lock, [this] { return jobs.empty() && !busy; });
}

void PictureDecoder::Run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !jobs.empty(); });
        if (stopping) {
            return;
        }
        Job job = std::move(jobs.front());
        jobs.pop_front();
        // The job has left the queue but is not finished; busy keeps WaitIdle from returning in
        // between.
        busy = true;
        lock.unlock();
        bool opaque = false;
        SDL_Surface* surface = DecodeArgbPicture(job.bytes, opaque);
        lock.lock();
        decoded.push_back(Decoded{job.handle, surface, opaque});
        busy = false;
        if (jobs.empty()) {
            idle.notify_all();
        }
    }
}
