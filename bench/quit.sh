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
# VIMBO_PROGRAM names another build of the program, VIMBO_REFERENCE a build to compare it with,
# VIMBO_DISPLAY (":141", say) the X display, else the first free one. The spotlight's "Lire" is
# clicked where the window's default size puts it. Needs Xvfb, openbox, xdotool, ffmpeg, python3,
# sqlite3 and bc.
set -euo pipefail
cd "$(dirname "$0")/.."
program="${VIMBO_PROGRAM:-$PWD/build/release/src/vimbo}"
reference="${VIMBO_REFERENCE:-}"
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

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# --- Films over the scanner's 20 MB floor: moving noise, sound, cues with gaps, a key frame every 10 s. ---
printf '1\n00:00:02,000 --> 00:00:08,000\nPremière réplique\n\n2\n00:00:20,000 --> 00:00:40,000\nUne longue réplique\n\n' > "$work/film.srt"
ffmpeg -loglevel error -f lavfi -i "testsrc=size=1280x720:rate=25:duration=70" -f lavfi -i "sine=frequency=440:duration=70" \
  -i "$work/film.srt" -map 0:v -map 1:a -map 2:s -vf noise=alls=12:allf=t -c:v libx264 -preset veryfast -b:v 3000k \
  -minrate 3000k -maxrate 3000k -bufsize 1000k -g 250 -pix_fmt yuv420p -c:a aac -b:a 64k -c:s srt \
  -metadata:s:a:0 language=fre -metadata:s:s:0 language=fre "$work/film.mkv"

# A new user's home, signed in on an earlier run, with its own TMDB key.
make_home() {
  local home=$1 index
  mkdir -p "$home"/{home,data/Vimbo/transmission,config/Vimbo,cache,runtime}
  chmod 700 "$home/runtime"
  mkdir -p "$home/home/Vidéos/Films"
  for ((index = 1; index <= count; index++)); do
    ln "$work/film.mkv" "$home/home/Vidéos/Films/Film numéro $index ($((1990 + index))).mkv"
  done
  base64_of() { printf '%s' "$1" | base64 -w0; }
  local session='{"accessToken":"acces","refreshToken":"renouvellement","expiresAt":1000000000,"userID":"utilisateur","email":"anne@exemple.fr"}'
  printf '{"tmdb":"%s","omdb":"%s","account.session":"%s"}' "$(base64_of cle-tmdb)" "$(base64_of cle-omdb)" \
    "$(base64_of "$session")" > "$home/data/Vimbo/credentials.json"
  chmod 600 "$home/data/Vimbo/credentials.json"
  cat > "$home/config/Vimbo/preferences.json" << JSON
{"values": {"library.moviesPath": "$home/home/Vidéos/Films", "downloads.maxSpeed": false,
 "account.url": "http://127.0.0.1:9", "debug.portTests": false},
 "data": {"social.profile": "$(base64_of '{"user_id":"utilisateur","handle":"anne"}')"}}
JSON
  echo '{"dht-enabled": false, "lpd-enabled": false, "pex-enabled": false, "utp-enabled": false, "port-forwarding-enabled": false}' \
    > "$home/data/Vimbo/transmission/settings.json"
}

# --- The X server and its window manager. ---
if [ -n "${VIMBO_DISPLAY:-}" ]; then
  display=$VIMBO_DISPLAY
  Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
  pids+=($!)
else
  exec 3> "$work/display"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
  pids+=($!)
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  display=":$(cat "$work/display")"
fi
export DISPLAY=$display
for _ in $(seq 100); do xdotool getmouselocation > /dev/null 2>&1 && break; sleep 0.1; done
openbox > "$work/openbox.log" 2>&1 &
pids+=($!)

cat > "$work/inside.sh" << 'INSIDE'
ip link set lo up
python3 "$BENCH/fake-metadata.py" "$METADATA_PORT" > "$HOME_ROOT/metadata.port" &
metadata=$!
trap 'kill $metadata' EXIT
trap 'exit 1' TERM INT
while [ ! -s "$HOME_ROOT/metadata.port" ]; do sleep 0.1; done
base=http://127.0.0.1:$METADATA_PORT
export VIMBO_TMDB_API_BASE=$base VIMBO_TMDB_IMAGE_BASE=$base/t/p/ VIMBO_OMDB_API_BASE=$base
dbus-run-session -- "$PROGRAM"
INSIDE

pid=
runner=
# launch PROGRAM HOME: starts it and sets `pid` (the program's own process).
launch() {
  local build=$1 home=$2 candidate
  rm -f "$home/metadata.port"
  HOME="$home/home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    XDG_RUNTIME_DIR="$home/runtime" VIMBO_PORT_TESTS=0 BENCH="$bench" HOME_ROOT="$home" PROGRAM="$build" \
    METADATA_PORT=$metadata_port unshare -n bash "$work/inside.sh" > "$home/vimbo.log" 2>&1 &
  runner=$!
  pid=
  for _ in $(seq 200); do
    for candidate in $(pgrep -f "^$build\$" || true); do
      if tr '\0' '\n' < "/proc/$candidate/environ" 2> /dev/null | grep -qxF "HOME=$home/home"; then
        pid=$candidate
      fi
    done
    [ -n "$pid" ] && break
    sleep 0.1
  done
  [ -n "$pid" ] || { echo "Le programme n'a pas démarré :" >&2; cat "$home/vimbo.log" >&2; exit 1; }
}
main_window() {
  local id
  for id in $(xdotool search --pid "$pid" --name '^Vimbo$' 2> /dev/null); do
    xwininfo -id "$id" 2> /dev/null | grep -q IsViewable && { echo "$id"; return; }
  done
}
# The player's window: the program's other window on screen, named after the film.
player_window() {
  local id
  for id in $(xdotool search --pid "$pid" --onlyvisible --name '.' 2> /dev/null); do
    [ "$(xdotool getwindowname "$id" 2> /dev/null)" != Vimbo ] || continue
    xwininfo -id "$id" 2> /dev/null | grep -q IsViewable && { echo "$id"; return; }
  done
}
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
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
  while kill -0 "$pid" 2> /dev/null; do sleep 0.01; done
  end=$(date +%s.%N)
  wait "$runner" || true
  quit_seconds=$(echo "$end - $start" | bc)
}
matched() { sqlite3 "$1/data/Vimbo/vimbo.sqlite" "SELECT count(*) FROM media WHERE metadata_state = 'matched';" 2> /dev/null || echo 0; }

# round NAME PROGRAM HOME FILMS: one launch, FILMS films played, its quit.
round() {
  local name=$1 build=$2 home=$3 wanted=$4 window= played=0 index
  launch "$build" "$home"
  for _ in $(seq 200); do window=$(main_window); [ -n "$window" ] && break; sleep 0.1; done
  [ -n "$window" ] || { echo "Pas de fenêtre principale." >&2; exit 1; }
  calm
  for ((index = 0; index < wanted; index++)); do play "$window" && played=$((played + 1)); done
  local load
  load=$(cut -d' ' -f1 /proc/loadavg)
  quit "$window"
  printf '%-10s %d film(s) joué(s) : quitter %.2f s (charge %s)\n' "$name" "$played" "$quit_seconds" "$load"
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
