/*
 * Puts the status text, its line breaks converted, into the result field and, for copying, from
 * there onto the clipboard.
 */
#include "StatusCommands.h"

#include "ConvertLineBreaks.h"
#include "TextClipboard.h"

#include <QLineEdit>
#include <QString>

namespace {

// The status text with its CR LF pairs turned into LF.
QString ConvertedStatusText(const QString &statusText)
{
    // Held in a local because the view passed below points into its bytes.
    const QByteArray utf8 = statusText.toUtf8();
    const std::string converted = ConvertLineBreaks(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    return QString::fromUtf8(converted.data(), static_cast<qsizetype>(converted.size()));
}

} // namespace

void ReplaceCommand(const QString &statusText, QLineEdit &result)
{
    result.setText(ConvertedStatusText(statusText));
}

void CopyCommand(const QString &statusText, QLineEdit &result, TextClipboard &clipboard)
{
    ReplaceCommand(statusText, result);
    // When this fails, the field already holds the new text.
    if (!clipboard.setText(result.text()))
        throw CommandError("Cannot open clipboard");
}
