# Sourced by the benches that drive the real program as a user does: under Xvfb with openbox, in a
# network namespace of its own (loopback alone), signed in, its titles identified against the
# stand-in TMDB of bench/fake-metadata.py. The caller sets `bench` (this folder) and `metadata_port`.

# The bench's own folder, `work`; what it starts and lists in `pids` is killed at its end.
work=$(mktemp -d)
pids=()
end_bench() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap end_bench EXIT

base64_of() { printf '%s' "$1" | base64 -w0; }

# signed_in_home ROOT FILMS: a new user's folders under ROOT, signed in on an earlier run with a TMDB
# key of its own, FILMS its films' folder. The backend is a closed port: nothing to sync with.
signed_in_home() {
  local root=$1 films=$2
  mkdir -p "$root"/{home,data/Vimbo/transmission,config/Vimbo,cache,runtime} "$films"
  chmod 700 "$root/runtime"
  local session='{"accessToken":"acces","refreshToken":"renouvellement","expiresAt":1000000000,"userID":"utilisateur","email":"anne@exemple.fr"}'
  printf '{"tmdb":"%s","omdb":"%s","account.session":"%s"}' "$(base64_of cle-tmdb)" "$(base64_of cle-omdb)" \
    "$(base64_of "$session")" > "$root/data/Vimbo/credentials.json"
  chmod 600 "$root/data/Vimbo/credentials.json"
  cat > "$root/config/Vimbo/preferences.json" << JSON
{"values": {"library.moviesPath": "$films", "downloads.maxSpeed": false, "account.url": "http://127.0.0.1:9",
 "debug.portTests": false},
 "data": {"social.profile": "$(base64_of '{"user_id":"utilisateur","handle":"anne"}')"}}
JSON
  echo '{"dht-enabled": false, "lpd-enabled": false, "pex-enabled": false, "utp-enabled": false, "port-forwarding-enabled": false}' \
    > "$root/data/Vimbo/transmission/settings.json"
}

# start_desktop WORK: the X server (VIMBO_DISPLAY, else the first free display) and its window
# manager, their logs in WORK; sets `display` and DISPLAY.
start_desktop() {
  local work=$1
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
}

# launch PROGRAM ROOT [NAME=value…]: PROGRAM in the home under ROOT, its log ROOT/vimbo.log, with the
# variables given; sets `program_pid` (the program's own process) and `runner` (what waits for it).
launch() {
  local build=$1 root=$2 candidate
  shift 2
  rm -f "$root/metadata.port"
  env HOME="$root/home" XDG_DATA_HOME="$root/data" XDG_CONFIG_HOME="$root/config" XDG_CACHE_HOME="$root/cache" \
    XDG_RUNTIME_DIR="$root/runtime" VIMBO_PORT_TESTS=0 BENCH="$bench" ROOT="$root" PROGRAM="$build" \
    METADATA_PORT="$metadata_port" "$@" unshare -n bash "$bench/in-namespace.sh" > "$root/vimbo.log" 2>&1 &
  runner=$!
  program_pid=
  for _ in $(seq 200); do
    for candidate in $(pgrep -f "^$build\$" || true); do
      if tr '\0' '\n' < "/proc/$candidate/environ" 2> /dev/null | grep -qxF "HOME=$root/home"; then
        program_pid=$candidate
      fi
    done
    [ -n "$program_pid" ] && break
    sleep 0.1
  done
  [ -n "$program_pid" ] || { echo "Le programme n'a pas démarré :" >&2; cat "$root/vimbo.log" >&2; exit 1; }
}

# The program's main window once it is on screen.
main_window() {
  local id
  for id in $(xdotool search --pid "$program_pid" --name '^Vimbo$' 2> /dev/null); do
    xwininfo -id "$id" 2> /dev/null | grep -q IsViewable && { echo "$id"; return; }
  done
}

# utime + stime of the program, in clock ticks (the fields after the name, which may hold blanks).
ticks() {
  local stat fields
  read -r stat < "/proc/$program_pid/stat"
  read -r -a fields <<< "${stat##*) }"
  echo $((fields[11] + fields[12]))
}

# matched ROOT: how many titles the home under ROOT has identified.
matched() { sqlite3 "$1/data/Vimbo/vimbo.sqlite" "SELECT count(*) FROM media WHERE metadata_state = 'matched';" 2> /dev/null || echo 0; }

# grab WINDOW FILE: the window's pixels, through ffmpeg's X11 grabber.
grab() {
  local geometry
  geometry=$(xwininfo -id "$1" 2> /dev/null) || return 0
  ffmpeg -loglevel error -y -f x11grab \
    -video_size "$(awk '/Width:/{w=$2}/Height:/{h=$2}END{print w"x"h}' <<< "$geometry")" \
    -i "$display+$(awk '/Absolute upper-left X/{x=$4}/Absolute upper-left Y/{y=$4}END{print x","y}' <<< "$geometry")" \
    -frames:v 1 "$2"
}
