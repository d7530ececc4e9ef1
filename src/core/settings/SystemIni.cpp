/*
 * Reads and writes the game's settings as text or whole numbers. Each call builds the path anew,
 * so it follows the current directory of that moment.
 */
#include "core/settings/SystemIni.h"

#include "platform/platform.h"

std::string SystemIni::Path() {
    return GetCurrentDirectoryPath() + "/" + FileName;
}

int SystemIni::ReadInt(const char* key, int fallback) {
    return GetPrivateProfileInt(Section, key, fallback, Path().c_str());
}

std::string SystemIni::ReadText(const char* key) {
    return GetPrivateProfileString(Section, key, "", Path().c_str());
}

bool SystemIni::Write(const char* key, const std::string& value) {
    return WritePrivateProfileString(Section, key, value.c_str(), Path().c_str()) != 0;
}

std::string RendererSetting() {
    // A key that is present but blank also reads as empty text, so it gives "auto" too.
    const std::string wish = SystemIni::ReadText(SystemIni::Renderer);
    return wish.empty() ? "auto" : wish;
}
