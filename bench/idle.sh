#!/usr/bin/env bash
# The real program left alone: for each library size given (10 and 5,000 titles by default), a
# generated library of sparse video files in a fresh home, the program launched offscreen with no
# network but loopback, its launch work left to finish, then one minute of idleness watched. Prints
# the processor time of that minute as a share of one core, its wake-ups (context switches), and the
# peak resident memory of the whole run. Aims: under 0.5 % of a core; under 200 MB with 10 titles
# and under 350 MB with 5,000.
#
#   bench/idle.sh [titles…]      after scripts/build Release
#
# VIMBO_PROGRAM names another build of the program; VIMBO_IDLE_SECONDS (60) sets the minute
# watched; the launch counts as finished once a 5-second stretch uses under 5 % of a core (at most
# VIMBO_SETTLE_SECONDS, 180). The busiest threads of the minute are listed under each line.
set -euo pipefail
cd "$(dirname "$0")/.."
program="${VIMBO_PROGRAM:-$PWD/build/release/src/vimbo}"
[ -x "$program" ] || { echo "Construisez d'abord : scripts/build Release" >&2; exit 1; }
idle=${VIMBO_IDLE_SECONDS:-60}
settle_limit=${VIMBO_SETTLE_SECONDS:-180}
hz=$(getconf CLK_TCK)
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10 5000)

# utime + stime of a process, in clock ticks (the name field holds no blank: "vimbo").
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
switches() { awk '/ctxt_switches/ { sum += $2 } END { print sum }' "/proc/$1/status"; }
kib() { awk -v field="$2:" '$1 == field { print $2 }' "/proc/$1/status"; }
# "thread-id ticks name" per thread (blanks in names become underscores).
thread_ticks() {
  local task stat name fields
  for task in /proc/"$1"/task/*; do
    stat=$(cat "$task/stat" 2>/dev/null) || continue
    name=${stat#*(}
    name=${name%)*}
    read -r -a fields <<< "${stat##*) }"
    echo "${task##*/} $((fields[11] + fields[12])) ${name// /_}"
  done
}

# The program's process started in this sandbox: another instance of the same build may be running.
own_instance() {
  local candidate
  for candidate in $(pgrep -f "^$program\$"); do
    if tr '\0' '\n' < "/proc/$candidate/environ" 2>/dev/null | grep -qxF "HOME=$1/home"; then
      echo "$candidate"
      return
    fi
  done
}

make_library() {
  local root=$1 count=$2 index
  mkdir -p "$root/Films"
  for ((index = 1; index <= count; index++)); do
    truncate -s 1500M "$root/Films/Titre numéro $index ($((1950 + index % 70))).mkv"
  done
}

run_one() {
  local count=$1 sandbox pid log started before after used
  sandbox=$(mktemp -d)
  mkdir -p "$sandbox"/{home,data/Vimbo/transmission,config/Vimbo,cache,runtime}
  chmod 700 "$sandbox/runtime"
  make_library "$sandbox/home/Vidéos" "$count"
  cat > "$sandbox/config/Vimbo/preferences.json" <<JSON
{"values": {"library.moviesPath": "$sandbox/home/Vidéos/Films", "downloads.maxSpeed": false}}
JSON
  echo '{"dht-enabled": false, "lpd-enabled": false, "pex-enabled": false, "utp-enabled": false, "port-forwarding-enabled": false}' \
    > "$sandbox/data/Vimbo/transmission/settings.json"
  log="$sandbox/vimbo.log"
  # A network namespace of its own: nothing but loopback, which is brought up.
  HOME="$sandbox/home" XDG_DATA_HOME="$sandbox/data" XDG_CONFIG_HOME="$sandbox/config" \
    XDG_CACHE_HOME="$sandbox/cache" XDG_RUNTIME_DIR="$sandbox/runtime" QT_QPA_PLATFORM=offscreen \
    VIMBO_PORT_TESTS=0 unshare -n sh -c 'ip link set lo up && exec dbus-run-session -- "$0"' "$program" \
    > "$log" 2>&1 &
  local runner=$!
  for _ in $(seq 100); do
    pid=$(own_instance "$sandbox")
    [ -n "$pid" ] && break
    sleep 0.1
  done
  [ -n "$pid" ] || { echo "Le programme n'a pas démarré :" >&2; cat "$log" >&2; exit 1; }
  started=$SECONDS
  while :; do
    before=$(ticks "$pid")
    sleep 5
    after=$(ticks "$pid")
    # Under 5 % of a core over 5 s: the launch work is over.
    [ $(((after - before) * 100 * 20)) -lt $((hz * 5 * 5 * 20)) ] && break
    [ $((SECONDS - started)) -ge "$settle_limit" ] && break
  done
  local launch_ticks=$after settled=$((SECONDS - started))
  local switches_before
  switches_before=$(switches "$pid")
  before=$(ticks "$pid")
  local threads_before
  threads_before=$(thread_ticks "$pid")
  sleep "$idle"
  after=$(ticks "$pid")
  used=$((after - before))
  local woken=$(($(switches "$pid") - switches_before))
  printf '%5d titres : lancement %4.1f s de processeur (calme après %d s) ; inactif %d s : %.2f %% d'"'"'un cœur, %d réveils ; mémoire résidente %d Mo, pic %d Mo\n' \
    "$count" "$(echo "$launch_ticks / $hz" | bc -l)" "$settled" "$idle" \
    "$(echo "$used * 100 / ($hz * $idle)" | bc -l)" "$woken" \
    $(($(kib "$pid" VmRSS) / 1024)) $(($(kib "$pid" VmHWM) / 1024))
  # The threads that used the minute, busiest first.
  join <(echo "$threads_before" | sort) <(thread_ticks "$pid" | sort) \
    | awk '$4 - $2 > 0 { print $4 - $2, $3 }' | sort -rn | head -5 | awk '{ printf "    %s : %d\n", $2, $1 }'
  kill "$pid"
  wait "$runner" || true
  rm -rf "$sandbox"
}

for count in "${sizes[@]}"; do
  run_one "$count"
done
