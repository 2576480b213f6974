#!/usr/bin/env bash
# Copies the episode's files into fuzz/corpus as seeds of the harnesses that read files of their kind, named
# "episode-…", each with the leading bytes its harness takes first (which screen, which trigger, which statistics
# file, a time, a point). Run it again after the episode's files change; the generated media come from a build's
# data folder made with the default seed.
# Usage: bash tools/fuzz-seeds.sh [BUILD DATA FOLDER]    (default: build/asan/src/data)
set -euo pipefail
cd "$(dirname "$0")/.."
built=${1:-build/asan/src/data}
[ -f "$built/video/intro.ogv" ] || {
    echo "no generated media in $built: build the target lumo_data first" >&2
    exit 1
}
corpus=fuzz/corpus

seed() { # harness name prefix(hex, may be empty) file...: one seed, the prefix and then the files joined by NULs
    local harness=$1 name=$2 prefix=$3
    shift 3
    local out=$corpus/$harness/episode-$name first=1 file
    mkdir -p "$corpus/$harness"
    {
        [ -z "$prefix" ] || printf '%s' "$prefix" | xxd -r -p
        for file in "$@"; do
            [ -n "$first" ] || printf '\0'
            first=
            cat "$file"
        done
    } >"$out"
}

# Readers of one file as it stands.
seed SAXParserFuzz mission1.xml "" data/game/ho/locations/loc1/mission1.xml
seed PropertyFileFuzz config.ini "" data/config.ini
seed LocaleParserFuzz en.xml "" data/locale/en.xml
for font in data/fonts/*.xml; do
    seed FontFileFuzz "$(basename "$font")" "" "$font"
done
for screen in data/screens/*.xml; do
    seed ScreenFileFuzz "$(basename "$screen")" "" "$screen"
done
for stats in data/game/stats/*.xml data/game/ho/episodes/*.xml data/game/ho/tasks/*.xml; do
    seed StatsFileFuzz "$(basename "$stats")" "" "$stats"
done
for story in data/game/speech/*/movie.xml; do
    name=$(basename "$(dirname "$story")")
    seed StoryFileFuzz "$name.xml" "" "$story"
    # A story is a fading screen with the game's effects; the first two bytes set the effects' time (1000 ms in).
    seed EffectFileFuzz "$name.xml" "07d0" "$story"
done
seed MIDIFileReaderFuzz menu.mid "" "$built/music/menu.mid"
seed VorbisStreamFuzz pick.ogg "" "$built/sound/game/pick.ogg"
seed OGGVideoFuzz intro.ogv "" "$built/video/intro.ogv"

# The hub's screens: the first byte picks the screen in the harness's order.
i=0
for screen in menu:screen/menu.xml map:screen/map.xml ingame:game/menu/menu.xml \
    options:screen/options/optionsInGame.xml help:screen/help/help.xml credits:screen/credits/credits.xml \
    profile:screen/profile/profile.xml add:screen/profile/add.xml; do
    seed MenuScreensFuzz "${screen%%:*}.xml" "$(printf '%02x' $i)" "data/${screen#*:}"
    i=$((i + 1))
done
# The mini-games: the first byte picks the trigger in the harness's order.
i=0
for game in maze bigmaze hexagons switch phone letter; do
    seed MiniGameFileFuzz "$game.xml" "$(printf '%02x' $i)" "data/screen/minigames/$game/game.xml"
    i=$((i + 1))
done
# The progress state: the first byte picks which of game.xml, bag.xml, ep1.xml and task.1.xml the rest replaces.
seed ProgressStateFuzz game.xml 00 data/game/stats/game.xml
seed ProgressStateFuzz bag.xml 01 data/game/stats/bag.xml
seed ProgressStateFuzz ep1.xml 02 data/game/ho/episodes/ep1.xml
seed ProgressStateFuzz task.1.xml 03 data/game/ho/tasks/task.1.xml
# The scenes: the location's file, its task, its ambient playlist and the locations' shared file; the first two
# bytes also give the press's point.
for l in 1 2; do
    seed SceneFileFuzz "loc$l.xml" "" "data/game/ho/locations/loc$l/mission1.xml" "data/game/ho/tasks/task.$l.xml" \
        "data/sound/env/L$l/playlist.xml" data/game/ho/locations/common.xml
done
