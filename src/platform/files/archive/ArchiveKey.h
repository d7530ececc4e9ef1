#pragma once
// The key of the game's packed archives. It is fixed when the game is built (CMake cache variable
// ZELVONIA_ARCHIVE_KEY) so that the game and its packer always agree; never print it.
const char* ArchiveKey();
