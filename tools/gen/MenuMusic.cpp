// Writes the menu's music as a standard MIDI file: lumo_gen_menu_music <data folder> <seed> writes
// <data folder>/music/menu.mid, format 1 at 480 ticks a quarter, two tracks over fourteen bars of 4/4 (about 31
// seconds): the first holds the tempo (100 beats a minute, 120 from bar 9 on) and a vibraphone melody, the second
// string chords and a bass. The seed picks the melody's notes; rhythm, chords and length stay the same.
#include "Generator.h"
#include "lumo/writers/MIDIBytes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

using lumo::gen::Random;
using lumo::writers::MIDIBytes;

constexpr std::uint16_t QUARTER = 480;
constexpr std::uint32_t BAR = 4 * QUARTER;
constexpr std::uint32_t BARS = 14;
constexpr std::uint32_t FASTER_FROM = 8; // the bar where the tempo rises

// A note to place on a track at absolute ticks.
struct Note {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    std::int32_t channel = 0;
    std::int32_t key = 0;
    std::int32_t velocity = 0;
};

// A change of tempo at absolute ticks.
struct Tempo {
    std::uint32_t tick = 0;
    std::uint32_t microsPerQuarter = 0;
};

// Writes the tempo changes and notes into the current track in time order, as note-on and note-off events (at
// one tick the tempo first, then the offs, so that a note repeated right after itself sounds again), then the
// track's end at the last bar's end.
void writeTrack(MIDIBytes& file, const std::vector<Tempo>& tempi, const std::vector<Note>& notes)
{
    enum Kind { TEMPO, OFF, ON };
    struct Event {
        std::uint32_t tick = 0;
        Kind kind = TEMPO;
        std::size_t index = 0;
    };
    std::vector<Event> events;
    for (std::size_t i = 0; i < tempi.size(); ++i)
        events.push_back({tempi[i].tick, TEMPO, i});
    for (std::size_t i = 0; i < notes.size(); ++i) {
        events.push_back({notes[i].start, ON, i});
        events.push_back({notes[i].start + notes[i].length, OFF, i});
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.kind < b.kind;
    });
    std::uint32_t now = 0;
    for (const Event& e : events) {
        const std::uint32_t delta = e.tick - now;
        if (e.kind == TEMPO) {
            file.tempo(delta, tempi[e.index].microsPerQuarter);
        } else {
            const Note& n = notes[e.index];
            if (e.kind == ON)
                file.noteOn(delta, n.channel, n.key, n.velocity);
            else
                file.noteOff(delta, n.channel, n.key);
        }
        now = e.tick;
    }
    file.endOfTrack(BARS * BAR - now);
}

// A minor, F, C, G, twice, then A minor, F, G, A minor, F, C: triads from their roots.
constexpr std::array<std::int32_t, BARS> ROOTS = {57, 53, 48, 55, 57, 53, 48, 55, 57, 53, 55, 57, 53, 48};

std::array<std::int32_t, 3> triad(std::int32_t root)
{
    const bool minor = root % 12 == 9; // A
    return {root, root + (minor ? 3 : 4), root + 7};
}

} // namespace

int main(int argc, char** argv)
{
    const auto arguments = lumo::gen::Arguments::read(argc, argv);
    if (!arguments)
        return 2;
    Random random(arguments->seed, 0);

    MIDIBytes file(1, QUARTER);
    file.track();
    file.program(0, 0, 11); // vibraphone
    // The melody: eighths and quarters on a fixed rhythm, each a chord note or a step of the C major scale an
    // octave up, chosen by the seed.
    constexpr std::array<std::uint32_t, 6> rhythm = {QUARTER, QUARTER / 2, QUARTER / 2,
                                                     QUARTER, QUARTER / 2, QUARTER / 2};
    constexpr std::array<std::int32_t, 7> scale = {72, 74, 76, 77, 79, 81, 83};
    std::vector<Note> melody;
    for (std::uint32_t bar = 0; bar < BARS; ++bar) {
        const auto chord = triad(ROOTS[bar]);
        std::uint32_t at = bar * BAR;
        for (std::uint32_t length : rhythm) {
            const std::int32_t key =
                random.uniform() < 0.6 ? chord[random.below(chord.size())] + 12 : scale[random.below(scale.size())];
            melody.push_back({at, length - 20, 0, key, 80 + static_cast<std::int32_t>(random.below(20))});
            at += length;
        }
    }
    writeTrack(file, {{0, 600000}, {FASTER_FROM * BAR, 500000}}, melody);

    file.track();
    file.program(0, 1, 48); // strings
    file.program(0, 2, 32); // acoustic bass
    std::vector<Note> accompaniment;
    for (std::uint32_t bar = 0; bar < BARS; ++bar) {
        for (std::int32_t key : triad(ROOTS[bar]))
            accompaniment.push_back({bar * BAR, BAR - 10, 1, key, 60});
        for (std::uint32_t beat = 0; beat < 4; ++beat)
            accompaniment.push_back({bar * BAR + beat * QUARTER, QUARTER - 40, 2, ROOTS[bar] - 24, 90});
    }
    writeTrack(file, {}, accompaniment);

    if (!lumo::gen::writeFile(arguments->folder, "music/menu.mid", file.bytes()))
        return 1;
    std::printf("%s: music/menu.mid\n", arguments->folder.string().c_str());
    return 0;
}
