/*
 * Has the interrupt watch call the builder's removal of song folders still being built.
 */
#include "import/ImportInterrupts.h"

#include "import/writer/SongFolderBuilder.h"
#include "platform/InterruptWatch.h"

void ImportInterrupts::Install() {
    InterruptWatch::Install(SongFolderBuilder::RemoveAllBuilding);
}
