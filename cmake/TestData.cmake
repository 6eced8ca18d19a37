# The data files the tests read, shared by the core's tests (tests/status,
# which also build from status/ alone) and the Qt ones (tests/).
get_filename_component(lumiko_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
# Grapheme clusters against the Unicode Consortium's own test files: the
# committed Unicode data the table is made from, and the emoji sequences of
# the installed unicode-data package.
set(LUMIKO_UNICODE_DIR ${lumiko_root}/status/unicode)
set(LUMIKO_EMOJI_TEST_FILE /usr/share/unicode/emoji/emoji-test.txt CACHE FILEPATH
    "Unicode's emoji-test.txt (Debian: unicode-data)")
# The general category of every code point, from the same package: which
# are format characters.
set(LUMIKO_UNICODE_DATA_FILE /usr/share/unicode/UnicodeData.txt CACHE FILEPATH
    "Unicode's UnicodeData.txt (Debian: unicode-data)")
# The tables both editors are held to.
set(LUMIKO_EDIT_KEYS_FILE ${lumiko_root}/tests/status/edit-keys.tsv)
set(LUMIKO_LINE_BREAKS_FILE ${lumiko_root}/tests/status/line-breaks.tsv)
set(LUMIKO_CONTROL_CHARACTERS_FILE ${lumiko_root}/tests/status/control-characters.tsv)
