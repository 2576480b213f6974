#!/usr/bin/env bash
# The game played through from a fresh user directory in a real X server (the caller starts Xvfb and sets
# DISPLAY), as a player would: pointer and keys only, each step waiting for what it causes (a log line, a picture,
# an entry of the profile files) for at most a limit. The first run opens the new player's screen over the main
# menu; the name "Jürgen" typed there becomes the current player and has a profile file named by the bytes of
# the name. The players' list, the options, help and credits follow, then Play: the opening story, the map and the
# first finds of the study. The window's close request opens the hall of fame, whose button ends the run. The run
# exits with code 0 and logs no error.
# A step that fails keeps the window's last picture and the log in the output folder, named after the step (any
# other failure keeps them as failure.png and failure.log). A golden picture that does not exist yet fails its
# step with the picture the screen settled on kept there; with LUMO_GOLDEN_RECORD=1 the settled pictures are
# written as the golden pictures instead.
# Skipped (exit code 77) while the build's data folder holds no main menu.
# Usage: GameTest.sh PROGRAM [OUTPUT FOLDER]
set -uo pipefail

program=$1
here=$(dirname "$0")
goldens=$here/golden
data=$(dirname "$program")/data
if [ ! -f "$data/screen/menu.xml" ]; then
    echo "skipped: no main menu in $data"
    exit 77
fi
logName=run.log
source "$here/XvfbRun.sh"

golden() { # name: the window settles on the golden picture golden/NAME.png, with the pointer at the centre (the
    # main menu's layers then lie where its file puts them)
    local name=$1 picture=$goldens/$1.png
    step "$name" move:400:300
    if [ "${LUMO_GOLDEN_RECORD:-0}" = 1 ]; then
        record "$name" "$picture"
    elif [ -f "$picture" ]; then
        step "$name" limit:30 frame:"$picture"
    else
        record "$name" "$work/$name.png"
        kept=1
        fail "no golden picture $picture; the screen settled on $work/$name.png"
    fi
}

record() { # name file: waits until two shots a second apart are the same and writes the second to file
    local i
    input "$1" shot:"$work/$1.before.png" || fail "$1: no picture of the window"
    for ((i = 0; i < 30; i++)); do
        input "$1" sleep:1000 shot:"$2" || fail "$1: no picture of the window"
        input "$1" same:"$2":"$work/$1.before.png" 2>/dev/null && return 0
        cp "$2" "$work/$1.before.png"
    done
    kept=1
    fail "$1: the screen did not settle"
}

# Run 1: a new player.
"$program" fullscreen=false log.level=NWED >"$log" 2>&1 &
pid=$!
step start limit:120 logged:"Application : ACTIVATE"
# No player yet: the new player's screen opens over the main menu; Enter in its name box creates the player, who
# becomes the current one, saved at once.
golden first.run
step new.player click:400:290 type:"Jürgen" key:Return profile:config.ini:profile=4ac3bc7267656e
profiles=$(echo "$APPDATA"/*/profile)
[ -f "$profiles/4ac3bc7267656e" ] || fail "no profile file for Jürgen"

# The players: a second one, Ann, is created from the list (OK this time) and becomes current; the list shows the
# players in the order of the folder's entries, which the slots below follow.
pause=sleep:1500 # the menu's buttons fade back in when a screen above it closes
opened=sleep:3000 # a screen opened above the menu is built on a worker thread
step profiles $pause click:160:242 $opened click:400:474 $opened click:400:290 type:"Ann" sleep:500 click:300:372 \
    profile:config.ini:profile=416e6e
[ -f "$profiles/416e6e" ] || fail "no profile file for Ann"
slot() { # name: the list's slot (1 …) of a player's file
    ls -U "$profiles" | grep -v '^\.' | grep -n -x "$1" | cut -d: -f1
}
slot_y() { # slot: the middle of the slot's row
    echo $((172 + 50 * ($1 - 1)))
}
ann=$(slot 416e6e)
jurgen=$(slot 4ac3bc7267656e)
[ -n "$ann" ] && [ -n "$jurgen" ] || fail "the list lacks Ann or Jürgen"
# Jürgen chosen in the list; Ann deleted, confirmed, her file gone; the list then marks the first player left,
# Jürgen, whom OK makes current (the progress state is rebuilt for him).
step choose.jurgen $opened click:252:"$(slot_y "$jurgen")" sleep:500
step delete.ann click:546:"$(slot_y "$ann")" log:"CONFIRM : Ann" $opened click:300:352 log:"DELETING : Ann"
[ -f "$profiles/416e6e" ] && fail "Ann's profile file stays after she was deleted"
step select.jurgen sleep:500 click:300:522 log:"RELOAD"

# Options: the language turns to German, the music volume is set; both are the player's, saved as the screen
# closes.
step options $pause click:160:306 $opened click:280:462 sleep:1000 click:460:190 sleep:500 click:520:462 \
    profile:config.ini:profile=4ac3bc7267656e profile:4ac3bc7267656e:Locale.id=de \
    profile:4ac3bc7267656e:Media.volume.tracks='0\.2[0-9]*'
# Help's three pages, forward and back, then Credits.
step help $pause click:160:370 $opened click:590:522 sleep:500 click:590:522 sleep:500 click:210:522 sleep:500 \
    click:400:522
step credits $pause click:160:434 $opened click:400:472 $pause
golden german.menu

# Play: the opening story runs by itself and leaves for the map, where only the study is open.
step play click:160:178 limit:90 log:"HOMap"
golden map
step study click:200:392 limit:120 log:"INIT TASK"
# The three shells, one entry of the search list. A find is logged as the press is handled, which may come before
# the click returns; each item's line is found once in the whole log.
for shell in 96:452 60:150 380:160; do
    x=${shell%:*} y=${shell#*:}
    step shell.$x sleep:1500 click:$((x + 24)):$((y + 24)) logged:"LUMO id=1] on game::ho::game::VHOI[x=$x,y=$y,"
done
# Five misses in a row lock the scene: the compass, pressed then, is not found until the lock ends (2003).
step misses click:300:250 sleep:300 click:320:260 sleep:300 click:340:250 sleep:300 click:300:280 sleep:300 \
    click:320:290 logged:"LUMO id=2002" click:354:350 limit:30 logged:"LUMO id=2003"
grep -q "VHOI\[x=330,y=326," "$log" && fail "the compass was found while the scene was locked"
step compass sleep:500 click:354:350 logged:"LUMO id=1] on game::ho::game::VHOI[x=330,y=326,"
# Two hints, 3 → 1; a click on the chest with an empty hand is refused with a word from the keeper; the spent
# hints come back one at a time, the first after a minute.
step hints sleep:1000 click:40:558 logged:"SET : 3.0 -> 2" sleep:2500 click:40:558 logged:"SET : 2.0 -> 1"
step chest.refused sleep:1000 click:660:445 logged:"on game::effects::VOSpeech[x=470,y=20,"
step recharge limit:90 logged:"SET : 1.0 -> 2"
# The anchor and the glasses take the places of the shells and the compass on the list; the anchor's frees one
# for the key, which goes into the bag. Taken from the bag, it is held: the pointer carries it.
step anchor sleep:2500 click:744:324 logged:"LUMO id=1] on game::ho::game::VHOI[x=720,y=300,"
step glasses sleep:2500 click:514:464 logged:"LUMO id=1] on game::ho::game::VHOI[x=490,y=440,"
step key sleep:2500 click:124:274 logged:"LUMO id=10] on game::ho::game::VHOI[x=100,y=250,"
step held sleep:2500 click:518:560 logged:"LUMO id=50]"
golden held.item
# The held key opens the chest, which sparkles.
step chest sleep:500 click:660:445 logged:"START : sparkle"
# The window's close request opens the hall of fame; its button ends the run.
step hall.of.fame close log:"get  game::screen::HOFScreen"
golden hall.of.fame
step quit click:536:540
ended 60 || fail "the game did not end after the hall of fame"
[ "$code" -eq 0 ] || fail "exit code $code at the end of the first run"
grep -n "^\[E\]" "$log" && fail "error lines in the log of the first run"
cp -a "$APPDATA" "$work/run1.home"   # run 1's user folder, for the debug run
[ -z "$temporary" ] || rm -rf "$temporary"
echo "game test passed"
