// The sound, music and video generators, run as the build runs them, with their files read back by the host's
// own readers: what each writes, how long and how large it is, and that only the seed changes it.
#include "lumo/se/engine/TempFolder.h"
#include "lumo/se/media/AudioFileReader.h"
#include "lumo/se/media/ManualOutput.h"
#include "lumo/se/media/MemoryPCMStream.h"
#include "lumo/se/media/RawSound.h"
#include "lumo/se/media/VorbisStream.h"
#include "lumo/se/media/midi/MIDIFileReader.h"
#include "lumo/se/media/vogg/ImageBuffer.h"
#include "lumo/se/media/vogg/VideoFixture.h"
#include "lumo/se/media/vogg/VorbisDecoder.h"
#include "lumo/test/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using lumo::test::TempFolder;

namespace {

namespace fs = std::filesystem;

struct Generator {
    const char* program = nullptr;
    std::set<std::string> files; // everything it writes, below the data folder
};

// Order matters here: a row's index names its run folders, and the clip test reaches the second
// writer of video/intro.ogv as the last row, because generatorOf stops at the first. A generator
// added at the end would take that place. The paths use forward slashes, the form written returns.
const Generator GENERATORS[] = {
    {LUMO_GEN_DEMO_SOUNDS, {"sound/click.wav", "sound/music.ogg"}},
    {LUMO_GEN_EPISODE_SOUNDS,
     {"sound/menu/click.ogg", "sound/menu/hover.ogg", "sound/game/found.ogg", "sound/game/wrong.ogg",
      "sound/game/hint.ogg", "sound/game/pick.ogg", "sound/game/open.ogg", "sound/env/L1/wind.ogg",
      "sound/env/L1/birds.ogg", "sound/env/L2/hum.ogg", "sound/env/L2/drip.ogg", "music/game/episode1.ogg"}},
    {LUMO_GEN_MENU_MUSIC, {"music/menu.mid"}},
    {LUMO_GEN_INTRO_CLIP, {"video/intro.ogv"}},
    {LUMO_GEN_DEMO_VIDEO, {"video/intro.ogv"}},
};

// Three runs of every generator, each into a folder of its own: seed 1 twice and seed 2.
class Runs {
public:
    // Runs the programs one after another, five generators times three runs, and keeps only
    // whether each exit status was zero. Nothing is asserted here; the first test reports a failed
    // run by program and run name. Program and folder are quoted so that spaces in a path survive
    // the shell, and stderr is left open so that a generator's own message reaches the test
    // output.
    Runs()
    {
        for (std::size_t g = 0; g < std::size(GENERATORS); ++g)
            for (const char* run : {"1a", "1b", "2"})
                ok[folder(g, run)] =
                    std::system(("\"" + std::string(GENERATORS[g].program) + "\" \"" + folder(g, run).string() + "\" " +
                                 (run[0] == '1' ? "1" : "2") + " > /dev/null")
                                    .c_str()) == 0;
    }

    // Both the place on disk and the key into ok, so the constructor and the readers must build it
    // the same way: generator 2 with run "1b" gives "2-1b" below the temporary folder.
    fs::path folder(std::size_t generator, const std::string& run) const
    {
        return temp / (std::to_string(generator) + "-" + run);
    }
    // Throws std::out_of_range for a run name other than "1a", "1b" and "2", since at never adds
    // an entry.
    bool succeeded(std::size_t generator, const std::string& run) const { return ok.at(folder(generator, run)); }

    std::vector<std::uint8_t> bytes(std::size_t generator, const std::string& run, const std::string& file) const
    {
        // A file that cannot be read comes back as an empty vector, the same as an empty file, so
        // a caller comparing two results has to check for emptiness first.
        const auto text = TempFolder::read(folder(generator, run) / file);
        return text ? std::vector<std::uint8_t>(text->begin(), text->end()) : std::vector<std::uint8_t>{};
    }

    // The files below a run's folder, as paths relative to it.
    std::set<std::string> written(std::size_t generator, const std::string& run) const
    {
        std::set<std::string> files;
        const fs::path root = folder(generator, run);
        // recursive_directory_iterator throws on a folder that does not exist. With this check a
        // generator that made nothing yields an empty set, which then fails the comparison with
        // its table row.
        if (fs::exists(root))
            for (const auto& entry : fs::recursive_directory_iterator(root))
                if (entry.is_regular_file())
                    files.insert(fs::relative(entry.path(), root).generic_string());
        return files;
    }

private:
    // Parent of every run folder. bytes and written read from disk at each call, so it has to last
    // as long as the tests do.
    TempFolder temp;
    std::map<fs::path, bool> ok;
};

// The soundtracks of the clips play into a hand-pumped mixer, never a device.
class MediaGenerators : public lumo::test::ManualOutput {
protected:
    // Made once for the whole suite, because every Runs starts fifteen processes. The tests only
    // read from it, so they can run in any order or alone.
    static void SetUpTestSuite() { runs = new Runs(); }
    static void TearDownTestSuite()
    {
        delete runs;
        runs = nullptr;
    }

    // The generator that writes file (the first one, for a name two write).
    static std::size_t generatorOf(const std::string& file)
    {
        for (std::size_t g = 0; g < std::size(GENERATORS); ++g)
            if (GENERATORS[g].files.count(file) != 0)
                return g;
        // A name missing from the table ends the test with an exception instead of silently
        // picking some generator.
        throw std::invalid_argument(file);
    }

    static Runs* runs;
};

Runs* MediaGenerators::runs = nullptr;

// Decoded sound: its format and its samples as 16-bit values, channels interleaved.
struct Decoded {
    lumo::se::media::AudioFormat format;
    std::vector<std::int16_t> samples;

    // A frame is one sample per channel, so 1,764,000 stereo samples are 882,000 frames, or 20
    // seconds at 44100 Hz. The lower bound of 1 keeps a format with no channel count from dividing
    // by zero.
    std::size_t frames() const { return samples.size() / static_cast<std::size_t>(std::max(1, format.channels)); }
    double seconds() const { return static_cast<double>(frames()) / format.sampleRate; }
};

Decoded decode(lumo::se::media::PCMStream& stream)
{
    Decoded out{stream.getFormat(), {}};
    std::vector<std::uint8_t> block(4096);
    // Joins byte pairs low byte first: 0x34 0x12 becomes 0x1234, and 0xFF 0xFF becomes 65535,
    // which the cast turns into -1. Each read is expected to hold whole samples, because an odd
    // last byte is left out and not carried into the next block.
    for (std::int32_t n; (n = stream.read(block.data(), 4096)) != lumo::se::media::PCMStream::END;)
        for (std::int32_t i = 0; i + 1 < n; i += 2)
            out.samples.push_back(static_cast<std::int16_t>(block[i] | block[i + 1] << 8));
    return out;
}

// An Ogg Vorbis file through the stream sounds read, a WAV file through the reader the PCM sounds use.
Decoded decodeSound(const std::string& file, const std::vector<std::uint8_t>& bytes)
{
    if (file.ends_with(".wav"))
        return decode(*lumo::se::media::AudioFileReader::getAudioInputStream(bytes));
    // The text stream is declared before the decoder reading from it, so it is destroyed after it.
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    lumo::se::media::VorbisStream stream(in);
    return decode(stream);
}

} // namespace

TEST_F(MediaGenerators, OneSeedGivesTheSameBytesAndAnotherChangesEveryFile)
{
    for (std::size_t g = 0; g < std::size(GENERATORS); ++g) {
        const Generator& generator = GENERATORS[g];
        for (const char* run : {"1a", "1b", "2"}) {
            // Fatal, unlike the checks below: after a failed run there may be no files worth
            // comparing.
            ASSERT_TRUE(runs->succeeded(g, run)) << generator.program << " run " << run;
            // Set equality works both ways, so an extra file fails as well as a missing one.
            EXPECT_EQ(runs->written(g, run), generator.files) << generator.program << " run " << run;
        }
        for (const std::string& file : generator.files) {
            const auto first = runs->bytes(g, "1a", file);
            // Two unreadable files would compare equal in the next check, so emptiness is ruled
            // out first.
            EXPECT_FALSE(first.empty()) << file;
            EXPECT_TRUE(first == runs->bytes(g, "1b", file)) << file << ": seed 1 twice";
            EXPECT_FALSE(first == runs->bytes(g, "2", file)) << file << ": seeds 1 and 2";
        }
    }
}

TEST_F(MediaGenerators, ProgramsRefuseAnythingButAFolderAndAWholeNumber)
{
    const TempFolder folder;
    // In turn: no arguments, no seed, a seed that is no number, a number with a tail, and one
    // argument too many. In Arguments::read "seven" makes stoull throw, while "1x" parses as 1 but
    // stops at position 1 of 2 and is refused for that.
    const std::string arguments[] = {"", "\"" + folder.path().string() + "\"",
                                     "\"" + folder.path().string() + "\" seven",
                                     "\"" + folder.path().string() + "\" 1x", "\"" + folder.path().string() + "\" 1 2"};
    for (const Generator& generator : GENERATORS) {
        for (const std::string& a : arguments) {
            const int status =
                std::system(("\"" + std::string(generator.program) + "\" " + a + " > /dev/null 2>&1").c_str());
            EXPECT_NE(status, 0) << generator.program << " " << a;
        }
    }
    // One folder serves all the refused command lines, so a single look at the end covers every
    // generator.
    EXPECT_TRUE(fs::is_empty(folder.path())) << "nothing written on a refused command line";
}

struct SoundCase {
    const char* file = nullptr;
    std::int32_t channels = 0;
    float rate = 0;
    // Both bounds are inclusive. The demo's click is 22050 * 60 / 1000 = 1323 frames, exactly 0.06
    // s; its music is 32 notes of 22050 / 4 = 5512 frames, 176384 in all, which is just under
    // eight seconds.
    double shortest = 0, longest = 0; // seconds
};

// Cues are short, ambient loops 5 to 10 seconds, the episode's track about 20: the lengths the game's screens
// and playlists were made for.
constexpr SoundCase soundCases[] = {
    {"sound/click.wav", 1, 22050, 0.05, 0.07},      {"sound/music.ogg", 1, 22050, 7.9, 8.1},
    {"sound/menu/click.ogg", 1, 44100, 0.05, 0.15}, {"sound/menu/hover.ogg", 1, 44100, 0.03, 0.15},
    {"sound/game/found.ogg", 1, 44100, 0.3, 1.5},   {"sound/game/wrong.ogg", 1, 44100, 0.2, 1.0},
    {"sound/game/hint.ogg", 1, 44100, 0.3, 1.5},    {"sound/game/pick.ogg", 1, 44100, 0.1, 0.5},
    {"sound/game/open.ogg", 1, 44100, 0.3, 1.0},    {"sound/env/L1/wind.ogg", 1, 44100, 5, 10},
    {"sound/env/L1/birds.ogg", 1, 44100, 5, 10},    {"sound/env/L2/hum.ogg", 1, 44100, 5, 10},
    {"sound/env/L2/drip.ogg", 1, 44100, 5, 10},     {"music/game/episode1.ogg", 2, 44100, 19, 21},
};

TEST_F(MediaGenerators, SoundsDecodeToTheirFormatAndLengthWhateverTheSeed)
{
    for (const auto& c : soundCases) {
        const std::size_t g = generatorOf(c.file);
        const Decoded one = decodeSound(c.file, runs->bytes(g, "1a", c.file));
        EXPECT_EQ(one.format.channels, c.channels) << c.file;
        // An exact comparison of floats is fine here, as 22050 and 44100 are whole numbers a float
        // holds exactly.
        EXPECT_EQ(one.format.sampleRate, c.rate) << c.file;
        EXPECT_GE(one.seconds(), c.shortest) << c.file;
        EXPECT_LE(one.seconds(), c.longest) << c.file;
        // Compares magnitudes, so a deep negative peak counts too. std::abs works on int, which
        // lets -32768 become 32768 without overflow. For an empty sound the result is end, which
        // the next check tests before reading through it.
        const auto loudest = std::max_element(one.samples.begin(), one.samples.end(),
                                              [](std::int16_t a, std::int16_t b) { return std::abs(a) < std::abs(b); });
        EXPECT_TRUE(loudest != one.samples.end() && std::abs(*loudest) > 3000) << c.file << ": audible";
        EXPECT_EQ(decodeSound(c.file, runs->bytes(g, "2", c.file)).frames(), one.frames())
            << c.file << ": the seed never changes a length";
    }
}

// A looping player goes from the last sample straight to the first: that step must be no larger than the
// sound's own steps from one sample to the next, or each pass ends in a click.
TEST_F(MediaGenerators, AmbientLoopsGoOnAcrossTheirJoin)
{
    for (const char* file :
         {"sound/env/L1/wind.ogg", "sound/env/L1/birds.ogg", "sound/env/L2/hum.ogg", "sound/env/L2/drip.ogg"}) {
        for (const char* run : {"1a", "2"}) {
            const Decoded sound = decodeSound(file, runs->bytes(generatorOf(file), run, file));
            ASSERT_GT(sound.samples.size(), 2u) << file;
            std::vector<int> steps;
            // Neighbours in the vector are neighbours in time only for mono sound, which these
            // four are; interleaved stereo would measure left against right.
            for (std::size_t i = 1; i < sound.samples.size(); ++i)
                steps.push_back(std::abs(sound.samples[i] - sound.samples[i - 1]));
            std::sort(steps.begin(), steps.end());
            // The 99th percentile, so a few sharp attacks do not excuse a bad join. With 220,499
            // steps, five seconds' worth, it is the entry at index 218,294.
            const int usual = steps[steps.size() * 99 / 100];
            const int join = std::abs(sound.samples.front() - sound.samples.back());
            // The floor of 16 is for very smooth sounds: if their usual step is 5, a join of 12
            // still passes.
            EXPECT_LE(join, std::max(usual, 16)) << file << " seed " << run;
        }
    }
}

TEST_F(MediaGenerators, MenuMusicIsTwoTracksOfHalfAMinuteThatSpeedUp)
{
    for (const char* run : {"1a", "2"}) {
        const auto sequence = lumo::se::media::midi::MIDIFileReader::read(
            runs->bytes(generatorOf("music/menu.mid"), run, "music/menu.mid"));
        EXPECT_EQ(sequence->trackCount(), 2) << run;
        EXPECT_GE(sequence->getMicrosecondLength(), 28'000'000) << run;
        EXPECT_LE(sequence->getMicrosecondLength(), 34'000'000) << run;
        std::set<std::int32_t> tracksWithNotes;
        // The mask drops the channel, so 0x93 counts as a note-on like 0x90. A note-on with
        // velocity 0 means note-off in MIDI and does not show that a track plays.
        for (const auto& e : sequence->events())
            if ((e.status & 0xF0) == 0x90 && e.data2 > 0)
                tracksWithNotes.insert(e.track);
        EXPECT_EQ(tracksWithNotes.size(), 2u) << run << ": both tracks play";
        // A quarter at the end is shorter than one at the start.
        const auto& tempo = sequence->tempoMap();
        const std::int64_t end = sequence->getTickLength();
        // Times the last 480 ticks against the first 480 through the tempo map, so only the two
        // ends are compared and the course of the tempo between them is free.
        EXPECT_LT(tempo.toMicros(end) - tempo.toMicros(end - 480), tempo.toMicros(480) - tempo.toMicros(0)) << run;
    }
}

// The clips as the video's decoders take them: every picture at its time, the frame's size, and a stereo
// soundtrack that opens.
TEST_F(MediaGenerators, ClipsAreThreeSecondsAt320By240WithSound)
{
    // Indexes 3 and 4: the intro clip's generator, found by name, and the demo video's, which
    // writes the same name and is reached as the last row.
    for (std::size_t g : {generatorOf("video/intro.ogv"), std::size(GENERATORS) - 1}) {
        for (const char* run : {"1a", "2"}) {
            const lumo::test::LogCapture log;
            const auto file = runs->bytes(g, run, "video/intro.ogv");
            auto image = std::make_shared<lumo::se::media::vogg::ImageBuffer>();
            lumo::test::video::Demux demux(image);
            demux.play(file);
            const std::string what = std::string(GENERATORS[g].program) + " seed " + run;
            EXPECT_EQ(image->frames(), 75) << what;
            // 75 pictures in 3000 ms are 40 ms each. The expected last time is 75 * 40, not 74 *
            // 40 = 2960.
            EXPECT_EQ(image->lastTime(), 3000) << what;
            EXPECT_EQ(image->getWidth(), 320) << what;
            EXPECT_EQ(image->getHeight(), 240) << what;
            std::vector<lumo::se::media::vogg::VorbisDecoder*> soundtracks;
            for (auto& [serial, stream] : demux.streams) {
                EXPECT_FALSE(stream->failed()) << what << " stream " << serial;
                // The cast gives null for a consumer of another kind, such as the picture
                // stream's, so only Vorbis decoders are gathered. The pointers do not own them;
                // demux has to stay alive while they are used.
                if (auto* vorbis = dynamic_cast<lumo::se::media::vogg::VorbisDecoder*>(stream->getConsumer().get()))
                    soundtracks.push_back(vorbis);
            }
            ASSERT_EQ(soundtracks.size(), 1u) << what;
            const auto sound = soundtracks[0]->sound();
            ASSERT_NE(sound, nullptr) << what;
            const auto format = sound->getFormat();
            ASSERT_TRUE(format.has_value()) << what;
            EXPECT_EQ(format->channels, 2) << what;
            EXPECT_EQ(format->sampleRate, 44100.0f) << what;
            soundtracks[0]->release();
        }
    }
}
