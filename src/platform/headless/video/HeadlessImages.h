#pragma once
// The pictures of the headless backend: only their paths and sizes, read from the files' headers.
// An on-demand picture is "decoded" a set number of frames after it is wanted, as by a decoding thread.
#include "platform/images/OnDemandImages.h"

#include <map>
#include <string>

class HeadlessImages {
public:
    struct Image {
        std::string path;
        int width = 0;
        int height = 0;
    };

    int Load(const char* path);
    int LoadGrid(const char* path, int total, int columns, int rows, int cellWidth, int cellHeight,
                 int* handles);
    int LoadOnDemand(const char* path);
    int Prefetch(int image);
    const Image* Find(int image) const;
    // The picture to draw; null also for an on-demand picture not decoded yet (counted as missed).
    const Image* FindForDraw(int image);
    // The picture, decoding an on-demand one at once if need be.
    const Image* FindNow(int image);
    void EndFrame();
    void Clear() { images.clear(); }

    void SetDecodeLatency(int frames);
    int MissedDraws() const { return missedDraws; }
    int DecodedOnDemand() const { return onDemand.ReadyCount(); }

private:
    void Want(int image);
    void FinishDecodes();

    std::map<int, Image> images;
    int nextImage = 1;
    OnDemandImages onDemand;
    std::map<int, int> decodeDue; // on-demand picture -> frame count when it is decoded
    int frameCount = 0;
    int decodeLatency = 0;
    int missedDraws = 0;
};
