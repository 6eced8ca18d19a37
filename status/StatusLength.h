#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A status text holds at most this many characters, each line break
// counting as two (CR and LF).
inline constexpr int StatusMaxLength = 70;

// The length of a text as the status limit counts it: one per Unicode code
// point, two per line break, however the text holds it (Qt's paragraph
// separator U+2029, a Windows edit's CR LF, the model's own LF).
int StatusLength(std::u16string_view rawText);

// How many more characters the status in `rawText` may hold.
int StatusRemaining(std::u16string_view rawText);

// The room for what replaces the selection [start, end) of `rawText`: what
// is left once the selection has gone. Ends past the text are taken as its
// end, and an end before the start as the start.
int StatusRoom(std::u16string_view rawText, std::size_t start, std::size_t end);

// The longest prefix of `incoming` (UTF-16) that fits in `room`, ready to be
// inserted into the editor: each character as IncomingCharacters.h decides
// (a line break becomes one LF and costs two, and goes in whole or not at
// all), a cut only between user-perceived characters (grapheme clusters,
// GraphemeClusters.h), so a flag, an emoji family or a letter with its
// accents goes in whole or not at all. The clusters are judged with the
// text as it will stand: `before` is what precedes the insertion point on
// its line, so a combining mark joins the letter before the caret, and a
// regional indicator may complete a flag whose first half is there.
// Characters count one per code point: a flag costs two.
std::u16string FitStatusInsert(std::u16string_view incoming, int room, std::u16string_view before = {});

// The same for text already read as status characters (ReadOffered): each
// line break one LF, nothing left to drop.
std::u16string FitStatusCharacters(std::u16string_view characters, int room, std::u16string_view before = {});
