#pragma once

class QString;

// The one thing the status commands need from the system clipboard. Kept
// behind this interface so tests can stand in a clipboard that refuses.
class TextClipboard
{
public:
    virtual ~TextClipboard() = default;

    // Replaces everything the clipboard holds with `text` as plain text.
    // Returns false when the platform did not take it.
    virtual bool setText(const QString &text) = 0;
};
