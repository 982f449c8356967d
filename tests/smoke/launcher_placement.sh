#!/bin/sh
# Desktop smoke test: the launchers' main windows open centred on the screen, as the X server places
# them, for a table of screen sizes.
#
# Usage: launcher_placement.sh <startup program> <lobbyrun program>. Each run has its own virtual X
# server and runtime folder; every wait is bounded. Exit 77 where xvfb-run or xdotool is missing.
command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || exit 77
startup=$1
lobbyrun=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One launcher on one screen size: prints "<x> <y>" of its window once it has shown, or nothing.
cat >"$work/place.sh" <<'INNER'
program=$1 title=$2 runtime=$3
XDG_RUNTIME_DIR=$runtime "$program" >/dev/null 2>&1 &
pid=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)
if [ -n "$window" ]; then
    sleep 0.5  # the window may still be placed when it first shows
    xdotool getwindowgeometry --shell "$window" | sed -n 's/^[XY]=//p' | tr '\n' ' '
fi
kill -TERM "$pid" 2>/dev/null
for i in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
kill -KILL "$pid" 2>/dev/null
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
        got=$(timeout 40 xvfb-run -a -s "-screen 0 ${screen}x24" sh "$work/place.sh" "$program" "$title" "$work/$screen")
        got=$(echo $got)
        if [ "$got" = "$expected" ]; then
            echo "$title on $screen: at $got"
        else
            echo "$title on $screen: at '$got', expected '$expected'"
            failed=1
        fi
    done
done
exit $failed
