/*
 * Decodes Ogg Vorbis from a std::istream into 16-bit PCM through libvorbisfile, which reaches the
 * stream only by the callbacks below. The constructor opens the file and fixes the format from its
 * first section; read then delivers blocks in that format and refuses a later section that
 * differs. Failures to open become UnsupportedAudioFileException, later ones
 * IllegalStateException.
 */
#include "lumo/se/media/VorbisStream.h"

#include "lumo/core/Exceptions.h"
#include "lumo/se/media/UnsupportedAudioFileException.h"

#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <string>

namespace lumo::se::media {

namespace {

// The C callbacks over a std::istream. No exception may leave them, so each catches what the stream might throw.
std::size_t readBytes(void* ptr, std::size_t size, std::size_t count, void* source)
{
    auto& in = *static_cast<std::istream*>(source);
    if (size == 0 || count == 0)
        return 0;
    try {
        in.read(static_cast<char*>(ptr), static_cast<std::streamsize>(size * count));
        // The library counts items, not bytes: 30 bytes read with a size of 4 give 7. A short read
        // at the end of the data is therefore still delivered.
        return static_cast<std::size_t>(in.gcount()) / size;
    } catch (...) {
        return 0;
    }
}

int seekBytes(void* source, ogg_int64_t offset, int whence)
{
    auto& in = *static_cast<std::istream*>(source);
    try {
        in.clear(); // a read that reached the end leaves the stream failed, and a failed stream does not seek
        const auto dir = whence == SEEK_SET ? std::ios::beg : whence == SEEK_CUR ? std::ios::cur : std::ios::end;
        in.seekg(static_cast<std::streamoff>(offset), dir);
        return in ? 0 : -1;
    } catch (...) {
        return -1;
    }
}

long tellBytes(void* source)
{
    auto& in = *static_cast<std::istream*>(source);
    try {
        // tellg itself gives -1 on a failed stream, the same answer as for an exception.
        return static_cast<long>(in.tellg());
    } catch (...) {
        return -1;
    }
}

std::string errorText(long code)
{
    switch (code) {
    case OV_EREAD:
        return "read error";
    case OV_ENOTVORBIS:
        return "not Vorbis data";
    case OV_EVERSION:
        return "Vorbis version mismatch";
    case OV_EBADHEADER:
        return "invalid Vorbis header";
    case OV_EFAULT:
        return "internal decoder fault";
    case OV_EBADLINK:
        return "invalid stream section";
    case OV_EINVAL:
        return "invalid argument";
    case OV_ENOSEEK:
        return "stream not seekable";
    default:
        return "error " + std::to_string(code);
    }
}

} // namespace

struct VorbisStream::File {
    OggVorbis_File vf{};
    // Released only when File is destroyed, after the destructor's ov_clear, so what it owns
    // outlasts the decoder's last use of it.
    std::shared_ptr<const void> keepAlive;
    int link = -1; // the section whose format we decode
};

VorbisStream::VorbisStream(std::istream& in, std::shared_ptr<const void> keepAlive) : file(std::make_unique<File>())
{
    file->keepAlive = std::move(keepAlive);
    // There is no close callback, so ov_clear leaves the stream to its owner.
    const ov_callbacks callbacks{readBytes, seekBytes, nullptr, tellBytes};
    const int opened = ov_open_callbacks(&in, &file->vf, nullptr, 0, callbacks);
    if (opened < 0)
        throw UnsupportedAudioFileException("not an Ogg Vorbis file: " + errorText(opened));
    const vorbis_info* info = ov_info(&file->vf, -1);
    if (!info || info->channels < 1 || info->rate < 1) {
        // A constructor that throws does not run the destructor, so the opened decoder has to be
        // cleared here. After a failed ov_open_callbacks the library has already cleaned up.
        ov_clear(&file->vf);
        throw UnsupportedAudioFileException("Ogg Vorbis file without a usable format");
    }
    // libvorbisfile delivers 16 bits whatever the stream says; the stream itself states no sample size.
    format = AudioFormat::pcm(static_cast<float>(info->rate), 16, info->channels, false);
}

VorbisStream::~VorbisStream()
{
    ov_clear(&file->vf);
}

std::int32_t VorbisStream::read(std::uint8_t* destination, std::int32_t length)
{
    if (length < format.frameSize)
        return 0; // libvorbisfile would answer 0, which means the end
    for (;;) {
        int link = 0;
        // The arguments 0, 2, 1 ask for little-endian, two-byte, signed samples. The call may give
        // far less than length, but whole frames only.
        const long got = ov_read(&file->vf, reinterpret_cast<char*>(destination), length, 0, 2, 1, &link);
        if (got == OV_HOLE)
            continue; // a gap in the data: decoding goes on after it
        if (got < 0)
            throw core::IllegalStateException("damaged Ogg Vorbis data: " + errorText(got));
        if (got == 0)
            return END;
        // link starts at -1, so the first block is checked too, and after that only a change of
        // section costs a lookup. If a 44100 Hz section is followed by one at 48000 Hz, read
        // throws and the block just decoded is not delivered, as it would play at the wrong speed.
        if (link != file->link) {
            const vorbis_info* info = ov_info(&file->vf, link);
            if (!info || info->channels != format.channels || static_cast<float>(info->rate) != format.sampleRate)
                throw core::IllegalStateException("Ogg Vorbis section changes the format");
            file->link = link;
        }
        return static_cast<std::int32_t>(got);
    }
}

bool VorbisStream::markSupported() const
{
    return ov_seekable(&file->vf) != 0;
}

void VorbisStream::reset()
{
    if (!markSupported())
        throw core::IllegalStateException("Ogg Vorbis stream cannot go back");
    // Sample 0 is the start of the first section; if playback had moved on to another one, the
    // next read checks the format again.
    const int result = ov_pcm_seek(&file->vf, 0);
    if (result < 0)
        throw core::IllegalStateException("Ogg Vorbis stream cannot go back: " + errorText(result));
}

} // namespace lumo::se::media
