#!/bin/sh
# Runs a command under a virtual X server of its own, and ends the server and the command however
# this script ends: normally, by a signal, or killed outright (a watcher then ends the server).
#
# Usage: with_xvfb.sh [-s WIDTHxHEIGHTxDEPTH] command [arguments...]. The server takes a free display
# number itself and the command starts once it is ready (no fixed sleeps; every wait is bounded).
# Exits with the command's code; 77 where Xvfb is missing, 1 when the server does not come up.
command -v Xvfb >/dev/null || exit 77
screen=1024x768x24
if [ "$1" = "-s" ]; then
    screen=$2
    shift 2
fi
work=$(mktemp -d) || exit 1
server=
watcher=
child=
# Ends a child of this script: TERM, and KILL when it has not ended two seconds later.
end_child() {
    kill -TERM "$1" 2>/dev/null || return
    (
        trap 'kill -TERM $nap 2>/dev/null; exit 0' TERM
        sleep 2 &
        nap=$!
        wait $nap
        kill -KILL "$1" 2>/dev/null
    ) </dev/null >/dev/null 2>&1 &
    killer=$!
    wait "$1" 2>/dev/null
    kill -TERM "$killer" 2>/dev/null
}
cleanup() {
    for pid in $child $server; do
        end_child "$pid"
    done
    [ -n "$watcher" ] && kill -TERM "$watcher" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The server writes its display number once it takes connections.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" 2>"$work/server.log" &
server=$!
# Ends the command and the server when this script is gone without its tidy-up (killed outright).
script=$$
(
    trap '' HUP INT
    while kill -0 "$script" 2>/dev/null; do sleep 1; done
    [ -s "$work/command" ] && kill -TERM "$(cat "$work/command")" 2>/dev/null
    kill -TERM "$server" 2>/dev/null
    rm -rf "$work"
) </dev/null >/dev/null 2>&1 &
watcher=$!

for i in $(seq 300); do
    [ -s "$work/display" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
display=$(cat "$work/display" 2>/dev/null)
if [ -z "$display" ]; then
    echo "with_xvfb: the X server did not start" >&2
    cat "$work/server.log" >&2
    exit 1
fi

DISPLAY=:$display "$@" &
child=$!
echo "$child" >"$work/command"
wait "$child"
code=$?
child=
exit $code
