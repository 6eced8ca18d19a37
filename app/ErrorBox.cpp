#include "ErrorBox.h"

#include "ErrorMessage.h"
#include "MessageBoxTitle.h"
#include "Utf16.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace {

std::u16string lowerCase(std::u16string_view text)
{
    return FromUtf16(text).toLower().toStdU16String();
}

} // namespace

void ShowErrorBox(QWidget *parent, const QString &message)
{
    const QString title = FromUtf16(ApplicationTitle(Utf16View(QCoreApplication::applicationFilePath()), lowerCase));
    QMessageBox box(QMessageBox::Critical, title, FromUtf16(MessageWithFullStop(Utf16View(message))), QMessageBox::Ok,
                    parent);
    box.setTextFormat(Qt::PlainText);
    MakeRoomForTitle(box);
    box.exec();
}
