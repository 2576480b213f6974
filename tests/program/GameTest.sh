#!/usr/bin/env bash
# The game played through from a fresh user directory in a real X server (the caller starts Xvfb and sets
# DISPLAY), as a player would: pointer and keys only, each step waiting for what it causes (a log line, a picture,
# an entry of the profile files) for at most a limit. The first run opens the new player's screen over the main
# menu; the name "Jürgen" typed there becomes the current player and has a profile file named by the bytes of
# the name. The players' list, the options, help and credits follow, then Play: the opening story, the map, the
# study to its end (its finds, the chest, the money box and the torn letter put together), the letter's story, the
# map again and the tower (the telephone's keypad, some finds), left through the in-game menu's save and leave;
# Play then returns to the tower as it was left. Each save point's profile entries are checked. The window's close
# request opens the hall of fame, whose button ends the run. The run exits with code 0 and logs no error.
# A second run on the same user folder plays the episode to its end: the tower's last finds, the three puzzles of
# the rooms the map opens in turn, the closing story, and the main menu's Quit through the hall of fame.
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
        # The menu's gull, boat, glow and flag loop: a busy machine may take a while to show their phase again.
        step "$name" limit:60 frame:"$picture"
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

glimpse() { # name command...: as golden, for a picture that lasts about a second: the commands that bring it
    # about, then the pointer at the centre and the window compared at once (recorded 300 ms later)
    local name=$1 picture=$goldens/$1.png
    shift
    if [ "${LUMO_GOLDEN_RECORD:-0}" = 1 ]; then
        step "$name" "$@" move:400:300 sleep:300 shot:"$picture"
    elif [ -f "$picture" ]; then
        step "$name" "$@" move:400:300 limit:2 frame:"$picture"
    else
        step "$name" "$@" move:400:300 sleep:300 shot:"$work/$name.png"
        kept=1
        fail "no golden picture $picture; the screen showed $work/$name.png"
    fi
}

stored() { # file key: the text that the profile file (under the user folder's profile folder) holds for key, empty
    # when it holds none
    tr -d '\r' <"$profiles/$1" | awk -v key="$2" 'index($0, key "=") == 1 { print substr($0, length(key) + 2) }'
}

marked() { # file key: whether the profile file holds key with a number above 0
    awk -v value="$(stored "$1" "$2")" 'BEGIN { exit !(value + 0 > 0) }'
}

carry() { # x y x2 y2: the driver's commands that drag with the button down from one point to the other
    echo "press:$1:$2 sleep:100 move:$((($1 + $3) / 2)):$((($2 + $4) / 2)) sleep:100 move:$3:$4 sleep:100" \
        "release:$3:$4 sleep:500"
}

drag() { # step x y x2 y2: a letter piece whose picture lies at (x, y) taken at an opaque spot (60, 40 inside every
    # piece) and let go with that spot over the place (x2, y2) of the piece
    # shellcheck disable=SC2046 # carry's output is a list of the driver's commands
    step "$1" $(carry $(($2 + 60)) $(($3 + 40)) $(($4 + 60)) $(($5 + 40)))
}

dial() { # step digits: the telephone's keys of the digits (a 3 x 3 block of 72-pixel steps from 1, 0 below 8),
    # then its call key
    local clicks=() digit i
    for ((i = 0; i < ${#2}; i++)); do
        digit=${2:i:1}
        if [ "$digit" = 0 ]; then
            clicks+=(click:404:468)
        else
            clicks+=(click:$((332 + 72 * ((digit - 1) % 3))):$((252 + 72 * ((digit - 1) / 3))))
        fi
        clicks+=(sleep:300)
    done
    step "$1" "${clicks[@]}" click:476:468
}

saved() { # step key=value...: Jürgen's profile file holds each key with a value that the expression matches whole
    local name=$1 entry waits=()
    shift
    for entry in "$@"; do
        waits+=("profile:4ac3bc7267656e:$entry")
    done
    step "$name" "${waits[@]}"
}

# Run 1: a new player.
"$program" fullscreen=false log.level=NWED >"$log" 2>&1 &
pid=$!
step start limit:120 logged:"Application : ACTIVATE"
# No player yet: the new player's screen opens over the main menu; Enter in its name box creates the player, who
# becomes the current one, saved at once.
golden first.run
step new.player click:400:290 sleep:500 type:"Jürgen" key:Return profile:config.ini:profile=4ac3bc7267656e
profiles=$(echo "$APPDATA"/*/profile)
[ -f "$profiles/4ac3bc7267656e" ] || fail "no profile file for Jürgen"

# The players: a second one, Ann, is created from the list (OK this time) and becomes current; the list shows the
# players in the order of the folder's entries, which the slots below follow.
pause=sleep:1500 # the menu's buttons fade back in when a screen above it closes
opened=sleep:3000 # a screen opened above the menu is built on a worker thread
step profiles $pause click:160:242 $opened click:400:474 $opened click:400:290 sleep:500 type:"Ann" sleep:500 \
    click:300:372 profile:config.ini:profile=416e6e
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
# The held key opens the chest, which sparkles; the coin inside goes straight to the hand, and the money box
# becomes usable.
step chest sleep:500 click:660:445 logged:"START : sparkle" logged:"BAG : to hand coin"
# The coin goes into the money box, which gives the torn letter into the bag.
step moneybox sleep:1500 click:445:330 logged:"BAG : added letter"
# Two hints point at the drawer, the one thing left to do; with at most two hints left the recharge is under way
# when the study is left. The drawer opens, shows the feather, and the list takes it up.
step hint.drawer sleep:1000 click:40:558 log:"SET : 3.0 -> 2" sleep:2500 click:40:558 log:"SET : "
step drawer sleep:1000 click:233:356 logged:"LUMO id=1000] on game::ho::game::InteractiveObject[x=178,y=336," \
    logged:"SE : l1.feather"
# The feather is the study's last find: the letter's torn pieces come up, each dragged onto its place.
step feather sleep:1500 click:224:376 logged:"LUMO id=1] on game::ho::game::VHOI[x=200,y=352," \
    logged:"SE : mini.letter"
# The pieces, taken and let go at the same spot of each, lie where the letter's file puts them.
step letter.pieces $opened
drag piece1 580 20 200 150
drag piece2 20 400 392 150
drag piece3 580 400 200 262
drag piece4 20 20 392 262
step letter logged:"Letter : complete" logged:"SE : l1.letter"
# The letter read in two pictures, each ended by Space; the study then sets itself up for the next task, which
# has nothing to do there. The map button leaves it: the map saves the game, with the tower open now. The scene
# acts on the press; the button is let go away from the spot, where the map, open by then, has its own Menu button,
# which a release alone activates.
step letter.story $opened key:space sleep:1500 key:space limit:30 log:"UPADATE TASK"
step leave.study sleep:1500 press:764:544 move:764:300 release:764:300 limit:60 \
    profile:4ac3bc7267656e:ep1.loc=-1\.0
# What the save point keeps: the next task's index; every copy found and every object used in the study; the bag
# emptied of the key, the coin and the letter, the matches not yet given; the stories, talks and the letter's game
# seen; the study done, off the map, the tower on it; the player's language and sound settings; the recharge
# under way (two hints spent before leaving).
media=(Media.sounds.mute=false Media.tracks.mute=false Media.volume=1\.0 Media.volume.sounds=1\.0
    Media.volume.tracks='0\.2[0-9]*')
rate='game.hints.inc.rate=0\.[0-9]*[1-9][0-9]*|[1-9](\.[0-9]+)?E-[0-9]+'
saved study.saved game.task=1\.0 game.hint.count='[12]\.0' "$rate" \
    ep1.shell1031.complete=1\.0 ep1.shell1032.complete=1\.0 ep1.shell1033.complete=1\.0 \
    ep1.compass1031.complete=1\.0 ep1.anchor1031.complete=1\.0 ep1.glasses1031.complete=1\.0 \
    ep1.feather1031.complete=1\.0 ep1.key1031.complete=1\.0 ep1.drawer1031.complete=1\.0 \
    ep1.chest1031.complete=1\.0 ep1.moneybox1031.complete=1\.0 \
    bag.key=0\.0 bag.coin=0\.0 bag.letter=0\.0 bag.match=2\.0 bag.new.letter=1\.0 \
    ep1.start.movie.done=1\.0 ep1.talk.chest.done=1\.0 ep1.talk.moneybox.done=1\.0 ep1.mini.letter.done=1\.0 \
    ep1.letter/movie.done=1\.0 task.mis.1.completed=1\.0 ep1.mis.1.new=0\.0 ep1.mis.2.new=1\.0 \
    Locale.id=de "${media[@]}"

# The tower: the keeper speaks, the telephone rings and the keeper's two matches come into the bag. The telephone,
# answered, brings up its keypad.
step tower sleep:1500 click:300:222 limit:120 log:"INIT TASK" logged:"SE : l2.welcome"
step phone sleep:3000 click:125:370 logged:"SE : mini.phone"
step phone.keypad $opened
# A wrong number blinks its message and empties the display, and the telephone stays; the number the letter gave
# answers it.
dial wrong.number 54321
step no.answer sleep:3000
grep -q "Phone : complete" "$log" && fail "a wrong number answered the telephone"
dial right.number 12345
step answered limit:30 logged:"Phone : complete"
# Back in the tower: both clocks and the rope, from the list of pictures.
step clock1 sleep:2000 click:224:144 logged:"LUMO id=1] on game::ho::game::VHOI[x=200,y=120,"
step clock2 sleep:1500 click:714:494 logged:"LUMO id=1] on game::ho::game::VHOI[x=690,y=470,"
step rope sleep:1500 click:584:444 logged:"LUMO id=1] on game::ho::game::VHOI[x=560,y=420,"
# The in-game menu: save and leave. The second save point keeps the tower's finds, the telephone's game, the
# tower's music and the bag with the matches; the main menu comes back, built anew in German, the language of the
# player: its texts and its title picture (the menu that the options left had kept the title it was built with).
step leave.tower sleep:2500 click:764:582 log:"get  game::marl::screens::HOMenu" $opened click:400:388 limit:60 \
    log:"save profile : Jürgen"
saved tower.saved game.task=1\.0 ep1.loc=2\.0 ep1.clock1061.complete=1\.0 ep1.clock1062.complete=1\.0 \
    ep1.rope1061.complete=1\.0 ep1.phone1061.complete=1\.0 task.clock=0\.0 task.rope=0\.0 task.hois.2=4\.0 \
    bag.match=2\.0 bag.new.match=1\.0 ep1.mini.letter.done=1\.0 ep1.mini.phone.done=1\.0 \
    task.mis.1.completed=1\.0 e1l2.track=music/game/episode1\.ogg Locale.id=de "${media[@]}"
golden german.menu
# Play leads back into the tower with the same task: only the four things not yet found are on the list. The
# scene's opening (the desk's names, the bag's items fading in) ends before the window is closed: the hall of fame
# holds the scene beneath it where it was.
step tower.again $pause click:160:178 limit:120 log:"INIT TASK" log:"HINTS: 4" sleep:5000
# The window's close request opens the hall of fame; its button ends the run.
step hall.of.fame close log:"get  game::screen::HOFScreen"
golden hall.of.fame
step quit click:536:540
ended 60 || fail "the game did not end after the hall of fame"
[ "$code" -eq 0 ] || fail "exit code $code at the end of the first run"
grep -n "^\[E\]" "$log" && fail "error lines in the log of the first run"
cp -a "$APPDATA" "$work/run1.home"   # run 1's user folder, for the debug run

# Run 2: Jürgen starts the game again on the same user folder. Every start opens in English, while the German of
# his options stays in his profile. Play leads back into the tower as he left it; its last finds and candles finish
# the room, and the map then opens the cellar, the workshop and the gallery in turn, each a puzzle solved with its
# answer. The last puzzle brings the closing story, which moves play to the second episode and drops the first
# one's progress from the profile; the story leaves for the main menu, whose Quit opens the hall of fame.
player=4ac3bc7267656e
log=$work/run2.log
"$program" fullscreen=false log.level=NWED >"$log" 2>&1 &
pid=$!
step start.again limit:120 logged:"Application : ACTIVATE" logged:"Locale : loaded en"
grep -q "Locale : loaded de" "$log" && fail "the second run opened in German"
[ "$(stored $player Locale.id)" = de ] || fail "Jürgen's language is no longer German"
marked $player ep1.mini.phone.done || fail "the first run left the telephone unanswered"
step play.again $pause click:160:178 limit:120 logged:"INIT TASK" logged:"Loaded task task.2 SAVED"

# The finds the first run left, in the scene's order: the desk offers the first three names still missing, and a
# name found in full gives its slot to the next name 2.2 s later. The book and the gear lie below the screen's band,
# which the arrow scrolls down to (300 pixels) and back.
for item in clock:1061:200:120 rope:1061:560:420 bottle:1061:250:430 clock:1062:690:470 lantern:1061:40:160 \
    scroll book:1061:420:640 gear:1061:140:740 scroll; do
    if [ "$item" = scroll ]; then
        step scroll sleep:1000 click:32:494 sleep:1000
        continue
    fi
    IFS=: read -r name number x y <<<"$item"
    marked $player "ep1.$name$number.complete" && continue
    shown=$y
    [ "$y" -lt 600 ] || shown=$((y - 300))
    step "$name$number" sleep:2500 click:$((x + 24)):$((shown + 24)) \
        logged:"LUMO id=1] on game::ho::game::VHOI[x=$x,y=$y,"
done
# A match from the bag for each candle: the first leaves the hand after its candle, the second empties the bag. The
# bag bar shows the carried items in the bag file's order, so the matches come after the others still carried. With
# the room done the cellar opens, and the task moves on to the puzzles.
slot=0
for item in key coin letter; do
    marked $player "bag.$item" && marked $player "bag.new.$item" && slot=$((slot + 1))
done
for wick in 1:330 2:470; do
    n=${wick%:*}
    marked $player "ep1.wick${n}1061.complete" && continue
    step "candle$n" sleep:1500 click:$((518 + 68 * slot)):560 sleep:500 click:"${wick#*:}":275 \
        logged:"START : flame$n :"
done
step tower.done limit:30 logged:"Loaded task task.3 SAVED"

# The map, a save point, by a press on the upper part of the scene's button: the scene acts on the press, and the
# release lands on the map, whose Menu button lies under the lower part. The profile then holds the task index, each
# find and candle of the tower, the answered telephone, the emptied bag, the rooms the map offers and the player's
# settings; the tower's music stays stored for the tower.
tower=(ep1.clock1061.complete ep1.clock1062.complete ep1.rope1061.complete ep1.bottle1061.complete
    ep1.lantern1061.complete ep1.book1061.complete ep1.gear1061.complete ep1.wick11061.complete
    ep1.wick21061.complete ep1.phone1061.complete ep1.mini.phone.done)
finds=()
for key in "${tower[@]}"; do finds+=("profile:$player:$key=1(\.0)?"); done
step map.cellar sleep:1500 click:764:532 limit:60 profile:$player:game.task='2\.0' limit:5 "${finds[@]}" \
    profile:$player:bag.match='0\.0' profile:$player:ep1.mis.2.new='0\.0' profile:$player:ep1.mis.3.new='1\.0' \
    profile:$player:ep1.loc='-1\.0' profile:$player:e1l2.track='music/game/episode1\.ogg' \
    profile:$player:Locale.id=de profile:$player:Media.volume.tracks='0\.2[0-9]*' \
    profile:$player:Media.volume='[0-9.]+' profile:$player:Media.volume.sounds='[0-9.]+' \
    profile:$player:Media.sounds.mute='(true|false)' profile:$player:Media.tracks.mute='(true|false)'

# The cellar opens the maze at once. The mouse walks in to the first cell by itself, then runs a cell a click (a
# second each) along the way out, the passages of the maze's file followed from "00" to "66"; from there it leaves
# by itself and the maze closes as solved.
step cellar sleep:2500 click:470:172 limit:60 logged:"SE : mini.maze=" $opened sleep:2500
moves=()
for cell in 280:120 340:120 400:120 460:120 520:120 520:180 520:240 520:300 580:300 580:360 580:420 520:420 \
    460:420 460:480 520:480 580:480; do
    moves+=(click:"$cell" sleep:1500)
done
step maze "${moves[@]}" limit:20 logged:"Maze : complete" logged:"SE : l3.done"
# Back on the map the cellar counts as finished and the workshop is open.
step map.workshop sleep:1500 click:764:532 limit:60 profile:$player:ep1.mini.maze.done='1\.0' limit:5 \
    profile:$player:task.mis.3.completed='1\.0' profile:$player:ep1.mis.3.new='0\.0' \
    profile:$player:ep1.mis.4.new='1\.0'

# The workshop opens the hexagons. Five drags put each tile on its place (a drop on a tile's spot swaps the two),
# then clicks turn each a sixth at a time to its final turn; the last click completes the flower.
step workshop sleep:2500 click:600:302 limit:60 logged:"SE : mini.hexagons=" $opened
# shellcheck disable=SC2046 # each helper's output is a list of the driver's commands
step hexagons.places $(carry 310 342 490 238) $(carry 310 342 310 238) $(carry 490 342 310 342) \
    $(carry 400 290 490 342) $(carry 400 186 400 394)
turns=()
for turn in 490:238:2 490:342:3 400:394:4 310:342:3 310:238:1 400:186:4; do
    for ((i = 0; i < ${turn##*:}; i++)); do turns+=(click:"${turn%:*}" sleep:400); done
done
step hexagons.turns "${turns[@]}"
glimpse solved.minigame click:400:186
step hexagons.solved limit:20 logged:"Hexagons : complete" logged:"SE : l4.done"
step map.gallery sleep:1500 click:764:532 limit:60 profile:$player:ep1.mini.hexagons.done='1\.0' limit:5 \
    profile:$player:task.mis.4.completed='1\.0' profile:$player:ep1.mis.4.new='0\.0' \
    profile:$player:ep1.mis.5.new='1\.0'

# The gallery opens the switches: "11" flips its row and column, then "33" its own, and all nine are on. The
# closing story follows; Space ends its first frame, the second ends by itself after 3 s, Space ends the third, and
# the story leaves for the main menu.
step gallery sleep:2500 click:450:422 limit:60 logged:"SE : mini.switch=" $opened
step switches click:280:180 sleep:600 click:520:420 limit:20 logged:"Switches : complete" \
    logged:"SE : final/movie=" logged:"BYSTEP"
golden final.story
step final.second key:space limit:20 logged:"LUMO id=65286]"
step final.last sleep:1000 key:space limit:60 \
    logged:"SAVE : false : Stats [STORAGE:game XML:stats/game.xml] -> [STORAGE:ep2"
grep -q "Loaded episode 2 SAVED" "$log" || fail "the closing story did not move play to the second episode"
# Quit on the main menu opens the hall of fame; its button ends the run.
step quit.again $pause sleep:1500 click:160:498 limit:30 logged:"get  game::screen::HOFScreen"
step end sleep:2000 click:536:540
ended 60 || fail "the game did not end after the hall of fame of the second run"
[ "$code" -eq 0 ] || fail "exit code $code at the end of the second run"
grep -n "^\[E\]" "$log" && fail "error lines in the log of the second run"
# The profile holds the second episode's task, the closing story as seen (the next Play shows it again) and nothing
# of the first episode.
[ "$(stored $player game.episode)" = 2.0 ] || fail "the profile's episode is not the second"
[ "$(stored $player game.task)" = 10.0 ] || fail "the profile's task is not the second episode's"
marked $player ep2.final/movie.done || fail "the closing story is not stored as seen"
tr -d '\r' <"$profiles/$player" | grep -n "^ep1\." && fail "the first episode's entries stay in the profile"
[ -z "$temporary" ] || rm -rf "$temporary"
echo "game test passed"
