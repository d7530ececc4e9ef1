/*
 * Names the loading steps as an interface, so a caller can run them without depending on Data and
 * its many members.
 */
#pragma once

class DataLoader {
public:
    virtual void LoadImages() = 0;
    virtual void LoadSounds() = 0;
    virtual void LoadSongList() = 0;
    virtual void LoadChart(int songIndex, int difficulty, double speedFactor) = 0;
    virtual void ClearChart() = 0;
    virtual void LoadHighScores() = 0;

protected:
    ~DataLoader() = default;
};
