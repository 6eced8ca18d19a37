#!/bin/sh
# The compiler launcher of every preset: Debian's ccache, with paths taken
# relative to the source folder, so that a second clone in another folder
# (CI's fresh clone, say) finds what the first compiled. The folder compiled
# in is left out of the key for the same reason; with paths relative, the
# object files are the same wherever they were made.
# Without ccache installed, the compiler runs as it is.
if command -v ccache >/dev/null 2>&1; then
    : "${CCACHE_BASEDIR:=${0%/cmake/*}}"
    : "${CCACHE_NOHASHDIR:=true}"
    export CCACHE_BASEDIR CCACHE_NOHASHDIR
    exec ccache "$@"
fi
exec "$@"
