/*
 * Keeps loaded pictures and finds the cell behind a handle. Load and LoadGrid decode at once and
 * fill cells. On-demand handles start as a mere path; Want reads the file and queues it for the
 * decoder, and CollectDecoded later turns the result into a picture in decodedCells. That last
 * step needs the renderer, so it happens in BeginFrame or, when a caller cannot wait, in FindNow.
 */
#include "platform/sdl/video/pictures/ImageStore.h"

#include "platform/files/DataFiles.h"
#include "platform/files/pictures/PictureFile.h"
#include "platform/sdl/video/renderers/Renderer.h"

ImageStore::~ImageStore() {
    Clear();
}

Picture ImageStore::LoadPicture(Renderer& renderer, const std::string& path, bool& opaque) {
    std::vector<std::uint8_t> bytes;
    int width = 0;
    int height = 0;
    if (!ReadPictureFile(path, bytes, width, height)) {
        return {};
    }
    SDL_Surface* surface = DecodeArgbPicture(bytes, opaque);
    if (surface == nullptr) {
        return {};
    }
    // MakePicture takes the surface over, even when it fails, so it is not freed here.
    const Picture picture = renderer.MakePicture(surface);
    if (!picture.Empty()) {
        pictures.push_back(picture);
    }
    return picture;
}

int ImageStore::AddCell(const Picture& picture, SDL_Rect source, bool opaque) {
    // Both kinds of picture draw from this one counter, and Clear does not reset it, so an old
    // handle never comes to name a new picture.
    const int handle = nextHandle++;
    cells.emplace(handle, ImageCell{picture, source, opaque});
    return handle;
}

int ImageStore::Load(Renderer& renderer, const std::string& path) {
    bool opaque = false;
    const Picture picture = LoadPicture(renderer, path, opaque);
    if (picture.Empty()) {
        return -1;
    }
    return AddCell(picture, SDL_Rect{0, 0, picture.width, picture.height}, opaque);
}

int ImageStore::LoadGrid(Renderer& renderer, const std::string& path, int total, int columns, int rows,
                         int cellWidth, int cellHeight, int* handles) {
    // The last row may be partly filled, so total can be less than columns * rows but not more.
    if (handles == nullptr || total <= 0 || columns <= 0 || rows <= 0 || total > columns * rows ||
        cellWidth <= 0 || cellHeight <= 0) {
        return -1;
    }
    bool opaque = false;
    Picture picture = LoadPicture(renderer, path, opaque);
    if (picture.Empty()) {
        return -1;
    }
    if (columns * cellWidth > picture.width || rows * cellHeight > picture.height) {
        // LoadPicture has just put this picture at the end of the list. It is taken out before its
        // release, or Clear would release it again.
        pictures.pop_back();
        picture.Release();
        return -1;
    }
    for (int i = 0; i < total; ++i) {
        // With 4 columns of 32 x 32 cells, cell 5 lies in column 1 of row 1, at (32, 32).
        const SDL_Rect cell{i % columns * cellWidth, i / columns * cellHeight, cellWidth, cellHeight};
        handles[i] = AddCell(picture, cell, opaque);
    }
    return 0;
}

const ImageCell* ImageStore::Find(int image) const {
    for (const auto* store : {&cells, &decodedCells}) {
        const auto it = store->find(image);
        if (it != store->end()) {
            // The pointer leads into the map, so it holds only until that entry is dropped or the
            // store is cleared.
            return &it->second;
        }
    }
    return nullptr;
}

int ImageStore::LoadOnDemand(const std::string& path) {
    if (!DataFileExists(path)) {
        return -1;
    }
    const int handle = nextHandle++;
    onDemand.Add(handle, path);
    return handle;
}

void ImageStore::Want(int image) {
    // The account decides whether the file has to be read now; if not, there is nothing more to
    // do.
    if (!onDemand.Want(image)) {
        return;
    }
    // Reading stays on this thread (the archive reader is not shared); only decoding moves away.
    std::vector<std::uint8_t> bytes;
    int width = 0;
    int height = 0;
    if (!ReadPictureFile(onDemand.Path(image), bytes, width, height)) {
        // An unreadable file is reported as finished without success, as no decoder result will
        // ever arrive for it.
        onDemand.Finished(image, false);
        return;
    }
    decoder.Request(image, std::move(bytes));
}

int ImageStore::Prefetch(int image) {
    // A picture loaded whole is ready already, so there is nothing to fetch.
    if (cells.count(image) != 0) {
        return 0;
    }
    if (!onDemand.Contains(image)) {
        return -1;
    }
    Want(image);
    return 0;
}

const ImageCell* ImageStore::FindForDraw(int image) {
    if (onDemand.Contains(image)) {
        Want(image);
    }
    return Find(image);
}

const ImageCell* ImageStore::FindNow(Renderer& renderer, int image) {
    if (onDemand.Contains(image) && onDemand.StateOf(image) != OnDemandImages::State::Ready) {
        // The order matters: queue the picture, let the worker finish, then collect. WaitIdle
        // waits for the whole queue, so other pictures may become drawable here too.
        Want(image);
        decoder.WaitIdle();
        CollectDecoded(renderer);
    }
    return FindForDraw(image);
}

void ImageStore::BeginFrame(Renderer& renderer) {
    // The account of the past frame is closed before new pictures are added to it.
    onDemand.EndFrame();
    CollectDecoded(renderer);
}

void ImageStore::CollectDecoded(Renderer& renderer) {
    for (const PictureDecoder::Decoded& decoded : decoder.TakeDecoded()) {
        // A picture whose handle was cleared meanwhile is not wanted any more.
        if (!onDemand.Contains(decoded.handle) ||
            onDemand.StateOf(decoded.handle) != OnDemandImages::State::Queued) {
            // Only MakePicture takes a surface over, so one that is skipped must be freed here.
            SDL_FreeSurface(decoded.surface);
            continue;
        }
        const Picture picture = renderer.MakePicture(decoded.surface);
        if (!picture.Empty()) {
            decodedCells[decoded.handle] =
                ImageCell{picture, SDL_Rect{0, 0, picture.width, picture.height}, decoded.opaque};
        }
        // Taking in one picture can push out others. Each dropped one is released before its cell
        // is erased, since the cell holds the handle needed for that.
        for (int dropped : onDemand.Finished(decoded.handle, !picture.Empty())) {
            decodedCells[dropped].picture.Release();
            decodedCells.erase(dropped);
        }
    }
}

void ImageStore::Clear() {
    // The worker must be idle first, or a picture finished after TakeDecoded would leave its
    // surface behind.
    decoder.WaitIdle();
    for (const PictureDecoder::Decoded& decoded : decoder.TakeDecoded()) {
        SDL_FreeSurface(decoded.surface);
    }
    for (auto& entry : decodedCells) {
        entry.second.picture.Release();
    }
    decodedCells.clear();
    onDemand.Clear();
    // Cells of a grid share one picture, so they are simply forgotten; the release goes through
    // pictures, which lists each loaded file once.
    cells.clear();
    for (Picture& picture : pictures) {
        picture.Release();
    }
    pictures.clear();
}
