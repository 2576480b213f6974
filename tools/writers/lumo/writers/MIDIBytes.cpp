/*
 * Event calls append a delta time and message bytes to the body of the newest track; bytes() then
 * wraps each finished body in a chunk. Lengths are taken from the bodies at that point, so the
 * event methods keep no running size. Calls have to come in playing order, since each delta counts
 * from the event before it. No end-of-track event is added on its own, so a track has one just
 * where the caller writes it.
 */
#include "lumo/writers/MIDIBytes.h"

namespace lumo::writers {

namespace {

// MIDI numbers are big-endian, so 0x1234 becomes 12 34. Bits above the low 16 are dropped.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    put16(out, v >> 16);
    put16(out, v & 0xFFFF);
}

std::uint8_t byte(std::int32_t v)
{
    return static_cast<std::uint8_t>(v);
}

} // namespace

MIDIBytes::MIDIBytes(std::int32_t format, std::uint16_t division) : format(format), division(division) {}

MIDIBytes& MIDIBytes::track()
{
    tracks.emplace_back();
    return *this;
}

std::vector<std::uint8_t>& MIDIBytes::current()
{
    // An event written before track() opens the first track itself, so back() never meets an empty
    // list. A later track() call then starts the second one.
    if (tracks.empty())
        tracks.emplace_back();
    return tracks.back();
}

MIDIBytes& MIDIBytes::delta(std::uint32_t ticks)
{
    for (auto b : varLen(ticks))
        current().push_back(b);
    return *this;
}

MIDIBytes& MIDIBytes::raw(std::initializer_list<std::uint8_t> bytes)
{
    current().insert(current().end(), bytes.begin(), bytes.end());
    return *this;
}

MIDIBytes& MIDIBytes::noteOn(std::uint32_t d, std::int32_t channel, std::int32_t key, std::int32_t velocity)
{
    delta(d);
    // The channel is ORed in unmasked and must be 0 to 15, or its high bits would run into the
    // message type.
    return raw({byte(0x90 | channel), byte(key), byte(velocity)});
}

MIDIBytes& MIDIBytes::noteOff(std::uint32_t d, std::int32_t channel, std::int32_t key)
{
    delta(d);
    return raw({byte(0x80 | channel), byte(key), 64});
}

MIDIBytes& MIDIBytes::control(std::uint32_t d, std::int32_t channel, std::int32_t controller, std::int32_t value)
{
    delta(d);
    return raw({byte(0xB0 | channel), byte(controller), byte(value)});
}

MIDIBytes& MIDIBytes::program(std::uint32_t d, std::int32_t channel, std::int32_t program)
{
    delta(d);
    return raw({byte(0xC0 | channel), byte(program)});
}

MIDIBytes& MIDIBytes::tempo(std::uint32_t d, std::uint32_t microsPerQuarter)
{
    // Three bytes, high one first: 500000 microseconds (120 beats a minute) is 0x07A120 and gives
    // 07 A1 20.
    return meta(d, 0x51, {byte(microsPerQuarter >> 16), byte(microsPerQuarter >> 8), byte(microsPerQuarter)});
}

MIDIBytes& MIDIBytes::meta(std::uint32_t d, std::int32_t type, std::initializer_list<std::uint8_t> data)
{
    delta(d);
    raw({0xFF, byte(type)});
    for (auto b : varLen(static_cast<std::uint32_t>(data.size())))
        current().push_back(b);
    return raw(data);
}

MIDIBytes& MIDIBytes::sysex(std::uint32_t d, std::initializer_list<std::uint8_t> data)
{
    delta(d);
    raw({0xF0});
    // The length counts the bytes after F0. A closing F7 is part of data and has to be passed in.
    for (auto b : varLen(static_cast<std::uint32_t>(data.size())))
        current().push_back(b);
    return raw(data);
}

MIDIBytes& MIDIBytes::endOfTrack(std::uint32_t d)
{
    return meta(d, 0x2F, {});
}

MIDIBytes& MIDIBytes::declareTracks(std::int32_t count)
{
    declared = count;
    return *this;
}

std::vector<std::uint8_t> MIDIBytes::bytes() const
{
    std::vector<std::uint8_t> out{'M', 'T', 'h', 'd'};
    put32(out, 6);
    put16(out, static_cast<std::uint32_t>(format));
    // Any declared count from 0 up replaces the real one, so the header can disagree with the
    // chunks that follow.
    put16(out, static_cast<std::uint32_t>(declared >= 0 ? declared : static_cast<std::int32_t>(tracks.size())));
    put16(out, division);
    for (const auto& body : tracks) {
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        put32(out, static_cast<std::uint32_t>(body.size()));
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

std::vector<std::uint8_t> MIDIBytes::varLen(std::uint32_t value)
{
    std::vector<std::uint8_t> out;
    out.push_back(static_cast<std::uint8_t>(value & 0x7F));
    // Seven bits a byte, built from the low end; bytes put in front carry the top bit to say that
    // more follow. 200 gives 48, then 81 before it: 81 48. Zero still yields one byte.
    while ((value >>= 7) != 0)
        out.insert(out.begin(), static_cast<std::uint8_t>(0x80 | (value & 0x7F)));
    return out;
}

} // namespace lumo::writers
