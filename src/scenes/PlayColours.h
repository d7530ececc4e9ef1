#pragma once
// The play screen's colours that other screens show too.

// Under the play's background picture, and the calibration's, which taps along on the play's field.
constexpr unsigned PlayfieldColour = 0xCCFFFF;
// The words that mark a replay or a practice, alike on the play screen and its result.
constexpr unsigned ReplayColour = 0xFF4040;
constexpr unsigned PracticeColour = 0xFFFF66;
