#pragma once
// The game's icon for desktop menus, drawn at every size the icon theme asks for: four notes in the
// lane colours flying out of a ring towards the corners, on a rounded night-blue tile (the window's
// own icon, drawn by the game, is the same picture at 32 pixels).
#include <filesystem>
#include <vector>

class AppIcon {
public:
    // Writes <folder>/<size>x<size>/apps/zelvonia.png for every size of Sizes(), the layout of the
    // hicolor icon theme.
    static void WriteAll(const std::filesystem::path& folder);
    static const std::vector<int>& Sizes();

private:
    static void Write(const std::filesystem::path& file, int size);
};
