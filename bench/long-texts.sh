#!/usr/bin/env bash
# The real program over TMDB answers whose details hold long texts, as a new user meets them: under
# Xvfb with openbox, in a network namespace of its own (loopback alone), signed in, its films folder
# holding FILMS empty films identified against bench/fake-metadata.py, each film's details a 200 KB
# title, a 3 MB overview, a 300 KB tagline and 5,000 genres (FAKE_METADATA_LONG_TEXTS), or ordinary
# details with `ordinaires`. A client in the program's namespace asks the phone server's ping, answered
# on the interface thread, every 5 ms; the bench prints its longest wait while the library is
# identified (the launch's first 40 s), on the films screen (Ctrl+2, 15 s) and on the first film's
# page (a click on its poster, 15 s), the resident memory at the end, then the time from Ctrl+Q to
# the program's end.
#
#   bench/long-texts.sh [longs|ordinaires] [films]     after scripts/build Release (longs, 10 films)
#
# VIMBO_PROGRAM names another build, VIMBO_DISPLAY (":143", say) the X display, else the first free
# one. The program's log and a screen of each step go to build/long-texts/. Needs Xvfb, openbox,
# xdotool, xwininfo, ffmpeg (its X11 grabber), nsenter, python3 and bc.
set -euo pipefail
cd "$(dirname "$0")/.."
program="${VIMBO_PROGRAM:-$PWD/build/release/src/vimbo}"
[ -x "$program" ] || { echo "Construisez d'abord : scripts/build Release" >&2; exit 1; }
for tool in Xvfb openbox xdotool xwininfo ffmpeg nsenter python3 bc; do
  command -v "$tool" > /dev/null || { echo "Il manque $tool." >&2; exit 1; }
done
texts=${1:-longs}
films=${2:-10}
bench="$PWD/bench"
metadata_port=47125
ping_port=47126
out="$PWD/build/long-texts"
mkdir -p "$out"

source "$bench/desktop.sh"

for ((n = 1; n <= films; n++)); do
  mkdir -p "$work/Films/Film numero $n (2001)"
  : > "$work/Films/Film numero $n (2001)/Film.numero.$n.2001.1080p.mkv"
done
start_desktop "$work"
signed_in_home "$work/home" "$work/Films"
# The phone server answers the probe: sharing on.
sed -i 's/{"values": {/{"values": {"remote.shareOnLocalNetwork": true, /' "$work/home/config/Vimbo/preferences.json"
long=()
[ "$texts" = longs ] && long=(FAKE_METADATA_LONG_TEXTS=1)
launch "$program" "$work/home" VIMBO_LOOPBACK_SERVER_PORT=$ping_port "${long[@]}"

# The probe: the longest wait of a ping since the last "reset" line on its input.
cat > "$work/probe.py" << 'PYTHON'
import socket, sys, threading, time
port, longest, lock = int(sys.argv[1]), [0.0], threading.Lock()
def ask():
    while True:
        started = time.monotonic()
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=60) as s:
                s.sendall(b"GET /api/ping HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
                while s.recv(65536):
                    pass
            waited = (time.monotonic() - started) * 1000
            with lock:
                longest[0] = max(longest[0], waited)
        except OSError:
            pass
        time.sleep(0.005)
threading.Thread(target=ask, daemon=True).start()
for line in sys.stdin:
    with lock:
        print(f"{longest[0]:.0f}", flush=True)
        longest[0] = 0.0
PYTHON
mkfifo "$work/probe.in"
nsenter -t "$program_pid" -n python3 "$work/probe.py" $ping_port < "$work/probe.in" > "$work/probe.out" &
pids+=($!)
exec 4> "$work/probe.in"
span() { echo >&4; sleep 0.3; tail -n 1 "$work/probe.out"; }

for _ in $(seq 300); do window=$(main_window); [ -n "$window" ] && break; sleep 0.1; done
[ -n "$window" ] || { echo "Pas de fenêtre principale." >&2; exit 1; }
span > /dev/null
sleep 40
identified=$(span)
titles=$(matched "$work/home")
grab "$window" "$out/identification-$texts.png" || true
xdotool windowactivate --sync "$window" key ctrl+2
sleep 15
grid=$(span)
grab "$window" "$out/films-$texts.png" || true
xdotool windowactivate --sync "$window" mousemove --window "$window" 360 360 click 1
sleep 15
page=$(span)
grab "$window" "$out/fiche-$texts.png" || true
resident=$(awk '/VmRSS/ { printf "%.0f Mo", $2 / 1024 }' "/proc/$program_pid/status")
xdotool windowactivate --sync "$window" key ctrl+q
key=$(cut -d' ' -f1 /proc/uptime)
while grep -qE '^State:\s+[^Z]' "/proc/$program_pid/status" 2> /dev/null; do sleep 0.01; done
ended=$(cut -d' ' -f1 /proc/uptime)
cp "$work/home/vimbo.log" "$out/vimbo-$texts.log"
printf 'textes %s, %d films, %s identifiés en 40 s : ping le plus long %s ms pendant l'"'"'identification, %s ms sur les films, %s ms sur la fiche ; mémoire résidente %s ; quitter %.2f s (charge %s)\n' \
  "$texts" "$films" "$titles" "$identified" "$grid" "$page" "$resident" "$(echo "$ended - $key" | bc)" "$(cut -d' ' -f1 /proc/loadavg)"
grep -ahiE "qml|warning|QFont" "$work/home/vimbo.log" | sed 's/^/  avertissement : /' || true
