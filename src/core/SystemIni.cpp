/*
 * Builds the path from the current directory on each call, so changing directory changes the file
 * used.
 */
#include "core/SystemIni.h"

#include "platform/platform.h"

std::string SystemIniPath() {
    return GetCurrentDirectoryPath() + "/system.ini";
}

std::string RendererSetting() {
    return GetPrivateProfileString(systemIniSection, "RENDERER", "auto", SystemIniPath().c_str());
}
