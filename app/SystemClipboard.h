#pragma once

#include "TextClipboard.h"

// The desktop's clipboard, through QClipboard.
//
// A copy fails only when it did not take: Qt could not set the text, or on
// X11 the server did not make this program the clipboard's owner, asked at
// once. Whoever takes the clipboard afterwards (the user copying elsewhere,
// a clipboard tool serving the same text itself) takes it from a copy that
// worked.
class SystemClipboard final : public TextClipboard
{
public:
    bool setText(const QString &text) override;
};
