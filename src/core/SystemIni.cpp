#include "core/SystemIni.h"

#include "platform/platform.h"

std::string SystemIniPath() {
    return GetCurrentDirectoryPath() + "/system.ini";
}
