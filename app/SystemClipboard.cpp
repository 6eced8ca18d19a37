#include "SystemClipboard.h"

#include "X11.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <optional>

// Qt asks for the selection with the time of the last event it has seen.
// When another client has taken it since, the server ignores Qt's request,
// Qt only logs a warning and still believes it holds the text. So the X
// server is asked right after the copy; its reply comes after it has handled
// Qt's request.
bool SystemClipboard::setText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    if (const std::optional<bool> owns = X11OwnsClipboard())
        return *owns;
    // Elsewhere the platform tells. Platforms without ownership keep the data
    // in process, and reading it back is cheap there.
    if (clipboard->ownsClipboard())
        return true;
    const QMimeData *held = clipboard->mimeData(QClipboard::Clipboard);
    return held != nullptr && held->hasText() && held->text() == text;
}
