#!/usr/bin/env bash
# The real program left alone on screen, as a new user leaves it: under Xvfb with openbox, in a
# network namespace of its own (nothing but loopback), signed in, over a library of generated films
# identified against a stand-in TMDB on loopback (bench/fake-metadata.py), so that the home has its
# spotlight. After a first launch that identifies the library, a second one, window maximised, then
# one minute per row:
#   spotlight tenu   the home, the pointer resting on the spotlight (its rotation held)
#   accueil          the home, pointer away, its spotlight turning every 7 s
#   films            the films shown, the home kept beneath
#   téléchargements  the downloads shown, the home kept beneath
#   bannière         the home under a banner that stays until closed (TMDB refuses a new title)
# Each row prints the processor time of the whole process as a share of one core, the frames the
# scene graph drew (its render loop's log) and, where the spotlight turned, the share between turns
# (the half-seconds that begin 2 s or more after a frame and end half a second or more before the
# next: a new title's pictures are decoded and blurred on a pool thread while and after its frames
# are drawn) apart from each turn's own cost. Aim: every row under 0.5 % of a core between turns.
#
#   bench/idle-screens.sh [titles]      after scripts/build Release (10 titles by default)
#
# VIMBO_PROGRAM names another build of the program; VIMBO_IDLE_SECONDS (60) sets each row's span;
# VIMBO_DISPLAY (":141", say) the X display, else the first free one. Needs Xvfb, openbox, xdotool,
# python3 and sqlite3.
set -euo pipefail
cd "$(dirname "$0")/.."
program="${VIMBO_PROGRAM:-$PWD/build/release/src/vimbo}"
[ -x "$program" ] || { echo "Construisez d'abord : scripts/build Release" >&2; exit 1; }
for tool in Xvfb openbox xdotool python3 sqlite3; do
  command -v "$tool" > /dev/null || { echo "Il manque $tool." >&2; exit 1; }
done
count=${1:-10}
span=${VIMBO_IDLE_SECONDS:-60}
hz=$(getconf CLK_TCK)
bench="$PWD/bench"
# Any port does: the namespace is the program's own. Fixed, since the library keeps its addresses.
metadata_port=47123

source "$bench/desktop.sh"

# --- A new user's home: a library of sparse films, signed in on an earlier run, own TMDB key. ---
films="$work/home/Vidéos/Films"
signed_in_home "$work" "$films"
for ((index = 1; index <= count; index++)); do
  truncate -s 1500M "$films/Titre numéro $index ($((1950 + index % 70))).mkv"
done

start_desktop "$work"

# The program with its render loop's log, each line timed.
launch_logged() {
  launch "$program" "$work" QT_LOGGING_RULES="qt.scenegraph.time.renderloop=true" \
    QT_MESSAGE_PATTERN="%{time boot} %{category}: %{message}"
  pids+=("$runner")
}
quit() {
  kill "$program_pid"
  while kill -0 "$program_pid" 2> /dev/null; do sleep 0.2; done
}
# Waits until a 10-second stretch uses under 1 % of a core (at most three minutes): the launch's
# own work (scan, subtitle sweep, first syncs) is over.
calm() {
  local before after
  for _ in $(seq 18); do
    before=$(ticks)
    sleep 10
    after=$(ticks)
    [ $(((after - before) * 100)) -lt $((hz * 10)) ] && return
  done
}

# One row: samples of (boot time, ticks) every half second, then the frames of the log in between.
row() {
  local name=$1 samples="$work/samples" up
  : > "$samples"
  local end=$((SECONDS + span))
  while [ $SECONDS -lt $end ]; do
    read -r up _ < /proc/uptime
    echo "$up $(ticks)" >> "$samples"
    sleep 0.5
  done
  grep -E '[Ff]rame rendered' "$work/vimbo.log" | awk '{ print $1 }' > "$work/frames"
  awk -v name="$name" -v hz="$hz" '
    FNR == NR { frames[++f] = $1; next }
    { time[++n] = $1; tick[n] = $2 }
    END {
      first = time[1]; last = time[n]; total = tick[n] - tick[1]
      drawn = 0; turns = 0; previous = -1000
      for (i = 1; i <= f; i++) {
        if (frames[i] < first || frames[i] > last) continue
        drawn++
        if (frames[i] - previous > 2) turns++
        previous = frames[i]
      }
      quietTicks = 0; quietTime = 0
      for (i = 1; i < n; i++) {
        quiet = 1
        for (j = 1; j <= f; j++) if (frames[j] > time[i] - 2 && frames[j] < time[i + 1] + 0.5) { quiet = 0; break }
        if (quiet) { quietTicks += tick[i + 1] - tick[i]; quietTime += time[i + 1] - time[i] }
      }
      printf "%-16s %5.2f %% d'\''un cœur sur %d s, %4d images", name, 100 * total / hz / (last - first), last - first, drawn
      if (turns > 0 && quietTime > 0) {
        between = quietTicks / hz / quietTime
        printf " ; entre les tours %.2f %% (%d s sans image), %d tours à %.0f ms de processeur chacun",
          100 * between, quietTime, turns, 1000 * (total / hz - between * (last - first)) / turns
      }
      printf "\n"
    }' "$work/frames" "$samples"
}

# --- First launch: the library is scanned and identified. ---
launch_logged
for _ in $(seq 240); do [ "$(matched "$work")" -ge "$count" ] && break; sleep 0.5; done
[ "$(matched "$work")" -ge "$count" ] || { echo "La médiathèque n'a pas été identifiée :" >&2; tail -20 "$work/vimbo.log" >&2; exit 1; }
quit

# --- Second launch: the home with its spotlight, window maximised. ---
launch_logged
window=
for _ in $(seq 200); do window=$(main_window); [ -n "$window" ] && break; sleep 0.1; done
[ -n "$window" ] || { echo "Pas de fenêtre principale." >&2; exit 1; }
xdotool windowsize "$window" 100% 100% windowmove "$window" 0 0
echo "Vimbo sous Xvfb ($display) et openbox, $count films identifiés, fenêtre 1920 × 1080 ; charge $(cut -d' ' -f1 /proc/loadavg) au départ"
xdotool mousemove --window "$window" 500 300
calm
row "spotlight tenu"
xdotool mousemove 1910 1070
row "accueil"
xdotool key --window "$window" ctrl+2
sleep 2
row "films"
xdotool key --window "$window" ctrl+0
sleep 2
row "téléchargements"
xdotool key --window "$window" ctrl+1
truncate -s 1500M "$films/Refusé par TMDB (2020).mkv"
for _ in $(seq 120); do grep -q "TMDB refuse votre clé" "$work/vimbo.log" && break; sleep 0.5; done
grep -q "TMDB refuse votre clé" "$work/vimbo.log" || echo "(la bannière n'est pas venue)"
sleep 3
row "bannière"
echo "charge $(cut -d' ' -f1 /proc/loadavg) à la fin"
quit
