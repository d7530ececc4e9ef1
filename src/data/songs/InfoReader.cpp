/*
 * Gathers bytes into one buffer and, at each field end, stores them in the record by the number of
 * fields ended so far. Feed is the only way in and EndField the only place that writes to the
 * record, so a field left open at the end of the file changes nothing there.
 */
#include "data/songs/InfoReader.h"

#include "data/NumberText.h"
#include "platform/files/DataFiles.h"

#include <cstring>

namespace {
constexpr int FieldEnd = ';';
constexpr int LabelEnd = ':';
constexpr int Tab = '\t';

bool IsBlank(int byte) {
    return byte == ' ' || byte == '\r' || byte == '\n';
}
} // namespace

InfoReader::InfoReader(SongInfo& record) : record(&record) {}

bool InfoReader::Feed(int byte) {
    if (ended) {
        return false;
    }
    if (byte < 0 || byte >= DataFileEnd) {
        ended = true;
        return false;
    }
    if (byte == FieldEnd) {
        EndField();
        return true;
    }
    if (byte == Tab) {
        return true;
    }
    // Set before the label test and not cleared by it, so an open field holding only a label still
    // counts as having text.
    if (!IsBlank(byte)) {
        openHasText = true;
    }
    // The marks for a cut and a zero byte go with the dropped text, so a long label does not make
    // its value count as cut.
    if (byte == LabelEnd) {
        length = 0;
        cut = false;
        zeroByte = false;
        return true;
    }
    // Stops at 63 bytes, which leaves the last place of the buffer for the closing zero.
    if (length < FieldLimit) {
        zeroByte = zeroByte || byte == 0;
        field[length++] = static_cast<char>(byte);
    } else {
        cut = true;
    }
    return true;
}

void InfoReader::CopyText(char* target) const {
    std::memcpy(target, field, length);
    target[length] = '\0';
}

void InfoReader::EndField() {
    const int index = fieldsEnded++;
    field[length] = '\0';
    // The limit on the index also keeps the shift within the bits of the mask, as fieldsEnded goes
    // on counting past the last known field.
    if (index < FieldCount && cut) {
        cutFields |= 1u << index;
    }
    switch (index) {
    case FieldTitle:
        CopyText(record->title);
        titleZeroByte = zeroByte;
        break;
    case FieldExtraText:
        CopyText(record->extraText);
        break;
    case FieldComposer:
        CopyText(record->composer);
        break;
    case FieldBpm:
        record->bpm = ReadIntField(field);
        break;
    case FieldLengthSeconds:
        record->lengthSeconds = ReadRealField(field);
        break;
    case FieldOffsetFrames:
        record->offsetFrames = ReadIntField(field);
        break;
    case FieldMessage:
        CopyText(record->message);
        break;
    default:
        // The four levels follow each other: index 7 is one past FieldLevelEasy and fills
        // level[1].
        if (index >= FieldLevelEasy && index < FieldMessage) {
            record->level[index - FieldLevelEasy] = ReadIntField(field);
        }
        break;
    }
    length = 0;
    cut = false;
    zeroByte = false;
    openHasText = false;
}
