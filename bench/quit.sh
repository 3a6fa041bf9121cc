#!/usr/bin/env bash
# The real program's quit, as a user quits it: under Xvfb with openbox, in a network namespace of its
# own (loopback alone), signed in (the backend a closed port), over three generated films with sound
# and subtitles (ffmpeg) identified against bench/fake-metadata.py. Each round launches the program,
# lets its launch work end, plays films one after another from the home's spotlight ("Lire", a few
# seconds, then Ctrl+W on the player), then presses Ctrl+Q in the main window: the time from the key
# to the process's end. Rounds without a film and with films alternate; with a reference build given,
# its rounds alternate with the program's, each in a home of its own.
#
#   bench/quit.sh [rounds] [films]      after scripts/build Release (3 rounds, 5 films a round)
#
# VIMBO_HOSTILE_FILMS=1 makes the films' index hostile (bench/hostile-film.py: a seek head naming
# itself 49,000 times, the film playing as before), and each round tells how long its launch, right
# after the last quit, took to show the main window.
# VIMBO_PROGRAM names another build of the program, VIMBO_REFERENCE a build to compare it with,
# VIMBO_DISPLAY (":141", say) the X display, else the first free one. The spotlight's "Lire" is
# clicked where the window's default size puts it. Needs Xvfb, openbox, xdotool, ffmpeg, python3,
# sqlite3 and bc.
set -euo pipefail
cd "$(dirname "$0")/.."
program="${VIMBO_PROGRAM:-$PWD/build/release/src/vimbo}"
reference="${VIMBO_REFERENCE:-}"
hostile="${VIMBO_HOSTILE_FILMS:-}"
[ -x "$program" ] || { echo "Construisez d'abord : scripts/build Release" >&2; exit 1; }
for tool in Xvfb openbox xdotool ffmpeg python3 sqlite3 bc; do
  command -v "$tool" > /dev/null || { echo "Il manque $tool." >&2; exit 1; }
done
rounds=${1:-3}
films=${2:-5}
count=3
bench="$PWD/bench"
metadata_port=47123
# Seconds of each film played; the spotlight's "Lire" in a window of the default size, 1360 × 880.
play_seconds=6
play_x=73
play_y=460

source "$bench/desktop.sh"

# --- Films over the scanner's 20 MB floor: moving noise, sound, cues with gaps, a key frame every 10 s. ---
printf '1\n00:00:02,000 --> 00:00:08,000\nPremière réplique\n\n2\n00:00:20,000 --> 00:00:40,000\nUne longue réplique\n\n' > "$work/film.srt"
ffmpeg -loglevel error -f lavfi -i "testsrc=size=1280x720:rate=25:duration=70" -f lavfi -i "sine=frequency=440:duration=70" \
  -i "$work/film.srt" -map 0:v -map 1:a -map 2:s -vf noise=alls=12:allf=t -c:v libx264 -preset veryfast -b:v 3000k \
  -minrate 3000k -maxrate 3000k -bufsize 1000k -g 250 -pix_fmt yuv420p -c:a aac -b:a 64k -c:s srt \
  -metadata:s:a:0 language=fre -metadata:s:s:0 language=fre ${hostile:+-reserve_index_space 1200000} "$work/film.mkv"
[ -z "$hostile" ] || python3 "$bench/hostile-film.py" "$work/film.mkv"

# A new user's home, signed in on an earlier run, with the generated films.
make_home() {
  local home=$1 index
  signed_in_home "$home" "$home/home/Vidéos/Films"
  for ((index = 1; index <= count; index++)); do
    ln "$work/film.mkv" "$home/home/Vidéos/Films/Film numéro $index ($((1990 + index))).mkv"
  done
}

start_desktop "$work"

# The player's window: the program's other window on screen, named after the film.
player_window() {
  local id
  for id in $(xdotool search --pid "$program_pid" --onlyvisible --name '.' 2> /dev/null); do
    [ "$(xdotool getwindowname "$id" 2> /dev/null)" != Vimbo ] || continue
    xwininfo -id "$id" 2> /dev/null | grep -q IsViewable && { echo "$id"; return; }
  done
}
# The launch's work is over once 5 seconds use under 5 % of a core (at most two minutes).
calm() {
  local before after hz
  hz=$(getconf CLK_TCK)
  for _ in $(seq 24); do
    before=$(ticks)
    sleep 5
    after=$(ticks)
    [ $(((after - before) * 100)) -lt $((hz * 5 * 5)) ] && return
  done
}
# play WINDOW: one film from the spotlight, a few seconds, then the player closed; false if none opened.
play() {
  local window=$1 player=
  xdotool windowactivate --sync "$window" 2> /dev/null || true
  xdotool mousemove --window "$window" $play_x $play_y click 1
  for _ in $(seq 100); do player=$(player_window); [ -n "$player" ] && break; sleep 0.1; done
  [ -n "$player" ] || return 1
  sleep $play_seconds
  xdotool windowactivate --sync "$player" 2> /dev/null || true
  xdotool key ctrl+w
  for _ in $(seq 100); do xwininfo -id "$player" 2> /dev/null | grep -q IsViewable || break; sleep 0.1; done
  sleep 2
}
# quit WINDOW: Ctrl+Q in the main window; `quit_seconds` is the time from the key to the process's end.
quit_seconds=
quit() {
  local window=$1 start end
  xdotool windowactivate --sync "$window" 2> /dev/null || true
  start=$(date +%s.%N)
  xdotool key ctrl+q
  while kill -0 "$program_pid" 2> /dev/null; do sleep 0.01; done
  end=$(date +%s.%N)
  wait "$runner" || true
  quit_seconds=$(echo "$end - $start" | bc)
}

# round NAME PROGRAM HOME FILMS: one launch, FILMS films played, its quit.
round() {
  local name=$1 build=$2 home=$3 wanted=$4 window= played=0 index started shown
  started=$(date +%s.%N)
  launch "$build" "$home"
  for _ in $(seq 200); do window=$(main_window); [ -n "$window" ] && break; sleep 0.1; done
  [ -n "$window" ] || { echo "Pas de fenêtre principale." >&2; exit 1; }
  shown=$(echo "$(date +%s.%N) - $started" | bc)
  calm
  for ((index = 0; index < wanted; index++)); do play "$window" && played=$((played + 1)); done
  local load
  load=$(cut -d' ' -f1 /proc/loadavg)
  quit "$window"
  printf '%-10s fenêtre en %.1f s, %d film(s) joué(s) : quitter %.2f s (charge %s)\n' "$name" "$shown" "$played" \
    "$quit_seconds" "$load"
  echo "$name $wanted $quit_seconds" >> "$work/quits"
}

builds=("programme:$program")
[ -n "$reference" ] && builds+=("référence:$reference")
for entry in "${builds[@]}"; do
  home="$work/${entry%%:*}"
  make_home "$home"
  # A first launch identifies the library, so that the home shows its spotlight.
  launch "${entry#*:}" "$home"
  for _ in $(seq 240); do [ "$(matched "$home")" -ge "$count" ] && break; sleep 0.5; done
  [ "$(matched "$home")" -ge "$count" ] || { echo "La médiathèque n'a pas été identifiée." >&2; exit 1; }
  quit "$(main_window)"
done

echo "Vimbo sous Xvfb ($display) et openbox, $count films générés ; charge $(cut -d' ' -f1 /proc/loadavg) au départ"
for ((r = 1; r <= rounds; r++)); do
  for wanted in 0 "$films"; do
    for entry in "${builds[@]}"; do
      round "${entry%%:*}" "${entry#*:}" "$work/${entry%%:*}" "$wanted"
    done
  done
done
echo "Médianes :"
awk '{ key = $1 " " $2; times[key] = times[key] " " $3 }
     END { for (key in times) print key, times[key] }' "$work/quits" | sort | while read -r name wanted rest; do
  median=$(tr ' ' '\n' <<< "$rest" | grep -v '^$' | sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }')
  printf '  %-10s %d film(s) : %.2f s\n' "$name" "$wanted" "$median"
done
