#!/usr/bin/env bash
# The game in debug mode ("debug=true") in a real X server (the caller starts Xvfb and sets DISPLAY), on a copy of
# the user directory that the playthrough's first run left: its player, progress and settings. Play leads to the
# map, or to the location the player left, whose map button then leads there. The map is no save point in debug
# mode: the player's profile file stays as it was while the map opens, takes keys (the debug key 'd' writes the
# progress to the log) and is left for the location that the progress has opened. There a hint is spent with the
# hint button, and the debug key 'h' gives it back at once instead of after the recharge's minute. Back on the
# map the file is still untouched; the window's close request opens the hall of fame, whose button ends the run,
# which exits with code 0 and logs no error. Only then is the profile file written, with the hint given back.
# A step that fails keeps the window's last picture and the log in the output folder, named after the step.
# Skipped (exit code 77) while the first run's user directory is missing.
# Usage: GameDebugTest.sh PROGRAM FIRST RUN'S USER DIRECTORY [OUTPUT FOLDER]
set -uo pipefail

program=$1
first=$2
here=$(dirname "$0")
if [ ! -d "$first" ]; then
    echo "skipped: no user directory of the first run at $first"
    exit 77
fi
logName=run.log
source "$here/XvfbRun.sh" "$program" "${@:3}"

mkdir -p "$APPDATA"
cp -a "$first/." "$APPDATA" || fail "cannot copy $first"
rm -f "$APPDATA"/*/log.txt
config=$(echo "$APPDATA"/*/config.ini)

entry() { # file key: a value of a key/value file as the program reads it (none: empty)
    "$python" -c 'import sys; sys.path.insert(0, sys.argv[1]); import xinput
print(xinput.read_properties(sys.argv[2]).get(sys.argv[3], ""))' "$(dirname "$driver")" "$1" "$2"
}
whole() { # number: its integer part (a stored value is a float: "2.0")
    local n=${1%%.*}
    echo "${n:-0}"
}

player=$(entry "$config" profile)
[ -n "$player" ] || fail "no current player in $config"
profile=$(dirname "$config")/profile/$player
[ -f "$profile" ] || fail "no profile file $profile"
stamp() { # the profile file's content and time of its last change
    echo "$(sha256sum <"$profile") $(stat -c %y "$profile")"
}
untouched() { # what: the profile file is as it was before the run
    [ "$(stamp)" = "$before" ] || fail "the profile file was written $1"
}
before=$(stamp)

# The location the progress has opened: on the map ("mis.L.new" 1 in the episode) and not completed (the task's
# "mis.L.completed"). Its map pin is 48 x 64 pixels at the place that screen/map.xml gives it.
episode=$(whole "$(entry "$profile" game.episode)")
[ "$episode" -ge 1 ] || episode=1
location=
for l in 1 2 3 4 5; do
    if [ "$(whole "$(entry "$profile" "ep$episode.mis.$l.new")")" -eq 1 ] &&
        [ "$(whole "$(entry "$profile" "task.mis.$l.completed")")" -le 0 ]; then
        location=$l
        break
    fi
done
[ -n "$location" ] || fail "no open location in the progress of $profile"
pins=(176:360 276:190 446:140 576:270 426:390)
pin=${pins[location - 1]}
pin_x=$((${pin%:*} + 24)) pin_y=$((${pin#*:} + 32))

within() { # seconds command...: the command succeeds within the seconds given (tried every 0.1 s)
    local i
    for ((i = 0; i < $1 * 10; i++)); do
        "${@:2}" && return 0
        sleep 0.1
    done
    return 1
}
size() { stat -c %s "$log"; }
added() { # the log's lines after the offset $mark
    tail -c +$((mark + 1)) "$log"
}
opened() { # which of the map (1) and a location (2) the log shows opened after $mark
    if added | grep -q -F "HOMap"; then
        echo 1
    elif added | grep -q -F "INIT TASK"; then
        echo 2
    else
        return 1
    fi
}
shown() { # the hint count that a location shows as it opens, logged as "SET : N.0 -> N" after $mark
    added | sed -n -E 's/^\[D\] : HOPlay : SET : ([0-3])\.0 -> \1$/\1/p' | head -n 1 | grep .
}

"$program" fullscreen=false log.level=NWED debug=true >"$log" 2>&1 &
pid=$!
step start limit:120 logged:"Application : ACTIVATE" logged:"DEBUG MODE"
untouched "at the start"

# Play: the map, or the scene of the location the player left (then its map button leads to the map).
pause=sleep:1500 # the menu's buttons fade in
mark=$(size)
step play $pause click:160:178
where=$(within 90 opened) || {
    input play keep
    kept=1
    fail "play: neither the map nor a location opened"
}
if [ "$where" = 2 ]; then
    step to.map sleep:2000 click:764:544 limit:90 log:"HOMap"
fi

# The map: opened, a debug key, the pointer over the pins; the file stays as it was.
hover=()
for pin in "${pins[@]}"; do
    hover+=(move:$((${pin%:*} + 24)):$((${pin#*:} + 32)) sleep:300)
done
step map sleep:2000 key:d log:"DEBUG : " "${hover[@]}" sleep:1000
untouched "by the map"

# The location: a hint spent, then 'h'. The scene shows the count it was entered with first ("SET : N -> N").
mark=$(size)
step location click:$pin_x:$pin_y limit:120 log:"INIT TASK"
count=$(within 10 shown) || fail "location: no hint count shown"
if [ "$count" -eq 0 ]; then
    # No hint left to spend: one is given first.
    step first.hint sleep:1000 key:h log:"DEBUG : +hint" limit:5 log:"SET : 0.0 -> 1"
    count=1
fi
spent=$((count - 1))
step hint sleep:3000 click:40:558 log:"SET : $count.0 -> $spent"
step back sleep:1000 key:h log:"DEBUG : +hint" limit:5 log:"SET : $spent.0 -> $count"

# Back to the map: the scene keeps its progress for the profile, which is written only at the end.
step to.map.again sleep:2000 click:764:544 limit:90 log:"HOMap"
step map.again sleep:2000 key:d log:"DEBUG : "
untouched "by the map after the location"

# The window's close request opens the hall of fame; its button ends the run.
step hall.of.fame close log:"get  game::screen::HOFScreen"
step quit sleep:3000 click:536:540
ended 60 || fail "the game did not end after the hall of fame"
[ "$code" -eq 0 ] || fail "exit code $code at the end of the debug run"
grep -n "^\[E\]" "$log" && fail "error lines in the log of the debug run"
[ "$(stamp)" != "$before" ] || fail "the profile file was not written at the end"
hints=$(whole "$(entry "$profile" game.hint.count)")
[ "$hints" -eq "$count" ] || fail "the profile holds $hints hints at the end, not $count"
[ -z "$temporary" ] || rm -rf "$temporary"
echo "game debug test passed"
