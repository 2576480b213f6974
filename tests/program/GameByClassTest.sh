#!/usr/bin/env bash
# The shell's two choice screens, each the start screen of a run by its registered class name, in a real X server
# (the caller starts Xvfb and sets DISPLAY), each run from a fresh user directory and with a log of its own.
# The language choice for the player Ann: Deutsch, the second of the two buttons, is the choice that closes the
# screen, the only one open, so the run ends, and her profile file holds the language. The sound choice: sound
# off, then its close button, which ends the run. Each run exits with code 0 and logs no error.
# A step that fails keeps the window's last picture and the log in the output folder, named after the step.
# Skipped (exit code 77) while the build's data folder holds neither choice screen.
# Usage: GameByClassTest.sh PROGRAM [OUTPUT FOLDER]
set -uo pipefail

program=$1
here=$(dirname "$0")
data=$(dirname "$program")/data
if [ ! -f "$data/screens/lang.select.xml" ] || [ ! -f "$data/screens/sounds.select.xml" ]; then
    echo "skipped: no language or sound choice in $data"
    exit 77
fi
logName=language.log
source "$here/XvfbRun.sh"

finished() { # name: the run ends by itself within a minute, with exit code 0 and no error in its log
    ended 60 || fail "$1: the program did not end"
    [ "$code" -eq 0 ] || fail "$1: exit code $code"
    grep -n "^\[E\]" "$log" && fail "$1: error lines in the log"
}

# The language choice: one button per locale of the packaged list, English above Deutsch, over the middle of the
# screen. The profile is written as the program ends.
export APPDATA=$work/language.home
"$program" fullscreen=false log.level=NWED profile=Ann screen=game::screen::LanguageSelect >"$log" 2>&1 &
pid=$!
step language.start limit:120 logged:"Application : ACTIVATE" logged:"LanguageSelect : add Locale(de)"
step deutsch sleep:1000 click:400:318 limit:60 profile:416e6e:Locale.id=de
finished language

# The sound choice: on (1), off (2) and close (0).
export APPDATA=$work/sound.home
log=$work/sound.log
"$program" fullscreen=false log.level=NWED screen=game::screen::EnableSounds >"$log" 2>&1 &
pid=$!
step sound.start limit:120 logged:"Application : ACTIVATE"
step sound.off sleep:1000 click:400:330 sleep:500
kill -0 "$pid" 2>/dev/null || fail "the sound choice closed on a choice of sound"
step sound.close click:400:540
finished sound
[ -z "$temporary" ] || rm -rf "$temporary"
echo "choice screens by class passed"
