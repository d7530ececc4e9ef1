#pragma once
#include "data/songs/SongInfo.h"

// Reads one info.txt, fed byte by byte, into a song record. Fields end at ';' (counted from 0 in
// the order they end), a ':' drops everything gathered so far in the field (so each field may carry
// a label), tabs are dropped, and 0xFF ends the file. Fields the file does not reach keep the
// record's earlier values, which is how one record carries over from song to song.
class InfoReader {
public:
    // The fields in file order; fields from FieldCount on are ignored.
    enum Field : int {
        FieldTitle,
        FieldExtraText,
        FieldComposer,
        FieldBpm,
        FieldLengthSeconds,
        FieldOffsetFrames,
        FieldLevelEasy, // then NORMAL, HARD, EXPERT
        FieldMessage = FieldLevelEasy + DifficultyCount,
        FieldCount
    };
    static constexpr int FieldLimit = 63; // bytes a field keeps after its last ':'

    explicit InfoReader(SongInfo& record);

    // Takes the next byte as ReadDataByte gives it: false once the file has ended (0xFF, or any value
    // outside 0..254), and for every byte after that.
    bool Feed(int byte);

    int FieldsEnded() const { return fieldsEnded; }
    // A field was still open at the end of the file with more in it than white space; it was dropped.
    bool LastFieldUnterminated() const { return ended && openHasText; }
    // Bit i: field i was longer than FieldLimit bytes and was cut.
    unsigned CutFields() const { return cutFields; }
    // The title held a zero byte, which would end it early.
    bool TitleHadZeroByte() const { return titleZeroByte; }

private:
    void EndField();
    void CopyText(char* target) const;

    SongInfo* record;
    char field[FieldLimit + 1] = {};
    int length = 0;
    bool cut = false;
    bool zeroByte = false;
    bool openHasText = false;
    bool ended = false;
    int fieldsEnded = 0;
    unsigned cutFields = 0;
    bool titleZeroByte = false;
};
