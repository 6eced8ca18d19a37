#include "ErrorBox.h"

#include "ErrorMessage.h"
#include "MessageDialog.h"
#include "Utf16.h"

#include <QCoreApplication>

namespace {

std::u16string lowerCase(std::u16string_view text)
{
    return FromUtf16(text).toLower().toStdU16String();
}

} // namespace

void ShowErrorBox(QWidget *parent, const QString &message)
{
    const QString title = FromUtf16(ApplicationTitle(Utf16View(QCoreApplication::applicationFilePath()), lowerCase));
    MessageDialog box(QMessageBox::Critical, title, FromUtf16(MessageWithFullStop(Utf16View(message))), parent);
    box.exec();
}
