# Sourced by scripts/build and scripts/release with the build folder: the compiler cache's settings,
# the same for every build of this checkout so that each finds what the others compiled.
#
# Paths under the checkout are hashed relative to it, so a fresh clone elsewhere (CI's), or another
# build folder beside this one, compiles from the cache that an earlier build of the same sources
# filled. Depend mode takes the included files from the compiler's own dependency list instead of
# running the preprocessor a second time.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=true
export CCACHE_DEPEND=true
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
# This build's own counts: the cache and its global counters may be shared with other builds.
mkdir -p "$1"
export CCACHE_STATSLOG="$PWD/$1/ccache-stats.log"
: >"$CCACHE_STATSLOG"
