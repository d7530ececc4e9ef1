#pragma once
// Pictures of the play screen: lane notes and their targets, the centre circles, combo and
// judgement words, digits, the score meter, effects and the play background.
#include <filesystem>

class PlayImages {
public:
    explicit PlayImages(std::filesystem::path folder);
    void WriteAll() const;

private:
    void WriteNotes() const;
    void WriteHitCircle() const;
    void WriteCentreCircles() const;
    void WriteEffects() const;
    void WriteCombo() const;
    void WriteDigits() const;
    void WriteJudge() const;
    void WriteMeter() const;
    void WriteBackground() const;

    std::filesystem::path folder;
};
