#include "TextClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

bool SystemClipboard::setText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    // On X11 another client can keep the selection; Qt then only warns, so
    // ask whether we really own it now. Platforms without ownership support
    // keep the data in process, and reading it back is cheap there.
    if (clipboard->ownsClipboard())
        return true;
    const QMimeData *held = clipboard->mimeData(QClipboard::Clipboard);
    return held != nullptr && held->hasText() && held->text() == text;
}
