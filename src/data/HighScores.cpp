/*
 * Defines the high score loading step, which has an empty body.
 */
#include "data/Data.h"

void Data::LoadHighScores() {}
