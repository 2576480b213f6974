#pragma once

#include "lumo/se/media/PCMStream.h"

#include <istream>
#include <memory>

namespace lumo::se::media {

// An Ogg Vorbis file decoded by libvorbisfile while it is read: signed 16-bit little-endian PCM at the file's
// rate and channel count. The bytes come from a stream that may be a file or a resource in memory; a stream that
// can seek lets the sound go back to its start.
//
// Threads: one reader at a time.
class VorbisStream final : public PCMStream {
public:
    // Opens in as an Ogg Vorbis file, reading its headers. An UnsupportedAudioFileException when the bytes are no
    // Ogg Vorbis file. in must outlive the stream; keepAlive (the resource that owns in, say) is held until then.
    explicit VorbisStream(std::istream& in, std::shared_ptr<const void> keepAlive = nullptr);
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;
    ~VorbisStream() override;

    const AudioFormat& getFormat() const override { return format; }
    // Damaged data that libvorbisfile cannot resynchronise past, or a chained file whose next part changes rate
    // or channels, is a RuntimeException; holes in the data are skipped.
    std::int32_t read(std::uint8_t* destination, std::int32_t length) override;
    bool markSupported() const override;
    void reset() override;

private:
    struct File;

    std::unique_ptr<File> file;
    AudioFormat format;
};

} // namespace lumo::se::media
