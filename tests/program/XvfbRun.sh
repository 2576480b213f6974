# shellcheck shell=bash
# What the Xvfb tests share, sourced by each after it has set logName (the name of the program's log in the
# output folder): the output folder (the script's second argument, emptied, or a temporary one that goes when
# the script passes), the environment of a run in a real X server, and the driver's steps on the running program,
# whose process id the script keeps in pid, and the wait for its end. Sets work, log, driver and python.

pid=
temporary=
if [ $# -ge 2 ]; then
    work=$2
    rm -rf "$work"
    mkdir -p "$work"
else
    work=$(mktemp -d)
    temporary=$work
fi
# A failed run's folder stays, a temporary one too.
trap '[ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null' EXIT
log=$work/$logName
driver=$(dirname "${BASH_SOURCE[0]}")/xinput.py

# The window system is the X server here, not the dummy driver of the headless tests; no sound device.
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
export APPDATA=$work/home
# The platform's libraries (X, D-Bus) keep allocations until the process ends; the engine's own leaks are the
# unit tests' concern.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
# The interpreter itself rather than a version manager's launcher, which costs seconds on every call.
python=$(python3 -c 'import sys; print(sys.executable)')

kept=
fail() {
    echo "FAILED: $* (output in $work)" >&2
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        [ -n "$kept" ] || input failure keep
        # Killed: a request to end could open another screen (the game's hall of fame).
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
    echo "--- the last lines of the log ($work)" >&2
    tail -n 60 "$log" >&2
    exit 1
}

input() { # step command...: the driver's commands on the program's window and log, named as a step
    local name=$1
    shift
    "$python" "$driver" --pid "$pid" --log "$log" --out "$work" --step "$name" "$@"
}

step() { # step command...: as input, the test failing when a command fails (the driver has kept what it saw)
    input "$@" || {
        kept=1
        fail "$1"
    }
}

ended() { # seconds: the program ends within the seconds given; its exit code is then in $code
    local i
    for ((i = 0; i < $1 * 10; i++)); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            code=$?
            pid=
            return 0
        fi
        sleep 0.1
    done
    return 1
}
