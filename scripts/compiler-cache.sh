# Sourced by the build scripts: sets `launcher` to the CMake arguments that compile through ccache when
# it is installed. The cache in the home folder survives between CI runs on the same machine, and
# checkouts in different folders share it.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$root")}" CCACHE_NOHASHDIR=1
fi
