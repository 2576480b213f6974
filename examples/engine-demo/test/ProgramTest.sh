#!/usr/bin/env bash
# The program on the demo data in a real X server (the caller starts Xvfb and sets DISPLAY): it starts, scripted
# clicks skip the splash, switch the language (compared with golden pictures), open the second screen with its
# video and come back, type a name into the edit box, open the options and set the volume; a second instance on
# the same user directory is refused; the window manager's close request ends it with exit code 0 after the
# shutdown in order, with no error line in the log, and the language, the name and the volume chosen are in the
# saved profile. The start screen's music is started (the log says so; there is no sound device to listen to).
# Usage: ProgramTest.sh PROGRAM
set -uo pipefail

program=$1
work=$(mktemp -d)
trap 'kill "$first" 2>/dev/null; rm -rf "$work"' EXIT

# The window system is the X server here, not the dummy driver of the headless tests; no sound device.
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
export APPDATA=$work/home
# The platform's libraries (X, D-Bus) keep allocations until the process ends; the engine's own leaks are the
# unit tests' concern.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

fail() {
    echo "FAILED: $*" >&2
    echo "--- first instance's log" >&2
    cat "$work/first.log" >&2
    exit 1
}

wait_for() { # file text seconds
    local i
    for ((i = 0; i < $3 * 10; i++)); do
        grep -q -- "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

"$program" fullscreen=false debug=true >"$work/first.log" 2>&1 &
first=$!
wait_for "$work/first.log" "START: priority=" 60 || fail "the first instance did not reach its frame loop"
input="python3 $(dirname "$0")/../../../tests/program/xinput.py"
golden=$(dirname "$0")/golden

# Takes pictures of the window until one is the golden picture within the tolerance (a mean difference per
# channel), for at most the seconds given: a busy machine may finish a screen's change later than the scripted
# wait. The last picture stays in the file; on a failure its difference is printed.
settle() { # picture golden tolerance seconds
    local i
    for ((i = 0; i < $4 * 4; i++)); do
        $input "Lumo Demo" shot:"$1" >/dev/null 2>&1 && $input - same:"$1":"$2":"$3" >/dev/null 2>&1 && return 0
        sleep 0.25
    done
    $input - same:"$1":"$2":"$3"
    return 1
}

# Two clicks skip the two splash frames; the start screen is compared with its golden picture (a quarter of the
# size; the tolerance leaves room for the animation and the particles).
$input "Lumo Demo" click:400:300 wait:300 click:400:300 wait:3500 || fail "scripted input"
settle "$work/start.png" "$golden/start.png" 1.0 10 || fail "the start screen differs from its golden picture"
# The language button: the texts change in the next picture.
$input "Lumo Demo" click:400:445 wait:1200 || fail "scripted input"
settle "$work/start.de.png" "$golden/start.de.png" 1.0 10 || fail "the German start screen differs"
$input - same:"$work/start.de.png":"$golden/start.png":1.0 >/dev/null 2>&1 && fail "the language switch changed nothing"
# The next button opens the second screen; its back button returns to the start screen (the next button is
# still drawn pressed there, hence the wider tolerance).
# The second screen plays a three-second video, then shows its golden picture.
$input "Lumo Demo" click:400:385 wait:1000 shot:"$work/video.png" wait:3500 || fail "scripted input"
settle "$work/second.png" "$golden/second.png" 1.0 10 || fail "the second screen differs from its golden picture"
$input - same:"$work/video.png":"$golden/second.png":1.0 >/dev/null 2>&1 && fail "no video on the second screen"
$input "Lumo Demo" click:400:505 wait:1200 || fail "scripted input"
settle "$work/back.png" "$golden/start.de.png" 2.5 10 || fail "the back button did not return to the start screen"
# A click on the name field starts the editing; Enter commits what was typed, which the profile keeps.
$input "Lumo Demo" click:450:272 wait:300 type:"ada 42" key:Return wait:500 || fail "scripted input"
# The options button opens the shell's options screen, whose close button comes back; the volume slider
# sets the master volume, which the profile keeps.
$input "Lumo Demo" click:400:505 wait:1500 || fail "scripted input"
settle "$work/options.png" "$golden/options.de.png" 1.0 10 || fail "the options screen differs from its golden picture"
$input "Lumo Demo" click:560:540 wait:1000 click:470:326 wait:300 || fail "scripted input"
kill -0 "$first" 2>/dev/null || fail "the first instance ended on its own"
grep -q "DemoScreen : MUSIC : sound/music.ogg" "$work/first.log" || fail "the start screen's music was not started"
wait_for "$work/first.log" "LOCALE NEXT : de" 5 || fail "the language button did not switch the locale"

"$program" fullscreen=false >"$work/second.log" 2>"$work/second.err"
second=$?
[ "$second" -ne 0 ] || fail "the second instance was not refused"
grep -q "Application already running!" "$work/second.log" || fail "no 'Application already running!' from the second instance"
grep -q "Application terminated with exception. See log for details." "$work/second.err" ||
    fail "no termination line on the second instance's error stream"

$input "Lumo Demo" close || fail "no close request sent"
wait "$first"
code=$?
[ "$code" -eq 0 ] || fail "exit code $code after the close request"

grep -n "^\[E\]" "$work/first.log" && fail "error lines in the log"
order=$(grep -o -E "Application : (CLOSE|STOP|PROFILE : save:)" "$work/first.log" | sed 's/Application : //;s/ :.*//')
expected=$'CLOSE\nSTOP\nPROFILE'
[ "$order" = "$expected" ] || fail "shutdown order was: $order"
# The loader thread ends once the run is finished, at the latest when the shutdown drops the loading screen.
grep -o -E "Application : (CLOSE|LOADER UPDATE STOPPED)" "$work/first.log" | tr '\n' ' ' |
    grep -q "CLOSE Application : LOADER UPDATE STOPPED" || fail "the loader thread did not end after the close"
grep -q "^fullscreen=false" "$APPDATA/lumo-demo/config.ini" || fail "user settings not saved"
grep -q "^profile=64656d6f" "$APPDATA/lumo-demo/config.ini" || fail "the current player not saved"
grep -q "^Locale.id=de" "$APPDATA/lumo-demo/profile/64656d6f" || fail "the language chosen not in the profile"
grep -q "^User.name=ada 42\s*$" "$APPDATA/lumo-demo/profile/64656d6f" || fail "the name typed not in the profile"
grep -q "^Media.volume=0\.[34]" "$APPDATA/lumo-demo/profile/64656d6f" || fail "the volume set not in the profile"
echo "program test passed"
