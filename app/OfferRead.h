#pragma once

#include <QString>

// What reading another program's offer of text (the clipboard, the primary
// selection, a drag) ourselves gave, where Qt would read all of it, and wait
// on its holder longer than the paste's patience: only its first part
// (OfferReading.h), within the patience.
struct OfferRead {
    enum class Outcome {
        Text,       // `text` is what was read of the offer
        NoText,     // nobody holds it, or its holder offers no text
        Unanswered, // its holder did not hand the text over within the patience
    };
    Outcome outcome = Outcome::NoText;
    QString text;
    bool goesOn = false; // the offer went on past `text`, which was all that was read
};
