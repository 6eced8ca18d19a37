/*
 * Runs the window's commands on its widgets. Each function wraps the result field, and for copying
 * the clipboard too, in a FormCommands that lives for the one call, and passes it on with the
 * status text as UTF-16.
 */
#include "StatusCommands.h"

#include "Commands.h"
#include "TextClipboard.h"
#include "Utf16.h"

#include <QLineEdit>
#include <QString>

namespace {

// What the commands use of the window: the result field and the clipboard.
class FormCommands final : public CommandTarget
{
public:
    FormCommands(QLineEdit &result, TextClipboard *clipboard)
        : result(result)
        , clipboard(clipboard)
    {}

    void setResult(std::u16string_view text) override { result.setText(FromUtf16(text)); }
    // Copied, as text() returns a temporary that a view would outlive.
    std::u16string readResult() const override { return std::u16string(Utf16View(result.text())); }
    bool putOnClipboard(std::u16string_view text) override { return clipboard && clipboard->setText(FromUtf16(text)); }

private:
    QLineEdit &result;
    TextClipboard *clipboard;
};

} // namespace

void ReplaceCommand(const QString &statusText, QLineEdit &result)
{
    // Without a clipboard, putOnClipboard answers false.
    FormCommands window(result, nullptr);
    ReplaceStatus(Utf16View(statusText), window);
}

void CopyCommand(const QString &statusText, QLineEdit &result, TextClipboard &clipboard)
{
    FormCommands window(result, &clipboard);
    CopyStatus(Utf16View(statusText), window);
}
