/*
 * Gives out picture handles from one counter shared by single, grid and on-demand pictures. For
 * on-demand ones, onDemand holds the state and decodeDue the frame at which decoding ends: Want
 * queues a picture, and FinishDecodes reads its size once that frame is reached. EndFrame has to
 * be called every frame, or pictures with a latency stay queued.
 */
#include "platform/headless/video/HeadlessImages.h"

#include "platform/files/DataFiles.h"
#include "platform/files/pictures/PictureFile.h"

#include <algorithm>

int HeadlessImages::Load(const char* path) {
    Image image{path, 0, 0};
    if (!ReadPictureFileSize(image.path, image.width, image.height)) {
        return -1;
    }
    const int handle = nextImage++;
    images[handle] = image;
    return handle;
}

int HeadlessImages::LoadGrid(const char* path, int total, int columns, int rows, int cellWidth,
                             int cellHeight, int* handles) {
    int width = 0;
    int height = 0;
    // Tested left to right, so bad counts fail before the file is read. Four columns of 25 fit a
    // width of 100; four of 26 need 104, and then every handle becomes -1.
    const bool fits = total > 0 && columns > 0 && rows > 0 && total <= columns * rows &&
                      ReadPictureFileSize(path, width, height) && columns * cellWidth <= width &&
                      rows * cellHeight <= height;
    for (int i = 0; i < total; ++i) {
        if (!fits) {
            handles[i] = -1;
            continue;
        }
        handles[i] = nextImage++;
        images[handles[i]] = Image{path, cellWidth, cellHeight};
    }
    return fits ? 0 : -1;
}

const HeadlessImages::Image* HeadlessImages::Find(int image) const {
    const auto found = images.find(image);
    return found == images.end() ? nullptr : &found->second;
}

int HeadlessImages::LoadOnDemand(const char* path) {
    if (!DataFileExists(path)) {
        return -1;
    }
    const int handle = nextImage++;
    // The size stays 0 by 0 until the picture is decoded.
    images[handle] = Image{path, 0, 0};
    onDemand.Add(handle, path);
    return handle;
}

int HeadlessImages::Prefetch(int image) {
    if (Find(image) == nullptr) {
        return -1;
    }
    if (onDemand.Contains(image)) {
        Want(image);
    }
    return 0;
}

void HeadlessImages::Want(int image) {
    // True only for an idle picture, so wanting a queued one again does not postpone it. With
    // latency 3, a picture wanted at frame 10 is due at 13; with 0 it finishes within this call.
    if (onDemand.Want(image)) {
        decodeDue[image] = frameCount + decodeLatency;
        FinishDecodes();
    }
}

void HeadlessImages::FinishDecodes() {
    for (auto it = decodeDue.begin(); it != decodeDue.end();) {
        if (it->second > frameCount) {
            ++it;
            continue;
        }
        const int handle = it->first;
        // erase returns the next entry, which keeps the loop's iterator valid.
        it = decodeDue.erase(it);
        Image& image = images[handle];
        onDemand.Finished(handle, ReadPictureFileSize(image.path, image.width, image.height));
    }
}

const HeadlessImages::Image* HeadlessImages::FindForDraw(int image) {
    const Image* found = Find(image);
    if (found == nullptr || !onDemand.Contains(image)) {
        return found;
    }
    // Wanted before its state is tested, so that without latency the first draw already succeeds.
    Want(image);
    if (onDemand.StateOf(image) == OnDemandImages::State::Ready) {
        return found;
    }
    missedDraws += 1;
    return nullptr;
}

const HeadlessImages::Image* HeadlessImages::FindNow(int image) {
    if (Find(image) != nullptr && onDemand.Contains(image) &&
        onDemand.StateOf(image) != OnDemandImages::State::Ready) {
        Want(image);
        // Replaces any later due frame, so a picture already waiting is finished now too.
        decodeDue[image] = frameCount;
        FinishDecodes();
    }
    return Find(image);
}

void HeadlessImages::EndFrame() {
    // Both counters advance before FinishDecodes, so pictures due in the new frame are ready for
    // its draws.
    frameCount += 1;
    onDemand.EndFrame();
    FinishDecodes();
}

void HeadlessImages::SetDecodeLatency(int frames) {
    decodeLatency = std::max(frames, 0);
}
