#!/bin/sh
# Desktop smoke test: the launchers' main windows open centred on the screen, as the X server places
# them, for a table of screen sizes.
#
# Usage: launcher_placement.sh <startup program> <lobbyrun program>. Each run has its own virtual X
# server (with_xvfb.sh: a free display, ended whatever happens) and runtime folder; every wait is
# bounded and ends as soon as its condition holds. Exit 77 where Xvfb or xdotool is missing.
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || exit 77
here=$(dirname "$0")
startup=$1
lobbyrun=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# One launcher on one screen size: prints "<x> <y>" of its window once it is where it is expected,
# else where it was last seen (or nothing when it never showed). The launcher ends with the script.
cat >"$work/place.sh" <<'INNER'
program=$1 title=$2 runtime=$3 expected=$4
pid=
# The launcher ends on TERM, or is killed when it has not two seconds later.
finish() {
    [ -n "$pid" ] || return
    kill -TERM "$pid" 2>/dev/null || return
    (
        trap 'kill -TERM $nap 2>/dev/null; exit 0' TERM
        sleep 2 &
        nap=$!
        wait $nap
        kill -KILL "$pid" 2>/dev/null
    ) </dev/null >/dev/null 2>&1 &
    killer=$!
    wait "$pid" 2>/dev/null
    kill -TERM "$killer" 2>/dev/null
}
trap finish EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
XDG_RUNTIME_DIR=$runtime "$program" >/dev/null 2>&1 &
pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)
[ -n "$window" ] || exit 0
# The window may still be placed when it first shows: look again until it is where expected.
for i in $(seq 100); do
    got=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null | sed -n 's/^[XY]=//p' | tr '\n' ' ')
    got=$(echo $got)
    [ "$got" = "$expected" ] && break
    sleep 0.1
done
echo "$got"
INNER

failed=0
# screen width, height; launcher, title, window width, height
for screen in 640x480 800x600 1024x768 1600x1200; do
    width=${screen%x*}
    height=${screen#*x}
    for row in "$startup|Drovanthe Startup|325|545" "$lobbyrun|Network Game Launcher|315|410"; do
        program=${row%%|*}
        rest=${row#*|}
        title=${rest%%|*}
        rest=${rest#*|}
        window_width=${rest%%|*}
        window_height=${rest#*|}
        expected="$(( (width - window_width - 1) / 2 )) $(( (height - window_height - 1) / 2 ))"
        mkdir -p "$work/$screen"
        got=$(sh "$here/with_xvfb.sh" -s "${screen}x24" sh "$work/place.sh" "$program" "$title" "$work/$screen" "$expected")
        if [ "$got" = "$expected" ]; then
            echo "$title on $screen: at $got"
        else
            echo "$title on $screen: at '$got', expected '$expected'"
            failed=1
        fi
    done
done
exit $failed
