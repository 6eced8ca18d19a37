#pragma once

#include <string>
#include <string_view>

// The About box: its title and its four lines, separated by single carriage
// returns (the second line is empty).
inline constexpr std::u16string_view AboutTitle = u"O programie...";
inline constexpr std::u16string_view AboutText = u"Autor: Trombek\r\rQ: Dlaczego to napisałem?\rA: A tak z nudów :D";

// The About text with each of its line breaks written as `lineBreak`, the
// form the platform's message box breaks lines on: LF for a label that
// knows no other, CR LF where what the box copies (Ctrl+C) should paste as
// lines anywhere. A CR LF pair in the text counts as one break.
std::u16string AboutTextWithBreaks(std::u16string_view lineBreak);
