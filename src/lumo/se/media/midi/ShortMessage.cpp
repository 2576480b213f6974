/*
 * Builds channel messages from separate values, checking their ranges, and tells from a status
 * byte how many data bytes follow it.
 */
#include "lumo/se/media/midi/ShortMessage.h"

#include "lumo/se/media/midi/MIDIExceptions.h"

#include <string>

namespace lumo::se::media::midi {

ShortMessage ShortMessage::create(std::int32_t command, std::int32_t channel, std::int32_t data1, std::int32_t data2)
{
    // The low nibble must be clear, since the channel is put there: 0x90 and channel 3 make status
    // 0x93.
    if (command < NOTE_OFF || command > PITCH_BEND || (command & 0x0F) != 0)
        throw InvalidMIDIDataException("invalid MIDI data: command " + std::to_string(command));
    if (channel < 0 || channel > 15)
        throw InvalidMIDIDataException("invalid MIDI data: channel " + std::to_string(channel));
    if (data1 < 0 || data1 > 127)
        throw InvalidMIDIDataException("invalid MIDI data: data1 " + std::to_string(data1));
    const auto status = static_cast<std::uint8_t>(command | channel);
    // An unused second value is not checked but set to 0, so messages differing only in it compare
    // equal.
    if (dataLength(status) == 1)
        data2 = 0;
    else if (data2 < 0 || data2 > 127)
        throw InvalidMIDIDataException("invalid MIDI data: data2 " + std::to_string(data2));
    return ShortMessage{status, static_cast<std::uint8_t>(data1), static_cast<std::uint8_t>(data2)};
}

std::int32_t ShortMessage::dataLength(std::uint8_t status)
{
    const std::int32_t command = status & 0xF0;
    return command == PROGRAM_CHANGE || command == CHANNEL_PRESSURE ? 1 : 2;
}

} // namespace lumo::se::media::midi
