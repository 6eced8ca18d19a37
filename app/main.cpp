#include "Unit1.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // Ties the window to its desktop entry (and so its icon) on Wayland too.
    QGuiApplication::setDesktopFileName(QStringLiteral("pl.lumiko.LumikoXD"));

    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/lumiko/icons/lumiko-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);

    TForm1 Form1;
    Form1.show();
    return application.exec();
}
