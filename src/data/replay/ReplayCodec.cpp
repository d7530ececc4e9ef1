/*
 * Turns a replay into a compressed file and back. Encoding writes the header's fields and the
 * journal into one body, then puts a prefix with the format version and the body's length before
 * its zlib stream. Decoding checks that prefix, inflates the body to exactly the declared length
 * and reads it through one BodyReader, whose first failure decides the reported problem. Nothing
 * in the body names its fields, so the encoder and the decoder must keep the same order and
 * widths, and the header must be decoded before the journal, which depends on its practice.
 */
#include "data/replay/ReplayCodec.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <zlib.h>

namespace {

constexpr char Magic[4] = {'Z', 'L', 'V', 'R'};
constexpr std::size_t PrefixSize = 4 + 2 + 4; // magic, version, body length
// Ten groups of 7 bits cover 64 bits; nine would reach only 63.
constexpr int MaxVarintBytes = 10;
// Grades are the even codes below this.
constexpr int GradeCodes = 10;
// Deflate never makes data more than about 1032 times smaller.
constexpr std::size_t DeflateMostRatio = 1032;
// Leaves room for tiny streams: 10 compressed bytes may claim at most 10 * 1032 + 64 = 10384
// bytes.
constexpr std::size_t DeflateSlack = 64;
// What follows the result in version 3.
constexpr unsigned KeyTimingFlag = 1;
constexpr unsigned PracticeFlag = 2;

// The oldest version that holds the play, so that games reading only older versions keep reading it.
std::uint32_t VersionOf(const ReplayHeader& header) {
    // Key timing goes first because version 3 can also carry a practice, while version 2 has no
    // place for the key timing flag.
    if (header.keyTiming) {
        return KeyTimingReplayVersion;
    }
    return header.practice.IsNormal() ? ReplayVersion : PracticeReplayVersion;
}

// Writes 7 bits at a time, lowest first, with the high bit set on each byte but the last: 300
// becomes AC 02 in hex.
void PutVarint(std::vector<std::uint8_t>& out, std::uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(value));
}

// Interleaves the signs so that small negatives stay short: 0, -1, 1, -2 become 0, 1, 2, 3.
// Written as a plain 64-bit varint, -1 would take ten bytes.
std::uint64_t ZigZag(std::int64_t value) {
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

// The lowest bit holds the sign: 3 gives 1 ^ -1 = -2.
std::int64_t UnZigZag(std::uint64_t value) {
    return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

// Shifts rather than copying memory, so the file is the same whatever the machine's byte order.
void PutLittle(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// Reads the body front to back; the first failure sticks and every later read gives 0.
class BodyReader {
public:
    // Holds pointers into the caller's bytes, which must outlive the reader and stay unchanged
    // while it is used.
    BodyReader(const std::uint8_t* bytes, std::size_t size) : at(bytes), end(bytes + size) {}

    bool Ok() const { return problem.empty(); }
    const std::string& Problem() const { return problem; }
    std::size_t Left() const { return static_cast<std::size_t>(end - at); }
    void Fail(const std::string& why) {
        if (problem.empty()) {
            problem = why;
        }
        // With nothing left, later varints fail at once and later counts come out as 0, so callers
        // can read on and check Ok() at the end.
        at = end;
    }

    std::uint64_t Varint(const char* field) {
        std::uint64_t value = 0;
        for (int i = 0; i < MaxVarintBytes; ++i) {
            if (at == end) {
                Fail(std::string("the body ends inside ") + field);
                return 0;
            }
            const std::uint8_t byte = *at++;
            value |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);
            if ((byte & 0x80) == 0) {
                return value;
            }
        }
        Fail(std::string("a number of ") + field + " is too long");
        return 0;
    }
    // A varint no larger than `limit`.
    std::uint64_t Bounded(const char* field, std::uint64_t limit) {
        const std::uint64_t value = Varint(field);
        if (value > limit) {
            Fail(std::string(field) + " is out of range");
            return 0;
        }
        return value;
    }
    // A failure gives 0, which lies inside each range the decoders ask for, so callers can store
    // the result without a check.
    std::int64_t Signed(const char* field, std::int64_t low, std::int64_t high) {
        const std::int64_t value = UnZigZag(Varint(field));
        if (value < low || value > high) {
            Fail(std::string(field) + " is out of range");
            return 0;
        }
        return value;
    }
    // Copies all `count` bytes or none; on failure `out` keeps what it held, so callers give it a
    // start value.
    bool Bytes(void* out, std::size_t count, const char* field) {
        if (Left() < count) {
            Fail(std::string("the body ends inside ") + field);
            return false;
        }
        // The pointers may be null for an empty body, and memcpy must not get a null pointer even
        // for zero bytes.
        if (count > 0) {
            std::memcpy(out, at, count);
            at += count;
        }
        return true;
    }
    // A count of items that each take at least `minBytes` of what is left: checked before any memory
    // is taken for them.
    std::size_t Count(const char* field, std::size_t minBytes, std::uint64_t limit) {
        const std::uint64_t count = Bounded(field, limit);
        // Dividing avoids the overflow that count * minBytes could have: 10 bytes left at 3 bytes
        // an item allow 3 items.
        if (count > Left() / minBytes) {
            Fail(std::string(field) + " claims more than the body holds");
            return 0;
        }
        return static_cast<std::size_t>(count);
    }

private:
    const std::uint8_t* at;
    const std::uint8_t* end;
    std::string problem;
};

// Appends the fields in the order in which DecodeHeader, DecodePractice and DecodeJournal read
// them; a change here needs the same change there and a new format version.
void EncodeBody(const Replay& replay, std::vector<std::uint8_t>& body) {
    const ReplayHeader& header = replay.header;
    body.insert(body.end(), header.chart.begin(), header.chart.end());
    // Cuts by bytes, not characters, because the decoder refuses a longer title.
    const std::string title = header.title.substr(0, ReplayTitleLimit);
    PutVarint(body, title.size());
    body.insert(body.end(), title.begin(), title.end());
    PutVarint(body, static_cast<std::uint64_t>(header.difficulty));
    // Stores the double's own bits, so the speed comes back exactly, with no rounding through
    // text.
    PutLittle(body, std::bit_cast<std::uint64_t>(header.speed), 8);
    PutVarint(body, ZigZag(header.audioOffsetMs));
    PutVarint(body, ZigZag(header.date));
    const ReplayResult& result = header.result;
    for (std::int32_t count : result.counts) {
        PutVarint(body, ZigZag(count));
    }
    for (std::int32_t value :
         {result.score, result.maxCombo, result.clearMark, result.finalScore, result.rank}) {
        PutVarint(body, ZigZag(value));
    }
    // This condition must match VersionOf: the decoder expects these flags from the version number
    // alone.
    if (header.keyTiming) {
        PutVarint(body, KeyTimingFlag | (header.practice.IsNormal() ? 0U : PracticeFlag));
    }
    if (!header.practice.IsNormal()) {
        const Practice& practice = header.practice;
        PutVarint(body, static_cast<std::uint64_t>(practice.ratePercent));
        PutVarint(body, ZigZag(practice.fromMs));
        PutVarint(body, ZigZag(practice.toMs));
        // Bits 1, 2, 4, 8 and 16 are read back by value in DecodePractice, so looping with
        // mirrored lanes is stored as 3.
        const unsigned flags = (practice.loop ? 1U : 0U) | (practice.mirror ? 2U : 0U) |
                               (practice.random ? 4U : 0U) | (practice.hidden ? 8U : 0U) |
                               (practice.sudden ? 16U : 0U);
        PutVarint(body, flags);
        PutVarint(body, practice.randomSeed);
    }

    // Runs of equal updates: most of a play is lanes at rest and no correction.
    std::vector<std::pair<ReplayFrame, std::uint64_t>> runs;
    // Updates 0, 0, 0, 5, 5 become the runs (0, 3) and (5, 2).
    for (ReplayFrame frame : replay.frames) {
        if (!runs.empty() && runs.back().first == frame) {
            runs.back().second += 1;
        } else {
            runs.emplace_back(frame, 1);
        }
    }
    // The total goes before the runs, so the decoder can reserve once and hold each run to what is
    // still due.
    PutVarint(body, replay.frames.size());
    PutVarint(body, runs.size());
    for (const auto& [frame, length] : runs) {
        PutVarint(body, frame);
        PutVarint(body, length);
    }
    PutVarint(body, replay.presses.size());
    std::uint32_t previous = 0;
    for (const ReplayPress& press : replay.presses) {
        // Stores the step from the press before, so updates 10, 10, 25 become 10, 0, 15. Presses
        // must be in update order: a step back would wrap to a huge number that decoding refuses.
        PutVarint(body, press.frame - previous);
        previous = press.frame;
        body.push_back(press.lane);
        PutVarint(body, ZigZag(press.songMs));
    }
    PutVarint(body, replay.judgements.size());
    // Judgements count their steps from update 0 again, apart from the presses.
    previous = 0;
    for (const ReplayJudgement& judgement : replay.judgements) {
        PutVarint(body, judgement.frame - previous);
        previous = judgement.frame;
        // The lane takes the high four bits and the grade the low four: lane 2 with grade 6 is 26
        // in hex.
        body.push_back(static_cast<std::uint8_t>(judgement.lane << 4 | judgement.grade));
    }
}

// All five modifier bits together; a sixth modifier needs this raised, or its replays are refused.
constexpr unsigned PracticeFlags = 31;
constexpr std::int64_t LongestSectionMs = 3600LL * 1000;

void DecodePractice(BodyReader& in, Practice& practice) {
    practice.ratePercent = static_cast<std::int32_t>(in.Bounded("the rate", Practice::HighestRate));
    practice.fromMs = static_cast<std::int32_t>(in.Signed("the section's start", 0, LongestSectionMs));
    practice.toMs = static_cast<std::int32_t>(in.Signed("the section's end", -1, LongestSectionMs));
    const auto flags = static_cast<unsigned>(in.Bounded("the modifiers", PracticeFlags));
    practice.randomSeed = static_cast<std::uint32_t>(in.Bounded("the lanes' seed", UINT32_MAX));
    practice.loop = (flags & 1U) != 0;
    practice.mirror = (flags & 2U) != 0;
    practice.random = (flags & 4U) != 0;
    practice.hidden = (flags & 8U) != 0;
    practice.sudden = (flags & 16U) != 0;
    // Bounded held only the top of the rate, so its lowest value and its step are checked here.
    if (in.Ok() &&
        (practice.ratePercent < Practice::LowestRate || practice.ratePercent % Practice::RateStep != 0)) {
        in.Fail("the rate is out of range");
    }
    // An end of -1 is let through without being compared with the start.
    if (in.Ok() && practice.toMs >= 0 && practice.toMs <= practice.fromMs) {
        in.Fail("the section ends before it starts");
    }
    // The encoder writes this block only for a practice that is not normal, and DecodeJournal asks
    // IsNormal() which update bits to allow, so a normal one here would contradict the file.
    if (in.Ok() && practice.IsNormal()) {
        in.Fail("a practice replay holds no practice");
    }
}

// The caller must set header.version first, since it decides which fields follow the result.
bool DecodeHeader(BodyReader& in, ReplayHeader& header) {
    in.Bytes(header.chart.data(), header.chart.size(), "the chart's identity");
    const std::size_t titleLength = in.Bounded("the title's length", ReplayTitleLimit);
    header.title.assign(titleLength, '\0');
    in.Bytes(header.title.data(), titleLength, "the title");
    header.difficulty = static_cast<std::int32_t>(in.Bounded("the difficulty", 3));
    std::uint64_t speedBits = 0;
    std::uint8_t speedBytes[8] = {};
    if (in.Bytes(speedBytes, sizeof speedBytes, "the speed")) {
        for (int i = 0; i < 8; ++i) {
            speedBits |= static_cast<std::uint64_t>(speedBytes[i]) << (8 * i);
        }
    }
    header.speed = std::bit_cast<double>(speedBits);
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (in.Ok() && !(header.speed > 0.0 && header.speed <= 16.0)) {
        in.Fail("the speed is out of range");
    }
    header.audioOffsetMs = static_cast<std::int32_t>(in.Signed("AUDIO_OFFSET", -10000, 10000));
    header.date = in.Signed("the date", 0, std::int64_t{1} << 40);
    ReplayResult& result = header.result;
    for (std::int32_t& count : result.counts) {
        count = static_cast<std::int32_t>(in.Signed("a judgement count", 0, INT32_MAX));
    }
    for (std::int32_t* value :
         {&result.score, &result.maxCombo, &result.clearMark, &result.finalScore, &result.rank}) {
        *value = static_cast<std::int32_t>(in.Signed("the result", INT32_MIN, INT32_MAX));
    }
    // Version 1 has no practice and version 2 must have one; version 3 says so in its flags.
    bool practice = header.version == PracticeReplayVersion;
    if (header.version == KeyTimingReplayVersion) {
        const auto flags = static_cast<unsigned>(in.Bounded("the judging", KeyTimingFlag | PracticeFlag));
        header.keyTiming = (flags & KeyTimingFlag) != 0;
        practice = (flags & PracticeFlag) != 0;
    }
    if (practice) {
        DecodePractice(in, header.practice);
    }
    return in.Ok();
}

// Rebuilds the updates, then the presses and judgements, whose update numbers are checked against
// the update count.
bool DecodeJournal(BodyReader& in, Replay& replay) {
    const std::size_t frameCount = static_cast<std::size_t>(in.Bounded("the update count", ReplayFrameLimit));
    // A run takes at least two bytes, one for the update and one for its length, and no run is
    // empty, so there are never more runs than updates.
    const std::size_t runCount = in.Count("the run count", 2, frameCount);
    replay.frames.clear();
    replay.frames.reserve(in.Ok() ? frameCount : 0);
    for (std::size_t run = 0; run < runCount && in.Ok(); ++run) {
        // The lower mask leaves out only the top bit, RestartFrame, so a normal play holding a
        // restart is refused.
        const auto frame = static_cast<ReplayFrame>(
            in.Bounded("an update", replay.header.practice.IsNormal() ? ReplayFrameMask : PracticeFrameMask));
        // Limited to the updates still due: with 90 of 100 placed, a run of 11 fails before it is
        // inserted.
        const std::size_t length = in.Bounded("a run", frameCount - replay.frames.size());
        for (int lane = 0; lane < 4; ++lane) {
            // LaneStateOf gives a held class of 0, 1 or 2, so 3 in those two bits cannot come from
            // a recorded lane.
            if (HeldOfLaneState(LaneStateIn(frame, lane)) == 3) {
                in.Fail("an update holds an unknown lane state");
            }
        }
        if ((frame & CorrectionForward) != 0 && (frame & CorrectionBack) != 0) {
            in.Fail("an update corrects the clock both ways");
        }
        if (length == 0) {
            in.Fail("a run is empty");
        }
        replay.frames.insert(replay.frames.end(), in.Ok() ? length : 0, frame);
    }
    // Too many updates already failed inside the loop, so this finds runs that stop early.
    if (in.Ok() && replay.frames.size() != frameCount) {
        in.Fail("the runs do not add up to the update count");
    }

    // A press takes at least three bytes: its step, its lane and its time.
    const std::size_t pressCount = in.Count("the press count", 3, ReplayFrameLimit * 4ULL);
    replay.presses.assign(pressCount, ReplayPress{});
    // Summed in 64 bits, because many steps of up to frameCount could wrap a 32-bit sum back into
    // range.
    std::uint64_t frame = 0;
    for (ReplayPress& press : replay.presses) {
        frame += in.Bounded("a press's update", frameCount);
        std::uint8_t lane = 0;
        in.Bytes(&lane, 1, "a press's lane");
        press.songMs = static_cast<std::int32_t>(in.Signed("a press's time", INT32_MIN, INT32_MAX));
        // The sum is checked for each press, and a play of no updates can hold none.
        if (frame >= frameCount || lane > 3) {
            in.Fail("a press lies outside the play");
        }
        press.frame = static_cast<std::uint32_t>(frame);
        press.lane = lane;
    }

    // A judgement takes at least two bytes: its step and the packed lane and grade.
    const std::size_t judgementCount = in.Count("the judgement count", 2, ReplayFrameLimit * 8ULL);
    replay.judgements.assign(judgementCount, ReplayJudgement{});
    frame = 0;
    for (ReplayJudgement& judgement : replay.judgements) {
        frame += in.Bounded("a judgement's update", frameCount);
        std::uint8_t packed = 0;
        in.Bytes(&packed, 1, "a judgement");
        judgement.frame = static_cast<std::uint32_t>(frame);
        judgement.lane = packed >> 4;
        judgement.grade = packed & 0x0F;
        if (frame >= frameCount || judgement.lane > 3 || judgement.grade >= GradeCodes ||
            judgement.grade % 2 != 0) {
            in.Fail("a judgement is out of range");
        }
    }
    // Leftover bytes mean that the counts and the body disagree.
    if (in.Ok() && in.Left() != 0) {
        in.Fail("the body goes on after the journal");
    }
    return in.Ok();
}

// Short becomes Truncated and Damaged becomes Corrupt, so a cut file can be told from a broken
// one.
enum class InflateEnd { Complete, Short, Damaged };

// Exactly `body.size()` bytes from exactly all of `packed`.
InflateEnd Inflate(const std::uint8_t* packed, std::size_t size, std::vector<std::uint8_t>& body) {
    // The zeroed fields make zlib use its own allocator.
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        return InflateEnd::Damaged;
    }
    stream.next_in = const_cast<Bytef*>(packed);
    stream.avail_in = static_cast<uInt>(size);
    // One spare byte shows a stream that would grow past its declared length.
    std::uint8_t spare = 0;
    // An empty vector may have a null data pointer, which zlib does not take as output.
    stream.next_out = body.empty() ? &spare : body.data();
    stream.avail_out = static_cast<uInt>(body.empty() ? 1 : body.size());
    int result = inflate(&stream, Z_FINISH);
    // The body is full but input is left. One more byte of room tells a stream that ends here from
    // one that goes on, which then counts one byte too many.
    if (result == Z_BUF_ERROR && stream.avail_out == 0 && stream.avail_in > 0 && !body.empty()) {
        stream.next_out = &spare;
        stream.avail_out = 1;
        result = inflate(&stream, Z_FINISH);
    }
    const uLong totalOut = stream.total_out;
    const bool filled = totalOut == body.size();
    const bool allRead = stream.avail_in == 0;
    inflateEnd(&stream);
    if (result == Z_STREAM_END) {
        // A stream may end properly and still be refused, when it filled less than the declared
        // length or bytes follow it.
        return filled && allRead ? InflateEnd::Complete : InflateEnd::Damaged;
    }
    // Only a stream that used up its input without an error or surplus output counts as cut short.
    return result == Z_BUF_ERROR && allRead && totalOut <= body.size() ? InflateEnd::Short
                                                                       : InflateEnd::Damaged;
}

} // namespace

// The version written comes from VersionOf, not from header.version, so the caller need not keep
// that field in step.
std::vector<std::uint8_t> EncodeReplay(const Replay& replay) {
    std::vector<std::uint8_t> body;
    EncodeBody(replay, body);
    // The worst-case size goes in as the room available and comes back from compress2 as the size
    // used, to which the vector is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(body.size()));
    std::vector<std::uint8_t> out(Magic, Magic + sizeof Magic);
    PutLittle(out, VersionOf(replay.header), 2);
    PutLittle(out, body.size(), 4);
    const std::size_t prefix = out.size();
    out.resize(prefix + packedSize);
    compress2(out.data() + prefix, &packedSize, body.data(), static_cast<uLong>(body.size()),
              Z_BEST_COMPRESSION);
    out.resize(prefix + packedSize);
    return out;
}

ReplayStatus DecodeReplay(const std::uint8_t* bytes, std::size_t size, Replay& replay, std::string& problem) {
    // Compares as many bytes as there are: a file of just "ZL" counts as truncated, while one
    // starting with other letters is not a replay.
    const std::size_t magicShown = std::min(size, sizeof Magic);
    if (magicShown > 0 && std::memcmp(bytes, Magic, magicShown) != 0) {
        problem = "not a replay file";
        return ReplayStatus::NotAReplay;
    }
    if (size < PrefixSize) {
        problem = "the file ends in its first bytes";
        return ReplayStatus::Truncated;
    }
    const std::uint32_t version = bytes[4] | bytes[5] << 8;
    if (version != ReplayVersion && version != PracticeReplayVersion && version != KeyTimingReplayVersion) {
        problem = "replay format version " + std::to_string(version) + " (this game reads versions " +
                  std::to_string(ReplayVersion) + " to " + std::to_string(KeyTimingReplayVersion) + ")";
        return ReplayStatus::OtherVersion;
    }
    // The top byte is widened to unsigned before its shift, since 0x80 or more would not fit a
    // signed int there.
    const std::uint32_t bodySize =
        bytes[6] | bytes[7] << 8 | bytes[8] << 16 | static_cast<std::uint32_t>(bytes[9]) << 24;
    if (bodySize > ReplayBodyLimit) {
        problem = "the body claims " + std::to_string(bodySize) + " bytes, more than a replay may hold";
        return ReplayStatus::Corrupt;
    }
    // Nothing is taken for a body its compressed bytes could never hold.
    if (bodySize > (size - PrefixSize) * DeflateMostRatio + DeflateSlack) {
        problem = "the body claims " + std::to_string(bodySize) + " bytes, more than the file can hold";
        return ReplayStatus::Corrupt;
    }
    std::vector<std::uint8_t> body(bodySize);
    switch (Inflate(bytes + PrefixSize, size - PrefixSize, body)) {
    case InflateEnd::Complete:
        break;
    case InflateEnd::Short:
        problem = "the file is cut short";
        return ReplayStatus::Truncated;
    default:
        problem = "the compressed journal is damaged";
        return ReplayStatus::Corrupt;
    }
    BodyReader in(body.data(), body.size());
    // Starts from an empty replay, so nothing of an earlier one stays, and sets the version before
    // DecodeHeader needs it.
    replay = Replay{};
    replay.header.version = version;
    if (!DecodeHeader(in, replay.header) || !DecodeJournal(in, replay)) {
        problem = in.Problem();
        return ReplayStatus::Corrupt;
    }
    return ReplayStatus::Read;
}
