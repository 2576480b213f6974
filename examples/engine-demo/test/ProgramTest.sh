#!/usr/bin/env bash
# The program on the demo data in a real X server (the caller starts Xvfb and sets DISPLAY): it starts, scripted
# clicks skip the splash, switch the language (compared with golden pictures), open the second screen with its
# video and come back, open the options, set the volume and type a name into the edit box; a second instance on
# the same user directory is refused; the window manager's close request ends it with exit code 0 after the
# shutdown in order, with no error line in the log, and the language, the name and the volume chosen are in the
# saved profile. The start screen's music is started (the log says so; there is no sound device to listen to).
# Each step waits for what it causes (a log line, a picture, a profile entry) for at most a limit; a step that
# times out keeps the window's last picture and the log in the output folder, named after the step (any other
# failure while the program runs keeps them as failure.png and failure.log).
# Usage: ProgramTest.sh PROGRAM [OUTPUT FOLDER]
set -uo pipefail

program=$1
here=$(dirname "$0")
golden=$here/golden
logName=first.log
source "$here/../../../tests/program/XvfbRun.sh"

# A clicked button keeps its pressed look until the pointer moves over it again, so before a picture is compared
# the pointer passes over the buttons clicked on that screen and leaves them.
returned() { # step x y: the start screen is back, the pointer having passed over its button at (x, y)
    local i
    # The screen on top closes a few frames after the click; a pass before that leaves the button as it was.
    for ((i = 0; i < 8; i++)); do
        input "$1" move:"$2":"$3" move:700:100 limit:4 frame:"$golden/start.de.png" 2>/dev/null && return 0
    done
    kept=1
    fail "$1: the start screen did not come back"
}

"$program" fullscreen=false debug=true >"$log" 2>&1 &
pid=$!
step start limit:60 logged:"START: priority="

# Two clicks skip the two splash frames (the second lands while the first fades; the splash goes on by itself
# if it does not); the start screen is compared with its golden picture, which leaves out nothing that moves.
step splash click:400:300 sleep:300 click:400:300 limit:30 frame:"$golden/start.png"
# The language button: the texts change in the next picture.
step language click:400:445 log:"LOCALE NEXT : de" move:400:446 move:700:100 frame:"$golden/start.de.png" \
    shot:"$work/start.de.png"
input language.changed same:"$work/start.de.png":"$golden/start.png" 2>/dev/null &&
    fail "the language switch changed nothing"
# The next button opens the second screen, which plays a three-second video and then shows its golden picture.
# A picture a second into the video is not that one.
step next click:400:385 log:"found THEORA VIDEO" sleep:1000 shot:"$work/video.png" frame:"$golden/second.png"
input video same:"$work/video.png":"$golden/second.png" 2>/dev/null && fail "no video on the second screen"
# Its back button returns to the start screen.
step back click:400:505
returned back 400 385
# The options button opens the shell's options screen, whose close button comes back; the volume slider
# sets the master volume, which the profile keeps.
step options click:400:505 frame:"$golden/options.de.png"
step options.close click:560:540
returned options.close 400 505
step volume click:470:326
# A click on the name field starts the editing; Enter commits what was typed, which the profile keeps when the
# program ends; the commit leaves no other trace to wait for.
step name click:450:272 type:"Ada 42 äß" key:Return sleep:500
kill -0 "$pid" 2>/dev/null || fail "the first instance ended on its own"
grep -q "DemoScreen : MUSIC : sound/music.ogg" "$log" || fail "the start screen's music was not started"

"$program" fullscreen=false >"$work/second.log" 2>"$work/second.err"
second=$?
[ "$second" -ne 0 ] || fail "the second instance was not refused"
grep -q "Application already running!" "$work/second.log" || fail "no 'Application already running!' from the second instance"
grep -q "Application terminated with exception. See log for details." "$work/second.err" ||
    fail "no termination line on the second instance's error stream"

step close close
wait "$pid"
code=$?
pid=
[ "$code" -eq 0 ] || fail "exit code $code after the close request"

grep -n "^\[E\]" "$log" && fail "error lines in the log"
order=$(grep -o -E "Application : (CLOSE|STOP|PROFILE : save:)" "$log" | sed 's/Application : //;s/ :.*//')
expected=$'CLOSE\nSTOP\nPROFILE'
[ "$order" = "$expected" ] || fail "shutdown order was: $order"
# The loader thread ends once the run is finished, at the latest when the shutdown drops the loading screen.
grep -o -E "Application : (CLOSE|LOADER UPDATE STOPPED)" "$log" | tr '\n' ' ' |
    grep -q "CLOSE Application : LOADER UPDATE STOPPED" || fail "the loader thread did not end after the close"
grep -q "^fullscreen=false" "$APPDATA/lumo-demo/config.ini" || fail "user settings not saved"
grep -q "^profile=64656d6f" "$APPDATA/lumo-demo/config.ini" || fail "the current player not saved"
saved() { # what: the profile entries, as the program wrote them before it ended
    "$python" "$driver" --appdata "$APPDATA" --limit 0 "${@:2}" || fail "$1 not in the profile"
}
saved "the language chosen" profile:64656d6f:Locale.id=de
saved "the name typed" "profile:64656d6f:User.name=Ada 42 äß"
saved "the volume set" "profile:64656d6f:Media.volume=0\.[34].*"
[ -z "$temporary" ] || rm -rf "$temporary"
echo "program test passed"
