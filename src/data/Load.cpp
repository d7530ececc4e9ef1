#include "data/Data.h"

void Data::LoadSongList() { songs.clear(); }

void Data::LoadChart(int, int, double) { notes.clear(); }
