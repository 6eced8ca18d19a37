#pragma once

// Reading the seat's clipboard on Wayland ourselves. Qt's Wayland plugin
// (6.4 to 6.8) reads an offer whole before converting it, however large: a
// clipboard of 1 GB took over half a minute and 3 GB of memory. Through the
// compositor's data-control protocol, on a connection of the program's own,
// only the first part is read, within the paste's patience.

#include "OfferRead.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The one MIME type an offer of text is read as: text/plain with its charset
// named as UTF-8 (in any case, with or without spaces), else text/plain,
// else UTF8_STRING; empty when it offers none of them. One read, so a holder
// that never answers costs one patience, not one a type.
QString OfferedTextType(const QStringList &types);

// The text of an offer's bytes, read as UTF-8 (each bad byte one U+FFFD).
// One closing NUL is no part of the text, as Qt reads UTF8_STRING.
QString OfferedTextOf(QByteArray bytes);

// The seat's clipboard (or, with `primary`, its primary selection) as
// another program holds it, read through the compositor's data-control
// protocol: only as far as OfferBytes keeps, and given up when its holder
// has not handed it over `milliseconds` after it was asked (the compositor
// is given no longer). `offered` is the MIME types of the offer Qt has: a
// selection that offers others is not the one the user pastes, and is not
// read. Nothing (std::nullopt) off Wayland, where the compositor offers no
// data-control (GNOME's mutter), on a session of several seats, and where
// the selection it names is not Qt's: Qt's own reading is left to it then.
std::optional<OfferRead> ReadWaylandSelection(bool primary, const QStringList &offered, int milliseconds);
