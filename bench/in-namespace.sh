# Run by bench/desktop.sh's `launch` under `unshare -n`: loopback up, the stand-in TMDB on it, then
# the program (PROGRAM) with its session bus. ROOT gets the stand-in's port file. With GO set, the
# program starts only once that file exists: a launch the caller times to the tenth of a second.
ip link set lo up
python3 "$BENCH/fake-metadata.py" "$METADATA_PORT" > "$ROOT/metadata.port" &
metadata=$!
trap 'kill $metadata' EXIT
trap 'exit 1' TERM INT
while [ ! -s "$ROOT/metadata.port" ]; do sleep 0.1; done
base=http://127.0.0.1:$METADATA_PORT
export VIMBO_TMDB_API_BASE=$base VIMBO_TMDB_IMAGE_BASE=$base/t/p/ VIMBO_OMDB_API_BASE=$base
while [ -n "${GO:-}" ] && [ ! -e "$GO" ]; do sleep 0.01; done
dbus-run-session -- "$PROGRAM"
