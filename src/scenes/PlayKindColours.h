#pragma once
// The colours of the words that mark a replay or a practice, alike on the play screen and its result.
constexpr unsigned ReplayColour = 0xFF4040;
constexpr unsigned PracticeColour = 0xFFFF66;
