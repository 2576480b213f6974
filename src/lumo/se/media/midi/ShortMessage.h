#pragma once

#include <cstdint>

namespace lumo::se::media::midi {

// One MIDI channel message: a status byte (command in the high nibble, channel in the low one) and up to two
// data bytes. Messages read from a file were checked by the reader; create checks the ones built in code.
struct ShortMessage {
    static constexpr std::int32_t NOTE_OFF = 0x80;
    static constexpr std::int32_t NOTE_ON = 0x90;
    static constexpr std::int32_t POLY_PRESSURE = 0xA0;
    static constexpr std::int32_t CONTROL_CHANGE = 0xB0;
    static constexpr std::int32_t PROGRAM_CHANGE = 0xC0;
    static constexpr std::int32_t CHANNEL_PRESSURE = 0xD0;
    static constexpr std::int32_t PITCH_BEND = 0xE0;

    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;

    // An InvalidMIDIDataException when the command is no channel command, the channel is outside 0..15 or a
    // data value outside 0..127.
    static ShortMessage create(std::int32_t command, std::int32_t channel, std::int32_t data1, std::int32_t data2);

    std::int32_t command() const { return status & 0xF0; }
    std::int32_t channel() const { return status & 0x0F; }

    // How many data bytes a channel message of this status carries: 1 for program change and channel
    // pressure, 2 otherwise.
    static std::int32_t dataLength(std::uint8_t status);

    friend bool operator==(const ShortMessage&, const ShortMessage&) = default;
};

} // namespace lumo::se::media::midi
