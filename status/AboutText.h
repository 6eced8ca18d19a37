#pragma once

#include <string_view>

// The About box: its title and its four lines, separated by single carriage
// returns (the second line is empty).
inline constexpr std::u16string_view AboutTitle = u"O programie...";
inline constexpr std::u16string_view AboutText = u"Autor: Trombek\r\rQ: Dlaczego to napisałem?\rA: A tak z nudów :D";
