/*
 * Parses a standard MIDI file in one forward pass. The header gives the track count and the time
 * base of the tempo map; each track chunk is then read through its own bounded cursor, and the
 * tracks append to one shared collection of events, tempo changes and the greatest tick. Tempo
 * changes go into the map only after the last track, once sorted, because any track may hold them.
 * Malformed input leaves through one throwing helper, so no partial result is returned.
 */
#include "lumo/se/media/midi/MIDIFileReader.h"

#include "lumo/se/media/midi/MIDIExceptions.h"
#include "lumo/se/media/midi/ShortMessage.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace lumo::se::media::midi {

namespace {

// Past this a tick would no longer fit the tempo map's arithmetic; no real file comes near it.
constexpr std::int64_t maxTick = 0xFFFFFFFFLL;

[[noreturn]] void fail(const std::string& what)
{
    throw InvalidMIDIDataException("invalid MIDI data: " + what);
}

// A bounded reader over the file's bytes.
class Bytes {
public:
    Bytes(std::span<const std::uint8_t> data, std::size_t from, std::size_t to) : data(data), at(from), end(to) {}

    bool more() const { return at < end; }
    std::size_t position() const { return at; }

    std::uint8_t u8()
    {
        if (at >= end)
            fail("unexpected end of data at byte " + std::to_string(at));
        return data[at++];
    }

    std::uint32_t u16()
    {
        // Big-endian. The high byte is read in its own statement because the operands of | have no
        // fixed order of evaluation.
        const std::uint32_t hi = u8();
        return hi << 8 | u8();
    }

    std::uint32_t u32()
    {
        const std::uint32_t hi = u16();
        return hi << 16 | u16();
    }

    // A variable-length quantity: at most four bytes, seven bits each.
    std::uint32_t varLen()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t b = u8();
            // The most significant group comes first: 0x81 0x48 gives 1, then 1 << 7 | 0x48 = 200.
            value = value << 7 | (b & 0x7F);
            if ((b & 0x80) == 0)
                return value;
        }
        fail("variable-length number longer than four bytes at byte " + std::to_string(at));
    }

    void skip(std::size_t count)
    {
        // Compared with what is left, since at + count could wrap; at never exceeds end, so the
        // subtraction cannot.
        if (count > end - at)
            fail("length " + std::to_string(count) + " past the end of its chunk at byte " + std::to_string(at));
        at += count;
    }

    // Compares the four bytes just passed, so a successful skip(4) must come first; without it at
    // - 4 could lie before the data.
    bool tag(const char (&name)[5]) const
    {
        return std::equal(name, name + 4, data.begin() + static_cast<std::ptrdiff_t>(at - 4),
                          [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
    }

private:
    std::span<const std::uint8_t> data;
    std::size_t at;
    std::size_t end;
};

struct Reading {
    std::vector<Sequence::Event> events;
    std::vector<std::pair<std::int64_t, std::int32_t>> tempos; // tick, microseconds per quarter
    std::int64_t length = 0;
};

std::uint8_t dataByte(Bytes& in)
{
    const std::uint8_t b = in.u8();
    if (b & 0x80)
        fail("status byte where a data byte belongs at byte " + std::to_string(in.position() - 1));
    return b;
}

// in is a copy bounded to one chunk, so a bad length inside a track fails there and cannot run
// into the next. Running status starts empty for each track. A chunk that stops without an
// end-of-track event is accepted.
void readTrack(Bytes in, std::int32_t track, Reading& out)
{
    std::int64_t tick = 0;
    std::uint8_t running = 0;
    while (in.more()) {
        tick += in.varLen();
        if (tick > maxTick)
            fail("track " + std::to_string(track) + " longer than 2^32 ticks");
        // Taken before the event is looked at, so the delta before the end-of-track event counts
        // towards the length.
        out.length = std::max(out.length, tick);
        std::uint8_t status = in.u8();
        if (status == 0xFF) {
            const std::uint8_t type = in.u8();
            const std::uint32_t length = in.varLen();
            if (type == 0x2F)
                return; // the end of the track: what follows is not read
            if (type == 0x51) {
                if (length != 3)
                    fail("tempo event of length " + std::to_string(length));
                // Big-endian: 07 A1 20 is 500000 microseconds per quarter.
                const std::uint32_t hi = in.u8();
                const std::uint32_t mid = in.u8();
                const std::uint32_t lo = in.u8();
                out.tempos.emplace_back(tick, static_cast<std::int32_t>(hi << 16 | mid << 8 | lo));
            } else {
                in.skip(length);
            }
            continue;
        }
        // Neither system-exclusive nor meta events end running status here: files that lean on either reading
        // exist, and both readings agree on every file that does not lean on one.
        if (status == 0xF0 || status == 0xF7) {
            in.skip(in.varLen());
            continue;
        }
        if (status > 0xF0)
            fail("system message " + std::to_string(status) + " in a track at byte " +
                 std::to_string(in.position() - 1));

        // The time in microseconds stays 0 here; Sequence fills it in from the complete tempo map.
        Sequence::Event event{0, tick, track, 0, 0, 0};
        // After 90 3C 40, the bytes 3E 40 behind the next delta reuse the status: 3E has no high
        // bit, so it becomes data1 and the status is 0x90 again.
        if (status & 0x80) {
            running = status;
            event.data1 = dataByte(in);
        } else {
            if (running == 0)
                fail("data byte without a status at byte " + std::to_string(in.position() - 1));
            event.data1 = status;
            status = running;
        }
        event.status = status;
        if (ShortMessage::dataLength(status) == 2)
            event.data2 = dataByte(in);
        out.events.push_back(event);
    }
}

} // namespace

std::shared_ptr<const Sequence> MIDIFileReader::read(std::span<const std::uint8_t> bytes)
{
    Bytes file(bytes, 0, bytes.size());
    file.skip(4);
    if (!file.tag("MThd"))
        fail("no MThd header");
    const std::uint32_t headerLength = file.u32();
    if (headerLength < 6)
        fail("header of length " + std::to_string(headerLength));
    const std::size_t headerEnd = file.position();
    const std::uint32_t format = file.u16();
    const std::uint32_t declared = file.u16();
    const std::uint32_t division = file.u16();
    // Back to the start of the header's body, to skip it by its declared length: extra bytes of a
    // header longer than 6 are passed over.
    file = Bytes(bytes, headerEnd, bytes.size());
    file.skip(headerLength);

    if (format > 1)
        fail("unsupported file format " + std::to_string(format));
    if (declared == 0 || (format == 0 && declared != 1))
        fail("format " + std::to_string(format) + " with " + std::to_string(declared) + " tracks");

    auto tempo = TempoMap::metrical(1);
    if (division & 0x8000) {
        // The high byte is the negated frame rate: in 0xE728, 0xE7 is -25, so 25 frames, and 0x28
        // is 40 ticks in each.
        const std::int32_t fps = -static_cast<std::int8_t>(division >> 8);
        const std::int32_t ticksPerFrame = static_cast<std::int32_t>(division & 0xFF);
        if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || ticksPerFrame == 0)
            fail("SMPTE timing of " + std::to_string(fps) + " frames and " + std::to_string(ticksPerFrame) + " ticks");
        tempo = TempoMap::smpte(fps, ticksPerFrame);
    } else {
        if (division == 0)
            fail("division 0");
        tempo = TempoMap::metrical(static_cast<std::int32_t>(division));
    }

    Reading reading;
    std::int32_t tracks = 0;
    // Only MTrk chunks count towards declared; whatever follows the last declared track is not
    // read.
    while (static_cast<std::uint32_t>(tracks) < declared) {
        if (!file.more())
            fail("only " + std::to_string(tracks) + " of " + std::to_string(declared) + " tracks");
        file.skip(4);
        const bool isTrack = file.tag("MTrk");
        const std::uint32_t length = file.u32();
        const std::size_t start = file.position();
        // Checks the whole chunk against the file before a track cursor is made, so start + length
        // lies within the bytes.
        file.skip(length);
        // Chunks of other kinds may sit between the tracks; readers skip them.
        if (isTrack)
            readTrack(Bytes(bytes, start, start + length), tracks++, reading);
    }

    // setTempo then gets its ticks in ascending order, with changes at one tick in file order.
    std::stable_sort(reading.tempos.begin(), reading.tempos.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [tick, micros] : reading.tempos)
        tempo.setTempo(tick, micros);
    return std::make_shared<const Sequence>(std::move(tempo), tracks, std::move(reading.events), reading.length);
}

} // namespace lumo::se::media::midi
