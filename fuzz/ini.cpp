// INI reader and writer: any file reads without harm, and a value written is the value read back.
#include "FuzzFile.h"
#include "platform/files/IniFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteFuzzFile("system.ini", data, size);
    ReadIniInt(path, "Config", "WIN_STYLE", -1);
    ReadIniInt(path, "config", "key_0", 0);
    if (WriteIniString(path, "Config", "KEY_1", "36") && ReadIniInt(path, "Config", "KEY_1", -1) != 36) {
        std::abort();
    }
    return 0;
}
