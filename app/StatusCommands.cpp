#include "StatusCommands.h"

#include "ConvertLineBreaks.h"
#include "ErrorMessage.h"
#include "TextClipboard.h"
#include "Utf16.h"

#include <QLineEdit>
#include <QString>

void ReplaceCommand(const QString &statusText, QLineEdit &result)
{
    result.setText(FromUtf16(ConvertLineBreaks(Utf16View(statusText))));
}

void CopyCommand(const QString &statusText, QLineEdit &result, TextClipboard &clipboard)
{
    ReplaceCommand(statusText, result);
    if (!clipboard.setText(result.text()))
        throw CommandError(ClipboardRefusedMessage);
}
