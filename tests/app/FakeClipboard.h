#pragma once

#include "TextClipboard.h"

#include <QStringList>

// A clipboard for the window's commands that keeps what it is given, or
// refuses it as a clipboard another program holds would.
class FakeClipboard : public TextClipboard
{
public:
    bool refuse = false;
    QStringList received;

    bool setText(const QString &text) override
    {
        if (refuse)
            return false;
        received << text;
        return true;
    }
};
