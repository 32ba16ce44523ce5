# Shared settings of the build scripts; sourced, not run.
# The compiler cache lives outside the work tree so fresh clones reuse it.
if [ -z "${CCACHE_DIR:-}" ]; then
  if [ "$(id -u)" -eq 0 ]; then
    export CCACHE_DIR=/var/cache/ccache
  else
    export CCACHE_DIR="$HOME/.cache/ccache"
  fi
fi
mkdir -p "$CCACHE_DIR"
# Paths below the clone are hashed relative to it, so a fresh clone elsewhere hits the cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
export CCACHE_NOHASHDIR=1
BUILD_DIR="${BUILD_DIR:-build}"
# Warnings as errors in every build the scripts configure (CI turns it on).
CORVANE_WERROR="${CORVANE_WERROR:-OFF}"
