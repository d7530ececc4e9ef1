/*
 * Switches file reading to archives with the "vrq" extension and sets their key; the tools call it
 * before they read song files.
 */
#include "platform/files/archive/ArchiveKey.h"
#include "platform/platform.h"
#include "tools/Tools.h"

void ReadFilesLikeTheGame() {
    UseArchives(1);
    SetArchiveExtension("vrq");
    SetArchiveKey(ArchiveKey());
}
