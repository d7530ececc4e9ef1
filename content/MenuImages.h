#pragma once
// Pictures of the title, music select, loading and pause screens, the fade tiles, the spectrum block
// and the bitmap font.
#include <filesystem>

class MenuImages {
public:
    explicit MenuImages(std::filesystem::path folder);
    void WriteAll() const;

private:
    void WriteTitle() const;
    void WriteSelectBackground() const;
    void WritePanelFrame() const;
    void WriteThumbnailFrames() const;
    void WriteDifficulty() const;
    void WriteLoading() const;
    void WriteFade() const;
    void WritePause() const;
    void WritePress() const;
    void WriteFont() const;

    std::filesystem::path folder;
};
