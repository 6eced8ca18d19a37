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
    # Precompiled headers (clang's, cmake/CompilerFlags.cmake): what they
    # were made from is in the key, not its times. A file compiled with one
    # is found again from a clone in the same folder only, as such a header
    # names the folder it was made in.
    : "${CCACHE_SLOPPINESS:=pch_defines,time_macros,include_file_mtime,include_file_ctime}"
    export CCACHE_BASEDIR CCACHE_NOHASHDIR CCACHE_SLOPPINESS
    exec ccache "$@"
fi
exec "$@"
