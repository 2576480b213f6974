/*
 * Builds Standard MIDI Files in memory with MIDIBytes, reads them with MIDIFileReader and checks
 * the resulting Sequence. The well-formed files test how delta times become absolute ticks and
 * microseconds, how tracks merge into one list, and what is skipped on the way. The last test
 * derives broken files, mostly from the same tempo-change file the first test reads, and expects
 * one exception type for them. Every test makes its own bytes, so no order between tests matters.
 */
#include "lumo/se/media/midi/MIDIFileReader.h"

#include "lumo/se/media/midi/MIDIExceptions.h"

#include "lumo/writers/MIDIBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using lumo::se::media::midi::InvalidMIDIDataException;
using lumo::se::media::midi::MIDIFileReader;
using lumo::se::media::midi::Sequence;
using lumo::writers::MIDIBytes;

namespace {

// tick, microseconds, track, status, data1, data2
using EventRow = std::tuple<std::int64_t, std::int64_t, std::int32_t, int, int, int>;

// Puts the events into tuples, so that a single EXPECT_EQ compares every field and the order of
// the events too.
std::vector<EventRow> rows(const Sequence& sequence)
{
    std::vector<EventRow> out;
    for (const auto& e : sequence.events())
        out.emplace_back(e.tick, e.micros, e.track, e.status, e.data1, e.data2);
    return out;
}

// Format 1, 96 ticks a quarter: a tempo track (500000, then 250000 at tick 192, ending at 288) and a note track.
MIDIBytes tempoChangeFile()
{
    MIDIBytes file(1, 96);
    file.track().tempo(0, 500000).tempo(192, 250000).endOfTrack(96);
    // Times are deltas from the previous event of the same track: the notes start at ticks 96 and
    // 240 and end at 192 and 264. The tempo track ends later, at 288, and so sets the sequence's
    // length.
    file.track().noteOn(96, 0, 60, 100).noteOff(96, 0, 60).noteOn(48, 0, 62, 100).noteOff(24, 0, 62).endOfTrack(0);
    return file;
}

} // namespace

TEST(MIDIFileReader, LengthAndEventTimesFollowTheTempoMap)
{
    const auto sequence = MIDIFileReader::read(tempoChangeFile().bytes());

    EXPECT_EQ(sequence->trackCount(), 2);
    EXPECT_EQ(sequence->getTickLength(), 288);
    // 192 ticks at half a second a quarter, then 96 at a quarter second.
    EXPECT_EQ(sequence->getMicrosecondLength(), 1250000);
    // Tick 240 lies 48 ticks past the tempo change: 1000000 + 48 · 250000 / 96 = 1125000. The
    // tempo events shape these times but are not listed among the events themselves.
    const std::vector<EventRow> expected = {
        {96, 500000, 1, 0x90, 60, 100},
        {192, 1000000, 1, 0x80, 60, 64},
        {240, 1125000, 1, 0x90, 62, 100},
        {264, 1187500, 1, 0x80, 62, 64},
    };
    EXPECT_EQ(rows(*sequence), expected);
}

TEST(MIDIFileReader, ReadsRunningStatusAndSkipsSysexAndOtherMeta)
{
    MIDIBytes file(0, 480);
    file.track()
        .program(0, 3, 19)
        .raw({0x00, 0x93, 60, 90}) // note-on, then two more under running status
        .raw({0x10, 64, 91})
        .sysex(0, {0x7E, 0x7F, 0x09, 0x01, 0xF7})
        .meta(0, 0x03, {'t', 'u', 'n', 'e'})
        .raw({0x10, 67, 92}) // running status survives the sysex and meta events
        .raw({0x00, 0xE3, 0x00, 0x40})
        .raw({0x00, 0xD3, 0x20})
        .endOfTrack(0x20)
        .raw({0x00, 0x90, 1, 1}); // after the end of the track: not read

    const auto sequence = MIDIFileReader::read(file.bytes());

    // The file sets no tempo, so MIDI's default of 500000 microseconds a quarter holds: 16 ·
    // 500000 / 480 = 16666.7, cut to 16666. A program change has one data byte, and data2 is then
    // 0.
    const std::vector<EventRow> expected = {
        {0, 0, 0, 0xC3, 19, 0},       {0, 0, 0, 0x93, 60, 90},       {16, 16666, 0, 0x93, 64, 91},
        {32, 33333, 0, 0x93, 67, 92}, {32, 33333, 0, 0xE3, 0, 0x40}, {32, 33333, 0, 0xD3, 0x20, 0},
    };
    EXPECT_EQ(rows(*sequence), expected);
    // The last message is at tick 32 and the end of the track 0x20 ticks later, so the end event's
    // own delta counts.
    EXPECT_EQ(sequence->getTickLength(), 64);
}

TEST(MIDIFileReader, MergesTracksByTickKeepingTrackOrderForTies)
{
    MIDIBytes clean(1, 100);
    clean.track().noteOn(10, 0, 1, 1).noteOn(10, 0, 2, 1).endOfTrack(0);
    clean.track().noteOn(0, 1, 3, 1).noteOn(20, 1, 4, 1).noteOn(5, 1, 5, 1).endOfTrack(0);

    const auto sequence = MIDIFileReader::read(clean.bytes());

    std::vector<int> keys;
    for (const auto& e : sequence->events())
        keys.push_back(e.data1);
    // Keys 2 and 4 both fall on tick 20; key 2 goes first because its track does.
    EXPECT_EQ(keys, (std::vector<int>{3, 1, 2, 4, 5}));
    EXPECT_EQ(sequence->getTickLength(), 25);
}

TEST(MIDIFileReader, SkipsForeignChunksAndAcceptsTracksWithoutAnEnd)
{
    auto bytes = MIDIBytes(1, 96).track().tempo(0, 400000).endOfTrack(0).bytes();
    // A chunk of unknown type: four bytes of id, a big-endian length of 2, then two bytes to step
    // over.
    const std::vector<std::uint8_t> foreign = {'X', 'f', 'o', 'o', 0, 0, 0, 2, 0xAB, 0xCD};
    bytes.insert(bytes.end(), foreign.begin(), foreign.end());
    const auto second = MIDIBytes(1, 96).track().noteOn(0, 0, 60, 1).noteOff(192, 0, 60).bytes();
    bytes.insert(bytes.end(), second.begin() + 14, second.end()); // its track chunk only
    bytes[11] = 2;                                                // the header declares both tracks

    const auto sequence = MIDIFileReader::read(bytes);

    EXPECT_EQ(sequence->trackCount(), 2);
    EXPECT_EQ(sequence->getTickLength(), 192);
    // The tempo set in the first track also times the second: 192 / 96 · 400000. With no end event
    // there, the last note-off gives the length.
    EXPECT_EQ(sequence->getMicrosecondLength(), 800000);
}

TEST(MIDIFileReader, SmpteTimingHasFixedTicksAndIgnoresTempo)
{
    struct Case {
        std::uint16_t division;
        std::int64_t ticks;
        std::int64_t micros;
    };
    // The division's high byte is the negated frame rate, its low byte the ticks a frame: 0xE7 is
    // -25 and 0x28 is 40. 0xE3, -29, means 30000/1001 frames a second, so 2997 ticks last 2997 ·
    // 1001 / 3 = 999999 microseconds.
    const Case cases[] = {
        {0xE728, 1000, 1000000}, // 25 frames of 40 ticks: a millisecond a tick
        {0xE864, 2400, 1000000}, // 24 frames of 100 ticks
        {0xE364, 2997, 999999},  // 30 drop-frame (29.97 frames a second) of 100 ticks
        {0xE202, 60, 1000000},   // 30 frames of 2 ticks
    };
    for (const auto& c : cases) {
        const auto bytes =
            MIDIBytes(0, c.division).track().tempo(0, 100000).endOfTrack(static_cast<std::uint32_t>(c.ticks)).bytes();
        EXPECT_EQ(MIDIFileReader::read(bytes)->getMicrosecondLength(), c.micros) << std::hex << c.division;
    }
}

TEST(MIDIFileReader, DamagedFilesFailWithInvalidData)
{
    const auto good = tempoChangeFile().bytes();
    auto cut = [&](std::size_t size) { return std::vector<std::uint8_t>(good.begin(), good.begin() + size); };
    auto patched = [&](std::size_t at, std::uint8_t value) {
        auto bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // The body gets no end event, which the reader accepts, so a failure comes from the bytes
    // given.
    auto track = [](std::initializer_list<std::uint8_t> body) { return MIDIBytes(0, 96).track().raw(body).bytes(); };
    // Seventeen of the largest delta times pass 2^32 ticks.
    MIDIBytes longTrack(0, 1);
    longTrack.track();
    // Sixteen deltas of 2^28 - 1 add up to 4294967280, still 16 below 2^32, so the seventeenth is
    // needed. An empty meta event follows each delta.
    for (int i = 0; i < 17; ++i)
        longTrack.raw({0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x01, 0x00});

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // In the header, bytes 7, 9 and 11 are the low bytes of its length, the format and the track
    // count.
    const Case cases[] = {
        {"empty", {}},
        {"header cut short", cut(10)},
        {"not a MIDI file", patched(0, 'R')},
        {"header of length 5", patched(7, 5)},
        {"format 2", patched(9, 2)},
        {"format 0 with two tracks", patched(9, 0)},
        {"no tracks", patched(11, 0)},
        {"division 0", MIDIBytes(1, 0).track().endOfTrack(0).bytes()},
        {"SMPTE at 26 frames", MIDIBytes(0, 0xE628).track().endOfTrack(0).bytes()},
        {"SMPTE with 0 ticks a frame", MIDIBytes(0, 0xE700).track().endOfTrack(0).bytes()},
        {"a declared track missing", cut(41)}, // the first track ends at byte 41
        {"track chunk past the end", cut(good.size() - 1)},
        {"delta time of five bytes", track({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 1})},
        {"data byte before any status", track({0x00, 60, 1})},
        {"status byte as data", track({0x00, 0x90, 0x80, 1})},
        {"message cut short", track({0x00, 0x90, 60})},
        {"system common message", track({0x00, 0xF2, 0x00, 0x00})},
        {"tempo of two bytes", track({0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1})},
        {"meta data past the chunk", track({0x00, 0xFF, 0x01, 0x05, 'a', 'b'})},
        {"sysex past the chunk", track({0x00, 0xF0, 0x7F, 0x01})},
        {"more than 2^32 ticks", longTrack.bytes()},
    };
    for (const auto& c : cases)
        EXPECT_THROW(MIDIFileReader::read(c.bytes), InvalidMIDIDataException) << c.what;
}
