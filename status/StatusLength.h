#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// A status text holds at most this many characters, each line break
// counting as two (CR and LF).
inline constexpr int StatusMaxLength = 70;

// The length of an editor's raw text as the status limit counts it: one per
// Unicode code point, two per paragraph separator (U+2029, the editor's line
// break).
int StatusLength(std::u16string_view rawText);

// Whether the text being inserted may be cut just before incoming[offset]
// (0 < offset < incoming.size(), in UTF-16 code units): true where a new
// user-perceived character (grapheme cluster) starts, with the text judged as
// it will stand after what comes before the insertion point (a combining mark
// belongs to the letter before it; regional indicators pair up from the
// first of a run, so a flag's half typed earlier counts).
//
// The core keeps no Unicode tables; each front end asks its platform:
// - Qt: QTextBoundaryFinder(QTextBoundaryFinder::Grapheme) over the text
//   before the cursor followed by `incoming`, asked at the offset moved by
//   the length of that text;
// - Win32: step CharNextW over the same text and allow a cut only at its
//   steps, and not before a character that GetStringTypeW calls non-spacing
//   (what Windows offers: it keeps combining marks with their letter).
// It is called only when the text is cut, at the cut and then at earlier
// offsets, each at most once, latest first; so a front end can look at no
// more of a huge paste than is near the room.
using ClusterCut = std::function<bool(std::size_t offset)>;

// The longest prefix of `incoming` (UTF-16) that fits in `room`, ready to be
// inserted into the editor:
// - every way of writing a line break (CR LF, CR, LF, U+2028, U+2029) becomes
//   one LF and costs two; a break that does not fit whole is not inserted;
// - U+FDD0 and U+FDD1, which the editor reserves for itself, are left out;
// - a surrogate pair is never split, and a lone surrogate is left out;
// - when `cutAllowed` is given, a cut falls only where it allows: a flag, a
//   family of emoji joined by zero-width joiners or a letter with its
//   combining marks goes in whole or not at all.
// Characters are still counted one per code point: a flag costs two.
// Reads no further into `incoming` than the room allows.
std::u16string FitStatusInsert(std::u16string_view incoming, int room, const ClusterCut &cutAllowed = {});
