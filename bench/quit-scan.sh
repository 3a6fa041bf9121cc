#!/usr/bin/env bash
# The real program quit during a long scan and launched again at once, as a user does it: under Xvfb
# with openbox, in a network namespace of its own (loopback alone), signed in (the backend a closed
# port), its films folder holding FILES empty files, ten to a folder, generated in the bench's
# temporary folder and removed at its end. Each round launches the program in a new home, waits for
# its launch scan to begin and a few seconds more, presses Ctrl+Q in the main window and launches the
# program again 0.2 s later. It tells the time from the key to the first program's end, when the
# second showed its waiting window, opened the library and showed its main window, and whether the
# two ever had the library open at once (polled every few tens of milliseconds).
#
#   bench/quit-scan.sh [rounds] [files]     after scripts/build Release (2 rounds, 450,000 files)
#
# VIMBO_PROGRAM names another build, VIMBO_DISPLAY (":143", say) the X display, else the first free
# one; VIMBO_SCAN_SECONDS the seconds of scan before the key (3). With VIMBO_QUIT_AFTER_WALK set, those
# seconds are counted from the walk's end (« Scan terminé » in the log), while the library is brought
# up to date with what it found (`bench/quit-scan.sh 1 100000` so: after a first scan of 100,000
# files). Each round keeps its screens, attente-N.png and reouverte-N.png, and the two programs'
# logs, premier-N.log and second-N.log, in build/quit-scan/. Needs Xvfb, openbox, xdotool, xwininfo,
# ffmpeg (its X11 grabber), python3 and bc.
set -euo pipefail
cd "$(dirname "$0")/.."
program="${VIMBO_PROGRAM:-$PWD/build/release/src/vimbo}"
[ -x "$program" ] || { echo "Construisez d'abord : scripts/build Release" >&2; exit 1; }
for tool in Xvfb openbox xdotool xwininfo ffmpeg python3 bc; do
  command -v "$tool" > /dev/null || { echo "Il manque $tool." >&2; exit 1; }
done
rounds=${1:-2}
files=${2:-450000}
scan_seconds=${VIMBO_SCAN_SECONDS:-3}
after_walk=${VIMBO_QUIT_AFTER_WALK:-}
bench="$PWD/bench"
metadata_port=47124
screens="$PWD/build/quit-scan"
mkdir -p "$screens"

source "$bench/desktop.sh"

echo "Création de $files fichiers vides…"
python3 - "$work/Films" "$files" << 'PYTHON'
import os, sys
root, count = sys.argv[1], int(sys.argv[2])
for index in range(count):
    folder = f"{root}/Film numéro {index // 10} ({1950 + index // 10 % 75})"
    if index % 10 == 0:
        os.makedirs(folder)
    open(f"{folder}/Film.numero.{index // 10}.Prise.{index % 10}.1080p.WEB-DL.mkv", "w").close()
PYTHON
start_desktop "$work"

uptime_now() { cut -d' ' -f1 /proc/uptime; }
alive() { grep -qE '^State:\s+[^Z]' "/proc/$1/status" 2> /dev/null; }
holds_library() { ls -l "/proc/$1/fd" 2> /dev/null | grep -q 'vimbo\.sqlite$'; }
# The program's process in the home under ROOT other than PID, if it has started.
other_program() {
  local root=$1 pid=$2 candidate
  for candidate in $(pgrep -f "^$program\$" || true); do
    [ "$candidate" = "$pid" ] && continue
    tr '\0' '\n' < "/proc/$candidate/environ" 2> /dev/null | grep -qxF "HOME=$root/home" && echo "$candidate"
  done
}
size_of() { xwininfo -id "$1" 2> /dev/null | awk '/Width:/{w=$2}/Height:/{h=$2}END{print w"x"h}'; }

# round N: one launch, Ctrl+Q during its scan, the launch after it; prints one line.
round() {
  local n=$1 home="$work/home-$1" first window second= key ended= waiting= opened= shown= together=non
  signed_in_home "$home" "$work/Films"
  launch "$program" "$home" QT_LOGGING_RULES="com.vimbo.app.shell.debug=true" \
    QT_MESSAGE_PATTERN="%{time boot} %{category}: %{message}"
  first=$program_pid
  for _ in $(seq 600); do window=$(main_window); [ -n "$window" ] && break; sleep 0.1; done
  [ -n "$window" ] || { echo "Pas de fenêtre principale." >&2; exit 1; }
  for _ in $(seq 1200); do grep -aq "Lancement.*médiathèque" "$home/vimbo.log" && break; sleep 0.1; done
  # The second launch, ready in its own namespace beside its own stand-in TMDB, started by `go`.
  env HOME="$home/home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    XDG_RUNTIME_DIR="$home/runtime" VIMBO_PORT_TESTS=0 BENCH="$bench" ROOT="$home" PROGRAM="$program" \
    METADATA_PORT="$metadata_port" GO="$home/go" QT_MESSAGE_PATTERN="%{time boot} %{category}: %{message}" \
    unshare -n bash "$bench/in-namespace.sh" > "$home/vimbo-2.log" 2>&1 &
  pids+=($!)
  if [ -n "$after_walk" ]; then
    for _ in $(seq 36000); do grep -aq "Scan terminé" "$home/vimbo.log" && break; sleep 0.1; done
  fi
  sleep "$scan_seconds"
  xdotool windowactivate --sync "$window" 2> /dev/null || true
  key=$(uptime_now)
  echo "$key" > "$screens/touche-$n"
  xdotool key ctrl+q
  (while alive "$first"; do sleep 0.01; done; uptime_now > "$home/ended") &
  sleep 0.2
  touch "$home/go"
  for _ in $(seq 6000); do
    [ -n "$second" ] || second=$(other_program "$home" "$first")
    if [ -n "$second" ] && holds_library "$second"; then
      [ -n "$opened" ] || opened=$(uptime_now)
      alive "$first" && holds_library "$first" && together=OUI
    fi
    for id in $(xdotool search --name '^Vimbo$' 2> /dev/null); do
      # Window ids are handed out again once a client has gone: the owner tells.
      [ "$(xdotool getwindowpid "$id" 2> /dev/null)" = "$first" ] && continue
      xwininfo -id "$id" 2> /dev/null | grep -q IsViewable || continue
      if [ "$(size_of "$id")" = 460x150 ]; then
        [ -n "$waiting" ] || { waiting=$(uptime_now); grab "$id" "$screens/attente-$n.png"; }
      elif [ -z "$shown" ]; then
        shown=$(uptime_now)
        sleep 2
        grab "$id" "$screens/reouverte-$n.png"
        xdotool windowactivate --sync "$id" 2> /dev/null || true
        xdotool key ctrl+q
      fi
    done
    [ -n "$shown" ] && [ -s "$home/ended" ] && break
    sleep 0.02
  done
  for _ in $(seq 600); do [ -n "$second" ] && alive "$second" || break; sleep 0.1; done
  ended=$(cat "$home/ended")
  queued=$(awk '/ce lancement attend/ { print $1; exit }' "$home/vimbo-2.log")
  after() { [ -n "$1" ] && printf '%.2f s' "$(echo "$1 - $key" | bc)" || echo jamais; }
  printf 'tour %d : quitter %s (charge %s) ; relance : attend dès %s, fenêtre d'"'"'attente %s, base %s, fenêtre %s ; les deux à la fois : %s\n' \
    "$n" "$(after "$ended")" "$(cut -d' ' -f1 /proc/loadavg)" "$(after "$queued")" "$(after "$waiting")" \
    "$(after "$opened")" "$(after "$shown")" "$together"
  cp "$home/vimbo.log" "$screens/premier-$n.log"
  cp "$home/vimbo-2.log" "$screens/second-$n.log"
  grep -ahE "Scan interrompu|interrompue" "$home/vimbo.log" | sed 's/^/  /' || true
  grep -ahiE "qml|warning|QFont" "$home/vimbo.log" "$home/vimbo-2.log" | sed 's/^/  avertissement : /' || true
}

echo "Vimbo sous Xvfb ($display) et openbox, $files fichiers ; charge $(cut -d' ' -f1 /proc/loadavg) au départ"
for ((r = 1; r <= rounds; r++)); do round "$r"; done
