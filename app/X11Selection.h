#pragma once

// Another program's text on an X selection (the clipboard, the primary
// selection, a drag), read by this program itself, where Qt would read all
// of it, however large, and wait on its holder five seconds a request. A
// status needs the first part of an offer (OfferReading.h), and a paste
// waits the paste's patience (PastePatienceMs) at most.

#include "OfferRead.h"

#include <chrono>
#include <optional>
#include <string_view>

class QObject;

// The selection another program offers its text on.
enum class X11Offer {
    Clipboard, // CLIPBOARD: Ctrl+V, Shift+Insert, the menu's paste
    Primary,   // PRIMARY: the middle button
    Drag,      // XdndSelection: the drag over one of this program's windows
};

// Reads the text another program holds on `offer`, on a connection of this
// program's own, by `deadline` at the latest: asked for once as UTF-8 (as
// UTF8_STRING, or where its holder refuses that, as
// text/plain;charset=utf-8) or else as Latin-1 (STRING), read in pieces,
// as far as OfferReadBytes. Nothing off X11, or where no connection to the
// X server could be made.
std::optional<OfferRead> X11ReadOffer(X11Offer offer, std::chrono::steady_clock::time_point deadline);

// Follows the drags that come over this program's windows, for the time
// their source is asked with: a source hands its text only to a request
// carrying the drag's time (Qt's among them). From before any drag until
// `owner` is destroyed; nothing off X11.
void X11FollowDrags(QObject &owner);

// How the bytes of an offer's text are encoded.
enum class OfferEncoding { Utf8, Latin1 };

// The text an offer's first `bytes` give, as Qt reads the same offer whole:
// one closing NUL is no part of the text, and a byte that is not UTF-8
// becomes one U+FFFD. `goesOn`: the offer went on past these bytes (so
// they have no close).
OfferRead OfferedTextRead(std::string_view bytes, bool goesOn, OfferEncoding encoding);
